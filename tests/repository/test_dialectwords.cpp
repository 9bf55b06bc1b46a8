/*
 * Pins the SQL words that DialectWordsFor gives for a dialect code and checks that a code without
 * words yields an empty result.
 */
#include <gtest/gtest.h>

#include "dialectwords.h"

TEST(DialectWords, GoldenWordsPerDialect)
{
  struct Case { unsigned char dialect; const char *smallInt, *longText, *blob, *alter; };
  // The blanks around each word belong to the expected value, so a word can be put between two
  // others without adding separators.
  const Case cases[] = {
      {DialectAccess, " Short ", " Memo ", " OLEObject ", " ALTER COLUMN "},
      {DialectOracle, " NUMBER(5) ", " VARCHAR2(3900) ", " BLOB ", " MODIFY "},
      {DialectSqlServer, " smallint ", " varchar(7900) ", " varbinary(max) ", " ALTER COLUMN "},
      {DialectSqlServer2000, " smallint ", " varchar(7900) ", " text ", " ALTER COLUMN "},
      {DialectMySql, " SMALLINT ", " TEXT(3900) ", " LONGBLOB ", " ALTER COLUMN "},
      {DialectSqlite, " INTEGER ", " TEXT ", " BLOB ", " ALTER COLUMN "},
  };
  for (const Case &c : cases) {
    const auto w = DialectWordsFor(c.dialect);
    // Stops the test before an empty result is dereferenced. The cast prints the code as a number,
    // since an unsigned char would be streamed as a character.
    ASSERT_TRUE(w) << int(c.dialect);
    EXPECT_EQ(w->WordSmallInt, c.smallInt);
    EXPECT_EQ(w->WordLongText, c.longText);
    EXPECT_EQ(w->WordBlob, c.blob);
    EXPECT_EQ(w->WordAlter, c.alter);
  }
}

TEST(DialectWords, SqlServer2000DiffersOnlyInTheBlobWord)
{
  const auto a = *DialectWordsFor(DialectSqlServer);
  const auto b = *DialectWordsFor(DialectSqlServer2000);
  EXPECT_EQ(a.WordVarchar, b.WordVarchar);
  EXPECT_EQ(a.WordMoney, b.WordMoney);
  EXPECT_EQ(a.WordDate, b.WordDate);
  EXPECT_NE(a.WordBlob, b.WordBlob);
}

TEST(DialectWords, UnknownDialectHasNoWords)
{
  EXPECT_FALSE(DialectWordsFor(7));
  EXPECT_FALSE(DialectWordsFor(DialectNone));
}
