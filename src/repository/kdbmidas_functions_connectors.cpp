/*
 * Assembles, inserts, deletes and counts the rows of connector definitions and their occurrences,
 * and inserts the project row. The DbNew functions only build lists of columns and values and
 * touch no database, so a caller can also queue their result. The creators pass such a list to one
 * shared helper, which inserts it and, if that fails, checks whether the id is already stored. The
 * creator that takes all six points builds its own list, since the plain occurrence row carries
 * only two fixed ones.
 */
#include "kdbmidas_functions_connectors.h"

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"

using namespace kdbrows;

namespace {

const QString kDbConnectorOcc = QStringLiteral("dbConnectorOcc");

// Written now, or already present under the id.
bool InsertedOrPresent(kAdoQuery &query, const QString &table, const SqlColumnValues &row,
                       const QString &idColumn, const QString &id)
{
  // Exactly one row written is the only success of the insert; a refused insert, for example for
  // an id already in use, gives -1 and goes on to the check below.
  if (SqlInsertRow(query, table, row) == 1)
    return true;
  // A row found here keeps the values it had: the new ones are not written over it. SqlRowExists
  // also answers false when its own statement fails, so true means the row was really seen.
  return SqlRowExists(query, table, {idColumn + QStringLiteral(" = ?"), {BoundText(id)}});
}

}  // namespace

SqlColumnValues DbNewConnectorRow(const QString &connectorId, const QString &groupId, const QString &name,
                                  unsigned char connectorType, const QString &objectIdOrigin,
                                  const QString &objectIdDestiny, const QString &user, const QString &machine)
{
  // One stamp serves both dates, so a new row shows the same creation and change time; two
  // separate readings could differ by a second.
  const QString stamp = AuditStamp();
  // The row is its own origin: CreationGUID repeats ConnectorID, and the one user and machine fill
  // both the creation and the change columns.
  return SqlColumnValues{{QStringLiteral("ConnectorID"), BoundText(connectorId)},
                         {QStringLiteral("GroupID"), BoundText(groupId)},
                         {QStringLiteral("ObjectIDOrigin"), BoundText(objectIdOrigin)},
                         {QStringLiteral("ObjectIDDestiny"), BoundText(objectIdDestiny)},
                         {QStringLiteral("Name"), BoundText(name)},
                         {QStringLiteral("ConnectorType"), int(connectorType)},
                         {QStringLiteral("CreationGUID"), BoundText(connectorId)},
                         {QStringLiteral("CreationUser"), BoundText(user)},
                         {QStringLiteral("LastChangeUser"), BoundText(user)},
                         {QStringLiteral("CreationMachine"), BoundText(machine)},
                         {QStringLiteral("LastChangeMachine"), BoundText(machine)},
                         {QStringLiteral("CreationDate"), stamp},
                         {QStringLiteral("LastChangeDate"), stamp},
                         {QStringLiteral("FlagOpen"), 0}};
}

bool DbCreateConnectorRow(kAdoQuery &query, const QString &connectorId, const QString &groupId,
                          const QString &name, unsigned char connectorType,
                          const QString &objectIdOrigin, const QString &objectIdDestiny,
                          const QString &user, const QString &machine)
{
  // The id is passed twice, inside the row and as the value to look for after a refused insert;
  // the two must be the same, or the check would ask about another connector.
  return InsertedOrPresent(query, kDbConnector,
                           DbNewConnectorRow(connectorId, groupId, name, connectorType, objectIdOrigin,
                                             objectIdDestiny, user, machine),
                           QStringLiteral("ConnectorID"), connectorId);
}

// Names only dbConnector; occurrences are removed through SqlDeleteConnectorOcc. The result is
// dropped, so a caller cannot tell a failure from a row that was not there.
void SqlDeleteConnector(kAdoQuery &query, const QString &connectorId)
{
  SqlDeleteRows(query, kDbConnector, {QStringLiteral("ConnectorID = ?"), {BoundText(connectorId)}});
}

// QuantPoints is 2 to agree with the two points written. Points 3 to 6 are left out of the insert
// and so take their column defaults. Of the break position only X comes from the caller; Y starts
// at 50. The dock values are widened to int, which keeps their sign: -1 is stored as -1.
SqlColumnValues DbNewConnectorOccRow(const QString &connectorOccId, const QString &connectorId,
                                     const QString &modelId, const QString &objectOccIdOrigin,
                                     const QString &objectOccIdDestiny, int breakX, signed char dockOrigin,
                                     signed char dockDestiny)
{
  return SqlColumnValues{{QStringLiteral("ConnectorOccID"), BoundText(connectorOccId)},
                         {QStringLiteral("ConnectorID"), BoundText(connectorId)},
                         {QStringLiteral("ModelID"), BoundText(modelId)},
                         {QStringLiteral("ObjectOccIDOrigin"), BoundText(objectOccIdOrigin)},
                         {QStringLiteral("ObjectOccIDDestiny"), BoundText(objectOccIdDestiny)},
                         {QStringLiteral("QuantPoints"), 2},
                         {QStringLiteral("DockOrigin"), int(dockOrigin)},
                         {QStringLiteral("DockDestiny"), int(dockDestiny)},
                         {QStringLiteral("BreakX"), breakX},
                         {QStringLiteral("BreakY"), 50},
                         {QStringLiteral("Point1X"), 1},
                         {QStringLiteral("Point1Y"), 2},
                         {QStringLiteral("Point2X"), 10},
                         {QStringLiteral("Point2Y"), 20},
                         {QStringLiteral("FlagOpen"), 0}};
}

