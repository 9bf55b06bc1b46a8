/*
 * Runs the rule-table edits and the yes/no questions as SQL over the one query object that the
 * database class holds. An edit of several statements passes them as a lambda to InOneTransaction,
 * which opens the transaction, runs the steps, and commits or rolls back; the helpers ending in
 * Steps open none themselves, so RemoveDimension can chain many of them into one. Edits of a
 * single statement go straight through HasQuery and Exec, and the counting questions through
 * Positive and CountOf. Because the query is shared, a result must be read before the next
 * statement runs.
 */
#include "methodologyedits.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>

#include "adoquery.h"
#include "adotransaction.h"
#include "kclasszorvdatabase.h"
#include "messageseam.h"

namespace {

// Has to pass before db.Query is dereferenced: Exec and CollectCodes do so without a check of
// their own and rely on their callers.
bool HasQuery(kClassZorvDatabase &db)
{
  if (db.Query && db.Query->Connection() && db.Query->Connection()->Connected())
    return true;
  db.LastError = QStringLiteral("Connection is closed");
  return false;
}

// The values fill the question marks from left to right, so their order must follow the SQL text.
bool Exec(kClassZorvDatabase &db, const QString &sql, const QVariantList &values)
{
  return db.RunStatement(*db.Query, sql, false, values);
}

// The statements of one edit: all or nothing. Inside a transaction the
// caller holds, a savepoint of it.
bool InOneTransaction(kClassZorvDatabase &db, const std::function<bool()> &steps)
{
  if (!HasQuery(db))
    return false;
  kAdoTransaction tx(db.Query->Connection()->Database());
  if (!tx.Started()) {
    db.LastError = QStringLiteral("Could not start a transaction: ") + tx.LastError();
    return false;
  }
  bool ok = false;
  // An exception from a step becomes an ordinary failure here, so that the rollback below still
  // runs and nothing escapes to the caller. An exception of unknown type leaves LastError as it
  // was.
  try {
    ok = steps();
  } catch (const std::exception &e) {
    db.LastError = QString::fromLocal8Bit(e.what());
    ok = false;
  } catch (...) {
    ok = false;
  }
  // A select left open can stand in the way of a commit on some databases, so the query is closed
  // before the transaction ends.
  db.Query->Close();
  if (ok && !tx.Commit()) {
    db.LastError = tx.LastError();
    ok = false;
  }
  // Reached after a failed step and after a failed commit alike.
  if (!ok)
    tx.Rollback();
  return ok;
}

// The first column of the first row as a whole number; -1 when the query
// fails or returns no row.
qint64 CountOf(kClassZorvDatabase &db, const QString &sql, const QVariantList &values)
{
  if (!HasQuery(db))
    return -1;
  // Failure is -1 and not 0, so that a caller can tell "no rows counted" from "could not ask";
  // DropAlternativesWhenUnused depends on it.
  if (!db.RunSelect(*db.Query, sql, false, values) || db.Query->Eof())
    return -1;
  bool ok = false;
  const qint64 n = db.Query->Field(0).toLongLong(&ok);
  return ok ? n : -1;
}

// A failed count of -1 and a real count of 0 both answer false.
bool Positive(kClassZorvDatabase &db, const QString &sql, const QVariantList &values)
{
  return CountOf(db, sql, values) > 0;
}

// Reads the first column of every row before anything else uses the query.
bool CollectCodes(kClassZorvDatabase &db, const QString &sql, const QVariantList &values, QList<int> &codes)
{
  if (!db.RunSelect(*db.Query, sql, false, values))
    return false;
  for (; !db.Query->Eof(); db.Query->Next())
    codes.append(db.Query->Field(0).toInt());
  db.Query->Close();
  return true;
}

// " AND ObjOccType IS NULL" for no occurrence type; the value list gains
// the code otherwise.
QString OccurrenceClause(int occType, QVariantList &values)
{
  // In SQL a comparison with = NULL is never true, so rows without an occurrence type need IS NULL
  // and no bound value.
  if (occType < 0)
    return QStringLiteral(" AND ObjOccType IS NULL");
  values.append(occType);
  return QStringLiteral(" AND ObjOccType = ?");
}

// A type can stand on either side of an alternative pair, as the one that has it or the one that
// is it; both kinds of row go.
bool DeleteAlternativesOf(kClassZorvDatabase &db, int objectType)
{
  return Exec(db, QStringLiteral("DELETE FROM dbObjectTypeAlternative WHERE ObjectType = ?"), {objectType}) &&
         Exec(db, QStringLiteral("DELETE FROM dbObjectTypeAlternative WHERE ObjectTypeAlternative = ?"),
              {objectType});
}

// The rule rows must go before the clean-up of alternatives at the end, because that clean-up asks
// which object types still have rows. It sweeps the whole alternatives table, not just the types
// this model type had.
bool RemoveModelTypeSteps(kClassZorvDatabase &db, int modelType)
{
  // Each statement has exactly one question mark, filled with the model type. The sub-level
  // updates reach into the rows of other model types: those rows stay, and just the slot that
  // named the removed type is emptied.
  static const char *const statements[] = {
      "UPDATE dbModelType SET AvailableSinceLevelOne = 0 WHERE ModelType = ?",
      "DELETE FROM dbModelConnector WHERE ModelType = ?",
      "DELETE FROM dbModelObject WHERE ModelType = ?",
      "UPDATE dbModelObject SET SubLevelType1 = NULL, SublevelWithOcc1 = 0 WHERE SubLevelType1 = ?",
      "UPDATE dbModelObject SET SubLevelType2 = NULL, SublevelWithOcc2 = 0 WHERE SubLevelType2 = ?",
      "UPDATE dbModelObject SET SubLevelType3 = NULL, SublevelWithOcc3 = 0 WHERE SubLevelType3 = ?",
      "UPDATE dbModelObject SET SubLevelType4 = NULL, SublevelWithOcc4 = 0 WHERE SubLevelType4 = ?",
      "UPDATE dbModelObject SET SubLevelType5 = NULL, SublevelWithOcc5 = 0 WHERE SubLevelType5 = ?",
  };
  for (const char *s : statements)
    if (!Exec(db, QString::fromLatin1(s), {modelType}))
      return false;
  // Alternatives of types that no rule row uses any more go too.
  return Exec(db,
              QStringLiteral("DELETE FROM dbObjectTypeAlternative WHERE ObjectType NOT IN "
                             "(SELECT DISTINCT ObjectType FROM dbModelObject)"),
              {}) &&
         Exec(db,
              QStringLiteral("DELETE FROM dbObjectTypeAlternative WHERE ObjectTypeAlternative NOT IN "
                             "(SELECT DISTINCT ObjectType FROM dbModelObject)"),
              {});
}

// Works across all model types. Connector rules are matched at either end, so none is left that
// names the type as origin or destiny.
bool RemoveObjectTypeSteps(kClassZorvDatabase &db, int objectType)
{
  return Exec(db, QStringLiteral("DELETE FROM dbModelConnector WHERE ObjectTypeOrigin = ?"), {objectType}) &&
         Exec(db, QStringLiteral("DELETE FROM dbModelConnector WHERE ObjectTypeDestiny = ?"), {objectType}) &&
         Exec(db, QStringLiteral("DELETE FROM dbModelObject WHERE ObjectType = ?"), {objectType}) &&
         DeleteAlternativesOf(db, objectType);
}

// The alternatives go once no model type allows the type any more.
bool DropAlternativesWhenUnused(kClassZorvDatabase &db, int objectType)
{
  const qint64 rules =
      CountOf(db, QStringLiteral("SELECT COUNT(*) FROM dbModelObject WHERE ObjectType = ?"), {objectType});
  // A count that failed must not pass for zero, or the alternatives of a type still in use could
  // be deleted.
  if (rules < 0)
    return false;
  // With rules left there is nothing to do and that is a success. Callers delete their rule rows
  // first, so the count shows what remains.
  return rules > 0 || DeleteAlternativesOf(db, objectType);
}

}  // namespace

