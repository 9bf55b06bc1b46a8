/*
 * Times the dock point suggestion against a single UPDATE that rounds both dock columns by a CASE
 * expression, on SQLite and MariaDB. Each target's repository is built on first use and shared by
 * its two benchmarks, which is sound only because every run is rolled back. Build errors are
 * stored with the repository and reported by each benchmark that asks for it.
 */
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <map>
#include <memory>

#include "benchkept.h"
#include "benchrepository.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "kdbmidas_rowsupport.h"
#include "vasktools.h"

// "All connectors - Suggest Dock Points" over 200,000 connector occurrences
// whose docks run through every value, beside one set-based UPDATE ... CASE
// of the same rows (the limit). Each run works inside a transaction the
// benchmark rolls back, so every measure sees the same rows.

namespace {

using benchrepo::Target;

constexpr int kDrawings = 200000;

struct DocksRepo {
  benchrepo::Repo repo{QStringLiteral("vaskdocks")};
  QTemporaryDir dir;
  QString error;

  // Keeps the database's message with the first 200 characters of the statement, enough to tell
  // which step of the build failed.
  bool Exec(const QString &sql)
  {
    if (SqlExecute(repo.query, sql) >= 0)
      return true;
    error = repo.query.LastError() + QStringLiteral(" in ") + sql.left(200);
    return false;
  }
  // The steps are chained with &&, so the first failure ends the build. The row helpers do not
  // fill in the error text, which is why the caller supplies a general one when it is empty.
  bool Build(Target target)
  {
    error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("docks.sqlite")), QStringLiteral("vaskdocks"));
    if (!error.isEmpty())
      return false;
    const bool mysql = target == Target::MariaDb;
    // The two targets join text differently: by default MariaDB reads || as a logical OR, so it
    // needs CONCAT.
    const QString id = mysql ? QStringLiteral("CONCAT('x', n)") : QStringLiteral("'x' || n");
    kAdoQuery &q = repo.query;
    // Crossing the digit table with itself six times gives every number once, one digit per copy.
    // The leading digit stays below 2, so the range is 0 to 199999; 123456 comes from the digits
    // 6, 5, 4, 3, 2 and 1.
    return Exec(QStringLiteral("CREATE TABLE zbench_d (d INTEGER)")) &&
           Exec(QStringLiteral("INSERT INTO zbench_d (d) VALUES (0),(1),(2),(3),(4),(5),(6),(7),(8),(9)")) &&
           Exec(QStringLiteral("CREATE TABLE zbench_n (n INTEGER PRIMARY KEY)")) &&
           Exec(QStringLiteral("INSERT INTO zbench_n (n) SELECT a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d"
                               " + 100000 * g.d FROM zbench_d a, zbench_d b, zbench_d c, zbench_d e, zbench_d f,"
                               " zbench_d g WHERE g.d < 2")) &&
           SqlInTransaction(q, [&] {
             // The parent rows come first, then one occurrence per number, all in one transaction.
             // DockOrigin is the remainder by 15, so number 47 gets 2.
             return DbCreateDatabaseRow(q, "P", "P", QString(), "u", "m") &&
                    DbCreateGroupRow(q, "G", "G", "P", QString(), "u", "m") &&
                    DbCreateModelRow(q, "M", "G", "0", "M", 150, 1, QString(), "u", "m") &&
                    Exec(QStringLiteral("INSERT INTO dbConnectorOcc (ConnectorOccID, ConnectorID, ModelID,"
                                        " ObjectOccIDOrigin, ObjectOccIDDestiny, QuantPoints, DockOrigin, DockDestiny,"
                                        " BreakX, BreakY, Point1X, Point1Y, Point2X, Point2Y, FlagOpen) SELECT %1, 'C',"
                                        " 'M', 'S1', 'S2', 2, n % 15, (n / 15) % 15, 0, 0, 0, 0, 0, 0, 0 FROM zbench_n"
                                        " WHERE n < %2")
                             .arg(id)
                             .arg(kDrawings));
           });
  }
};

DocksRepo *Shared(Target target)
{
  static std::map<Target, std::unique_ptr<DocksRepo>> repos;
  auto &r = repos[target];
  if (!r) {
    r = std::make_unique<DocksRepo>();
    // Capturing the map slot by reference holds up because the map is static and std::map does not
    // move its elements when the other target is added.
    benchkept::UntilEnd([&r] { r.reset(); });
    // A repository that failed to build stays in the map with its error, so later calls report it
    // without trying again.
    if (!r->Build(target) && r->error.isEmpty())
      r->error = QStringLiteral("the repository could not be built");
  }
  return r.get();
}

// Moves each dock from 3 to 14 to the middle of its group of three: 8 lies between 6 and 8 and
// becomes 7, while 2 falls to the ELSE and stays. A single arg() fills every %1 in the text.
QString MiddleCase(const QString &column)
{
  return QStringLiteral("CASE WHEN %1 BETWEEN 3 AND 5 THEN 4 WHEN %1 BETWEEN 6 AND 8 THEN 7 WHEN %1 BETWEEN 9 AND 11"
                        " THEN 10 WHEN %1 BETWEEN 12 AND 14 THEN 13 ELSE %1 END")
      .arg(column);
}

void RunDocks(benchmark::State &state, Target target, bool limit)
{
  // Static so that the characters handed to SkipWithError outlive this call.
  static std::string message;
  DocksRepo *docks = Shared(target);
  if (!docks->error.isEmpty()) {
    message = docks->error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  kAdoQuery &q = docks->repo.query;
  for (auto _ : state) {
    state.PauseTiming();
    int written = 0;
    {
      // Opened with the clock stopped and rolled back with it stopped again, so only the change
      // itself is timed. Without the rollback, a second run would find the docks already in the
      // middle.
      kdbrows::Transaction outer(q);
      state.ResumeTiming();
      written = limit ? SqlExecute(q, QStringLiteral("UPDATE dbConnectorOcc SET DockOrigin = ") +
                                          MiddleCase(QStringLiteral("DockOrigin")) + QStringLiteral(", DockDestiny = ") +
                                          MiddleCase(QStringLiteral("DockDestiny")))
                      : kVaskTools::SuggestDockPoints(q);
      state.PauseTiming();
      outer.Rollback();
    }
    // The clock has to be running again before the loop goes round, as each pass begins by pausing
    // it.
    state.ResumeTiming();
    if (written < 0) {
      message = "the run failed: " + q.LastError().toStdString();
      state.SkipWithError(message.c_str());
      break;
    }
    state.counters["rows"] = written;
  }
}

void BM_VaskSuggestDockPointsSqlite(benchmark::State &s) { RunDocks(s, Target::Sqlite, false); }
void BM_VaskSuggestDockPointsLimitSqlite(benchmark::State &s) { RunDocks(s, Target::Sqlite, true); }
void BM_VaskSuggestDockPointsMariaDb(benchmark::State &s) { RunDocks(s, Target::MariaDb, false); }
void BM_VaskSuggestDockPointsLimitMariaDb(benchmark::State &s) { RunDocks(s, Target::MariaDb, true); }

}  // namespace

BENCHMARK(BM_VaskSuggestDockPointsSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_VaskSuggestDockPointsLimitSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_VaskSuggestDockPointsMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VaskSuggestDockPointsLimitMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
