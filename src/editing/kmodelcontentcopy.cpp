/*
 * Copies the objects and connectors of one stored model into another model, row by row in the
 * database and inside one transaction. CopyContents reads the whole source first, then writes
 * objects and their occurrences while filling two maps from old to new ids, and last writes the
 * connectors, whose ends are looked up in those maps. The two public functions differ only in the
 * templateCopy flag, which decides when an object is shared and how much of its text and look is
 * kept. The result is 1 after a commit and 0 otherwise.
 */
#include "kmodelcontentcopy.h"

#include <QHash>
#include <QPoint>
#include <vector>

#include "adoquery.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_merge.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_rowsupport.h"
#include "zodov_functions_system.h"

namespace {

// One occurrence joined with its object, so an object placed twice in the model gives two rows
// that repeat its name and texts.
struct OccRow {
  QString objectId, name, identifier, description, occId;
  int objectType = 0, occType = 0;
  int x = 0, y = 0, sizeX = 0, sizeY = 0, sizeLane = 0;
  int color = 0, laneHead = 0, border = 0, zOrder = 0, hideName = 0;
};

// The ends are kept twice because the connector row links objects while its occurrence row links
// occurrences. All six points are read, whatever the point count says.
struct CxnRow {
  QString name, originObject, destinyObject, originOcc, destinyOcc;
  int type = 0, points = 0, dockOrigin = 0, dockDestiny = 0;
  QPoint breakPoint;
  QPoint p[6];
};

// Object types that keep their own name in a template copy. The ranges have gaps: 89 and 93 belong
// to them, 90 to 92 do not.
bool IsShapeType(int t) { return (t >= 82 && t <= 89) || (t >= 93 && t <= 99) || t == 109; }

// Sorting by object id puts the occurrences of one object next to each other, which the template
// copy relies on when it compares a row with the previous one only. A model without objects gives
// true and no rows; false means the query could not be opened.
bool ReadOccurrences(kAdoQuery &query, const QString &sourceModelId, std::vector<OccRow> &rows)
{
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT OBJ.ObjectID, OBJ.Name, OBJ.Identifier, OBJ.Description, OBJ.ObjectType,"
                                   " OCC.ObjectOccType, OCC.ObjectOccID, OCC.PositionX, OCC.PositionY, OCC.SizeX,"
                                   " OCC.SizeY, OCC.SizeLane, OCC.Color, OCC.ColorLaneHead, OCC.BorderColor,"
                                   " OCC.ZOrder, OCC.FlagHideName FROM dbObject OBJ, dbObjectOcc OCC"
                                   " WHERE OCC.ModelID = ? AND OCC.ObjectID = OBJ.ObjectID"
                                   " ORDER BY OBJ.ObjectID ASC, OCC.ObjectOccID ASC"),
                    {sourceModelId}))
    return false;
  for (; !query.Eof(); query.Next()) {
    OccRow r;
    // The field numbers follow the column order of the SELECT, so a column added in the middle
    // shifts those after it.
    r.objectId = query.Field(0).toString();
    r.name = query.Field(1).toString();
    r.identifier = query.Field(2).toString();
    r.description = query.Field(3).toString();
    r.objectType = query.Field(4).toInt();
    r.occType = query.Field(5).toInt();
    r.occId = query.Field(6).toString();
    r.x = query.Field(7).toInt();
    r.y = query.Field(8).toInt();
    r.sizeX = query.Field(9).toInt();
    r.sizeY = query.Field(10).toInt();
    r.sizeLane = query.Field(11).toInt();
    r.color = query.Field(12).toInt();
    r.laneHead = query.Field(13).toInt();
    r.border = query.Field(14).toInt();
    r.zOrder = query.Field(15).toInt();
    r.hideName = query.Field(16).toInt();
    rows.push_back(r);
  }
  query.Close();
  return true;
}

