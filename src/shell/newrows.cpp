/*
 * Inserts the database rows of new projects, groups, models and whole template projects. A creator
 * makes an id from a kind letter and a GUID, and where it takes the name by reference it picks a
 * free one, inserts, and writes it back only after success. Work that spans several rows runs in
 * SqlInTransaction, where a lambda returning false fails the whole step. The template function
 * drives the others from the top down, since each level needs the id that the level above
 * returned.
 */
#include "newrows.h"

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_names.h"
#include "kdbmidas_functions_projects.h"
#include "kdbmidas_functions_views.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"
#include "kclassmethodology.h"
#include "kclassprojtemplate.h"
#include "kdbmidas_functions_objects.h"
#include <QSize>

QString ProjectNameScope() { return QStringLiteral("SELECT Name FROM dbDatabase WHERE DatabaseID <> ?"); }
QString GroupNameScope() { return QStringLiteral("SELECT Name FROM dbGroup WHERE DatabaseID = ?"); }
QString ModelNameScope()
{
  // The placeholders are filled by position, so the value list in CreateModelRow must keep this
  // order: project, type, own id. Models are tied to the project through their groups, hence the
  // inner SELECT.
  return QStringLiteral("SELECT Name FROM dbModel WHERE GroupID IN (SELECT GroupID FROM dbGroup WHERE "
                        "DatabaseID = ?) AND ModelType = ? AND ModelID <> ?");
}

bool CreateRepositoryGroupRow(kAdoQuery &query, const QString &databaseId, const kNewRowStamp &stamp)
{
  // The group name is fixed and goes in without a uniqueness lookup; the empty QString is the
  // description.
  return DbCreateGroupRow(query, QStringLiteral("G") + GuidCreateText(),
                          QLatin1String(kObjectsRepositoryGroupName), databaseId, QString(), stamp.User,
                          stamp.Machine);
}

