/*
 * Moves occurrences and connector ends from one object definition to another, and answers
 * questions about reuse, matching names and permitted deletion. The two replace operations read
 * their rows first, then open a transaction and pass each occurrence to RepointOcc, which updates
 * the occurrence, then the connectors, then drops the emptied definition. The functions share the
 * caller's query object, so results are copied out before the next statement replaces them.
 * Returning before Commit means failure with nothing kept.
 */
#include "kdbmidas_functions_merge.h"

#include <QList>
#include <QPair>

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"

using namespace kdbrows;

namespace {

// Fallback types for SqlReplaceModelObjects, used only when the model has no object of the
// requested type. The list is spliced into the SQL as text and must stay free of question marks,
// because the binding code there looks for one.
const QString kTemplateObjectTypes =
    QStringLiteral("11,16,17,130,131,132,133,134,135,190,191,192,193,194,195,196,197,234,235,5,7,10,231,232,233");
// Occurrence types that SqlReplaceTopLeftOccOfType skips, so that a small annotation placed above
// or left of the real shape is not picked instead.
const QString kAnnotationOccTypes =
    QStringLiteral("109,94,93,97,95,96,98,99,86,87,88,89,82,83,84,85,80,81");

// Both columns are updated separately because a connector may have either end, or both, at the old
// object; one that loops from it back to itself is caught by both statements.
bool MoveConnectorEnds(kAdoQuery &query, const QString &from, const QString &to)
{
  return SqlUpdateRows(query, kDbConnector, {{QStringLiteral("ObjectIDOrigin"), BoundText(to)}},
                       {QStringLiteral("ObjectIDOrigin = ?"), {BoundText(from)}}) >= 0 &&
         SqlUpdateRows(query, kDbConnector, {{QStringLiteral("ObjectIDDestiny"), BoundText(to)}},
                       {QStringLiteral("ObjectIDDestiny = ?"), {BoundText(from)}}) >= 0;
}

// One occurrence from its old object to the new one; the old definition goes
// when no occurrence of it is left. A negative type keeps the occurrence type.
bool RepointOcc(kAdoQuery &query, const QString &occId, const QString &oldId, const QString &newId,
                int occType)
{
  SqlColumnValues values{{QStringLiteral("ObjectID"), BoundText(newId)}};
  // Leaving the column out of the update is what keeps the stored occurrence type.
  if (occType >= 0)
    values.append({QStringLiteral("ObjectOccType"), occType});
  if (SqlUpdateRows(query, kDbObjectOcc, values, {QStringLiteral("ObjectOccID = ?"), {BoundText(occId)}}) < 0)
    return false;
  // The type may still have been changed above, but with the same object there are no connectors
  // to move and no definition to drop.
  if (oldId == newId)
    return true;
  if (!MoveConnectorEnds(query, oldId, newId))
    return false;
  // Counted after the update, so the moved occurrence is no longer included: an object that had
  // three occurrences gives 2 and stays, one that had a single occurrence gives 0 and is deleted.
  const int left = SqlCountRows(query, kDbObjectOcc, {QStringLiteral("ObjectID = ?"), {BoundText(oldId)}});
  // A failed count is negative and would otherwise reach the delete below as if nothing were left.
  if (left < 0)
    return false;
  return left > 0 || SqlDeleteRows(query, kDbObject, {QStringLiteral("ObjectID = ?"), {BoundText(oldId)}}) >= 0;
}

}  // namespace

