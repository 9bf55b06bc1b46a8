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

// A SQLite repository in the folder filled with the benchmark's number of occurrences.
bool OpenFilled(kAdoConnection &connection, const QTemporaryDir &dir, benchmark::State &state)
{
  kAdoConnectionParams p;
  p.Driver = QStringLiteral("QSQLITE");
  p.DatabaseName = dir.filePath(QStringLiteral("themes.sqlite"));
  if (connection.Open(p) && FillRepository(connection.Database(), int(state.range(0))))
    return true;
  state.SkipWithError("repository not filled");
  return false;
}

void BM_ApplyThemeOnMillionOccurrencesSqlite(benchmark::State &state)
{
  QTemporaryDir dir;
  kAdoConnection connection(QStringLiteral("bench-colortheme"));
  if (!OpenFilled(connection, dir, state))
    return;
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

// The physical limit beside it: the same occurrence colours written by one
// set-based UPDATE with a CASE per column over the same rows.
void BM_SetBasedThemeLimitOnMillionOccurrencesSqlite(benchmark::State &state)
{
  QTemporaryDir dir;
  kAdoConnection connection(QStringLiteral("bench-colortheme-limit"));
  if (!OpenFilled(connection, dir, state))
    return;
  // The theme's own entries give the values, as the theme would write them.
  kAdoQuery query(&connection);
  kClassColorTheme legacyTheme, neoTheme;
  legacyTheme.SetQuery(&query);
  neoTheme.SetQuery(&query);
  if (!legacyTheme.ApplyThemeLegacy(nullptr, true, true) || !neoTheme.ApplyThemeNeo(nullptr, true, true)) {
    state.SkipWithError("theme failed");
    return;
  }
  const auto statement = [](const kClassColorTheme &theme) -> QString {
    QString color, border, style, types;
    for (const kColorThemeEntry &e : theme.Entries()) {
      const QString when = QStringLiteral(" WHEN %1 THEN ").arg(int(e.ObjectType));
      color += when + QString::number(e.FillColor);
      border += when + QString::number(e.BorderColor);
      style += when + QString::number(e.Draw3D ? 3 : 4);
      types += (types.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(int(e.ObjectType));
    }
    return QStringLiteral("UPDATE dbObjectOcc SET Color = CASE ObjectOccType") + color +
           QStringLiteral(" END, BorderColor = CASE ObjectOccType") + border +
           QStringLiteral(" END, BorderStyle = CASE ObjectOccType") + style +
           QStringLiteral(" END WHERE ObjectOccType IN (") + types + QStringLiteral(")");
  };
  const QString statements[2] = {statement(legacyTheme), statement(neoTheme)};
  QSqlDatabase db = connection.Database();
  int round = 0;
  for (auto _ : state) {
    QSqlQuery q(db);
    if (!db.transaction() || !q.exec(statements[round++ % 2]) || !db.commit()) {
      state.SkipWithError("update failed");
      break;
    }
  }
}

}  // namespace

BENCHMARK(BM_ApplyThemeOnMillionOccurrencesSqlite)
    ->Arg(1000000)
    ->Unit(benchmark::kSecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK(BM_SetBasedThemeLimitOnMillionOccurrencesSqlite)
    ->Arg(1000000)
    ->Unit(benchmark::kSecond)
    ->Iterations(2)
    ->UseRealTime();
