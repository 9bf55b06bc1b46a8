#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "adoquery.h"
#include "dialectwords.h"
#include "kclasscolortheme.h"
#include "repositoryschema.h"
#include "seeddata.h"

// A fixed theme written onto a repository of 1,000,000 occurrences spread
// over the default object types: 178 type rows and 162 occurrence updates.

namespace {

bool FillRepository(QSqlDatabase db, int occurrences)
{
  if (!CreateRepositorySchema(db, DialectSqlite) || !db.transaction())
    return false;
  QSqlQuery q(db);
  q.prepare(QStringLiteral("INSERT INTO dbObjectType (ObjectType, Description, Color, Draw3D, DrawShadow) "
                           "VALUES (?, 'Tipo', 0, 0, 0)"));
  std::vector<int> types;
  for (const kSeedObjectType &t : SeedObjectTypeRows()) {
    types.push_back(t.ObjectType);
    q.addBindValue(int(t.ObjectType));
    if (!q.exec())
      return false;
  }
  q.prepare(QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, ObjectOccType, "
                           "PositionX, PositionY, SizeX, SizeY, Color, BorderColor, BorderStyle, FlagOpen) "
                           "VALUES (?, 'obj', 'model', ?, 0, 0, 10, 10, 0, 0, 4, 0)"));
  for (int i = 0; i < occurrences; ++i) {
    q.addBindValue(QString::number(i));
    q.addBindValue(types[std::size_t(i) % types.size()]);
    if (!q.exec())
      return false;
  }
  return db.commit();
}

void BM_ApplyThemeOnMillionOccurrencesSqlite(benchmark::State &state)
{
  QTemporaryDir dir;
  kAdoConnection connection(QStringLiteral("bench-colortheme"));
  kAdoConnectionParams p;
  p.Driver = QStringLiteral("QSQLITE");
  p.DatabaseName = dir.filePath(QStringLiteral("themes.sqlite"));
  if (!connection.Open(p) || !FillRepository(connection.Database(), int(state.range(0)))) {
    state.SkipWithError("repository not filled");
    return;
  }
  kAdoQuery query(&connection);
  kClassColorTheme theme;
  theme.SetQuery(&query);
  bool legacy = false;
  for (auto _ : state) {
    // Alternate so that every round really changes every row.
    const bool ok = legacy ? theme.ApplyThemeLegacy(nullptr, true, true)
                           : theme.ApplyThemeNeo(nullptr, true, true);
    legacy = !legacy;
    if (!ok) {
      state.SkipWithError("theme failed");
      break;
    }
  }
  state.counters["statements"] = theme.StatementsRun();
}

}  // namespace

BENCHMARK(BM_ApplyThemeOnMillionOccurrencesSqlite)
    ->Arg(1000000)
    ->Unit(benchmark::kSecond)
    ->Iterations(2)
    ->UseRealTime();
