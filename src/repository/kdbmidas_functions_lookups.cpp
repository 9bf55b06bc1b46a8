/*
 * Answers small questions about objects, occurrences and models, mostly with one SELECT each.
 * Lookups by id open their statement and take the first value, and a failure becomes a neutral
 * answer such as 0, an empty text or false. Lookups by name let SQL narrow the rows by type and by
 * group or project, then compare names in the program through StrMakeCompareKey, because the
 * stored text may be spelled differently from the one given. A successful name lookup also
 * replaces the caller's name with the stored spelling.
 */
#include "kdbmidas_functions_lookups.h"

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "zodov_functions_text.h"

using namespace kdbrows;

namespace {

// Walks the open query (id in column 0, name in column 1) for the first name
// with the key; the stored name goes into name.
bool FindByKey(kAdoQuery &query, const QString &key, QString &name, QString &id)
{
  // Starts again at the first row, so the result does not depend on where the query stood.
  for (bool row = query.First(); row && !query.Eof(); row = query.Next()) {
    // NULL names are skipped before any key is made. Only a match writes to name and id, so after
    // a miss the caller still has its own text.
    const QVariant stored = query.Field(1);
    if (stored.isNull() || StrMakeCompareKey(stored.toString()) != key)
      continue;
    name = stored.toString();
    id = query.Field(0).toString();
    return true;
  }
  return false;
}

// A failed statement gives 0, which callers cannot tell from a stored 0.
int OpenFirstInt(kAdoQuery &query, const QString &sql, const QString &id)
{
  return SqlOpenQuery(query, sql, {BoundText(id)}) ? FirstInt(query) : 0;
}

QString OpenFirstText(kAdoQuery &query, const QString &sql, const QString &id)
{
  return SqlOpenQuery(query, sql, {BoundText(id)}) ? FirstText(query) : QString();
}

}  // namespace

int SqlGetObjectType(kAdoQuery &query, const QString &objectId)
{
  return OpenFirstInt(query, QStringLiteral("SELECT ObjectType FROM dbObject WHERE ObjectID = ?"), objectId);
}

// Reads the type of the object definition behind the occurrence, not the ObjectOccType that the
// occurrence row itself holds.
int SqlGetOccObjectType(kAdoQuery &query, const QString &objectOccId)
{
  return OpenFirstInt(query,
                      QStringLiteral("SELECT dbObject.ObjectType FROM dbObject, dbObjectOcc"
                                     " WHERE dbObjectOcc.ObjectOccID = ?"
                                     " AND dbObjectOcc.ObjectID = dbObject.ObjectID"),
                      objectOccId);
}

QString SqlGetObjectAllocModelId(kAdoQuery &query, const QString &objectId)
{
  return OpenFirstText(query, QStringLiteral("SELECT ModelIDAlloc FROM dbObject WHERE ObjectID = ?"),
                       objectId);
}

// Goes from the occurrence to its object and on to the type table; a type number with no row there
// yields no row at all.
QString SqlGetOccObjectTypeName(kAdoQuery &query, const QString &objectOccId)
{
  return OpenFirstText(query,
                       QStringLiteral("SELECT dbObjectType.Description"
                                      " FROM dbObjectOcc, dbObject, dbObjectType"
                                      " WHERE dbObjectOcc.ObjectOccID = ?"
                                      " AND dbObjectOcc.ObjectID = dbObject.ObjectID"
                                      " AND dbObject.ObjectType = dbObjectType.ObjectType"),
                       objectOccId);
}

QString SqlGetObjectTypeDescription(kAdoQuery &query, unsigned char objectType)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT Description FROM dbObjectType WHERE ObjectType = ?"),
                    {int(objectType)}))
    return QString();
  // Exactly one row is required: a missing type and one listed twice both give an empty text.
  return query.RecordCount() == 1 ? FirstText(query) : QString();
}

bool SqlObjectOccursInModel(kAdoQuery &query, const QString &modelId, const QString &objectId)
{
  return SqlOpenQuery(query,
                      QStringLiteral("SELECT ObjectOccType FROM dbObjectOcc WHERE ModelID = ? AND ObjectID = ?"),
                      {BoundText(modelId), BoundText(objectId)}) &&
         query.RecordCount() > 0;
}

// Sorts the typed occurrences by change date, newest first, and takes the top one; rows without a
// date come last on MariaDB and SQLite. If no occurrence in the model has a type, the object's own
// type is the answer. A failed read gives 0 at once, without that fallback.
int SqlGetLatestObjectOccType(kAdoQuery &query, const QString &modelId, const QString &objectId)
{
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT ObjectOccType FROM dbObjectOcc WHERE ModelID = ?"
                                   " AND ObjectOccType IS NOT NULL AND ObjectID = ?"
                                   " ORDER BY LastChangeDate DESC"),
                    {BoundText(modelId), BoundText(objectId)}))
    return 0;
  if (query.RecordCount() > 0)
    return FirstInt(query);
  return SqlGetObjectType(query, objectId);
}

