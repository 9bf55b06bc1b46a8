#pragma once
#include <QString>
#include <QStringList>

class kAdoQuery;

// Clean-up after a restore.

// Deletes, in one transaction, occurrences of the project's models that
// repeat another occurrence of the same object at the same place and size
// in the same model. Of a run of equal rows the first one with connectors
// survives (the first row when none has any); rows with connectors, or whose
// connector count cannot be read, are never deleted. The number deleted;
// -1 when a statement failed (then nothing was deleted).
int SqlDeleteDuplicateObjectOccs(kAdoQuery &reading, kAdoQuery &working, const QString &projectId);
// The same within the given models only (a merge's restored models, so the
// target's own rows stay as they were).
int SqlDeleteDuplicateObjectOccsInModels(kAdoQuery &reading, kAdoQuery &working, const QStringList &modelIds);
// Gives the project's rows without a CreationDate their own id as creation
// id, 'System' as creation and change user and machine and one stamp as
// both dates, in one transaction. The number of rows changed; -1 when a
// statement failed (then nothing changed).
int SqlMigrateCreationGuids(kAdoQuery &query, const QString &projectId);
