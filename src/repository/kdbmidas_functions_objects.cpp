/*
 * Builds and inserts object and occurrence rows, finds room for new shapes and moves an occurrence
 * from one object to another. The row builders only assemble column values, and the create
 * functions pass such lists to SqlInsertRow and count exactly one inserted row as success.
 * SqlMoveOccToObject is the involved part: in one transaction it re-points the occurrence, reads
 * the old object's connectors into maps, and then changes or copies each definition so that its
 * ends agree with its occurrences. The functions share one query object, so rows are copied out
 * before another statement runs on it.
 */
#include "kdbmidas_functions_objects.h"

#include <QMap>
#include <vector>

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "zodov_functions_system.h"

using namespace kdbrows;

// Returns the values without writing them, so a caller can insert them itself; DbCreateObjectRow
// is the direct way.
SqlColumnValues DbNewObjectRow(const QString &objectId, const QString &groupId, const QString &name,
                               unsigned char objectType, const QString &identifier, const QString &description,
                               const QString &user, const QString &machine, signed char namePosition)
{
  SqlColumnValues row{{QStringLiteral("ObjectID"), BoundText(objectId)},
                      {QStringLiteral("GroupID"), BoundText(groupId)},
                      {QStringLiteral("Name"), BoundText(name)}};
  // Empty texts are left out of the column list altogether, whereas DbCreateObjectRowAllColumns
  // names the columns and binds what BoundTextOrNull gives.
  if (!identifier.isEmpty())
    row.append({QStringLiteral("Identifier"), identifier});
  if (!description.isEmpty())
    row.append({QStringLiteral("Description"), description});
  row.append({QStringLiteral("ObjectType"), int(objectType)});
  AppendAudit(row, objectId, user, machine);
  row.append({QStringLiteral("NamePosition"), int(namePosition)});
  row.append({QStringLiteral("FlagOpen"), 0});
  return row;
}

bool DbCreateObjectRow(kAdoQuery &query, const QString &objectId, const QString &groupId,
                       const QString &name, unsigned char objectType, const QString &identifier,
                       const QString &description, const QString &user, const QString &machine,
                       signed char namePosition)
{
  return SqlInsertRow(query, kDbObject,
                      DbNewObjectRow(objectId, groupId, name, objectType, identifier, description, user, machine,
                                     namePosition)) == 1;
}

// Names every optional column in the insert, where DbCreateObjectRow skips empty ones. A negative
// status is written as a typed null integer, so 0 remains a real status.
bool DbCreateObjectRowAllColumns(kAdoQuery &query, const QString &objectId, const QString &groupId,
                                 const QString &name, const QString &description,
                                 const QString &identifier, int status, int objectType, int subtype,
                                 signed char namePosition, const QString &user, const QString &machine)
{
  SqlColumnValues row{{QStringLiteral("ObjectID"), BoundText(objectId)},
                      {QStringLiteral("GroupID"), BoundText(groupId)},
                      {QStringLiteral("Name"), BoundText(name)},
                      {QStringLiteral("Description"), BoundTextOrNull(description)},
                      {QStringLiteral("Identifier"), BoundTextOrNull(identifier)},
                      {QStringLiteral("Status"), status < 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(status)},
                      {QStringLiteral("ObjectType"), objectType},
                      {QStringLiteral("Subtype"), subtype},
                      {QStringLiteral("NamePosition"), int(namePosition)}};
  AppendAudit(row, objectId, user, machine);
  row.append({QStringLiteral("FlagOpen"), 0});
  return SqlInsertRow(query, kDbObject, row) == 1;
}

// Removes only the object's own row and reports no result; occurrences and connectors are not
// touched here, so a caller has to deal with them first.
void SqlDeleteObject(kAdoQuery &query, const QString &objectId)
{
  SqlDeleteRows(query, kDbObject, {QStringLiteral("ObjectID = ?"), {BoundText(objectId)}});
}

