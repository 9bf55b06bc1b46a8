/*
 * Gives a test an open connection and a query on a repository whose schema tables are empty.
 * SQLite gets a new file and schema for each test. On MariaDB the first test with a tag creates
 * the schema and records the tag in ReadySchemas; later ones reconnect and delete the rows, or
 * create it again if that fails.
 */
#pragma once
#include <gtest/gtest.h>

#include <QSet>
#include <QSqlDatabase>

#include "adoquery.h"
#include "dialectwords.h"
#include "kdbmidas_functions.h"
#include "repositoryschema.h"
#include "repotestutil.h"

namespace sqlhelpertest {

// A fresh repository (all tables) on SQLite or the test MariaDB.
class RepositoryTest : public testing::TestWithParam<repotest::Backend> {
 protected:
  // Names the database and is the key in ReadySchemas, so test classes with the same tag share one
  // MariaDB schema.
  virtual QString Tag() const = 0;

  void SetUp() override
  {
    dialect = GetParam() == repotest::Backend::Sqlite ? DialectSqlite : DialectMySql;
    query.SetConnection(&connection);
    // Creating the schema takes seconds on MariaDB: the tests of a file
    // share one, emptied before each test.
    if (GetParam() == repotest::Backend::MariaDb && ReuseMariaDbSchema())
      return;
    if (!repotest::OpenFresh(GetParam(), connection, Tag()))
      GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
    QSqlDatabase db = connection.Database();
    QString failed, error;
    ASSERT_TRUE(CreateRepositorySchema(db, dialect, &failed, &error))
        << failed.toStdString() << ": " << error.toStdString();
    // Reached only once the whole schema exists, so a half-made one is not reused.
    if (GetParam() == repotest::Backend::MariaDb)
      ReadySchemas().insert(Tag());
  }

  // Static because every test runs in a new fixture object.
  static QSet<QString> &ReadySchemas()
  {
    static QSet<QString> ready;
    return ready;
  }

  bool ReuseMariaDbSchema()
  {
    const auto server = zorvtest::TestMariaDb();
    if (!server || !ReadySchemas().contains(Tag()))
      return false;
    kAdoConnectionParams p;
    p.Driver = QStringLiteral("QMYSQL");
    p.HostName = server->host;
    p.Port = server->port;
    p.UserName = server->user;
    p.Password = server->password;
    // Must match the schema name that OpenFresh builds from the tag.
    p.DatabaseName = QStringLiteral("zorv_conn_") + Tag();
    p.ConnectOptions = QLatin1String(kMariaDbConnectOptions);
    p.SessionStatements = MariaDbSessionStatements();
    if (!connection.Open(p))
      return false;
    // These tables are dropped, not just emptied, so the next test starts without them.
    for (const char *extra : {"dbExtra", kReportRiskTable})
      if (SqlTableExists(query, QLatin1String(extra)))
        SqlExecute(query, QStringLiteral("DROP TABLE ") + QLatin1String(extra));
    for (const QString &table : SchemaTableNames()) {
      if (!SqlTableExists(query, table) || SqlDeleteAllRows(query, table) < 0) {
        ReadySchemas().remove(Tag());  // a test dropped a table: start afresh
        connection.Close();
        return false;
      }
    }
    return true;
  }

  // A dimension-type row.
  void AddDimension(int code, const QVariant &description, const QVariant &position = QVariant())
  {
    ASSERT_EQ(SqlInsertRow(query, QStringLiteral("dbDimensionType"),
                           {{QStringLiteral("DimensionType"), code},
                            {QStringLiteral("Description"), description},
                            {QStringLiteral("ListPosition"), position}}),
              1)
        << query.LastError().toStdString();
  }

  kAdoConnection connection;
  // Declared after the connection it points to, and so destroyed before it.
  kAdoQuery query;
  unsigned char dialect = DialectSqlite;
};

}  // namespace sqlhelpertest