// Several model types share a dimension: 80 and 81 both give 60. RemoveDimension compares against
// this result, so a call there with 99 takes in each model type the table does not list.
int GetModelTypeDimension(int modelType)
{
  switch (modelType) {
  case 10: case 30: case 231: case 232: return 10;
  case 20: case 233: case 234: return 13;
  case 150: case 235: case 236: return 16;
  case 21: case 237: return 17;
  case 238: return 18;
  case 40: case 239: return 20;
  case 41: case 42: return 21;
  case 50: case 240: return 30;
  case 60: return 40;
  case 70: return 50;
  case 80: case 81: return 60;
  case 90: case 100: return 61;
  case 111: return 62;
  case 110: return 70;
  case 120: case 160: case 170: return 80;
  case 112: return 90;
  default: return 99;
  }
}

// Dimension 11 is protected although GetModelTypeDimension does not return it for any model type;
// object types can still carry it in dbObjectType.
bool IsProtectedDimension(int dimensionType)
{
  switch (dimensionType) {
  case 10: case 11: case 13: case 16: case 17: case 18: return true;
  default: return false;
  }
}

bool RemoveDimension(kClassZorvDatabase &db, int dimensionType)
{
  // The refusal comes before any transaction is opened, and it leaves LastError alone.
  if (IsProtectedDimension(dimensionType)) {
    ShowPlainMessage(QString::fromLatin1(kTextProtectedDimension));
    return false;
  }
  return InOneTransaction(db, [&] {
    // Both lists are read in full first: every statement reuses the query.
    QList<int> objectTypes;
    if (!CollectCodes(db, QStringLiteral("SELECT ObjectType FROM dbObjectType WHERE DimensionType = ?"),
                      {dimensionType}, objectTypes))
      return false;
    QList<int> allModelTypes;
    // All model types are fetched because their dimension is worked out in code by
    // GetModelTypeDimension; the filter follows in the loop below.
    if (!CollectCodes(db, QStringLiteral("SELECT ModelType FROM dbModelType"), {}, allModelTypes))
      return false;
    for (int t : objectTypes)
      if (!RemoveObjectTypeSteps(db, t))
        return false;
    // For dimension 60 this picks model types 80 and 81 out of the list. The first failing step
    // returns false and undoes the object types already removed as well.
    for (int m : allModelTypes)
      if (GetModelTypeDimension(m) == dimensionType && !RemoveModelTypeSteps(db, m))
        return false;
    return true;
  });
}