bool ReadConnectors(kAdoQuery &query, const QString &sourceModelId, std::vector<CxnRow> &rows)
{
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT CXN.Name, CXN.ConnectorType, CXN.ObjectIDOrigin, CXN.ObjectIDDestiny,"
                                   " OCC.ObjectOccIDOrigin, OCC.ObjectOccIDDestiny, OCC.QuantPoints,"
                                   " OCC.DockOrigin, OCC.DockDestiny, OCC.BreakX, OCC.BreakY,"
                                   " OCC.Point1X, OCC.Point1Y, OCC.Point2X, OCC.Point2Y, OCC.Point3X, OCC.Point3Y,"
                                   " OCC.Point4X, OCC.Point4Y, OCC.Point5X, OCC.Point5Y, OCC.Point6X, OCC.Point6Y"
                                   " FROM dbConnector CXN, dbConnectorOcc OCC WHERE OCC.ModelID = ?"
                                   " AND OCC.ConnectorID = CXN.ConnectorID"
                                   " ORDER BY CXN.ConnectorID ASC, OCC.ConnectorOccID ASC"),
                    {sourceModelId}))
    return false;
  for (; !query.Eof(); query.Next()) {
    CxnRow r;
    r.name = query.Field(0).toString();
    r.type = query.Field(1).toInt();
    r.originObject = query.Field(2).toString();
    r.destinyObject = query.Field(3).toString();
    r.originOcc = query.Field(4).toString();
    r.destinyOcc = query.Field(5).toString();
    r.points = query.Field(6).toInt();
    r.dockOrigin = query.Field(7).toInt();
    r.dockDestiny = query.Field(8).toInt();
    r.breakPoint = QPoint(query.Field(9).toInt(), query.Field(10).toInt());
    // Point pairs start at field 11: the first is read from fields 11 and 12, the sixth from 21
    // and 22.
    for (int i = 0; i < 6; ++i)
      r.p[i] = QPoint(query.Field(11 + 2 * i).toInt(), query.Field(12 + 2 * i).toInt());
    rows.push_back(r);
  }
  query.Close();
  return true;
}

