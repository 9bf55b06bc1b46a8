/*
 * Creates an old-schema repository, fills it with sample rows and times its upgrade, once on
 * SQLite files and once on a MariaDB server named by environment variables. An upgrade changes the
 * repository for good, so every pass needs a newly built one, made while the clock is stopped.
 * Both benchmarks end in the same upgrade call and differ in how they connect and clear the
 * ground.
 */
#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QTemporaryDir>

#include "adoquery.h"
#include "dialectwords.h"
#include "kclassadonative.h"
#include "kclasszorvdatabase.h"
#include "../tests/repository/upgradefixture.h"

// Start-up upgrade of a 4.7x repository holding 100,000 object occurrences
// to the current schema. Only the upgrade is timed.

namespace {

constexpr int kOccurrences = 100000;

// The connection must be open and hold the old schema. Attaching it and setting the database kind
// both come before the upgrade; the callers pass 10 for SQLite and 60 for MariaDB.
void RunUpgrade(benchmark::State &state, kAdoConnection &connection, unsigned char kind)
{
  kAdoQuery query;
  kClassZorvDatabase db;
  db.AttachConnection(&connection, &query);
  db.SetDatabaseKind(kind);
  if (!db.UpgradeSchema())
    state.SkipWithError("upgrade failed");
}

}  // namespace

static void BM_Upgrade47xSqlite(benchmark::State &state)
{
  QTemporaryDir dir;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Local to the pass, so it is gone before the next pass opens another connection under the
    // same name.
    kAdoConnection connection(QStringLiteral("bench-upgrade-sqlite"));
    kAdoConnectionParams p;
    p.Driver = QStringLiteral("QSQLITE");
    // The counter gives each pass its own file, old1.sqlite, then old2.sqlite, so none starts from
    // an upgraded one.
    p.DatabaseName = dir.filePath(QStringLiteral("old%1.sqlite").arg(++n));
    bool built = connection.Open(p);
    if (built) {
      QSqlDatabase sql = connection.Database();
      built = upgradefixture::Create47x(sql, DialectSqlite) && upgradefixture::FillSample(sql, kOccurrences);
    }
    if (!built) {
      state.SkipWithError("4.7x fixture not built");
      break;
    }
    state.ResumeTiming();
    RunUpgrade(state, connection, 10);
  }
}
BENCHMARK(BM_Upgrade47xSqlite)->Unit(benchmark::kSecond)->Iterations(3);

static void BM_Upgrade47xMariaDb(benchmark::State &state)
{
  const QString host = qEnvironmentVariable("ZORV_TEST_MYSQL_HOST");
  if (host.isEmpty()) {
    state.SkipWithError("no MariaDB server (ZORV_TEST_MYSQL_HOST)");
    return;
  }
  kAdoConnection connection(QStringLiteral("bench-upgrade-maria"));
  kAdoConnectionParams p;
  p.Driver = QStringLiteral("QMYSQL");
  p.HostName = host;
  p.Port = qEnvironmentVariableIntValue("ZORV_TEST_MYSQL_PORT");
  p.UserName = qEnvironmentVariable("ZORV_TEST_MYSQL_USER");
  p.Password = qEnvironmentVariable("ZORV_TEST_MYSQL_PASSWORD");
  p.ConnectOptions = QLatin1String(kMariaDbConnectOptions);
  p.SessionStatements = MariaDbSessionStatements();
  if (!connection.Open(p)) {
    state.SkipWithError("MariaDB server does not answer");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    QSqlDatabase sql = connection.Database();
    // Clears what an earlier pass or an interrupted run left behind. Dropping the selected
    // database leaves the session without one, hence the USE after the new one is created.
    upgradefixture::Exec(sql, QStringLiteral("DROP DATABASE IF EXISTS zorv_bench_upgrade"), nullptr);
    upgradefixture::Exec(sql, QStringLiteral("CREATE DATABASE zorv_bench_upgrade CHARACTER SET utf8mb4"), nullptr);
    upgradefixture::Exec(sql, QStringLiteral("USE zorv_bench_upgrade"), nullptr);
    if (!upgradefixture::Create47x(sql, DialectMySql) || !upgradefixture::FillSample(sql, kOccurrences)) {
      state.SkipWithError("4.7x fixture not built");
      break;
    }
    state.ResumeTiming();
    RunUpgrade(state, connection, 60);
  }
  // Also reached after a failed fixture, since that leaves the loop by break, so the server does
  // not keep the database.
  QSqlDatabase sql = connection.Database();
  upgradefixture::Exec(sql, QStringLiteral("DROP DATABASE IF EXISTS zorv_bench_upgrade"), nullptr);
}
BENCHMARK(BM_Upgrade47xMariaDb)->Unit(benchmark::kSecond)->Iterations(2);
