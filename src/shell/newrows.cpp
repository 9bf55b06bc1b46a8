#include "newrows.h"

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_names.h"
#include "kdbmidas_functions_projects.h"
#include "kdbmidas_functions_views.h"
#include "zodov_functions_system.h"

QString ProjectNameScope() { return QStringLiteral("SELECT Name FROM dbDatabase WHERE DatabaseID <> ?"); }
QString GroupNameScope() { return QStringLiteral("SELECT Name FROM dbGroup WHERE DatabaseID = ?"); }
QString ModelNameScope()
{
  return QStringLiteral("SELECT Name FROM dbModel WHERE GroupID IN (SELECT GroupID FROM dbGroup WHERE "
                        "DatabaseID = ?) AND ModelType = ? AND ModelID <> ?");
}

bool CreateRepositoryGroupRow(kAdoQuery &query, const QString &databaseId, const kNewRowStamp &stamp)
{
  return DbCreateGroupRow(query, QStringLiteral("G") + GuidCreateText(),
                          QLatin1String(kObjectsRepositoryGroupName), databaseId, QString(), stamp.User,
                          stamp.Machine);
}

QString CreateProjectRow(kAdoQuery &query, QString &name, const QString &description, const kNewRowStamp &stamp,
                         const QString &userId, const QString &currentProjectId)
{
  const QString id = QStringLiteral("D") + GuidCreateText();
  QString unique = name;
  const bool ok = SqlInTransaction(query, [&] {
    unique = SqlMakeUniqueName(query, ProjectNameScope(), name, {id});
    if (!DbCreateDatabaseRow(query, id, unique, description, stamp.User, stamp.Machine))
      return false;
    if (!CreateRepositoryGroupRow(query, id, stamp))
      return false;
    if (userId.isEmpty() || userId == QLatin1String(kMasterUserId))
      return true;
    const QString profile = SqlGetUserProfileForProject(query, userId, currentProjectId);
    if (profile.isEmpty() || profile.compare(QLatin1String("Master"), Qt::CaseInsensitive) == 0)
      return true;
    return SqlGrantProjectView(query, userId, profile, id);
  });
  if (!ok)
    return QStringLiteral("0");
  name = unique;
  return id;
}

QString CreateGroupRow(kAdoQuery &query, const QString &databaseId, QString &name, const QString &description,
                       const kNewRowStamp &stamp)
{
  const QString id = QStringLiteral("G") + GuidCreateText();
  const QString unique = SqlMakeUniqueName(query, GroupNameScope(), name, {databaseId});
  if (!DbCreateGroupRow(query, id, unique, databaseId, description, stamp.User, stamp.Machine))
    return QStringLiteral("0");
  name = unique;
  return id;
}

QString CreateModelRow(kAdoQuery &query, const QString &databaseId, const QString &groupId, QString &name,
                       const QString &description, unsigned char modelType, const kNewRowStamp &stamp)
{
  const QString id = QStringLiteral("M") + GuidCreateText();
  const QString unique = SqlMakeUniqueName(query, ModelNameScope(), name, {databaseId, int(modelType), id});
  if (!DbCreateModelRow(query, id, groupId, QStringLiteral("0"), unique, modelType, 1, description, stamp.User,
                        stamp.Machine))
    return QStringLiteral("0");
  name = unique;
  return id;
}
