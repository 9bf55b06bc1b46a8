#pragma once
#include <QPoint>
#include <QString>

#include "kdbmidas_functions.h"

class kAdoQuery;

// Rows of connector definitions and occurrences, and the IT-project row of
// a connector. The creators are true when the row exists afterwards: written
// now, or already there under that id (the undo restore writes a definition
// again that another model still shows); false otherwise.
// DbNew...Row give the columns and values their creators insert (for a
// command that queues its rows with new ids: kDeferredInserts).
SqlColumnValues DbNewConnectorRow(const QString &connectorId, const QString &groupId, const QString &name,
                                  unsigned char connectorType, const QString &objectIdOrigin,
                                  const QString &objectIdDestiny, const QString &user, const QString &machine);
SqlColumnValues DbNewConnectorOccRow(const QString &connectorOccId, const QString &connectorId,
                                     const QString &modelId, const QString &objectOccIdOrigin,
                                     const QString &objectOccIdDestiny, int breakX, signed char dockOrigin,
                                     signed char dockDestiny);
SqlColumnValues DbNewProjectRow(const QString &projectId, const QString &databaseId);
bool DbCreateConnectorRow(kAdoQuery &query, const QString &connectorId, const QString &groupId,
                          const QString &name, unsigned char connectorType,
                          const QString &objectIdOrigin, const QString &objectIdDestiny,
                          const QString &user, const QString &machine);
void SqlDeleteConnector(kAdoQuery &query, const QString &connectorId);
// Two placeholder points (1, 2) and (10, 20); the route is written later.
bool DbCreateConnectorOccRow(kAdoQuery &query, const QString &connectorOccId, const QString &connectorId,
                             const QString &modelId, const QString &objectOccIdOrigin,
                             const QString &objectOccIdDestiny, int breakX, signed char dockOrigin,
                             signed char dockDestiny);
// All six points are written whatever quantPoints says.
bool DbCreateConnectorOccRowFull(kAdoQuery &query, const QString &connectorOccId, const QString &connectorId,
                                 const QString &modelId, const QString &objectOccIdOrigin,
                                 const QString &objectOccIdDestiny, int quantPoints, signed char dockOrigin,
                                 signed char dockDestiny, QPoint breakPoint, QPoint point1, QPoint point2,
                                 QPoint point3, QPoint point4, QPoint point5, QPoint point6);
void SqlDeleteConnectorOcc(kAdoQuery &query, const QString &connectorOccId);
// -1 on failure.
int SqlCountConnectorOccs(kAdoQuery &query, const QString &connectorId);
// The "IT Project" row (Status 10, every figure 0) of an IT-project connector.
bool DbCreateProjectRow(kAdoQuery &query, const QString &projectId, const QString &databaseId);
