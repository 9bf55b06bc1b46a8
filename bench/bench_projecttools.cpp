#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "benchkept.h"
#include "benchrepository.h"
#include "formdefrag.h"
#include "formreorganize.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "kdbmidas_rowsupport.h"

// Reorganising a project of 20,000 objects and 20,000 connectors (a tenth
// of each without occurrences) in a repository of about 500,000 rows, and
// defragmenting a project that shows 20,000 objects of another project,
// each beside the same changes made by set-based statements (the limit).
// Every run works inside a transaction the benchmark rolls back, so the
// four measures of a target see the same rows.

namespace {

using benchrepo::Target;

void EnsureToolsGuiApp()
{
  if (QCoreApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "zorv_bench";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

constexpr int kProjectRows = 20000;
constexpr int kBackgroundRows = 120000;  // per table: objects, occurrences, connectors, drawings

struct ToolsRepo {
  benchrepo::Repo repo{QStringLiteral("projecttools")};
  QTemporaryDir dir;
  QString error;
  bool mysql = false;

  QString Cat(const QString &prefix, const QString &number) const
  {
    return mysql ? QStringLiteral("CONCAT('%1', %2)").arg(prefix, number)
                 : QStringLiteral("'%1' || %2").arg(prefix, number);
  }
  bool Exec(const QString &sql)
  {
    if (SqlExecute(repo.query, sql) >= 0)
      return true;
    error = repo.query.LastError() + QStringLiteral(" in ") + sql.left(200);
    return false;
  }
  // count rows of the table from the numbers below count, the id made of
  // the prefix and the number.
  bool Objects(const QString &prefix, const QString &group, int count)
  {
    return Exec(QStringLiteral("INSERT INTO dbObject (ObjectID, GroupID, ObjectType, Name, FlagOpen)"
                               " SELECT %1, '%2', 10, %1, 0 FROM zbench_n WHERE n < %3")
                    .arg(Cat(prefix, "n"), group)
                    .arg(count));
  }
  bool Occurrences(const QString &prefix, const QString &objectPrefix, const QString &model, int count, int from = 0)
  {
    return Exec(QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, PositionX, PositionY, SizeX,"
                               " SizeY, Color, FlagOpen) SELECT %1, %2, '%3', 10, 10, 40, 40, 0, 0 FROM zbench_n"
                               " WHERE n >= %4 AND n < %5")
                    .arg(Cat(prefix, "n"), Cat(objectPrefix, "n"), model)
                    .arg(from)
                    .arg(count));
  }
  bool Connectors(const QString &prefix, const QString &group, const QString &objectPrefix, int count)
  {
    return Exec(QStringLiteral("INSERT INTO dbConnector (ConnectorID, GroupID, ConnectorType, ObjectIDOrigin,"
                               " ObjectIDDestiny, FlagOpen) SELECT %1, '%2', 1, %3, %3, 0 FROM zbench_n WHERE n < %4")
                    .arg(Cat(prefix, "n"), group, Cat(objectPrefix, "n"))
                    .arg(count));
  }
  bool Drawings(const QString &prefix, const QString &cxnPrefix, const QString &occPrefix, const QString &model,
                int from, int count)
  {
    return Exec(QStringLiteral("INSERT INTO dbConnectorOcc (ConnectorOccID, ConnectorID, ModelID, ObjectOccIDOrigin,"
                               " ObjectOccIDDestiny, QuantPoints, DockOrigin, DockDestiny, BreakX, BreakY, Point1X,"
                               " Point1Y, Point2X, Point2Y, FlagOpen) SELECT %1, %2, '%3', %4, %4, 2, 0, 0, 0, 0, 0, 0,"
                               " 0, 0, 0 FROM zbench_n WHERE n >= %5 AND n < %6")
                    .arg(Cat(prefix, "n"), Cat(cxnPrefix, "n"), model, Cat(occPrefix, "n"))
                    .arg(from)
                    .arg(count));
  }

  bool Build(Target target)
  {
    error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("tools.sqlite")), QStringLiteral("projecttools"));
    if (!error.isEmpty())
      return false;
    mysql = target == Target::MariaDb;
    kAdoQuery &q = repo.query;
    bool ok = Exec(QStringLiteral("CREATE TABLE zbench_d (d INTEGER)")) &&
              Exec(QStringLiteral("INSERT INTO zbench_d (d) VALUES (0),(1),(2),(3),(4),(5),(6),(7),(8),(9)")) &&
              Exec(QStringLiteral("CREATE TABLE zbench_n (n INTEGER PRIMARY KEY)")) &&
              Exec(QStringLiteral("INSERT INTO zbench_n (n) SELECT a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d"
                                  " + 100000 * g.d FROM zbench_d a, zbench_d b, zbench_d c, zbench_d e, zbench_d f,"
                                  " zbench_d g WHERE g.d < 2"));
    ok = ok && SqlInTransaction(q, [&] {
      for (const char *p : {"PB", "PR", "PD"})
        if (!DbCreateDatabaseRow(q, QLatin1String(p), QLatin1String(p), QString(), "u", "m"))
          return false;
      for (const auto &[g, p] : std::vector<std::pair<const char *, const char *>>{
               {"GB0", "PB"}, {"GR0", "PR"}, {"GD0", "PD"}})
        if (!DbCreateGroupRow(q, QLatin1String(g), QStringLiteral("ZORV_Objects_Repository"), QLatin1String(p),
                              QString(), "u", "m"))
          return false;
      for (const auto &[m, g] : std::vector<std::pair<const char *, const char *>>{
               {"MB1", "GB0"}, {"MR1", "GR0"}, {"MD1", "GD0"}})
        if (!DbCreateModelRow(q, QLatin1String(m), QLatin1String(g), QStringLiteral("0"), QLatin1String(m), 20, 1,
                              QString(), "u", "m"))
          return false;
      // The rest of the repository.
      return Objects("b", "GB0", kBackgroundRows) && Occurrences("sb", "b", "MB1", kBackgroundRows) &&
             Connectors("cb", "GB0", "b", kBackgroundRows) && Drawings("xb", "cb", "sb", "MB1", 0, kBackgroundRows) &&
             // The project reorganised: a tenth of its rows without occurrences.
             Objects("r", "GR0", kProjectRows) && Occurrences("sr", "r", "MR1", kProjectRows, kProjectRows / 10) &&
             Connectors("cr", "GR0", "r", kProjectRows) &&
             Drawings("xr", "cr", "sr", "MR1", kProjectRows / 10, kProjectRows) &&
             // The project defragmented shows objects that another project owns.
             Objects("f", "GB0", kProjectRows) && Occurrences("sd", "f", "MD1", kProjectRows);
    });
    return ok && error.isEmpty();
  }
};