QString SqlFindProjectObjectByName(kAdoQuery &query, const QString &databaseId, int objectType,
                                   const QString &excludedName, QString &name)
{
  const QString marker = QLatin1String(kNotFoundMarker);
  const QString key = StrMakeCompareKey(name);
  // An empty key would match any stored name whose key is empty too, so such a name is treated as
  // not found before anything is read.
  if (key.isEmpty())
    return marker;
  // The excluded name is compared by the database as exact text, not by key. Rows with a NULL name
  // drop out as well, since NULL <> ? is not true in SQL.
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT ObjectID, Name FROM dbObject WHERE ObjectType = ?"
                                   " AND GroupID IN (SELECT DISTINCT GroupID FROM dbGroup WHERE DatabaseID = ?)"
                                   " AND Name <> ?"),
                    {objectType, BoundText(databaseId), BoundText(excludedName)}))
    return marker;
  QString id;
  return FindByKey(query, key, name, id) ? id : marker;
}

bool SqlModelExists(kAdoQuery &query, const QString &modelId)
{
  return SqlOpenQuery(query, QStringLiteral("SELECT ModelType FROM dbModel WHERE ModelID = ?"),
                      {BoundText(modelId)}) &&
         query.RecordCount() == 1;
}

QString SqlGetModelName(kAdoQuery &query, const QString &modelId)
{
  return SqlSelectValue(query, QStringLiteral("Name"), QStringLiteral("dbModel"),
                        {QStringLiteral("ModelID = ?"), {BoundText(modelId)}});
}

int SqlGetModelType(kAdoQuery &query, const QString &modelId)
{
  return OpenFirstInt(query, QStringLiteral("SELECT ModelType FROM dbModel WHERE ModelID = ?"), modelId);
}

// Answers "..." when the read fails or finds no model with a known type, so a caller has something
// to display.
QString SqlGetModelTypeDescription(kAdoQuery &query, const QString &modelId)
{
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT dbModelType.Description FROM dbModel, dbModelType"
                                   " WHERE dbModel.ModelID = ? AND dbModel.ModelType = dbModelType.ModelType"),
                    {BoundText(modelId)}) ||
      query.RecordCount() <= 0)
    return QStringLiteral("...");
  return FirstText(query);
}

int SqlGetModelLevel(kAdoQuery &query, const QString &modelId)
{
  return OpenFirstInt(query, QStringLiteral("SELECT ModelLevel FROM dbModel WHERE ModelID = ?"), modelId);
}

// Any value but 0 counts as set; a failed read gives false, just like a stored 0.
bool SqlGetModelFlagOpen(kAdoQuery &query, const QString &modelId)
{
  return OpenFirstInt(query, QStringLiteral("SELECT FlagOpen FROM dbModel WHERE ModelID = ?"), modelId) != 0;
}

// Searches one group only, where SqlFindProjectObjectByName covers all groups of a project, and
// reports a miss as "0" instead of that function's marker.
QString SqlFindObjectInGroup(kAdoQuery &query, const QString &groupId, unsigned char objectType,
                             QString &name)
{
  const QString none = QStringLiteral("0");
  // An unnamed shape must not take over an unrelated object whose name
  // happens to be made only of dropped characters.
  const QString key = StrMakeCompareKey(name);
  if (key.isEmpty())
    return none;
  if (!SqlOpenQuery(query, QStringLiteral("SELECT ObjectID, Name FROM dbObject WHERE ObjectType = ? AND GroupID = ?"),
                    {int(objectType), BoundText(groupId)}))
    return none;
  QString id;
  return FindByKey(query, key, name, id) ? id : none;
}

// The test is applied by SqlFindReusableObject; SqlFindObjectInGroup does not make it and will
// find objects of these types.
bool ObjectTypeIsNeverReused(unsigned char objectType)
{
  switch (objectType) {
    case 11: case 13: case 15: case 90: case 91: case 92:
      return true;
    default:
      return false;
  }
}

QString SqlFindReusableObject(kAdoQuery &query, const QString &groupId, unsigned char objectType,
                              QString &name)
{
  // Answers as a miss does, without reading anything and with name left as it was, so the caller
  // needs no separate case for these types.
  if (ObjectTypeIsNeverReused(objectType))
    return QStringLiteral("0");
  return SqlFindObjectInGroup(query, groupId, objectType, name);
}
