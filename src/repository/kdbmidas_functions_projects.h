#pragma once
#include <QString>

class kAdoQuery;

// Rows of the three tree levels: projects, groups and models. Every value is
// bound and stored exactly as given; an empty description is stored as NULL,
// every other empty text as ''. Both audit dates take one stamp. The
// creators are true when exactly one row was written.
bool DbCreateDatabaseRow(kAdoQuery &query, const QString &databaseId, const QString &name,
                         const QString &description, const QString &user, const QString &machine);
// The name comes before the project id, as the callers pass them.
bool DbCreateGroupRow(kAdoQuery &query, const QString &groupId, const QString &name,
                      const QString &databaseId, const QString &description, const QString &user,
                      const QString &machine);
// A parent text of exactly "0" means no parent (NULL); an empty one is ''.
bool DbCreateModelRow(kAdoQuery &query, const QString &modelId, const QString &groupId,
                      const QString &parent, const QString &name, unsigned char modelType,
                      int modelLevel, const QString &description, const QString &user,
                      const QString &machine);

// Lookups: "" when there is no row or on failure.
QString SqlGetDatabaseName(kAdoQuery &query, const QString &databaseId);
// The first project whose name equals the text (the database's collation).
QString SqlGetProjectIdByName(kAdoQuery &query, const QString &name);
QString SqlGetGroupName(kAdoQuery &query, const QString &groupId);
// True when the stored name equals the given one exactly (case counts).
bool SqlGroupNameEquals(kAdoQuery &query, const QString &groupId, const QString &name);
// The GroupID of the project's first group whose name has the same
// comparison key; the stored name is then written into name. The not-found
// marker "ZORV EMPTY STRRING" when none (an empty key matches nothing).
QString SqlFindProjectGroupByName(kAdoQuery &query, const QString &databaseId, QString &name);
inline QString SqlListProjectGroups(kAdoQuery &query, const QString &databaseId, QString &name)
{
  return SqlFindProjectGroupByName(query, databaseId, name);
}
QString SqlGetModelGroupId(kAdoQuery &query, const QString &modelId);
// "" also for a model at the top of its group.
QString SqlGetParentModelId(kAdoQuery &query, const QString &modelId);
