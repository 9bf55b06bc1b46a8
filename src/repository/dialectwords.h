#pragma once
#include <QString>
#include <optional>

// SQL dialect codes of the repository connection.
enum : unsigned char {
  DialectAccess = 0,
  DialectOracle = 1,
  DialectSqlServer = 2,
  DialectSqlServer2000 = 3,
  DialectMySql = 4,
  DialectSqlite = 5,  // the local repository file
  DialectNone = 255,
};

// The nine type words of a dialect. Each carries its own blanks: they are
// pasted between a column name and its size or NULL clause.
struct kDialectWords {
  QString WordAlter;
  QString WordSmallInt;
  QString WordInteger;
  QString WordDate;
  QString WordVarchar;
  QString WordLongText;
  QString WordMoney;
  QString WordFloat;
  QString WordBlob;
};

// The words of a dialect; nothing for an unknown code. The local file's
// words give SQLite affinities that keep values exactly as written
// ("Memo" would be NUMERIC there and turn '0123' into 123).
std::optional<kDialectWords> DialectWordsFor(unsigned char dialect);
