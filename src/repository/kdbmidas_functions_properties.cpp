/*
 * Reads and writes dbConnector, dbConnectorOcc, dbObject and dbModel for property editing and for
 * choosing an existing object. The readers collect rows with one shared query, closing or
 * reopening it between statements, so values are copied out before the next statement runs. The
 * writers run their updates inside SqlInTransaction and keep the reason for a failure in a result
 * variable that the lambda sets. That result is corrected afterwards if the commit itself fails.
 */
#include "kdbmidas_functions_properties.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include "adoquery.h"
#include "clock.h"
#include "currency.h"
#include "zodov_functions_text.h"

namespace {

// Brings a stored number to one spelling. The comma is replaced before parsing because the parser
// is told to expect a point: " 1,5 " reaches it as "1.5".
QString PropertyValueText(const QVariant &v)
{
  if (v.isNull() || !v.isValid())
    return QString();
  QString text = v.toString().trimmed();
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  // A REAL column (SQLite) may read back as "99.99000000000001": the value
  // is held with four decimals.
  if (const auto c = Currency::Parse(text, u"."))
    return c->ToText(u".");
  // Text that is no valid amount is still shown, trimmed and with its commas turned into points,
  // rather than dropped.
  return text;
}

// Compares column names exactly, case included. An empty list passes, which lets a caller save
// only one of the two lists.
bool AllowedColumns(const SqlColumnValues &values, const QStringList &allowed)
{
  for (const auto &[column, value] : values)
    if (!allowed.contains(column))
      return false;
  return true;
}

}  // namespace

bool SqlReadConnectorProperties(kAdoQuery &query, const QString &connectorId, SqlConnectorProperties &out)
{
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT Name, Identifier, Description, FreeValue01, FreeValue02, FreeValue03 "
                                   "FROM dbConnector WHERE ConnectorID = ?"),
                    {connectorId}))
    return false;
  if (query.Eof())
    return false;
  // Everything is gathered in a local value, so the caller's struct stays untouched on each path
  // that returns false.
  SqlConnectorProperties read;
  read.Name = query.Field(0).toString();
  read.Identifier = query.Field(1).toString();
  read.Description = query.Field(2).toString();
  for (int i = 0; i < 3; ++i)
    read.Values[size_t(i)] = PropertyValueText(query.Field(3 + i));
  // One step further tells a single row from several: a second row for the id makes the read fail.
  // The fields had to be copied first, since the query moves off the row here.
  query.Next();
  if (!query.Eof())
    return false;
  if (!SqlOpenQuery(query, QStringLiteral("SELECT BreakX, BreakY FROM dbConnectorOcc WHERE ConnectorID = ?"),
                    {connectorId}))
    return false;
  // Finding no occurrence is no error; the defaults of 50 then stand.
  if (!query.Eof()) {
    const int breakX = query.Field(0).toInt();
    const int breakY = query.Field(1).toInt();
    query.Next();
    // The breaks count only when no second row follows. With one row of 30 and 70 the result is 30
    // and 70; with two rows it stays 50 and 50, as neither can speak for the definition.
    if (query.Eof()) {
      read.BreakX = breakX;
      read.BreakY = breakY;
    }
  }
  query.Close();
  out = read;
  return true;
}

SqlPropertiesSave SqlSaveConnectorProperties(kAdoQuery &query, const QString &connectorId,
                                             const SqlColumnValues &definition, const QString &connectorOccId,
                                             const SqlColumnValues &occurrence)
{
  static const QStringList definitionColumns = {
      QStringLiteral("Name"),        QStringLiteral("Identifier"),  QStringLiteral("Description"),
      QStringLiteral("FreeValue01"), QStringLiteral("FreeValue02"), QStringLiteral("FreeValue03")};
  static const QStringList occurrenceColumns = {QStringLiteral("BreakX"), QStringLiteral("BreakY")};
  // Both lists are checked before the transaction begins, so one unexpected column rejects the
  // whole save with nothing written.
  if (!AllowedColumns(definition, definitionColumns) || !AllowedColumns(occurrence, occurrenceColumns))
    return SqlPropertiesSave::Failed;
  if (definition.isEmpty() && occurrence.isEmpty())
    return SqlPropertiesSave::NothingToSave;
  // Failed is the starting value, so it also covers a transaction that never gets to run the
  // lambda.
  SqlPropertiesSave result = SqlPropertiesSave::Failed;
  const bool committed = SqlInTransaction(query, [&] {
    if (!definition.isEmpty()) {
      const int n = SqlUpdateRows(query, QStringLiteral("dbConnector"), definition,
                                  {QStringLiteral("ConnectorID = ?"), {connectorId}});
      // Zero rows means the definition is gone; a negative or larger count is a plain failure.
      // Returning false makes the transaction drop what was done.
      if (n != 1) {
        result = n == 0 ? SqlPropertiesSave::RowGone : SqlPropertiesSave::Failed;
        return false;
      }
    }
    if (!occurrence.isEmpty()) {
      const int n = SqlUpdateRows(query, QStringLiteral("dbConnectorOcc"), occurrence,
                                  {QStringLiteral("ConnectorOccID = ?"), {connectorOccId}});
      // A missing occurrence also undoes the definition update above: the result is RowGone and
      // the new name, for instance, is not kept.
      if (n != 1) {
        result = n == 0 ? SqlPropertiesSave::RowGone : SqlPropertiesSave::Failed;
        return false;
      }
    }
    result = SqlPropertiesSave::Saved;
    return true;
  });
  // The lambda sets Saved before the commit takes place, so a commit that fails must take it back.
  if (!committed && result == SqlPropertiesSave::Saved)
    result = SqlPropertiesSave::Failed;
  return result;
}

