/*
 * Times two things against one SQLite repository, built on first use and shared by both
 * benchmarks: filling a methodology object from the tables, and putting connector questions to an
 * object already filled. Repository() builds the schema and seed rows, and each benchmark checks
 * its ok flag before using the query. LoadAll then runs in both, inside the timed loop for the
 * first and ahead of it for the second.
 */
#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QTemporaryDir>

#include "benchkept.h"
#include "../tests/seed/methodologyseedfill.h"
#include "adoquery.h"
#include "dialectwords.h"
#include "kclassmethodology.h"
#include "repositoryschema.h"

// The default methodology in a local repository file, loaded by the seven
// loaders; then the connector questions the model window asks on mouse moves.

namespace {

struct SeededRepository {
  SeededRepository()
  {
    kAdoConnectionParams p;
    p.Driver = QStringLiteral("QSQLITE");
    p.DatabaseName = dir.filePath(QStringLiteral("methodology.sqlite"));
    if (!connection.Open(p))
      return;
    QSqlDatabase db = connection.Database();
    ok = CreateRepositorySchema(db, DialectSqlite) && seedfill::FillDefaultMethodology(db);
    query.SetConnection(&connection);
  }
  // Members are destroyed in reverse order, so the query goes first, then the connection, and the
  // directory holding the database file last.
  QTemporaryDir dir;
  kAdoConnection connection{QStringLiteral("bench-methodology")};
  kAdoQuery query;
  bool ok = false;
};

SeededRepository &Repository()
{
  static SeededRepository *repo = nullptr;
  if (!repo) {
    repo = new SeededRepository;
    // The pointer is also cleared, so a later call would build a new repository instead of
    // returning a deleted one.
    benchkept::UntilEnd([] { delete repo; repo = nullptr; });
  }
  return *repo;
}

void LoadAll(kClassMethodology &m, kAdoQuery &q)
{
  m.LoadDimensionTypes(q);
  m.LoadModelTypes(q);
  m.LoadObjectTypes(q);
  m.LoadObjectTypeAlternatives(q);
  m.LoadConnectorTypes(q);
  m.LoadModelObjectRules(q);
  m.LoadModelConnectorRules(q);
}

}  // namespace

static void BM_LoadDefaultMethodologySqlite(benchmark::State &state)
{
  SeededRepository &repo = Repository();
  if (!repo.ok) {
    state.SkipWithError("default methodology not seeded");
    return;
  }
  for (auto _ : state) {
    // A fresh object each time, so no pass loads on top of an earlier one.
    kClassMethodology m;
    LoadAll(m, repo.query);
    benchmark::DoNotOptimize(m.ModelConnectorRuleCount());
  }
}
BENCHMARK(BM_LoadDefaultMethodologySqlite)->Unit(benchmark::kMillisecond);

// One million rule lookups over every triple of the default rules, in turn.
static void BM_MillionConnectorRuleLookups(benchmark::State &state)
{
  SeededRepository &repo = Repository();
  if (!repo.ok) {
    state.SkipWithError("default methodology not seeded");
    return;
  }
  kClassMethodology m;
  LoadAll(m, repo.query);
  std::vector<kSeedModelConnector> triples(SeedModelConnectorRows().begin(),
                                           SeedModelConnectorRows().end());
  constexpr int kLookups = 1000000;
  for (auto _ : state) {
    int found = 0;
    for (int i = 0; i < kLookups; ++i) {
      const kSeedModelConnector &t = triples[std::size_t(i) % triples.size()];
      // Every other question is a miss (origin and destiny swapped).
      if (i & 1)
        found += m.GetDefaultConnectorType(t.ModelType, t.ObjectTypeDestiny, t.ObjectTypeOrigin) != 0;
      else
        found += m.IsConnectorAllowed(t.ModelType, t.ObjectTypeOrigin, t.ObjectTypeDestiny,
                                      t.ConnectorType);
    }
    benchmark::DoNotOptimize(found);
  }
  // The rate is lookups per second, and kInvert turns it into seconds per lookup: 10 iterations in
  // 0.5 s are 10,000,000 lookups, giving 0.00000005 s, or 50 ns.
  state.counters["ns_per_lookup"] = benchmark::Counter(
      double(kLookups) * double(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MillionConnectorRuleLookups)->Unit(benchmark::kMillisecond);
