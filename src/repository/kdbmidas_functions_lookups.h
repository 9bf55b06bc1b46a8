#pragma once
#include <QString>

class kAdoQuery;

// Questions about objects, occurrences, object types and models answered
// from the repository. Failures give 0, "", false, "..." or the marker as
// each says; none shows a message.

// Type code of the object (of the occurrence's object); 0 when none.
int SqlGetObjectType(kAdoQuery &query, const QString &objectId);
int SqlGetOccObjectType(kAdoQuery &query, const QString &objectOccId);
QString SqlGetObjectAllocModelId(kAdoQuery &query, const QString &objectId);
// Description of the type of the occurrence's object.
QString SqlGetOccObjectTypeName(kAdoQuery &query, const QString &objectOccId);
// The type's description when exactly one row has the code, else "".
QString SqlGetObjectTypeDescription(kAdoQuery &query, unsigned char objectType);
// True when the object has an occurrence in the model.
bool SqlObjectOccursInModel(kAdoQuery &query, const QString &modelId, const QString &objectId);
inline bool SqlGetObjectOccTypeInModel(kAdoQuery &query, const QString &modelId, const QString &objectId)
{
  return SqlObjectOccursInModel(query, modelId, objectId);
}
// The occurrence type of the object's occurrence changed last in the model
// (occurrences without a type ignored), else the object's type; 0 when none.
int SqlGetLatestObjectOccType(kAdoQuery &query, const QString &modelId, const QString &objectId);
// The ObjectID of the project's first object of the type whose name has the
// comparison key of name, leaving out objects named exactly excludedName;
// the stored name is written into name. "ZORV EMPTY STRRING" when none; an
// empty key matches nothing.
QString SqlFindProjectObjectByName(kAdoQuery &query, const QString &databaseId, int objectType,
                                   const QString &excludedName, QString &name);
inline QString SqlListProjectObjectsOfType(kAdoQuery &query, const QString &databaseId, int objectType,
                                           QString &name, const QString &excludedName)
{
  return SqlFindProjectObjectByName(query, databaseId, objectType, excludedName, name);
}

// Model facts; a missing model reads as a failure.
bool SqlModelExists(kAdoQuery &query, const QString &modelId);
QString SqlGetModelName(kAdoQuery &query, const QString &modelId);
int SqlGetModelType(kAdoQuery &query, const QString &modelId);
inline int SqlReadModelType(kAdoQuery &query, const QString &modelId)
{
  return SqlGetModelType(query, modelId);
}
// "..." when the model or its type row is missing.
QString SqlGetModelTypeDescription(kAdoQuery &query, const QString &modelId);
int SqlGetModelLevel(kAdoQuery &query, const QString &modelId);
bool SqlGetModelFlagOpen(kAdoQuery &query, const QString &modelId);

// The ObjectID of the group's first object of the type whose name has the
// comparison key of name; the stored name is written into name. "0" when
// none matches or on failure. An empty key matches nothing.
QString SqlFindObjectInGroup(kAdoQuery &query, const QString &groupId, unsigned char objectType,
                             QString &name);
// True for the types whose shapes always get their own definition.
bool ObjectTypeIsNeverReused(unsigned char objectType);
// "0" at once for those types, else SqlFindObjectInGroup.
QString SqlFindReusableObject(kAdoQuery &query, const QString &groupId, unsigned char objectType,
                              QString &name);