// Like DbNewObjectRow this only builds the list. The values must stay paired with their column
// names, because the many int parameters in a row would let a swapped pair compile unnoticed.
SqlColumnValues DbNewObjectOccRow(const QString &objectOccId, unsigned char objectOccType, const QString &objectId,
                                  const QString &modelId, int positionX, int positionY, int sizeX, int sizeY,
                                  int sizeLane, int color, int colorLaneHead, int borderColor, const QString &user,
                                  const QString &machine, int zOrder, int flagHideName)
{
  SqlColumnValues row{{QStringLiteral("ObjectOccID"), BoundText(objectOccId)},
                      {QStringLiteral("ObjectID"), BoundText(objectId)},
                      {QStringLiteral("ModelID"), BoundText(modelId)},
                      {QStringLiteral("ObjectOccType"), int(objectOccType)},
                      {QStringLiteral("PositionX"), positionX},
                      {QStringLiteral("PositionY"), positionY},
                      {QStringLiteral("SizeX"), sizeX},
                      {QStringLiteral("SizeY"), sizeY},
                      {QStringLiteral("SizeLane"), sizeLane},
                      {QStringLiteral("Color"), color},
                      {QStringLiteral("ColorLaneHead"), colorLaneHead},
                      {QStringLiteral("BorderColor"), borderColor}};
  AppendAudit(row, objectOccId, user, machine);
  row.append({QStringLiteral("ZOrder"), zOrder});
  row.append({QStringLiteral("FlagHideName"), flagHideName});
  row.append({QStringLiteral("FlagOpen"), 0});
  return row;
}

bool DbCreateObjectOccRow(kAdoQuery &query, const QString &objectOccId, unsigned char objectOccType,
                          const QString &objectId, const QString &modelId, int positionX,
                          int positionY, int sizeX, int sizeY, int sizeLane, int color,
                          int colorLaneHead, int borderColor, const QString &user,
                          const QString &machine, int zOrder, int flagHideName)
{
  return SqlInsertRow(query, kDbObjectOcc,
                      DbNewObjectOccRow(objectOccId, objectOccType, objectId, modelId, positionX, positionY, sizeX,
                                        sizeY, sizeLane, color, colorLaneHead, borderColor, user, machine, zOrder,
                                        flagHideName)) == 1;
}

// Generates the occurrence id itself and hands it back through newOccId. Lane size is written as
// 0, and the lane head colour and hide-name flag are not part of the insert, unlike in
// DbNewObjectOccRow.
bool DbCreateObjectOccRowAutoId(kAdoQuery &query, const QString &objectId, unsigned char objectType,
                                unsigned char objectOccType, QSize size, int color, int borderColor,
                                const QString &modelId, const QString &user, const QString &machine,
                                bool autoPlace, int zOrder, QString *newOccId)
{
  Q_UNUSED(objectType);
  const QString occId = QStringLiteral("S") + GuidCreateText();
  // Without automatic placing each new shape lands on the same spot, (512, 128), whatever is there
  // already.
  const QPoint spot = autoPlace ? SqlFindFreeOccPosition(query, modelId, size) : QPoint(512, 128);
  SqlColumnValues row{{QStringLiteral("ObjectOccID"), occId},
                      {QStringLiteral("ObjectID"), BoundText(objectId)},
                      {QStringLiteral("ModelID"), BoundText(modelId)},
                      {QStringLiteral("ObjectOccType"), int(objectOccType)},
                      {QStringLiteral("PositionX"), spot.x()},
                      {QStringLiteral("PositionY"), spot.y()},
                      {QStringLiteral("SizeX"), size.width()},
                      {QStringLiteral("SizeY"), size.height()},
                      {QStringLiteral("SizeLane"), 0},
                      {QStringLiteral("Color"), color},
                      {QStringLiteral("BorderColor"), borderColor}};
  AppendAudit(row, occId, user, machine);
  row.append({QStringLiteral("ZOrder"), zOrder});
  row.append({QStringLiteral("FlagOpen"), 0});
  const bool ok = SqlInsertRow(query, kDbObjectOcc, row) == 1;
  // The id is handed out only after a successful insert, so on failure the caller's string keeps
  // its old value; a null pointer means the id is not wanted.
  if (ok && newOccId)
    *newOccId = occId;
  return ok;
}

