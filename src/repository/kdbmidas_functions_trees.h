#pragma once
#include <QString>
#include <QStringList>

class kAdoQuery;

// Models as a whole: their project, the model of an occurrence, the latest
// model of a type, the tree below a model and the deletion of models.

// The DatabaseID of the model's group; "0" when not found or on failure.
QString SqlGetModelDatabaseId(kAdoQuery &query, const QString &modelId);
// The occurrence's ModelID; "0" for an empty id (nothing read), when not
// exactly one row comes back, or on failure.
QString SqlGetOccurrenceModelId(kAdoQuery &query, const QString &occurrenceId);
// The most recently changed model of the type in the project's group of
// that name; false with "0" when there is none or on failure.
bool SqlFindLatestModelOfType(kAdoQuery &query, const QString &projectId, const QString &groupName,
                              unsigned char modelType, QString &modelId);
// Appends every model below the model (all children of a level before the
// subtree of the first child) and their groups, each at most once. A model
// already listed is not descended into again, so a parent loop ends. The
// start model is not added.
void SqlCollectSubModels(kAdoQuery &query, const QString &modelId, QStringList &groups, QStringList &models);
// Deletes the models with their occurrences and connector occurrences and
// clears every detail, allocation and parent link to them, all in one
// transaction; definitions and sub-level models stay. True when done (an
// empty list does nothing and is true).
bool SqlDeleteModels(kAdoQuery &query, const QStringList &modelIds);
// The merge repair's name for the same deletion (the project and group it
// is given are not needed: the ids say it all). Failures are answered, not
// swallowed, so that the caller's transaction can roll back.
inline bool SqlClearModelsContents(kAdoQuery &query, const QString & /*databaseId*/,
                                   const QString & /*groupId*/, const QStringList &modelIds)
{
  return SqlDeleteModels(query, modelIds);
}