bool RemoveModelType(kClassZorvDatabase &db, int modelType)
{
  return InOneTransaction(db, [&] { return RemoveModelTypeSteps(db, modelType); });
}

bool RemoveObjectType(kClassZorvDatabase &db, int objectType)
{
  return InOneTransaction(db, [&] { return RemoveObjectTypeSteps(db, objectType); });
}

// Clears the toolbar flag on the pair's rows for every occurrence type. The rows themselves stay,
// so HasObjectTypeRules still answers true.
bool HideObjectTypeInModelType(kClassZorvDatabase &db, int objectType, int modelType)
{
  return HasQuery(db) &&
         Exec(db, QStringLiteral("UPDATE dbModelObject SET AvailableOnToolbar = 0 WHERE ObjectType = ? AND ModelType = ?"),
              {objectType, modelType});
}

bool HideObjectOccTypeInModelType(kClassZorvDatabase &db, int objectType, int occType, int modelType)
{
  if (!HasQuery(db))
    return false;
  // The values grow in the order of the SQL text: object type, then the occurrence type if there
  // is one, then the model type. Object type 5, occurrence type 147 and model type 20 bind as 5,
  // 147, 20; with occurrence type -1 they bind as 5, 20.
  QVariantList values{objectType};
  const QString sql = QStringLiteral("UPDATE dbModelObject SET AvailableOnToolbar = 0 WHERE ObjectType = ?") +
                      OccurrenceClause(occType, values) + QStringLiteral(" AND ModelType = ?");
  values.append(modelType);
  return Exec(db, sql, values);
}

// The alternatives step comes last because it counts the rows left after the delete. Rows of the
// type in any other model type keep its alternatives alive.
bool RemoveObjectTypeFromModelType(kClassZorvDatabase &db, int objectType, int modelType)
{
  return InOneTransaction(db, [&] {
    return Exec(db, QStringLiteral("DELETE FROM dbModelConnector WHERE ObjectTypeOrigin = ? AND ModelType = ?"),
                {objectType, modelType}) &&
           Exec(db, QStringLiteral("DELETE FROM dbModelConnector WHERE ObjectTypeDestiny = ? AND ModelType = ?"),
                {objectType, modelType}) &&
           Exec(db, QStringLiteral("DELETE FROM dbModelObject WHERE ObjectType = ? AND ModelType = ?"),
                {objectType, modelType}) &&
           DropAlternativesWhenUnused(db, objectType);
  });
}