bool SqlReplaceModelObjects(kAdoQuery &query, const QString &modelId, unsigned char objectType,
                            const QString &objectId)
{
  // The text ends in AND so that either type test can be appended to it.
  const QString head = QStringLiteral(
      "SELECT dbObject.ObjectID, dbObjectOcc.ObjectOccID FROM dbObject, dbObjectOcc"
      " WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID AND ");
  QList<QPair<QString, QString>> found;  // object id, occurrence id
  const QStringList typeTests{QStringLiteral("dbObject.ObjectType = ?"),
                              QStringLiteral("dbObject.ObjectType IN (") + kTemplateObjectTypes + QLatin1Char(')')};
  // The tests run in order and the first with any hit wins, so template objects are never mixed
  // with objects of the requested type.
  for (const QString &typeTest : typeTests) {
    QVariantList values{BoundText(modelId)};
    // Only the first test has a marker; binding a second value for the fixed list would not match
    // the statement.
    if (typeTest.contains(QLatin1Char('?')))
      values.append(int(objectType));
    if (!SqlOpenQuery(query, head + typeTest, values))
      return false;
    // The pairs are copied because RepointOcc runs its own statements on the same query.
    for (; !query.Eof(); query.Next())
      found.append({query.Field(0).toString(), query.Field(1).toString()});
    if (!found.isEmpty())
      break;
  }
  if (found.isEmpty())
    return false;
  Transaction tx(query);
  if (!tx.Started())
    return false;
  // An object with several occurrences in the model appears once for each. With two rows for A and
  // no others elsewhere, the first pass leaves A in place and the second deletes it.
  for (const auto &row : found)
    if (!RepointOcc(query, row.second, row.first, objectId, objectType))
      return false;
  return tx.Commit();
}

bool SqlReplaceTopLeftOccOfType(kAdoQuery &query, const QString &modelId, unsigned char objectType,
                                unsigned char objectOccType, const QString &objectId)
{
  // Sorting by y before x makes the topmost shape win, and x only decides between shapes at the
  // same height: (300, 10) comes before (20, 40).
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT dbObject.ObjectID, dbObjectOcc.ObjectOccID, dbObjectOcc.ObjectOccType"
                                   " FROM dbObject, dbObjectOcc WHERE dbObjectOcc.ModelID = ?"
                                   " AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType = ?"
                                   " AND dbObjectOcc.ObjectOccType NOT IN (") +
                        kAnnotationOccTypes +
                        QStringLiteral(") ORDER BY dbObjectOcc.PositionY, dbObjectOcc.PositionX"),
                    {BoundText(modelId), int(objectType)}) ||
      query.Eof())
    return false;
  const QString oldId = query.Field(0).toString();
  const QString occId = query.Field(1).toString();
  const int foundType = query.Field(2).toInt();
  // Minus one tells RepointOcc to keep the stored type. Found 5 and asked 5 leaves it so; found 10
  // and asked 5 sets 5; found 7 and asked 5 returns false before anything is written.
  int setType = -1;
  if (foundType != objectOccType) {
    const bool swap = (foundType == 5 && objectOccType == 10) || (foundType == 10 && objectOccType == 5);
    if (!swap)
      return false;
    setType = objectOccType;
  }
  Transaction tx(query);
  if (!tx.Started() || !RepointOcc(query, occId, oldId, objectId, setType))
    return false;
  return tx.Commit();
}

bool SqlMergeObjectInto(kAdoQuery &query, const QString &targetObjectId, const QString &sourceObjectId)
{
  // Merging an object into itself would delete it under its occurrences; a
  // missing target would leave them pointing nowhere.
  if (targetObjectId == sourceObjectId ||
      !SqlRowExists(query, kDbObject, {QStringLiteral("ObjectID = ?"), {BoundText(targetObjectId)}}))
    return false;
  // A detail or allocation model is linked from the source's own row, and that link would be lost
  // with the row, so such a source is refused.
  if (!SqlOpenQuery(query, QStringLiteral("SELECT ModelIDChild, ModelIDAlloc FROM dbObject WHERE ObjectID = ?"),
                    {BoundText(sourceObjectId)}))
    return false;
  if (!query.Eof() && (!query.Field(0).toString().isEmpty() || !query.Field(1).toString().isEmpty()))
    return false;
  Transaction tx(query);
  // Connectors and occurrences leave the source before its row is deleted, so that nothing refers
  // to a deleted object.
  if (!tx.Started() || !MoveConnectorEnds(query, sourceObjectId, targetObjectId) ||
      SqlUpdateRows(query, kDbObjectOcc, {{QStringLiteral("ObjectID"), BoundText(targetObjectId)}},
                    {QStringLiteral("ObjectID = ?"), {BoundText(sourceObjectId)}}) < 0 ||
      SqlDeleteRows(query, kDbObject, {QStringLiteral("ObjectID = ?"), {BoundText(sourceObjectId)}}) < 0)
    return false;
  return tx.Commit();
}