// Tries a grid of 40 by 40 positions starting at (35, 35), row by row from the top, and takes the
// first where the new shape meets no existing one.
QPoint SqlFindFreeOccPosition(kAdoQuery &query, const QString &modelId, QSize size)
{
  const QPoint fallback(36, 36);
  // An empty model and a failed read both give the fallback, so a caller cannot tell them apart by
  // the position.
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT PositionX, PositionY, SizeX, SizeY FROM dbObjectOcc WHERE ModelID = ?"),
                    {BoundText(modelId)}) ||
      query.RecordCount() <= 0)
    return fallback;
  // The rows are read once; every candidate walks this copy.
  struct Box { qint64 x, y, w, h; };
  // 64-bit values keep the sums of position and size below from overflowing when stored
  // coordinates are large.
  std::vector<Box> boxes;
  boxes.reserve(size_t(query.RecordCount()));
  for (bool row = query.First(); row && !query.Eof(); row = query.Next())
    boxes.push_back({query.Field(0).toLongLong(), query.Field(1).toLongLong(),
                     query.Field(2).toLongLong(), query.Field(3).toLongLong()});
  const qint64 w = size.width(), h = size.height();
  // Steps of half the shape's size find gaps that whole steps would jump over. A size of 0 or 1
  // gives a step of 0, so the candidates along that axis are then all at 35.
  const qint64 hw = w / 2, hh = h / 2;
  for (int i = 0; i < 40; ++i) {
    const qint64 y = 35 + i * hh;
    for (int j = 0; j < 40; ++j) {
      const qint64 x = 35 + j * hw;
      bool clash = false;
      for (const Box &b : boxes) {
        // The comparisons include equality, so shapes that merely touch count as a clash. For a
        // new 100 by 60 shape and a box of that size at (35, 35), x = 35, 85 and 135 all clash,
        // the last by touching, and (185, 35) is returned.
        if (x + w >= b.x && x <= b.x + b.w && y + h >= b.y && y <= b.y + b.h) {
          clash = true;
          break;
        }
      }
      if (!clash)
        return QPoint(int(x), int(y));
    }
  }
  // Reached when all 1600 candidates clash; the shape then overlaps others but is still placed.
  return fallback;
}

// Deletes the object's occurrences in this model that no connector occurrence of the model starts
// or ends at; connected ones and those in other models stay. The object's row stays even if its
// last occurrence goes.
void SqlDeleteUnconnectedOccurrences(kAdoQuery &query, const QString &objectId, const QString &modelId)
{
  // The IS NOT NULL tests matter: in SQL a single null in a NOT IN list keeps the condition from
  // ever being true, and nothing would be deleted. The model id is bound three times, once for the
  // occurrences and once for each subselect.
  SqlDeleteRows(query, kDbObjectOcc,
                {QStringLiteral("ModelID = ? AND ObjectID = ?"
                                " AND (ObjectOccID NOT IN (SELECT DISTINCT ObjectOccIDOrigin FROM dbConnectorOcc"
                                " WHERE ModelID = ? AND ObjectOccIDOrigin IS NOT NULL))"
                                " AND (ObjectOccID NOT IN (SELECT DISTINCT ObjectOccIDDestiny FROM dbConnectorOcc"
                                " WHERE ModelID = ? AND ObjectOccIDDestiny IS NOT NULL))"),
                 {BoundText(modelId), BoundText(objectId), BoundText(modelId), BoundText(modelId)}});
}

// Negative when the count fails, so callers must test for that before they treat the result as
// "none left".
int SqlCountObjectOccs(kAdoQuery &query, const QString &objectId)
{
  return SqlCountRows(query, kDbObjectOcc, {QStringLiteral("ObjectID = ?"), {BoundText(objectId)}});
}

