#pragma once
#include <QString>

#include "kclassprofilerights.h"  // kMasterUserId

class kAdoQuery;

// Rows of new projects, groups and first-level models: a fresh id (kind
// letter and GUID) and a name made unique in its scope; "0" on failure.
// They write rows only; the explorer is the caller's business.
struct kNewRowStamp {
  QString User;     // creation and last-change user
  QString Machine;  // creation and last-change machine
};


// The group "ZORV_Objects_Repository" of the project.
bool CreateRepositoryGroupRow(kAdoQuery &query, const QString &databaseId, const kNewRowStamp &stamp);

// The project row, its repository group and, unless the user is the
// built-in master user, the user's view of it with the profile the
// repository chooses from the user's view of the current project; all in
// one transaction (a savepoint inside the caller's). The name is made
// unique among the other projects and written back. "0" when any of it
// failed (nothing is then written).
QString CreateProjectRow(kAdoQuery &query, QString &name, const QString &description, const kNewRowStamp &stamp,
                         const QString &userId, const QString &currentProjectId);

// A group of the project, its name unique in the project.
QString CreateGroupRow(kAdoQuery &query, const QString &databaseId, QString &name, const QString &description,
                       const kNewRowStamp &stamp);

// A first-level model, its name unique among the project's models of its type.
QString CreateModelRow(kAdoQuery &query, const QString &databaseId, const QString &groupId, QString &name,
                       const QString &description, unsigned char modelType, const kNewRowStamp &stamp);

// The scope SELECTs of the unique names, with their values.
QString ProjectNameScope();  // one value: the project's own id
QString GroupNameScope();    // one value: the project
QString ModelNameScope();    // values: project, model type, the model's own id

class kClassMethodology;
class kClassProjTemplate;

// A sub-level model below an owner object: its name with line breaks as
// blanks and no tabs (not made unique), an occurrence of the owner when
// the methodology asks for one, and the owner's link to it; one
// transaction. "0" on failure.
QString CreateSubLevelModelRow(kAdoQuery &query, const kClassMethodology &methodology, const QString &groupId,
                               unsigned char parentModelType, const QString &parentModelId,
                               const QString &ownerObjectId, unsigned char ownerObjectType,
                               unsigned char occurrenceType, const QString &name, unsigned char subLevelModelType,
                               int level, const kNewRowStamp &stamp);

// A whole project from a template plan, in one transaction: the project
// with its repository group and the creator's view, the plan's groups and
// first-level models, their objects laid out objectsPerRow to a row from
// (80, 60) with gaps of 16 x spacingLevel, and sub-level models. Never
// more than the plan's 16 object slots of a model are read. The project
// name is made unique and written back; "0" when anything failed.
QString CreateTemplateProjectRows(kAdoQuery &query, const kClassMethodology &methodology,
                                  const kClassProjTemplate &plan, int objectsPerRow, int spacingLevel,
                                  const kNewRowStamp &stamp, const QString &userId, const QString &currentProjectId,
                                  QString &projectName);
