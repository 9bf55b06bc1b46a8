#include <gtest/gtest.h>

#include <QSqlQuery>

#include "testsupport.h"

// The databases the repository tests run on answer at all.
TEST(TestServers, SqliteFileOpens)
{
  QSqlDatabase db = zorvtest::OpenFreshSqliteFile(QStringLiteral("probe-sqlite"));
  ASSERT_TRUE(db.isOpen());
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT 1")));
}

TEST(TestServers, MariaDbSchemaOpensWhenTheServerRuns)
{
  if (!zorvtest::TestMariaDb())
    GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
  QSqlDatabase db = zorvtest::OpenFreshMariaDbSchema(QStringLiteral("probe-maria"), QStringLiteral("zorv_probe"));
  ASSERT_TRUE(db.isOpen());
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT @@sql_mode")));
  ASSERT_TRUE(q.next());
  EXPECT_TRUE(q.value(0).toString().contains(QStringLiteral("NO_BACKSLASH_ESCAPES")));
}
