/*
 * Keeps the database rows of a connector in step with its element. A connector has one definition
 * row in dbConnector and rows in dbConnectorOcc for its occurrences, which refer to it by
 * ConnectorID. Deleting therefore starts with the occurrence and takes the definition only once
 * nothing uses it, while restoring makes sure of the definition before adding the occurrence. All
 * functions run their statements one after another on the caller's query and stop at the first
 * failure, without undoing earlier steps themselves.
 */
#include "elementrows.h"

#include "adoquery.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "kdbmidas_functions.h"

namespace {

const QString kDbConnector = QStringLiteral("dbConnector");
const QString kDbConnectorOcc = QStringLiteral("dbConnectorOcc");

// Zero is stored as null, and ReadCurrency turns null back into zero, so the two must stay a pair.
QVariant ValueOrNull(Currency value)
{
  return value.Raw() == 0 ? QVariant(QMetaType::fromType<QString>()) : QVariant(value.ToText());
}

Currency ReadCurrency(const QVariant &v)
{
  if (v.isNull())
    return Currency();
  // Text that cannot be parsed also counts as zero and raises no error.
  return Currency::Parse(v.toString(), u".").value_or(Currency());
}

// A connector end without an element gives an empty id here, so callers need not test the pointer.
QString OccIdOf(const comTObj *o) { return o ? o->cObjectOccID : QString(); }
QString ObjectIdOf(const comTObj *o) { return o ? o->cObjectID : QString(); }

}  // namespace

bool SqlDeleteConnectorOccurrence(kAdoQuery &query, const QString &connectorOccId, const QString &connectorId)
{
  // Only a negative result is a failure; an occurrence that is already gone does not stop the
  // cleanup.
  if (SqlDeleteRows(query, kDbConnectorOcc, {QStringLiteral("ConnectorOccID = ?"), {connectorOccId}}) < 0)
    return false;
  // Counted after the delete, so that 0 means the removed occurrence was the last one.
  const int left = SqlCountRows(query, kDbConnectorOcc, {QStringLiteral("ConnectorID = ?"), {connectorId}});
  if (left < 0)
    return false;
  if (left == 0 && SqlDeleteRows(query, kDbConnector, {QStringLiteral("ConnectorID = ?"), {connectorId}}) < 0)
    return false;
  return true;
}

// Returns 1 when both rows were updated, 0 when either update did not hit exactly one row, and -1
// when a statement failed.
int SqlSaveConnectorDefinition(kAdoQuery &query, const comTCxn &c)
{
  const int defs = SqlUpdateRows(query, kDbConnector,
                                 {{QStringLiteral("ObjectIDOrigin"), ObjectIdOf(c.cOrigin())},
                                  {QStringLiteral("ObjectIDDestiny"), ObjectIdOf(c.cDestiny())},
                                  {QStringLiteral("Name"), c.cName.isNull() ? QStringLiteral("") : c.cName},
                                  {QStringLiteral("Description"), c.cDescription.isEmpty()
                                                                      ? QVariant(QMetaType::fromType<QString>())
                                                                      : QVariant(c.cDescription)},
                                  {QStringLiteral("FreeValue01"), ValueOrNull(c.cValueQuantity)},
                                  {QStringLiteral("FreeValue02"), ValueOrNull(c.cValueFTE)},
                                  {QStringLiteral("FreeValue03"), ValueOrNull(c.cValueProbability)}},
                                 {QStringLiteral("ConnectorID = ?"), {c.cConnectorID}});
  if (defs < 0)
    return -1;
  // Without its definition row the occurrence is left untouched.
  if (defs != 1)
    return 0;
  const int occs = SqlUpdateRows(query, kDbConnectorOcc,
                                 {{QStringLiteral("ObjectOccIDOrigin"), OccIdOf(c.cOrigin())},
                                  {QStringLiteral("ObjectOccIDDestiny"), OccIdOf(c.cDestiny())},
                                  {QStringLiteral("DockOrigin"), int(c.cOriginDock)},
                                  {QStringLiteral("DockDestiny"), int(c.cDestinyDock)},
                                  {QStringLiteral("BreakX"), c.cHotSpotPercent()}},
                                 {QStringLiteral("ConnectorOccID = ?"), {c.cConnectorOccID}});
  if (occs < 0)
    return -1;
  return occs == 1 ? 1 : 0;
}

bool DbRestoreConnectorRows(kAdoQuery &query, comTCxn &c, const QString &modelId, const QString &user,
                            const QString &machine, bool &definitionKept)
{
  // Set before the first statement, so that an early failure does not leave the caller's old value
  // standing.
  definitionKept = false;
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT Name, Description, FreeValue01, FreeValue02, FreeValue03 FROM dbConnector "
                                   "WHERE ConnectorID = ?"),
                    {c.cConnectorID}))
    return false;
  if (!query.Eof()) {
    // An existing definition wins: its name, description and values replace those held by the
    // element.
    definitionKept = true;
    c.cName = query.Field(0).toString();
    c.cDescription = query.Field(1).toString();
    c.cValueQuantity = ReadCurrency(query.Field(2));
    c.cValueFTE = ReadCurrency(query.Field(3));
    c.cValueProbability = ReadCurrency(query.Field(4));
    query.Close();
  } else {
    // The same query object runs the inserts next, so the result is closed on both branches.
    query.Close();
    if (!DbCreateConnectorRow(query, c.cConnectorID, c.cGroupID, c.cName, c.cConnectorType, ObjectIdOf(c.cOrigin()),
                              ObjectIdOf(c.cDestiny()), user, machine))
      return false;
  }
  // Reached with a definition row in place, found or just created. If this last step fails, the
  // result is false although definitionKept may be true.
  return DbCreateConnectorOccRow(query, c.cConnectorOccID, c.cConnectorID, modelId, OccIdOf(c.cOrigin()),
                                 OccIdOf(c.cDestiny()), c.cHotSpotPercent(), static_cast<signed char>(c.cOriginDock),
                                 static_cast<signed char>(c.cDestinyDock));
}
