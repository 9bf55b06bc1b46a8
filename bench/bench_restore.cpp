#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "benchrepository.h"
#include "dialectwords.h"
#include "kclassadonative.h"
#include "kclasszorvdatabase.h"
#include "repositoryschema.h"
#include "restoredefaultmethodology.h"
#include "seedrunner.h"

// The whole default methodology restore on a new empty repository (a SQLite
// file, and a MariaDB schema when the test server's variables are set), and
// once more over the restored one. Statements per second count every lookup
// and statement sent; the schema build is not timed.

namespace {

using benchrepo::Target;

// Counts what goes to the database.
class CountingRunner : public kSeedDatabaseRunner {
 public:
  using kSeedDatabaseRunner::kSeedDatabaseRunner;
  long long Statements = 0;
  std::optional<int> Lookup(const QString &sql) override
  {
    ++Statements;
    return kSeedDatabaseRunner::Lookup(sql);
  }
  bool Execute(const QString &sql) override
  {
    ++Statements;
    return kSeedDatabaseRunner::Execute(sql);
  }
};

void RunRestore(benchmark::State &state, Target target, bool overRestored)
{
  static std::string message;  // outlives the run that reports it
  QTemporaryDir dir;
  int n = 0;
  long long statements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    benchrepo::Repo repo(QStringLiteral("restore"));
    QString error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("restore%1.sqlite").arg(++n)), QStringLiteral("restore"));
    if (error.isEmpty() && overRestored && !RestoreDefaultMethodology(repo.db, 0, nullptr))
      error = QStringLiteral("first restore failed: ") + repo.db.LastError;
    if (!error.isEmpty()) {
      message = error.toStdString();
      state.SkipWithError(message.c_str());
      break;
    }
    CountingRunner runner(repo.db);
    state.ResumeTiming();
    const bool ok = RestoreDefaultMethodology(repo.db, 0, nullptr, runner);
    state.PauseTiming();
    statements += runner.Statements;
    if (!ok) {
      message = "restore failed: " + repo.db.LastError.toStdString();
      state.SkipWithError(message.c_str());
      break;
    }
    repo.query.Close();
    repo.connection.Close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(statements);
  state.counters["statements"] = double(statements) / double(std::max<std::int64_t>(1, state.iterations()));
}

void BM_RestoreDefaultMethodologySqlite(benchmark::State &s) { RunRestore(s, Target::Sqlite, false); }
void BM_RestoreDefaultMethodologyAgainSqlite(benchmark::State &s) { RunRestore(s, Target::Sqlite, true); }
void BM_RestoreDefaultMethodologyMariaDb(benchmark::State &s) { RunRestore(s, Target::MariaDb, false); }
void BM_RestoreDefaultMethodologyAgainMariaDb(benchmark::State &s) { RunRestore(s, Target::MariaDb, true); }

}  // namespace

BENCHMARK(BM_RestoreDefaultMethodologySqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreDefaultMethodologyAgainSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreDefaultMethodologyMariaDb)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RestoreDefaultMethodologyAgainMariaDb)->Unit(benchmark::kMillisecond)->Iterations(2);
