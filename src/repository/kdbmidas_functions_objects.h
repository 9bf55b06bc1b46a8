#pragma once
#include <QPoint>
#include <QSize>
#include <QString>

#include "kdbmidas_functions.h"

class kAdoQuery;

// Rows of object definitions and their occurrences. Values are bound and
// stored exactly; 8-bit codes are typed (types unsigned, name positions
// signed). Creators are true when exactly one row was written.

// An empty identifier or description leaves its column to the default.
// DbNew...Row give the columns and values the DbCreate... helpers insert
// (for a command that queues its rows: kDeferredInserts).
SqlColumnValues DbNewObjectRow(const QString &objectId, const QString &groupId, const QString &name,
                               unsigned char objectType, const QString &identifier, const QString &description,
                               const QString &user, const QString &machine, signed char namePosition);
bool DbCreateObjectRow(kAdoQuery &query, const QString &objectId, const QString &groupId,
                       const QString &name, unsigned char objectType, const QString &identifier,
                       const QString &description, const QString &user, const QString &machine,
                       signed char namePosition);
// An empty description or identifier is NULL; a negative status is NULL.
bool DbCreateObjectRowAllColumns(kAdoQuery &query, const QString &objectId, const QString &groupId,
                                 const QString &name, const QString &description,
                                 const QString &identifier, int status, int objectType, int subtype,
                                 signed char namePosition, const QString &user, const QString &machine);
// Removes the definition only.
void SqlDeleteObject(kAdoQuery &query, const QString &objectId);
SqlColumnValues DbNewObjectOccRow(const QString &objectOccId, unsigned char objectOccType, const QString &objectId,
                                  const QString &modelId, int positionX, int positionY, int sizeX, int sizeY,
                                  int sizeLane, int color, int colorLaneHead, int borderColor, const QString &user,
                                  const QString &machine, int zOrder, int flagHideName);
bool DbCreateObjectOccRow(kAdoQuery &query, const QString &objectOccId, unsigned char objectOccType,
                          const QString &objectId, const QString &modelId, int positionX,
                          int positionY, int sizeX, int sizeY, int sizeLane, int color,
                          int colorLaneHead, int borderColor, const QString &user,
                          const QString &machine, int zOrder, int flagHideName);
// The occurrence id is "S" + a new GUID; with autoPlace the spot comes from
// SqlFindFreeOccPosition, else (512, 128). objectType is not written.
bool DbCreateObjectOccRowAutoId(kAdoQuery &query, const QString &objectId, unsigned char objectType,
                                unsigned char objectOccType, QSize size, int color, int borderColor,
                                const QString &modelId, const QString &user, const QString &machine,
                                bool autoPlace, int zOrder, QString *newOccId = nullptr);
// The first spot of a 40 x 40 grid (rows outer, steps of half the size,
// from (35, 35)) where the size overlaps no occurrence of the model
// (touching edges overlap); (36, 36) when none is free, the model has no
// occurrence or the search fails.
QPoint SqlFindFreeOccPosition(kAdoQuery &query, const QString &modelId, QSize size);
// Deletes the object's occurrences in the model at which no connector
// occurrence of that model starts or ends.
void SqlDeleteUnconnectedOccurrences(kAdoQuery &query, const QString &objectId, const QString &modelId);
// -1 on failure.
int SqlCountObjectOccs(kAdoQuery &query, const QString &objectId);
// Moves the occurrence to the new object, in one transaction. Connector
// definitions of the old object change only where the meaning stays right:
// a definition all of whose occurrences touch the moved occurrence is
// re-pointed; the moved occurrence's connector occurrences of a definition
// shared with other occurrences get a new definition; when the old object
// keeps no occurrence, all its definitions are re-pointed and it is deleted
// (kept, without occurrences, when keepEmptied is set).
bool SqlMoveOccToObject(kAdoQuery &query, const QString &newObjectId, const QString &objectOccId,
                        const QString &oldObjectId, bool keepEmptied = false);