bool DbCreateConnectorOccRow(kAdoQuery &query, const QString &connectorOccId, const QString &connectorId,
                             const QString &modelId, const QString &objectOccIdOrigin,
                             const QString &objectOccIdDestiny, int breakX, signed char dockOrigin,
                             signed char dockDestiny)
{
  return InsertedOrPresent(query, kDbConnectorOcc,
                           DbNewConnectorOccRow(connectorOccId, connectorId, modelId, objectOccIdOrigin,
                                                objectOccIdDestiny, breakX, dockOrigin, dockDestiny),
                           QStringLiteral("ConnectorOccID"), connectorOccId);
}

// Writes 23 columns: ten fixed ones, an X and a Y for each of six points, and FlagOpen.
// quantPoints is stored as given and does not limit the points, so a caller with fewer must still
// pass something for the rest.
bool DbCreateConnectorOccRowFull(kAdoQuery &query, const QString &connectorOccId, const QString &connectorId,
                                 const QString &modelId, const QString &objectOccIdOrigin,
                                 const QString &objectOccIdDestiny, int quantPoints, signed char dockOrigin,
                                 signed char dockDestiny, QPoint breakPoint, QPoint point1, QPoint point2,
                                 QPoint point3, QPoint point4, QPoint point5, QPoint point6)
{
  SqlColumnValues row{{QStringLiteral("ConnectorOccID"), BoundText(connectorOccId)},
                      {QStringLiteral("ConnectorID"), BoundText(connectorId)},
                      {QStringLiteral("ModelID"), BoundText(modelId)},
                      {QStringLiteral("ObjectOccIDOrigin"), BoundText(objectOccIdOrigin)},
                      {QStringLiteral("ObjectOccIDDestiny"), BoundText(objectOccIdDestiny)},
                      {QStringLiteral("QuantPoints"), quantPoints},
                      {QStringLiteral("DockOrigin"), int(dockOrigin)},
                      {QStringLiteral("DockDestiny"), int(dockDestiny)},
                      {QStringLiteral("BreakX"), breakPoint.x()},
                      {QStringLiteral("BreakY"), breakPoint.y()}};
  // The array lets the loop reach the parameters by index. Column names count from 1, so index 0
  // fills Point1X and Point1Y and index 5 fills Point6X and Point6Y.
  const QPoint points[] = {point1, point2, point3, point4, point5, point6};
  for (int i = 0; i < 6; ++i) {
    const QString n = QString::number(i + 1);
    row.append({QStringLiteral("Point") + n + QLatin1Char('X'), points[i].x()});
    row.append({QStringLiteral("Point") + n + QLatin1Char('Y'), points[i].y()});
  }
  row.append({QStringLiteral("FlagOpen"), 0});
  return InsertedOrPresent(query, kDbConnectorOcc, row, QStringLiteral("ConnectorOccID"), connectorOccId);
}

void SqlDeleteConnectorOcc(kAdoQuery &query, const QString &connectorOccId)
{
  SqlDeleteRows(query, kDbConnectorOcc, {QStringLiteral("ConnectorOccID = ?"), {BoundText(connectorOccId)}});
}

// A caller asking whether a definition is still shown somewhere must test for 0 exactly: -1 means
// the count is unknown, not that no occurrence is left.
int SqlCountConnectorOccs(kAdoQuery &query, const QString &connectorId)
{
  return SqlCountRows(query, kDbConnectorOcc, {QStringLiteral("ConnectorID = ?"), {BoundText(connectorId)}});
}

// Gives 29 columns: four set here, nine single figures, fifteen numbered ones and FlagOpen. The
// figures are written as 0 so that none of them starts as NULL.
SqlColumnValues DbNewProjectRow(const QString &projectId, const QString &databaseId)
{
  SqlColumnValues row{{QStringLiteral("ProjectID"), BoundText(projectId)},
                      {QStringLiteral("DatabaseID"), BoundText(databaseId)},
                      {QStringLiteral("Status"), 10},
                      {QStringLiteral("Project"), QStringLiteral("IT Project")}};
  for (const char *column : {"Priority", "KPIAlignment", "KPIImportance", "KPIImpact", "KPIAdherence",
                             "KPIConsensus", "Duration", "FteEmployees", "FteConsultants"})
    row.append({QLatin1String(column), 0});
  // Each prefix gets the endings 1 to 5, from Investments1 to Savings5; the names must match the
  // table's columns, or SqlInsertRow refuses the whole row.
  for (const char *prefix : {"Investments", "Expenses", "Savings"})
    for (int i = 1; i <= 5; ++i)
      row.append({QLatin1String(prefix) + QString::number(i), 0});
  row.append({QStringLiteral("FlagOpen"), 0});
  return row;
}

// When the project id is already stored, the answer is true and the row keeps its present figures;
// they are not set back to 0.
bool DbCreateProjectRow(kAdoQuery &query, const QString &projectId, const QString &databaseId)
{
  return InsertedOrPresent(query, QStringLiteral("dbProject"), DbNewProjectRow(projectId, databaseId),
                           QStringLiteral("ProjectID"), projectId);
}
