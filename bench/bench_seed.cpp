#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "benchrepository.h"
#include "dialectwords.h"
#include "kclassadonative.h"
#include "kclasszorvdatabase.h"
#include "repositoryschema.h"
#include "seedtextwriters.h"
#include "seedtypewriters.h"

// Each methodology writer on a new empty repository: a SQLite file, and a
// MariaDB schema when the test server's variables are set. Preparation
// (schema, and the type rows the text stages update) is not timed.

namespace {

using Writer = bool (*)(kClassZorvDatabase &);

using benchrepo::Target;

void Fail(benchmark::State &state, const QString &why)
{
  static std::string message;  // outlives the run that reports it
  message = why.toStdString();
  state.SkipWithError(message.c_str());
}

// Runs the writer once per iteration on a fresh repository prepared by the
// writers given first.
void RunWriter(benchmark::State &state, Target target, Writer writer, std::initializer_list<Writer> before)
{
  QTemporaryDir dir;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      benchrepo::Repo repo(QStringLiteral("seed"));
      const QString error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("seed%1.sqlite").arg(++n)), QStringLiteral("seed"));
      if (!error.isEmpty()) {
        Fail(state, error);
        break;
      }
      for (Writer w : before)
        w(repo.db);
      state.ResumeTiming();
      const bool ok = writer(repo.db);
      state.PauseTiming();
      if (!ok || repo.db.SeedInsertFailed + repo.db.SeedUpdateFailed > 0) {
        Fail(state, QStringLiteral("writer failed: ") + repo.db.LastError);
        break;
      }
      repo.query.Close();
      repo.connection.Close();
    }
    state.ResumeTiming();
  }
}

bool PortugueseObjectTexts(kClassZorvDatabase &db)
{
  db.SeedLanguage = 0;
  return SeedObjectTypeTexts(db);
}

}  // namespace

#define ZORV_SEED_BENCH(name, writer, ...)                                                                   \
  static void BM_Seed##name##Sqlite(benchmark::State &s) { RunWriter(s, Target::Sqlite, writer, {__VA_ARGS__}); } \
  BENCHMARK(BM_Seed##name##Sqlite)->Unit(benchmark::kMillisecond)->Iterations(5);                            \
  static void BM_Seed##name##MariaDb(benchmark::State &s) { RunWriter(s, Target::MariaDb, writer, {__VA_ARGS__}); } \
  BENCHMARK(BM_Seed##name##MariaDb)->Unit(benchmark::kMillisecond)->Iterations(3);

ZORV_SEED_BENCH(DimensionTypes, SeedDimensionTypes)
ZORV_SEED_BENCH(ModelTypes, SeedModelTypes)
ZORV_SEED_BENCH(ConnectorTypes, SeedConnectorTypes)
ZORV_SEED_BENCH(ObjectTypes, SeedObjectTypes)
ZORV_SEED_BENCH(ObjectTypeAlternatives, SeedObjectTypeAlternatives)
ZORV_SEED_BENCH(ObjectTypesAgain, SeedObjectTypes, SeedObjectTypes)
ZORV_SEED_BENCH(DimensionTypeTexts, SeedDimensionTypeTexts, SeedDimensionTypes)
ZORV_SEED_BENCH(ModelTypeTexts, SeedModelTypeTexts, SeedModelTypes)
ZORV_SEED_BENCH(ConnectorTypeTexts, SeedConnectorTypeTexts, SeedConnectorTypes)
ZORV_SEED_BENCH(ObjectTypeTexts, PortugueseObjectTexts, SeedObjectTypes)
