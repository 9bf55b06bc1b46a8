#pragma once
#include <QString>

class kAdoQuery;

// MariaDB keeps a row of up to 8126 bytes inside its page under its default
// innodb_strict_mode, counting each short VARCHAR at its full size in
// utf8mb4; dbObjectType's sixty label columns alone exceed that, so a plain
// dump of the repository would not load back. There the labels are declared
// VARCHAR(64), which InnoDB may keep outside the row, and their own size is
// kept by a CHECK on the number of characters: the stored values stay the
// same and a longer one is refused as before.
inline constexpr int kSchemaOffPageSize = 64;
bool SchemaStoresOffPage(const QString &table, const QString &column, unsigned char dialect);
// "<column> VARCHAR(64) NULL CHECK (CHAR_LENGTH(<column>) <= <size>) ".
QString SchemaOffPageColumnText(const QString &column, int size, bool notNull);

// The label columns of an older MariaDB dbObjectType declared as a new
// repository declares them, in one ALTER TABLE; values stay as they are.
// True with nothing to do (another dialect, already done); false with the
// server's words in error.
bool SchemaFitStrictRowSize(kAdoQuery &query, unsigned char dialect, QString *error = nullptr);
