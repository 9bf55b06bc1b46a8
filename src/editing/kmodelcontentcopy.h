#pragma once
#include <QString>

class kAdoQuery;
class kClassMethodology;

// Copies of a whole model's content into another model: its objects, their
// occurrences and its connectors, as new rows only (the source is read,
// never changed). Each copy is one transaction (a savepoint inside the
// caller's): all rows or none. Every occurrence and connector occurrence of
// the source is copied, however many. 1 when done, 0 otherwise.
//
// The template copy: one new object per source object (its occurrences stay
// occurrences of one object); ordinary objects take their type's name, free
// texts keep name and description, shapes their name; formats, z-order and
// hide-name flag are kept.
int CopyTemplateModelContents(kAdoQuery &query, const kClassMethodology &methodology, const QString &projectId,
                              const QString &groupId, const QString &targetModelId, const QString &sourceModelId,
                              const QString &user, const QString &machine);
// The allocation copy: a new object for every occurrence with the source's
// name, identifier and description, except that a type with name uniqueness
// reuses the project's object of that name; z-order and hide-name flag 0.
int CopyAllocationModelContents(kAdoQuery &query, const kClassMethodology &methodology, const QString &projectId,
                                const QString &groupId, const QString &targetModelId, const QString &sourceModelId,
                                const QString &user, const QString &machine);