bool SqlIsObjectReused(kAdoQuery &query, const QString &objectId)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT ModelID FROM dbObjectOcc WHERE ObjectID = ?"),
                    {BoundText(objectId)}))
    return false;
  QStringList models;
  // Three rows are enough to decide, so reading stops there however often the object occurs.
  for (; !query.Eof() && models.size() < 3; query.Next())
    models.append(query.Field(0).toString());
  // None or one gives false, three gives true; only exactly two needs the look at the object's own
  // models.
  if (models.size() != 2)
    return models.size() > 2;
  // With occurrences in M1 and M2 and M2 as the object's detail model, the count is 1 and the
  // object is not reused. A failed count is negative, so it also gives false.
  const int own = SqlCountRows(
      query, kDbObject,
      {QStringLiteral("ObjectID = ? AND (ModelIDChild = ? OR ModelIDChild = ? OR ModelIDAlloc = ? OR "
                      "ModelIDAlloc = ?)"),
       {BoundText(objectId), models[0], models[1], models[0], models[1]}});
  return own == 0;
}

QString SqlFindObjectInProject(kAdoQuery &query, const QString &projectId, unsigned char objectType,
                               const QString &name)
{
  const QString notFound = QStringLiteral("0");
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT Name, ObjectID FROM dbObject WHERE ObjectType = ? AND GroupID IN"
                                   " (SELECT DISTINCT GroupID FROM dbGroup WHERE DatabaseID = ?)"),
                    {int(objectType), BoundText(projectId)}))
    return notFound;
  // Names are compared by key here, not in the SELECT, so every object of the type in the project
  // may be read; the first row returned with an equal key wins.
  const QString key = StrMakeCompareKey(name);
  for (; !query.Eof(); query.Next())
    if (StrMakeCompareKey(query.Field(0).toString()) == key)
      return query.Field(1).toString();
  return notFound;
}

SqlOccDeleteCheck SqlCanDeleteObjectOcc(kAdoQuery &query, const QString &modelId, const QString &objectId,
                                        const QString &detailModelId, const QString &allocModelId)
{
  // Without a linked model there is nothing that the deletion could cut off.
  if (StrIsUnset(detailModelId) && StrIsUnset(allocModelId))
    return SqlOccDeleteCheck::Allowed;
  const int here = SqlCountRows(query, kDbObjectOcc,
                                {QStringLiteral("ModelID = ? AND ObjectID = ?"), {BoundText(modelId), BoundText(objectId)}});
  if (here < 0)
    return SqlOccDeleteCheck::Failed;
  // Another occurrence stays in the model, so the linked models can still be reached from it.
  if (here >= 2)
    return SqlOccDeleteCheck::Allowed;
  for (const QString &linked : {detailModelId, allocModelId}) {
    if (StrIsUnset(linked))
      continue;
    if (!SqlOpenQuery(query, QStringLiteral("SELECT ModelIDParent FROM dbModel WHERE ModelID = ?"),
                      {BoundText(linked)}))
      return SqlOccDeleteCheck::Failed;
    // Only a direct parent counts: deleting from M1 is refused when the linked model's parent is
    // M1, but not when its parent is M2 and M2 lies below M1. A linked model without a row does
    // not refuse.
    if (!query.Eof() && query.Field(0).toString() == modelId)
      return SqlOccDeleteCheck::Refused;
  }
  return SqlOccDeleteCheck::Allowed;
}