int CopyContents(kAdoQuery &query, const kClassMethodology &m, const QString &projectId, const QString &groupId,
                 const QString &targetModelId, const QString &sourceModelId, const QString &user,
                 const QString &machine, bool templateCopy)
{
  // The returns of 0 below leave without reaching Commit, so a failed write must not be skipped
  // over to go on with the next row.
  kdbrows::Transaction tx(query);
  if (!tx.Started())
    return 0;
  // Both lists are complete before the first insert. The writes use the same query object, and
  // rows made here cannot turn up in the reading, even if source and target were the same model.
  std::vector<OccRow> occs;
  std::vector<CxnRow> cxns;
  if (!ReadOccurrences(query, sourceModelId, occs) || !ReadConnectors(query, sourceModelId, cxns))
    return 0;

  QHash<QString, QString> objectOf;  // source object id -> the first new object made for it
  QHash<QString, QString> occOf;     // source occurrence id -> new occurrence id
  QString previousSource, previousNew;
  for (const OccRow &r : occs) {
    const auto type = std::uint8_t(r.objectType);
    QString objectId;
    // Source rows A, A, B give two new objects and three occurrences: the second A takes the
    // object made for the first.
    if (templateCopy && !previousNew.isEmpty() && r.objectId == previousSource) {
      objectId = previousNew;
    } else if (!templateCopy && m.GetObjectTypeNameUniqueness(type)) {
      // A type with unique names takes over an object of that name already in the project; "0" is
      // the answer for none found and leads to a new object. For other types each occurrence gets
      // an object of its own, even where the source shared one.
      objectId = SqlFindObjectInProject(query, projectId, type, r.name);
      if (objectId == QLatin1String("0"))
        objectId.clear();
    }
    if (objectId.isEmpty()) {
      // The letter in front tells the new ids apart: O for objects, S for their occurrences, C for
      // connectors and D for connector occurrences.
      objectId = QStringLiteral("O") + GuidCreateText();
      QString name = r.name, identifier, description;
      // A template hands on structure rather than content. Type 80 keeps its name and description,
      // the shape types keep their name only, and the others are named after their type. The
      // identifier stays empty in all three cases.
      if (templateCopy) {
        if (r.objectType == 80)
          description = r.description;
        else if (!IsShapeType(r.objectType))
          name = m.GetObjectTypeName(type, false);
      } else {
        identifier = r.identifier;
        description = r.description;
      }
      if (!DbCreateObjectRow(query, objectId, groupId, name, type, identifier, description, user, machine, 0))
        return 0;
    }
    const QString occId = QStringLiteral("S") + GuidCreateText();
    // A template copy keeps the lane head colour, the z-order and the hidden name flag. The other
    // copy uses the object's colour for the lane head too and passes 0 for the last two.
    const bool written =
        templateCopy
            ? DbCreateObjectOccRow(query, occId, std::uint8_t(r.occType), objectId, targetModelId, r.x, r.y, r.sizeX,
                                   r.sizeY, r.sizeLane, r.color, r.laneHead, r.border, user, machine, r.zOrder,
                                   r.hideName)
            : DbCreateObjectOccRow(query, occId, std::uint8_t(r.occType), objectId, targetModelId, r.x, r.y, r.sizeX,
                                   r.sizeY, r.sizeLane, r.color, r.color, r.border, user, machine, 0, 0);
    if (!written)
      return 0;
    // Where one source object became several new ones, the first stands for it in the connector
    // rows.
    if (!objectOf.contains(r.objectId))
      objectOf.insert(r.objectId, objectId);
    occOf.insert(r.occId, occId);
    previousSource = r.objectId;
    previousNew = objectId;
  }

  for (const CxnRow &r : cxns) {
    // Ends are matched by object, and an object without an occurrence in the source model has no
    // entry here, so its connectors are left out.
    const QString origin = objectOf.value(r.originObject), destiny = objectOf.value(r.destinyObject);
    if (origin.isEmpty() || destiny.isEmpty())
      continue;
    // Made once per occurrence row: a source connector drawn twice becomes two connectors with one
    // occurrence each.
    const QString connectorId = QStringLiteral("C") + GuidCreateText();
    const QString connectorOccId = QStringLiteral("D") + GuidCreateText();
    if (!DbCreateConnectorRow(query, connectorId, groupId, r.name, std::uint8_t(r.type), origin, destiny, user,
                              machine))
      return 0;
    const QString originOcc = occOf.value(r.originOcc), destinyOcc = occOf.value(r.destinyOcc);
    if (originOcc.isEmpty() || destinyOcc.isEmpty())
      continue;
    // The break point and the path points are taken over unchanged, which fits because the objects
    // were written at their old positions. Moving the objects during a copy would mean moving
    // these as well.
    if (!DbCreateConnectorOccRowFull(query, connectorOccId, connectorId, targetModelId, originOcc, destinyOcc,
                                     r.points, static_cast<signed char>(r.dockOrigin),
                                     static_cast<signed char>(r.dockDestiny), r.breakPoint, r.p[0], r.p[1], r.p[2],
                                     r.p[3], r.p[4], r.p[5]))
      return 0;
  }
  // A source model with no rows still commits and counts as success.
  return tx.Commit() ? 1 : 0;
}

}  // namespace

// Creates new objects in the given group and does not search the project for existing ones, so
// projectId has no effect in this form.
int CopyTemplateModelContents(kAdoQuery &query, const kClassMethodology &methodology, const QString &projectId,
                              const QString &groupId, const QString &targetModelId, const QString &sourceModelId,
                              const QString &user, const QString &machine)
{
  return CopyContents(query, methodology, projectId, groupId, targetModelId, sourceModelId, user, machine, true);
}

// Can place occurrences of objects that were already in the project, so a later change to such an
// object shows in the other models that use it. groupId applies only to the objects and connectors
// created here.
int CopyAllocationModelContents(kAdoQuery &query, const kClassMethodology &methodology, const QString &projectId,
                                const QString &groupId, const QString &targetModelId, const QString &sourceModelId,
                                const QString &user, const QString &machine)
{
  return CopyContents(query, methodology, projectId, groupId, targetModelId, sourceModelId, user, machine, false);
}
