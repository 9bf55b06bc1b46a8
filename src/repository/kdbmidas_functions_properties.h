#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "kdbmidas_functions.h"

class kAdoQuery;

// Rows behind the relationship dialog, the in-place rename of an object and
// the existing-object picker. Values are bound and stored exactly.

// What the relationship dialog shows of a connector definition and its
// occurrence.
struct SqlConnectorProperties {
  QString Name;
  QString Identifier;
  QString Description;
  // FreeValue01 (quantity), FreeValue02 (FTE), FreeValue03 (probability)
  // as decimal texts with a point; "" for NULL.
  std::array<QString, 3> Values;
  // BreakX (break of the line) and BreakY (text position) of the one
  // occurrence row; 50 and 50 when there is not exactly one.
  int BreakX = 50;
  int BreakY = 50;
};

// False unless exactly one dbConnector row has the id, or a read fails.
bool SqlReadConnectorProperties(kAdoQuery &query, const QString &connectorId, SqlConnectorProperties &out);

enum class SqlPropertiesSave { Saved, NothingToSave, RowGone, Failed };
// Writes the given columns of the definition (Name, Identifier, Description,
// FreeValue01 to FreeValue03) and of the occurrence (BreakX, BreakY) in one
// transaction; each non-empty list must change exactly one row, or nothing
// is kept (RowGone when a row no longer exists). Empty lists write nothing.
SqlPropertiesSave SqlSaveConnectorProperties(kAdoQuery &query, const QString &connectorId,
                                             const SqlColumnValues &definition, const QString &connectorOccId,
                                             const SqlColumnValues &occurrence);

// Renames an object definition with its change stamp and, with the same
// name on one line, the given models (its detail and allocation models), in
// one transaction. RowGone when the object row no longer exists; nothing is
// kept unless every statement succeeds.
SqlPropertiesSave SqlRenameObjectAndModels(kAdoQuery &query, const QString &objectId, const QString &name,
                                           const QString &user, const QString &machine,
                                           const QStringList &modelIds);

// One object the picker may offer, with where it lies and where it occurs.
struct SqlObjectChoice {
  QString Name;
  QString ObjectID;
  QString GroupID;
  QStringList ModelIDs;  // filled only when asked for
};
// The project's objects of the type whose name is not exactly excludedName
// (case and accents count on every repository kind)
// (objects still named after their type), in no particular order. With
// withModels, each object's models (those holding an occurrence of it).
bool SqlListObjectsForPicker(kAdoQuery &query, const QString &projectId, int objectType,
                             const QString &excludedName, bool withModels, std::vector<SqlObjectChoice> &out);
