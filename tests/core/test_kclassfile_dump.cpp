/*
 * Checks how one field of a query result becomes text for a dump. Each case selects a single SQL
 * expression from a scratch SQLite database and passes field 0 to FieldToDumpText with a role,
 * which decides quoting, number form and the handling of NULL. A successful result ends in the
 * separator U+00A4.
 */
#include <gtest/gtest.h>

#include <QSqlDatabase>

#include "adoquery.h"
#include "kclassfile.h"
#include "testsupport.h"

namespace {

// Dump texts of single values selected from a scratch SQLite file.
class DumpFieldTest : public testing::Test {
 protected:
  void SetUp() override
  {
    QString path;
    {
      // The handle must be gone before removeDatabase, since Qt warns about a connection still in
      // use; hence the inner scope.
      QSqlDatabase db = zorvtest::OpenFreshSqliteFile(QStringLiteral("dumpfield-setup"), &path);
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dumpfield-setup"));
    kAdoConnectionParams p;
    p.Driver = QStringLiteral("QSQLITE");
    p.DatabaseName = path;
    ASSERT_TRUE(connection.Open(p));
    query.SetConnection(&connection);
  }
  // The dump text of "SELECT <expression>" in the role; "FAILED" when refused.
  QString DumpOf(const QString &expression, kDumpRole role)
  {
    query.SetSql(QStringLiteral("SELECT ") + expression);
    if (!query.Open())
      return QStringLiteral("SQL ERROR");
    QString out;
    return kClassFile::FieldToDumpText(query, 0, role, out) ? out : QStringLiteral("FAILED");
  }
  // Declared before the query, so it is destroyed after the query that uses it.
  kAdoConnection connection;
  kAdoQuery query;
};

TEST_F(DumpFieldTest, StoredDateTextsInTheDumpForm)
{
  // The stored values are SQL literals with their quotes. Fractions of a second are dropped and a
  // date alone becomes midnight, while February 30 and hour 24 are refused.
  const struct {
    const char *stored;
    const char *dumped;
  } cases[] = {
      {"'2024-03-05 14:05:09'", "'05/03/2024 14:05:09'\u00A4"},
      {"'2024-03-05T14:05:09'", "'05/03/2024 14:05:09'\u00A4"},
      {"'2024-03-05 14:05:09.250'", "'05/03/2024 14:05:09'\u00A4"},
      {"'2024-03-05'", "'05/03/2024 00:00:00'\u00A4"},
      {"'05/03/2024 14:05:09'", "'05/03/2024 14:05:09'\u00A4"},
      {"NULL", "''\u00A4"},
      {"'2024-02-30 10:00:00'", "FAILED"},
      {"'2024-03-05 24:00:00'", "FAILED"},
      {"'ontem'", "FAILED"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(DumpOf(QString::fromUtf8(c.stored), kDumpRole::Date), QString::fromUtf8(c.dumped));
  }
}

TEST_F(DumpFieldTest, ValuesByRole)
{
  // In Text, runs of white space become one space and double quotes disappear, but apostrophes are
  // not doubled. A NULL blob gives 0 and an empty one gives nothing, which keeps them apart. Auto
  // follows the type of the value.
  const struct {
    const char *expression;
    kDumpRole role;
    const char *dumped;
  } cases[] = {
      {"'plain text'", kDumpRole::Text, "'plain text'\u00A4"},
      {"'a  b\tc\"d'", kDumpRole::Text, "'a b cd'\u00A4"},
      {"'it''s'", kDumpRole::Text, "'it's'\u00A4"},
      {"NULL", kDumpRole::Text, "''\u00A4"},
      {"12", kDumpRole::Number, "12\u00A4"},
      {"NULL", kDumpRole::Number, "\u00A4"},
      {"2.5", kDumpRole::Number, "2,5\u00A4"},
      {"x'00FF10'", kDumpRole::Blob, "00FF10\u00A4"},
      {"x''", kDumpRole::Blob, "\u00A4"},
      {"NULL", kDumpRole::Blob, "0\u00A4"},
      {"x'0A'", kDumpRole::Auto, "0A\u00A4"},
      {"'t'", kDumpRole::Auto, "'t'\u00A4"},
      {"7", kDumpRole::Auto, "7\u00A4"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(DumpOf(QString::fromUtf8(c.expression), c.role), QString::fromUtf8(c.dumped));
  }
  // Past the last field: the separator alone.
  QString out;
  // Runs the last SELECT of the loop again; it has one field, so index 5 is past the end.
  ASSERT_TRUE(query.Open());
  EXPECT_TRUE(kClassFile::FieldToDumpText(query, 5, kDumpRole::Text, out));
  EXPECT_EQ(out, QString(QChar(0x00A4)));
}

}  // namespace
