#pragma once
#include <QString>

class kAdoQuery;

// Replacing and merging object definitions. Every operation that writes runs
// in one transaction: it is done whole or not at all.

// Re-points every occurrence of the model whose object has the given type
// (or, when the model holds none, every occurrence of a template object
// type) to the object and sets its occurrence type to the object type;
// connectors follow, and old definitions left without an occurrence are
// deleted. True when at least one occurrence was re-pointed.
bool SqlReplaceModelObjects(kAdoQuery &query, const QString &modelId, unsigned char objectType,
                            const QString &objectId);
// Re-points the top-left occurrence (smallest y, then x; annotations left
// out) of an object of the type to the object. Occurrence types 5 and 10
// may swap (the given one is set); any other difference refuses.
bool SqlReplaceTopLeftOccOfType(kAdoQuery &query, const QString &modelId, unsigned char objectType,
                                unsigned char objectOccType, const QString &objectId);
// Moves the source's connectors and occurrences to the target and deletes
// the source. Refused (false, nothing changed) when the source has a detail
// or an allocation model, when target and source are the same, or when the
// target does not exist.
bool SqlMergeObjectInto(kAdoQuery &query, const QString &targetObjectId, const QString &sourceObjectId);
// True when the object occurs more than twice, or twice where neither model
// is its own detail or allocation model.
bool SqlIsObjectReused(kAdoQuery &query, const QString &objectId);
// The id of the first object of the type in the project's groups whose name
// has the compare key of the given name; "0" when none.
QString SqlFindObjectInProject(kAdoQuery &query, const QString &projectId, unsigned char objectType,
                               const QString &name);

enum class SqlOccDeleteCheck { Allowed, Refused, Failed };
// Whether an occurrence of the object may be deleted from the model: not
// the last one there while the object's detail or allocation model hangs
// directly below that model. A read that fails gives Failed, never Allowed.
SqlOccDeleteCheck SqlCanDeleteObjectOcc(kAdoQuery &query, const QString &modelId, const QString &objectId,
                                        const QString &detailModelId, const QString &allocModelId);