namespace {

// The ends are occurrence ids, while the pair kept for each definition in ReadOldConnectors holds
// object ids; SqlMoveOccToObject compares both.
struct ConnectorOccEnds {
  QString id, origin, destiny;
};

// The definitions with an end at the old object, each with its occurrences.
bool ReadOldConnectors(kAdoQuery &query, const QString &oldObjectId,
                       QMap<QString, QPair<QString, QString>> &ends,
                       QMap<QString, QList<ConnectorOccEnds>> &occs)
{
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT ConnectorID, ObjectIDOrigin, ObjectIDDestiny FROM dbConnector"
                                   " WHERE ObjectIDOrigin = ? OR ObjectIDDestiny = ?"),
                    {BoundText(oldObjectId), BoundText(oldObjectId)}))
    return false;
  // All definitions are stored before the loop below opens further statements on the same query,
  // which would replace this result. The map also keeps a connector with both ends at the old
  // object to a single entry.
  for (bool row = query.First(); row && !query.Eof(); row = query.Next())
    ends.insert(query.Field(0).toString(), {query.Field(1).toString(), query.Field(2).toString()});
  for (auto it = ends.cbegin(); it != ends.cend(); ++it) {
    if (!SqlOpenQuery(query,
                      QStringLiteral("SELECT ConnectorOccID, ObjectOccIDOrigin, ObjectOccIDDestiny"
                                     " FROM dbConnectorOcc WHERE ConnectorID = ?"),
                      {it.key()}))
      return false;
    // Indexing creates an empty list for a definition without occurrences.
    QList<ConnectorOccEnds> &list = occs[it.key()];
    for (bool row = query.First(); row && !query.Eof(); row = query.Next())
      list.append({query.Field(0).toString(), query.Field(1).toString(), query.Field(2).toString()});
  }
  return true;
}

// A copy of the definition under a new id with the given ends.
bool CopyConnector(kAdoQuery &query, const QString &connectorId, const QString &newId,
                   const QString &origin, const QString &destiny)
{
  // Selecting all columns lets the copy carry over attributes that this code does not know by
  // name.
  if (!SqlOpenQuery(query, QStringLiteral("SELECT * FROM dbConnector WHERE ConnectorID = ?"), {connectorId}) ||
      query.Eof())
    return false;
  SqlColumnValues row;
  for (int i = 0; i < query.FieldCount(); ++i) {
    const QString column = query.FieldName(i);
    QVariant value = query.Field(i);
    // The creation GUID follows the new id, so the copy does not share the original's. Column
    // names are compared without case because databases may report them in different case.
    if (column.compare(QLatin1String("ConnectorID"), Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("CreationGUID"), Qt::CaseInsensitive) == 0)
      value = newId;
    else if (column.compare(QLatin1String("ObjectIDOrigin"), Qt::CaseInsensitive) == 0)
      value = origin;
    else if (column.compare(QLatin1String("ObjectIDDestiny"), Qt::CaseInsensitive) == 0)
      value = destiny;
    row.append({column, value});
  }
  return SqlInsertRow(query, kDbConnector, row) == 1;
}

// Writes both ends at once, so callers pass the current value for an end that is to stay. An
// update that changes no row still counts as success; only a negative result fails.
bool SetConnectorEnds(kAdoQuery &query, const QString &connectorId, const QString &origin,
                      const QString &destiny)
{
  return SqlUpdateRows(query, kDbConnector,
                       {{QStringLiteral("ObjectIDOrigin"), origin}, {QStringLiteral("ObjectIDDestiny"), destiny}},
                       {QStringLiteral("ConnectorID = ?"), {connectorId}}) >= 0;
}

}  // namespace

