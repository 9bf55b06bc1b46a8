/*
 * Inserts and looks up rows of dbDatabase, dbGroup and dbModel through the caller's query. A
 * creator builds a column list, has AppendAudit extend it with the user and machine, then hands it
 * to SqlInsertRow and checks the row count. The rows hang together by id: a group carries its
 * DatabaseID, a model its GroupID and perhaps a ModelIDParent. No function here starts a
 * transaction, so a caller that needs several rows to stand or fall together has to provide one.
 */
#include "kdbmidas_functions_projects.h"

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "zodov_functions_text.h"

using namespace kdbrows;

namespace {

const QString kDbDatabase = QStringLiteral("dbDatabase");
const QString kDbGroup = QStringLiteral("dbGroup");
const QString kDbModel = QStringLiteral("dbModel");

}  // namespace

bool DbCreateDatabaseRow(kAdoQuery &query, const QString &databaseId, const QString &name,
                         const QString &description, const QString &user, const QString &machine)
{
  SqlColumnValues row{{QStringLiteral("DatabaseID"), BoundText(databaseId)},
                      {QStringLiteral("Name"), BoundText(name)},
                      {QStringLiteral("Description"), BoundTextOrNull(description)}};
  // The five option columns start at 1 and the caller has no say in it.
  for (const char *option : {"Option01", "Option02", "Option03", "Option04", "Option05"})
    row.append({QLatin1String(option), 1});
  AppendAudit(row, databaseId, user, machine);
  // Any result other than 1 counts as failure, so a caller gets no reason, only false.
  return SqlInsertRow(query, kDbDatabase, row) == 1;
}

bool DbCreateGroupRow(kAdoQuery &query, const QString &groupId, const QString &name,
                      const QString &databaseId, const QString &description, const QString &user,
                      const QString &machine)
{
  // The arguments come as group, name, project, but the columns are named here, so their order in
  // the list is free. GroupLevel is fixed at 1 for a new group.
  SqlColumnValues row{{QStringLiteral("GroupID"), BoundText(groupId)},
                      {QStringLiteral("DatabaseID"), BoundText(databaseId)},
                      {QStringLiteral("Name"), BoundText(name)},
                      {QStringLiteral("Description"), BoundTextOrNull(description)},
                      {QStringLiteral("GroupLevel"), 1}};
  AppendAudit(row, groupId, user, machine);
  return SqlInsertRow(query, kDbGroup, row) == 1;
}

bool DbCreateModelRow(kAdoQuery &query, const QString &modelId, const QString &groupId,
                      const QString &parent, const QString &name, unsigned char modelType,
                      int modelLevel, const QString &description, const QString &user,
                      const QString &machine)
{
  // The null is typed as a string so that it suits the text column it is bound to. Only the exact
  // text "0" is turned into it: "0" gives NULL, while "00" or " 0" would be stored as a parent id.
  const QVariant parentValue =
      parent == QLatin1String("0") ? QVariant(QMetaType::fromType<QString>()) : BoundText(parent);
  // Width and Height are the same for every new model, 32000 each; type and level come from the
  // caller unchecked.
  SqlColumnValues row{{QStringLiteral("ModelID"), BoundText(modelId)},
                      {QStringLiteral("GroupID"), BoundText(groupId)},
                      {QStringLiteral("ModelIDParent"), parentValue},
                      {QStringLiteral("Name"), BoundText(name)},
                      {QStringLiteral("Description"), BoundTextOrNull(description)},
                      {QStringLiteral("ModelType"), int(modelType)},
                      {QStringLiteral("ModelLevel"), modelLevel},
                      {QStringLiteral("Width"), 32000},
                      {QStringLiteral("Height"), 32000}};
  AppendAudit(row, modelId, user, machine);
  row.append({QStringLiteral("FlagOpen"), 0});
  return SqlInsertRow(query, kDbModel, row) == 1;
}

QString SqlGetDatabaseName(kAdoQuery &query, const QString &databaseId)
{
  return SqlSelectValue(query, QStringLiteral("Name"), kDbDatabase,
                        {QStringLiteral("DatabaseID = ?"), {BoundText(databaseId)}});
}

QString SqlGetProjectIdByName(kAdoQuery &query, const QString &name)
{
  return SqlSelectValue(query, QStringLiteral("DatabaseID"), kDbDatabase,
                        {QStringLiteral("Name = ?"), {BoundText(name)}});
}

QString SqlGetGroupName(kAdoQuery &query, const QString &groupId)
{
  return SqlSelectValue(query, QStringLiteral("Name"), kDbGroup,
                        {QStringLiteral("GroupID = ?"), {BoundText(groupId)}});
}

// The stored name is fetched by id and compared in code, not in a WHERE clause, so the database's
// collation cannot make "Sales" equal "SALES".
bool SqlGroupNameEquals(kAdoQuery &query, const QString &groupId, const QString &name)
{
  return SqlGetGroupName(query, groupId) == name;
}

// The key is built by StrMakeCompareKey, which SQL cannot apply, so all groups of the project are
// read and compared one by one in code. The name is both input and output: it changes only on a
// match, and stays as given whenever the marker is returned.
QString SqlFindProjectGroupByName(kAdoQuery &query, const QString &databaseId, QString &name)
{
  const QString key = StrMakeCompareKey(name);
  // A name without a key would match any name made only of dropped
  // characters: it matches nothing.
  if (key.isEmpty())
    return QLatin1String(kNotFoundMarker);
  if (!SqlOpenQuery(query, QStringLiteral("SELECT GroupID, Name FROM dbGroup WHERE DatabaseID = ?"),
                    {BoundText(databaseId)}))
    return QLatin1String(kNotFoundMarker);
  // No ORDER BY is given, so when two groups share a key, which of them comes first is up to the
  // database.
  for (bool row = query.First(); row && !query.Eof(); row = query.Next()) {
    const QVariant stored = query.Field(1);
    // A NULL name is skipped before its key is made; only a group with a stored name can match.
    if (stored.isNull() || StrMakeCompareKey(stored.toString()) != key)
      continue;
    // Overwriting the name is harmless to the search, since the key was taken from it before the
    // loop and the function returns right after.
    name = stored.toString();
    return query.Field(0).toString();
  }
  return QLatin1String(kNotFoundMarker);
}

QString SqlGetModelGroupId(kAdoQuery &query, const QString &modelId)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT GroupID FROM dbModel WHERE ModelID = ?"),
                    {BoundText(modelId)}))
    return QString();
  return FirstText(query);
}

QString SqlGetParentModelId(kAdoQuery &query, const QString &modelId)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT ModelIDParent FROM dbModel WHERE ModelID = ?"),
                    {BoundText(modelId)}))
    return QString();
  return FirstText(query);
}
