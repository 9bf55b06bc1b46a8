#pragma once
#include <QString>
#include <QStringList>

#include "repositoryschema.h"

class kClassZorvDatabase;

// The text rules a repository keeps whether it was made new or upgraded: on
// MariaDB every repository table and text column is utf8mb4 with the binary
// collation, so keys and look-ups compare exactly ("José" beside "Jose"); on
// SQLite every sized text column carries its named length check.

// The named check that holds a varchar column's size on SQLite, which keeps
// any length otherwise (counted in characters, as MariaDB counts).
QString SchemaLengthCheck(const kSchemaColumn &column);

// The repository's tables that break the rules; empty when all follow them.
QStringList TablesOffTextRules(kClassZorvDatabase &db);
// Brings those tables under the rules (the last part of the 4.92 step):
// MariaDB tables are converted, SQLite tables rebuilt with their checks
// inside the caller's transaction. False with the reason in UpgradeError.
bool ApplyTextRules(kClassZorvDatabase &db);

// The refusal of a MariaDB repository whose tables keep another collation.
extern const char *const kMariaDbCollationMessage;