QString CreateProjectRow(kAdoQuery &query, QString &name, const QString &description, const kNewRowStamp &stamp,
                         const QString &userId, const QString &currentProjectId)
{
  const QString id = QStringLiteral("D") + GuidCreateText();
  QString unique = name;
  // The chosen name stays in a local until the transaction has succeeded, so a failure leaves the
  // caller's name as it was.
  const bool ok = SqlInTransaction(query, [&] {
    unique = SqlMakeUniqueName(query, ProjectNameScope(), name, {id});
    if (!DbCreateDatabaseRow(query, id, unique, description, stamp.User, stamp.Machine))
      return false;
    if (!CreateRepositoryGroupRow(query, id, stamp))
      return false;
    // Returning true here ends the work successfully without a view: the project and its
    // repository group are kept.
    if (userId.isEmpty() || userId == QLatin1String(kMasterUserId))
      return true;
    const QString profile = SqlGetUserProfileForProject(query, userId, currentProjectId);
    // No profile, or "Master" in any letter case, also counts as success and grants nothing.
    if (profile.isEmpty() || profile.compare(QLatin1String("Master"), Qt::CaseInsensitive) == 0)
      return true;
    // The grant decides the outcome: if it fails, the project and group rows inserted above are
    // undone with it.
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
  // The lookup runs before the insert, so the new group cannot collide with itself and the scope
  // needs no own id to exclude.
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
  // The "0" in the parent's place and the level 1 make this a first-level model;
  // CreateSubLevelModelRow passes a real parent id and a level instead.
  if (!DbCreateModelRow(query, id, groupId, QStringLiteral("0"), unique, modelType, 1, description, stamp.User,
                        stamp.Machine))
    return QStringLiteral("0");
  name = unique;
  return id;
}

QString CreateSubLevelModelRow(kAdoQuery &query, const kClassMethodology &methodology, const QString &groupId,
                               unsigned char parentModelType, const QString &parentModelId,
                               const QString &ownerObjectId, unsigned char ownerObjectType,
                               unsigned char occurrenceType, const QString &name, unsigned char subLevelModelType,
                               int level, const kNewRowStamp &stamp)
{
  const QString id = QStringLiteral("M") + GuidCreateText();
  // The model row, the optional occurrence and the owner's link stand or fall together, so no
  // sub-level model remains that its owner does not point to.
  const bool ok = SqlInTransaction(query, [&] {
    if (!DbCreateModelRow(query, id, groupId, parentModelId, StrReplaceLineBreaks(name), subLevelModelType, level,
                          QString(), stamp.User, stamp.Machine))
      return false;
    // The occurrence is attempted only when the methodology asks for it; otherwise the && stops
    // early and the step counts as passed.
    if (methodology.IsSubLevelWithOccurrence(parentModelType, ownerObjectType, subLevelModelType) &&
        !DbCreateObjectOccRowAutoId(query, ownerObjectId, ownerObjectType, occurrenceType,
                                    methodology.GetObjectTypeSize(occurrenceType),
                                    methodology.GetObjectTypeColor(occurrenceType),
                                    methodology.GetObjectTypeBorderColor(occurrenceType), id, stamp.User,
                                    stamp.Machine, false, 0))
      return false;
    // Exactly one owner row must be changed. An unknown ownerObjectId matches none, which fails
    // the transaction and removes the model again.
    return SqlUpdateRows(query, QStringLiteral("dbObject"), {{QStringLiteral("ModelIDChild"), id}},
                         {QStringLiteral("ObjectID = ?"), {ownerObjectId}}) == 1;
  });
  return ok ? id : QStringLiteral("0");
}

QString CreateTemplateProjectRows(kAdoQuery &query, const kClassMethodology &methodology,
                                  const kClassProjTemplate &plan, int objectsPerRow, int spacingLevel,
                                  const kNewRowStamp &stamp, const QString &userId, const QString &currentProjectId,
                                  QString &projectName)
{
  using P = kClassProjTemplate;
  // At least one object per row, so 0 or a negative value gives a single column.
  const int perRow = qMax(1, objectsPerRow);
  // The level is held to 1 through 5, so the gap runs from 16 to 80: level 3 gives 48, level 9
  // gives 80.
  const int gap = 16 * qBound(1, spacingLevel, 5);
  QString name = plan.ProjectName;
  QString projectId = QStringLiteral("0");
  const bool ok = SqlInTransaction(query, [&] {
    // This opens a transaction inside the current one, so a later failure in the plan still undoes
    // a project that was already created.
    projectId = CreateProjectRow(query, name, QString(), stamp, userId, currentProjectId);
    QString repositoryGroup;
    if (projectId == QLatin1String("0") || !SqlGetRepositoryGroupId(query, projectId, repositoryGroup))
      return false;
    // The plan's counts are cut to its array sizes before they serve as loop bounds; a negative
    // count gives no pass at all.
    for (int g = 0; g < qBound(0, plan.GroupCount, P::kGroups); ++g) {
      if (!plan.GroupEnabled[size_t(g)])
        continue;
      // A copy, because CreateGroupRow writes the unique name back and the plan is const; the
      // model name below is copied for the same reason.
      QString groupName = plan.GroupName[size_t(g)];
      const QString groupId = CreateGroupRow(query, projectId, groupName, QString(), stamp);
      if (groupId == QLatin1String("0"))
        return false;
      for (int s = 0; s < qBound(0, plan.ModelCount[size_t(g)], P::kModels); ++s) {
        const std::uint8_t modelType = plan.ModelTypeCode[size_t(g)][size_t(s)];
        // A disabled model, or a type not available from level one, is left out without failing
        // the project.
        if (!plan.ModelEnabled[size_t(g)][size_t(s)] || !methodology.GetModelTypeAvailableSinceLevelOne(modelType))
          continue;
        QString modelName = plan.ModelName[size_t(g)][size_t(s)];
        const QString modelId = CreateModelRow(query, projectId, groupId, modelName, QString(), modelType, stamp);
        if (modelId == QLatin1String("0"))
          return false;
        // The layout starts afresh for each model.
        int x = 80, y = 60, column = 0;
        // A count above the slots is cut to them: nothing past the 16th is read.
        const int objects = qBound(0, plan.ObjectCount[size_t(g)][size_t(s)], P::kObjects);
        for (int k = 0; k < objects; ++k) {
          const size_t gi = size_t(g), si = size_t(s), ki = size_t(k);
          const std::uint8_t objectType = plan.ObjectTypeCode[gi][si][ki];
          // Skipped before the position moves on, so a disallowed object leaves no hole in the
          // grid.
          if (!methodology.IsObjectAllowedInModel(modelType, objectType))
            continue;
          const std::uint8_t occType = plan.ObjectOccType[gi][si][ki];
          const QString objectId = QStringLiteral("O") + GuidCreateText();
          const QString objectName = plan.ObjectName[gi][si][ki];
          // The object itself belongs to the project's repository group; only its occurrence,
          // created next, ties it to the model and a position.
          if (!DbCreateObjectRow(query, objectId, repositoryGroup, objectName, objectType,
                                 plan.ObjectIdentifier[gi][si][ki], plan.ObjectDescription[gi][si][ki], stamp.User,
                                 stamp.Machine, 0))
            return false;
          const QSize size = methodology.GetObjectTypeSize(occType);
          const int color = methodology.GetObjectTypeColor(occType);
          if (!DbCreateObjectOccRow(query, QStringLiteral("S") + GuidCreateText(), occType, objectId, modelId, x, y,
                                    size.width(), size.height(), 0, color, color,
                                    methodology.GetObjectTypeBorderColor(occType), stamp.User, stamp.Machine, 0, 0))
            return false;
          const std::uint8_t subType = plan.ObjectSubLevelType[gi][si][ki];
          // Subtype 0 means no sub-level model. The object row must already exist here, because
          // CreateSubLevelModelRow updates it with the child's id. A combination the methodology
          // does not allow is passed over, while a failed creation ends the whole project.
          if (subType != 0 && methodology.IsSubLevelAllowed(modelType, objectType, subType) &&
              CreateSubLevelModelRow(query, methodology, groupId, modelType, modelId, objectId, objectType, occType,
                                     objectName, subType, 2, stamp) == QLatin1String("0"))
            return false;
          // With two per row, level 1 and occurrences of 100 x 60, the first stands at (80, 60),
          // the second at (196, 60) and the third at (80, 136).
          if (++column >= perRow) {
            column = 0;
            x = 80;
            y += size.height() + gap;
          } else {
            x += size.width() + gap;
          }
        }
      }
    }
    return true;
  });
  if (!ok)
    return QStringLiteral("0");
  projectName = name;
  return projectId;
}
