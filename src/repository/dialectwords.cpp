/*
 * Gives the SQL type words for a dialect code, to be pasted into column definitions. Each case
 * fills the struct by position, so the nine texts must stay in the order of its fields.
 */
#include "dialectwords.h"

std::optional<kDialectWords> DialectWordsFor(unsigned char dialect)
{
  switch (dialect) {
  case DialectAccess:
    return kDialectWords{" ALTER COLUMN ", " Short ", " Integer ", " DateTime ", " Text ",
                         " Memo ", " Currency ", " Double ", " OLEObject "};
  case DialectOracle:
    return kDialectWords{" MODIFY ", " NUMBER(5) ", " NUMBER(10) ", " DATE ", " VARCHAR2 ",
                         " VARCHAR2(" + QString::number(3900) + ") ", " NUMBER(24,4) ", " FLOAT ",
                         " BLOB "};
  case DialectSqlServer:
  case DialectSqlServer2000:
    // Both SQL Server codes share every word but the last: SQL Server 2000 has no varbinary(max),
    // so that code gets text.
    return kDialectWords{" ALTER COLUMN ", " smallint ", " int ", " datetime ", " varchar ",
                         " varchar(" + QString::number(7900) + ") ", " numeric(24,4) ", " float ",
                         dialect == DialectSqlServer2000 ? " text " : " varbinary(max) "};
  case DialectMySql:
    return kDialectWords{" ALTER COLUMN ", " SMALLINT ", " INTEGER ", " DATETIME ", " VARCHAR ",
                         " TEXT(" + QString::number(3900) + ") ", " NUMERIC(24,4) ", " FLOAT ",
                         " LONGBLOB "};
  case DialectSqlite:
    return kDialectWords{" ALTER COLUMN ", " INTEGER ", " INTEGER ", " TEXT ", " TEXT ", " TEXT ",
                         " NUMERIC ", " REAL ", " BLOB "};
  default:
    // DialectNone ends up here too.
    return std::nullopt;
  }
}