// The connector ends must name the objects whose occurrences they are drawn between. A definition
// is therefore changed in place when all its occurrences move alike, and copied when some of them
// stay with the old object.
bool SqlMoveOccToObject(kAdoQuery &query, const QString &newObjectId, const QString &objectOccId,
                        const QString &oldObjectId, bool keepEmptied)
{
  Transaction tx(query);
  if (!tx.Started())
    return false;
  // Zero rows is a failure here too: if the occurrence does not exist, no connector may be moved
  // on its behalf.
  if (SqlUpdateRows(query, kDbObjectOcc, {{QStringLiteral("ObjectID"), BoundText(newObjectId)}},
                    {QStringLiteral("ObjectOccID = ?"), {BoundText(objectOccId)}}) <= 0)
    return false;
  // Counted after the update, so 0 means the moved occurrence was the old object's last one.
  const int remaining = SqlCountObjectOccs(query, oldObjectId);
  if (remaining < 0)
    return false;
  QMap<QString, QPair<QString, QString>> ends;
  QMap<QString, QList<ConnectorOccEnds>> occs;
  if (!ReadOldConnectors(query, oldObjectId, ends, occs))
    return false;
  for (auto it = ends.cbegin(); it != ends.cend(); ++it) {
    const QString &connectorId = it.key();
    const QString &origin = it.value().first;
    const QString &destiny = it.value().second;
    // This case also takes along definitions without any occurrence, which the grouping below
    // would leave alone. It applies even when keepEmptied retains the old object's row.
    if (remaining == 0) {
      // The old object is going away: every end of it becomes the new one.
      if (!SetConnectorEnds(query, connectorId, origin == oldObjectId ? newObjectId : origin,
                            destiny == oldObjectId ? newObjectId : destiny))
        return false;
      continue;
    }
    // Group the occurrences that touch the moved one by the ends they need.
    QMap<QPair<QString, QString>, QStringList> moved;
    int untouched = 0;
    for (const ConnectorOccEnds &o : occs.value(connectorId)) {
      // Both tests are needed: the connector occurrence must touch the moved shape, and the
      // definition's end on that side must be the old object.
      const bool atOrigin = o.origin == objectOccId && origin == oldObjectId;
      const bool atDestiny = o.destiny == objectOccId && destiny == oldObjectId;
      if (!atOrigin && !atDestiny) {
        ++untouched;
        continue;
      }
      // For a definition from A to B with the moved shape now belonging to N, an occurrence
      // starting at that shape goes under (N, B). A loop from A to A can yield (N, A), (A, N) and
      // (N, N), depending on which ends touch it.
      moved[{atOrigin ? newObjectId : origin, atDestiny ? newObjectId : destiny}].append(o.id);
    }
    // No occurrence of this definition touches the moved shape, so it still belongs to the old
    // object.
    if (moved.isEmpty())
      continue;
    // All occurrences need the same new ends, so the definition keeps its id and no copy is made.
    if (untouched == 0 && moved.size() == 1) {
      if (!SetConnectorEnds(query, connectorId, moved.firstKey().first, moved.firstKey().second))
        return false;
      continue;
    }
    // Each group gets its own copy. If one of three occurrences of an A to B connector starts at
    // the moved shape, that one goes to a new N to B definition and the other two stay with the
    // original.
    for (auto m = moved.cbegin(); m != moved.cend(); ++m) {
      const QString newId = QStringLiteral("C") + GuidCreateText();
      if (!CopyConnector(query, connectorId, newId, m.key().first, m.key().second))
        return false;
      // The copy is inserted first, so the occurrences never refer to a definition that does not
      // exist yet.
      if (SqlUpdateRows(query, QStringLiteral("dbConnectorOcc"), {{QStringLiteral("ConnectorID"), newId}},
                        SqlBuildInList(QStringLiteral("ConnectorOccID"), m.value())) < 0)
        return false;
    }
  }
  // By now every connector end has left the old object, so its row can go without leaving a
  // definition pointing at it.
  if (remaining == 0 && !keepEmptied &&
      SqlDeleteRows(query, kDbObject, {QStringLiteral("ObjectID = ?"), {BoundText(oldObjectId)}}) < 0)
    return false;
  return tx.Commit();
}