SqlPropertiesSave SqlRenameObjectAndModels(kAdoQuery &query, const QString &objectId, const QString &name,
                                           const QString &user, const QString &machine,
                                           const QStringList &modelIds)
{
  SqlPropertiesSave result = SqlPropertiesSave::Failed;
  const QString stamp = ClockNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const bool committed = SqlInTransaction(query, [&] {
    // User and machine are cut to 60 characters; the name is passed at full length.
    const int n = SqlUpdateRows(query, QStringLiteral("dbObject"),
                                {{QStringLiteral("Name"), name},
                                 {QStringLiteral("LastChangeUser"), user.left(60)},
                                 {QStringLiteral("LastChangeMachine"), machine.left(60)},
                                 {QStringLiteral("LastChangeDate"), stamp}},
                                {QStringLiteral("ObjectID = ?"), {objectId}});
    if (n != 1) {
      result = n == 0 ? SqlPropertiesSave::RowGone : SqlPropertiesSave::Failed;
      return false;
    }
    // The object keeps the name as typed, line breaks included, while its models get the version
    // with normalized blanks.
    const QString modelName = StrNormalizeBlanks(name);
    // Unlike the object, a model may be missing: an update of zero rows is accepted and only a
    // negative count aborts, leaving the result at Failed.
    for (const QString &modelId : modelIds)
      if (SqlUpdateRows(query, QStringLiteral("dbModel"), {{QStringLiteral("Name"), modelName}},
                        {QStringLiteral("ModelID = ?"), {modelId}}) < 0)
        return false;
    result = SqlPropertiesSave::Saved;
    return true;
  });
  if (!committed && result == SqlPropertiesSave::Saved)
    result = SqlPropertiesSave::Failed;
  return result;
}

bool SqlListObjectsForPicker(kAdoQuery &query, const QString &projectId, int objectType,
                             const QString &excludedName, bool withModels, std::vector<SqlObjectChoice> &out)
{
  out.clear();
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT Name, ObjectID, GroupID FROM dbObject WHERE ObjectType = ? AND GroupID IN "
                                   "(SELECT DISTINCT GroupID FROM dbGroup WHERE DatabaseID = ?)"),
                    {objectType, projectId}))
    return false;
  // Maps an ObjectID to its position in the output, so the second query can attach models without
  // searching. Positions hold because the output is only appended to.
  QHash<QString, size_t> index;
  for (; !query.Eof(); query.Next()) {
    SqlObjectChoice c{query.Field(0).toString(), query.Field(1).toString(), query.Field(2).toString(), {}};
    // Compared here, exactly, whatever the server's collation says.
    if (c.Name == excludedName)
      continue;
    // This must come before the push: the current size is the position the object is about to
    // take, and the id is moved away with the object.
    index.insert(c.ObjectID, out.size());
    out.push_back(std::move(c));
  }
  query.Close();
  if (!withModels || out.empty())
    return true;
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT DISTINCT c.ObjectID, c.ModelID FROM dbObjectOcc c, dbObject o "
                                   "WHERE c.ObjectID = o.ObjectID AND o.ObjectType = ? AND o.GroupID IN "
                                   "(SELECT DISTINCT GroupID FROM dbGroup WHERE DatabaseID = ?)"),
                    {objectType, projectId})) {
    // Objects without their models would look as if they occurred nowhere, so a failed second
    // query empties the list.
    out.clear();
    return false;
  }
  for (; !query.Eof(); query.Next()) {
    // The second query knows nothing of the excluded name, so it also returns rows for objects
    // left out above; they are not in the index and are passed over. DISTINCT gives a model once
    // even if the object occurs in it several times.
    const auto it = index.constFind(query.Field(0).toString());
    if (it != index.constEnd())
      out[*it].ModelIDs.append(query.Field(1).toString());
  }
  query.Close();
  return true;
}
