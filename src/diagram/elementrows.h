#pragma once
#include <QString>

class comTCxn;
class kAdoQuery;

// Rows behind connector elements, as the model window and the undo restore
// write them. Values are bound; ids are stored and found exactly.

// Deletes the occurrence row and then the definition row, the latter only
// when no occurrence of the definition is left anywhere (another model may
// still show it). False when a statement failed.
bool SqlDeleteConnectorOccurrence(kAdoQuery &query, const QString &connectorOccId, const QString &connectorId);

// Writes the connector's definition (ends, name, description, quantity,
// FTE and probability; a value of 0 is NULL) and, when exactly one
// definition row changed, its occurrence (ends, docks, break). 1 when both
// changed one row, 0 when a row is missing, -1 when a statement failed.
int SqlSaveConnectorDefinition(kAdoQuery &query, const comTCxn &connector);

// The rows of a connector coming back: its definition when it is missing
// (definitionKept false), then its occurrence row. When the definition is
// still there (another occurrence shows it), it is left as stored and its
// name, description and values are read into the element (definitionKept
// true). False when a statement failed.
bool DbRestoreConnectorRows(kAdoQuery &query, comTCxn &connector, const QString &modelId,
                            const QString &user, const QString &machine, bool &definitionKept);
