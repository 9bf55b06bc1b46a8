/*
 * Answers questions about where models lie and removes models with what refers to them. The
 * lookups return the text "0", not an empty one, when they find nothing. SqlCollectSubModels walks
 * down the ModelIDParent links and fills plain id lists, the form in which SqlDeleteModels takes
 * its models; the latter deletes exactly the ids it is given and does not look for submodels
 * itself.
 */
#include "kdbmidas_functions_trees.h"

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"

using namespace kdbrows;

namespace {
const QString kNone = QStringLiteral("0");
}

QString SqlGetModelDatabaseId(kAdoQuery &query, const QString &modelId)
{
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT dbGroup.DatabaseID FROM dbGroup, dbModel"
                                   " WHERE dbModel.ModelID = ? AND dbModel.GroupID = dbGroup.GroupID"),
                    {BoundText(modelId)}) ||
      query.Eof())
    return kNone;
  return query.Field(0).toString();
}

// An empty id is answered without a query, and anything but exactly one row gives "0".
QString SqlGetOccurrenceModelId(kAdoQuery &query, const QString &occurrenceId)
{
  if (occurrenceId.isEmpty() ||
      !SqlOpenQuery(query, QStringLiteral("SELECT ModelID FROM dbObjectOcc WHERE ObjectOccID = ?"), {occurrenceId}) ||
      query.RecordCount() != 1)
    return kNone;
  return query.Field(0).toString();
}

bool SqlFindLatestModelOfType(kAdoQuery &query, const QString &projectId, const QString &groupName,
                              unsigned char modelType, QString &modelId)
{
  // Set first, so the caller gets "0" on every path that returns false.
  modelId = kNone;
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT dbModel.ModelID, dbGroup.Name FROM dbModel, dbGroup WHERE dbModel.ModelType = ?"
                                   " AND dbModel.GroupID = dbGroup.GroupID AND dbGroup.DatabaseID = ?"
                                   " AND dbGroup.Name = ? ORDER BY dbModel.LastChangeDate DESC"),
                    {int(modelType), BoundText(projectId), BoundText(groupName)}))
    return false;
  // The group's name counts exactly, whatever the database's collation.
  for (; !query.Eof(); query.Next())
    if (query.Field(1).toString() == groupName) {
      modelId = query.Field(0).toString();
      query.Close();
      return true;
    }
  query.Close();
  return false;
}

// Adds to the caller's lists without clearing them. A level is listed in full before its
// descendants: if A has B and C, and B has D, the models come out as B, C, D. A failed query just
// ends that branch.
void SqlCollectSubModels(kAdoQuery &query, const QString &modelId, QStringList &groups, QStringList &models)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT GroupID, ModelID FROM dbModel WHERE ModelIDParent = ?"),
                    {BoundText(modelId)}))
    return;
  // The whole level is read before the first descent reopens the query.
  QStringList children;
  for (; !query.Eof(); query.Next()) {
    const QString group = query.Field(0).toString();
    const QString model = query.Field(1).toString();
    if (model.isEmpty())
      continue;
    if (!groups.contains(group))
      groups.append(group);
    // The list also serves as the record of visited models. Should parents form a loop, A to B and
    // back to A, A is added once and the walk stops when B turns up again.
    if (!models.contains(model)) {
      models.append(model);
      children.append(model);
    }
  }
  for (const QString &child : children)
    SqlCollectSubModels(query, child, groups, models);
}

bool SqlDeleteModels(kAdoQuery &query, const QStringList &modelIds)
{
  if (modelIds.isEmpty())
    return true;
  const auto in = [&](const QString &column) {
    SqlCondition c = SqlBuildInList(column, modelIds);
    return c;
  };
  const QVariant null(QMetaType::fromType<QString>());
  Transaction tx(query);
  // The order runs from dependents to the models: occurrences go first, then references from
  // objects and submodels are set to NULL, and the models go last. Zero affected rows is fine; the
  // first negative count skips the rest and the commit. Object definitions stay, and a submodel
  // outside the list stays without a parent.
  if (!tx.Started() || SqlDeleteRows(query, QStringLiteral("dbConnectorOcc"), in(QStringLiteral("ModelID"))) < 0 ||
      SqlDeleteRows(query, QStringLiteral("dbObjectOcc"), in(QStringLiteral("ModelID"))) < 0 ||
      SqlUpdateRows(query, QStringLiteral("dbObject"), {{QStringLiteral("ModelIDChild"), null}},
                    in(QStringLiteral("ModelIDChild"))) < 0 ||
      SqlUpdateRows(query, QStringLiteral("dbObject"), {{QStringLiteral("ModelIDAlloc"), null}},
                    in(QStringLiteral("ModelIDAlloc"))) < 0 ||
      SqlUpdateRows(query, QStringLiteral("dbModel"), {{QStringLiteral("ModelIDParent"), null}},
                    in(QStringLiteral("ModelIDParent"))) < 0 ||
      SqlDeleteRows(query, QStringLiteral("dbModel"), in(QStringLiteral("ModelID"))) < 0)
    return false;
  return tx.Commit();
}
