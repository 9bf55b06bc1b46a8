/*
 * Times the creation of an empty repository through CreateRepositorySchema, once on SQLite and
 * once on a MariaDB server. The SQLite run opens a new file in each iteration, so opening and
 * closing are part of its time. The MariaDB run keeps one connection and renews the database with
 * the clock paused, so its time is the schema alone. It needs the server's environment variables
 * and is skipped without a host.
 */
#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "dialectwords.h"
#include "repositoryschema.h"

// A new empty repository: 23 tables with their keys and indexes.

static void BM_CreateRepositorySqlite(benchmark::State &state)
{
  QTemporaryDir dir;
  int n = 0;
  for (auto _ : state) {
    const QString conn = QStringLiteral("bench-schema-sqlite");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
      // The counter gives each iteration its own file, repo1.sqlite, then repo2.sqlite, so the
      // schema always meets an empty database.
      db.setDatabaseName(dir.filePath(QStringLiteral("repo%1.sqlite").arg(++n)));
      if (!db.open() || !CreateRepositorySchema(db, DialectSqlite)) {
        state.SkipWithError("SQLite repository not created");
        break;
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(conn);
  }
}
BENCHMARK(BM_CreateRepositorySqlite)->Unit(benchmark::kMillisecond);

static void BM_CreateRepositoryMariaDb(benchmark::State &state)
{
  const QString host = qEnvironmentVariable("ZORV_TEST_MYSQL_HOST");
  if (host.isEmpty()) {
    state.SkipWithError("no MariaDB server (ZORV_TEST_MYSQL_HOST)");
    return;
  }
  const QString conn = QStringLiteral("bench-schema-maria");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), conn);
    db.setHostName(host);
    db.setPort(qEnvironmentVariableIntValue("ZORV_TEST_MYSQL_PORT"));
    db.setUserName(qEnvironmentVariable("ZORV_TEST_MYSQL_USER"));
    db.setPassword(qEnvironmentVariable("ZORV_TEST_MYSQL_PASSWORD"));
    // With this option the server reports the rows an UPDATE matched, not just those it changed.
    db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS=1"));
    if (!db.open()) {
      state.SkipWithError("MariaDB server does not answer");
    } else {
      QSqlQuery q(db);
      for (auto _ : state) {
        state.PauseTiming();
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS zorv_bench_schema"));
        q.exec(QStringLiteral("CREATE DATABASE zorv_bench_schema CHARACTER SET utf8mb4"));
        // The connection was opened without a database name, so the new database must be selected
        // before the schema is created.
        q.exec(QStringLiteral("USE zorv_bench_schema"));
        state.ResumeTiming();
        if (!CreateRepositorySchema(db, DialectMySql)) {
          state.SkipWithError("MariaDB repository not created");
          break;
        }
      }
      // A failed iteration leaves only the loop, so this drop runs then too and the server keeps
      // no bench database.
      q.exec(QStringLiteral("DROP DATABASE IF EXISTS zorv_bench_schema"));
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(conn);
}
BENCHMARK(BM_CreateRepositoryMariaDb)->Unit(benchmark::kMillisecond)->Iterations(5);