ToolsRepo *Shared(Target target)
{
  static std::map<Target, std::unique_ptr<ToolsRepo>> repos;
  auto &r = repos[target];
  if (!r) {
    r = std::make_unique<ToolsRepo>();
    benchkept::UntilEnd([&r] { r.reset(); });
    if (!r->Build(target) && r->error.isEmpty())
      r->error = QStringLiteral("the repository could not be built");
  }
  return r.get();
}

enum class Run { Reorganize, ReorganizeLimit, Defrag, DefragLimit };

void RunTool(benchmark::State &state, Target target, Run run)
{
  static std::string message;
  EnsureToolsGuiApp();
  ToolsRepo *tools = Shared(target);
  if (!tools->error.isEmpty()) {
    message = tools->error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  kAdoQuery &q = tools->repo.query;
  kAdoQuery aux(&tools->repo.connection);
  for (auto _ : state) {
    state.PauseTiming();
    bool ok = true;
    {
      kdbrows::Transaction outer(q);
      state.ResumeTiming();
      switch (run) {
        case Run::Reorganize: {
          TfrmReorganize form(nullptr);
          form.SetSource(&q, &aux, QStringLiteral("PR"), QStringLiteral("GR0"));
          form.Execute();
          ok = form.Succeeded();
          break;
        }
        case Run::ReorganizeLimit: {
          const QString groups = QStringLiteral("GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = 'PR')");
          ok = SqlExecute(q, QStringLiteral("DELETE FROM dbConnector WHERE ") + groups +
                                 QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM dbConnectorOcc o"
                                                " WHERE o.ConnectorID = dbConnector.ConnectorID)")) >= 0 &&
               SqlExecute(q, QStringLiteral("DELETE FROM dbConnectorOcc WHERE ConnectorID IN (SELECT ConnectorID FROM"
                                            " dbConnector WHERE ObjectIDOrigin IN (SELECT ObjectID FROM dbObject WHERE ") +
                                 groups + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM dbObjectOcc s"
                                                         " WHERE s.ObjectID = dbObject.ObjectID)))")) >= 0 &&
               SqlExecute(q, QStringLiteral("DELETE FROM dbObject WHERE ") + groups +
                                 QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM dbObjectOcc s"
                                                " WHERE s.ObjectID = dbObject.ObjectID)")) >= 0;
          break;
        }
        case Run::Defrag: {
          TfrmDefrag form(nullptr);
          form.SetSource(&q, QStringLiteral("PD"));
          form.Execute();
          ok = form.Completed();
          break;
        }
        case Run::DefragLimit:
          ok = SqlExecute(q, QStringLiteral("UPDATE dbObject SET GroupID = 'GD0' WHERE ObjectID IN (SELECT ObjectID FROM"
                                            " dbObjectOcc WHERE ModelID = 'MD1')")) >= 0;
          break;
      }
      state.PauseTiming();
      outer.Rollback();
    }
    state.ResumeTiming();
    if (!ok) {
      message = "the run failed: " + q.LastError().toStdString();
      state.SkipWithError(message.c_str());
      break;
    }
  }
}

void BM_ReorganizeProjectSqlite(benchmark::State &s) { RunTool(s, Target::Sqlite, Run::Reorganize); }
void BM_ReorganizeProjectLimitSqlite(benchmark::State &s) { RunTool(s, Target::Sqlite, Run::ReorganizeLimit); }
void BM_DefragProjectSqlite(benchmark::State &s) { RunTool(s, Target::Sqlite, Run::Defrag); }
void BM_DefragProjectLimitSqlite(benchmark::State &s) { RunTool(s, Target::Sqlite, Run::DefragLimit); }
void BM_ReorganizeProjectMariaDb(benchmark::State &s) { RunTool(s, Target::MariaDb, Run::Reorganize); }
void BM_ReorganizeProjectLimitMariaDb(benchmark::State &s) { RunTool(s, Target::MariaDb, Run::ReorganizeLimit); }
void BM_DefragProjectMariaDb(benchmark::State &s) { RunTool(s, Target::MariaDb, Run::Defrag); }
void BM_DefragProjectLimitMariaDb(benchmark::State &s) { RunTool(s, Target::MariaDb, Run::DefragLimit); }

}  // namespace

BENCHMARK(BM_ReorganizeProjectSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReorganizeProjectLimitSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DefragProjectSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DefragProjectLimitSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReorganizeProjectMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReorganizeProjectLimitMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DefragProjectMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DefragProjectLimitMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