// Unlike RemoveObjectTypeFromModelType this takes one occurrence kind. The final count still goes
// by object type, so other occurrence kinds of it, in this model type too, keep the alternatives.
bool RemoveObjectTypeFromModelTypeFull(kClassZorvDatabase &db, int objectType, int occType, int modelType)
{
  return InOneTransaction(db, [&] {
    // The connector rules of an occurrence kind name the occurrence type.
    return Exec(db, QStringLiteral("DELETE FROM dbModelConnector WHERE ObjectTypeOrigin = ? AND ModelType = ?"),
                {occType, modelType}) &&
           Exec(db, QStringLiteral("DELETE FROM dbModelConnector WHERE ObjectTypeDestiny = ? AND ModelType = ?"),
                {occType, modelType}) &&
           Exec(db,
                QStringLiteral("DELETE FROM dbModelObject WHERE ObjectType = ? AND ObjOccType = ? AND ModelType = ?"),
                {objectType, occType, modelType}) &&
           DropAlternativesWhenUnused(db, objectType);
  });
}

// A dimension counts as used once one of its object types has a rule row; object types that are
// merely defined in dbObjectType do not count.
bool IsDimensionUsed(kClassZorvDatabase &db, int dimensionType)
{
  return Positive(db,
                  QStringLiteral("SELECT COUNT(*) FROM dbModelObject WHERE ObjectType IN "
                                 "(SELECT ObjectType FROM dbObjectType WHERE DimensionType = ?)"),
                  {dimensionType});
}

bool HasModelTypeRules(kClassZorvDatabase &db, int modelType)
{
  return Positive(db, QStringLiteral("SELECT COUNT(*) FROM dbModelObject WHERE ModelType = ?"), {modelType});
}

bool HasObjectTypeRules(kClassZorvDatabase &db, int objectType)
{
  return Positive(db, QStringLiteral("SELECT COUNT(*) FROM dbModelObject WHERE ObjectType = ?"), {objectType});
}

// One row with the flag at 1 is enough, whatever its occurrence type.
bool IsObjectTypeOnToolbar(kClassZorvDatabase &db, int objectType, int modelType)
{
  return Positive(db,
                  QStringLiteral("SELECT COUNT(*) FROM dbModelObject WHERE ObjectType = ? AND AvailableOnToolbar = 1 "
                                 "AND ModelType = ?"),
                  {objectType, modelType});
}

bool IsObjectOccTypeOnToolbar(kClassZorvDatabase &db, int objectType, int occType, int modelType)
{
  QVariantList values{objectType};
  const QString sql = QStringLiteral("SELECT COUNT(*) FROM dbModelObject WHERE ObjectType = ?") +
                      OccurrenceClause(occType, values) +
                      QStringLiteral(" AND AvailableOnToolbar = 1 AND ModelType = ?");
  values.append(modelType);
  return Positive(db, sql, values);
}

// A pair can have several rows, one for each occurrence type, and the first one returned decides.
// SetCanCreateObjectDef writes them all alike, so after it the choice of row makes no difference.
bool GetCanCreateObjectDef(kClassZorvDatabase &db, int modelType, int objectType)
{
  if (!HasQuery(db))
    return false;
  if (!db.RunSelect(*db.Query,
                    QStringLiteral("SELECT CanCreateObjectDef FROM dbModelObject WHERE ModelType = ? AND ObjectType = ?"),
                    false, {modelType, objectType}) ||
      db.Query->Eof())
    return false;
  bool ok = false;
  const qint64 v = db.Query->Field(0).toLongLong(&ok);
  // A stored 2, or text that is no number, counts as false.
  return ok && v == 1;
}

bool SetCanCreateObjectDef(kClassZorvDatabase &db, int modelType, int objectType, bool flag)
{
  // The flag is stored as 1 or 0 because GetCanCreateObjectDef accepts nothing but 1 as true.
  return HasQuery(db) &&
         Exec(db, QStringLiteral("UPDATE dbModelObject SET CanCreateObjectDef = ? WHERE ModelType = ? AND ObjectType = ?"),
              {flag ? 1 : 0, modelType, objectType});
}

// The object types come from dbObjectType inside the statement, so the rows of the whole dimension
// change together without a transaction around them.
bool SetCanCreateObjectDefForDimension(kClassZorvDatabase &db, int modelType, int dimensionType, bool flag)
{
  return HasQuery(db) &&
         Exec(db,
              QStringLiteral("UPDATE dbModelObject SET CanCreateObjectDef = ? WHERE ModelType = ? AND ObjectType IN "
                             "(SELECT ObjectType FROM dbObjectType WHERE DimensionType = ?)"),
              {flag ? 1 : 0, modelType, dimensionType});
}
