/*
 * Moves definitions used by a project's models into that project's repository group. Consolidate
 * finds the group and repeats ConsolidatePass inside one transaction; each pass collects
 * occurrence ids and hands them to the two Move methods, which change the owning group of the
 * definition behind each id. SetQuery must come first, and the Move methods rely on the group id
 * that Consolidate stores.
 */
#include "kclassproject.h"

#include "adoquery.h"
#include "kdbmidas_functions.h"

namespace {

const QString kProjectModels = QStringLiteral(
    "(SELECT ModelID FROM dbModel WHERE GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?))");
const QString kProjectGroupsSubquery = QStringLiteral("(SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)");

// The first column of at most limit rows; false when the SELECT failed.
bool FirstColumn(kAdoQuery &query, const QString &sql, const QVariantList &values, int limit, QStringList &out)
{
  // The ids are copied out before any of them is worked on, because the updates run on the same
  // query object and would disturb an open result. The limit is applied while reading, not in the
  // SQL.
  out.clear();
  if (!SqlOpenQuery(query, sql, values))
    return false;
  for (; !query.Eof() && out.size() < limit; query.Next())
    out << query.Field(0).toString();
  return true;
}

}  // namespace

bool kClassProject::SetQuery(kAdoQuery *query)
{
  query_ = query;
  return true;
}

bool kClassProject::MoveObjectToRepository(const QString &objectOccId)
{
  // The caller has an occurrence id, but the group belongs to the definition, so the definition's
  // id is looked up first. An occurrence without one counts as a failure.
  const QString objectId = SqlSelectValue(*query_, QStringLiteral("ObjectID"), QStringLiteral("dbObjectOcc"),
                                          {QStringLiteral("ObjectOccID = ?"), {objectOccId}});
  if (objectId.isEmpty())
    return false;
  return SqlUpdateRows(*query_, QStringLiteral("dbObject"), {{QStringLiteral("GroupID"), repositoryGroupId_}},
                       {QStringLiteral("ObjectID = ?"), {objectId}}) == 1;
}

bool kClassProject::MoveConnectorToRepository(const QString &connectorOccId)
{
  const QString connectorId =
      SqlSelectValue(*query_, QStringLiteral("ConnectorID"), QStringLiteral("dbConnectorOcc"),
                     {QStringLiteral("ConnectorOccID = ?"), {connectorOccId}});
  if (connectorId.isEmpty())
    return false;
  return SqlUpdateRows(*query_, QStringLiteral("dbConnector"), {{QStringLiteral("GroupID"), repositoryGroupId_}},
                       {QStringLiteral("ConnectorID = ?"), {connectorId}}) == 1;
}

int kClassProject::ConsolidatePass()
{
  // One value for each placeholder: the first picks the project's models, the second its groups.
  // Both SELECTs below use the same pair.
  const QVariantList ids{databaseId_, databaseId_};
  QStringList objectOccs, connectorOccs;
  // The IS NULL test is needed because NULL NOT IN (...) is not true in SQL, so definitions
  // without a group would otherwise be passed over.
  if (!FirstColumn(*query_,
                   QStringLiteral("SELECT ObjectOccID FROM dbObjectOcc, dbObject WHERE dbObjectOcc.ModelID IN ") +
                       kProjectModels +
                       QStringLiteral(" AND dbObjectOcc.ObjectID = dbObject.ObjectID AND "
                                      "(dbObject.GroupID IS NULL OR dbObject.GroupID NOT IN ") +
                       kProjectGroupsSubquery + QStringLiteral(") ORDER BY ObjectOccID"),
                   ids, kObjectOccsPerPass, objectOccs))
    return -1;
  for (const QString &id : objectOccs)
    if (!MoveObjectToRepository(id))
      return -1;
  if (!FirstColumn(*query_,
                   QStringLiteral("SELECT ConnectorOccID FROM dbConnectorOcc, dbConnector WHERE "
                                  "dbConnectorOcc.ModelID IN ") +
                       kProjectModels +
                       QStringLiteral(" AND dbConnectorOcc.ConnectorID = dbConnector.ConnectorID AND "
                                      "(dbConnector.GroupID IS NULL OR dbConnector.GroupID NOT IN ") +
                       kProjectGroupsSubquery + QStringLiteral(") ORDER BY ConnectorOccID"),
                   ids, kConnectorOccsPerPass, connectorOccs))
    return -1;
  for (const QString &id : connectorOccs)
    if (!MoveConnectorToRepository(id))
      return -1;
  return int(objectOccs.size() + connectorOccs.size());
}

bool kClassProject::Consolidate(const QString &databaseId)
{
  passes_ = 0;
  if (!query_)
    return false;
  databaseId_ = databaseId;
  return SqlInTransaction(*query_, [this] {
    // Every other part finds or creates the group this way.
    if (!SqlGetRepositoryGroupId(*query_, databaseId_, repositoryGroupId_))
      return false;
    // Moved definitions no longer match the SELECTs, so the passes shrink to nothing. With 1200
    // object occurrences, each of a different definition, and no connectors, the passes find 1000,
    // 200 and 0, and the third ends the loop. The limit of 100 stops a run whose rows keep coming
    // back.
    while (passes_ < kMaxPasses) {
      ++passes_;
      const int found = ConsolidatePass();
      if (found < 0)
        return false;
      if (found == 0)
        return true;
    }
    return false;
  });
}
