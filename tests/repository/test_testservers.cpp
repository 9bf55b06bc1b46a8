#include <gtest/gtest.h>

#include <QSqlQuery>

#include "adoquery.h"
#include "kclassadonative.h"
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

// The program's session, not the server, makes writes exact: the server's
// own default sql_mode is not strict, as on many installed servers.
TEST(TestServers, MariaDbServerIsNotStrictByDefault)
{
  if (!zorvtest::TestMariaDb())
    GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
  QSqlDatabase db = zorvtest::OpenFreshMariaDbSchema(QStringLiteral("probe-maria"), QStringLiteral("zorv_probe"));
  ASSERT_TRUE(db.isOpen());
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT @@GLOBAL.sql_mode")));
  ASSERT_TRUE(q.next());
  EXPECT_FALSE(q.value(0).toString().contains(QStringLiteral("STRICT")));
}

// A repository whose schema or tables cannot hold 4-byte characters is
// refused when the program connects, with a message saying why.
TEST(TestServers, NarrowCharacterSetIsReportedAtConnection)
{
  const auto server = zorvtest::TestMariaDb();
  if (!server)
    GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
  {
    QSqlDatabase setup = zorvtest::OpenFreshMariaDbSchema(QStringLiteral("probe-narrow"), QStringLiteral("zorv_wide"));
    ASSERT_TRUE(setup.isOpen());
    QSqlQuery q(setup);
    ASSERT_TRUE(q.exec(QStringLiteral("DROP DATABASE IF EXISTS zorv_narrow")));
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE DATABASE zorv_narrow CHARACTER SET utf8mb3")));
    setup.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("probe-narrow"));
  kAdoConnectionParams p;
  p.Driver = QStringLiteral("QMYSQL");
  p.HostName = server->host;
  p.Port = server->port;
  p.UserName = server->user;
  p.Password = server->password;
  p.ConnectOptions = QLatin1String(kMariaDbConnectOptions);
  p.SessionStatements = MariaDbSessionStatements();
  kAdoConnection connection;
  QString error;
  // The schema's own character set...
  p.DatabaseName = QStringLiteral("zorv_narrow");
  EXPECT_FALSE(connection.Open(p, &error));
  EXPECT_TRUE(error.contains(QString::fromUtf8(kMariaDbNarrowCharsetMessage))) << error.toStdString();
  EXPECT_FALSE(connection.Connected());
  // ...and a table of a wide schema.
  p.DatabaseName = QStringLiteral("zorv_wide");
  ASSERT_TRUE(connection.Open(p, &error)) << error.toStdString();
  kAdoQuery query(&connection);
  query.SetSql(QStringLiteral("CREATE TABLE old_table (nome VARCHAR(20)) CHARACTER SET utf8mb3"));
  ASSERT_TRUE(query.ExecSQL()) << query.LastError().toStdString();
  connection.Close();
  error.clear();
  EXPECT_FALSE(connection.Open(p, &error));
  EXPECT_TRUE(error.contains(QString::fromUtf8(kMariaDbNarrowCharsetMessage))) << error.toStdString();
}
