#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include "adoquery.h"
#include "benchkept.h"
#include "benchrepository.h"
#include "kclasscolortheme.h"
#include "seeddata.h"
#include "zodov_functions_geometry.h"

// A fixed theme written onto a repository of occurrences spread over the
// default object types (1,000,000 on SQLite, 100,000 on MariaDB when the test
// server's variables are set), beside the physical limit: the occurrence
// colours alone written by one set-based UPDATE with a CASE per column, in
// one pass over the table. The
// former design, one statement per type and one per type's occurrences, runs
// beside them for comparison.

namespace {

using benchrepo::Target;

bool FillRepository(QSqlDatabase db, int occurrences)
{
  if (!db.transaction())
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

struct Filled {
  benchrepo::Repo repo{QStringLiteral("colortheme")};
  QTemporaryDir dir;
  QString error;
};

// One filled repository per target, shared by the three benchmarks.
Filled *Ready(benchmark::State &state, Target target)
{
  static std::unique_ptr<Filled> filled[2];
  static std::string message;  // outlives the run that reports it
  std::unique_ptr<Filled> &f = filled[target == Target::Sqlite ? 0 : 1];
  if (!f) {
    f = std::make_unique<Filled>();
    benchkept::UntilEnd([&f] { f.reset(); });
    f->error = benchrepo::OpenRepo(f->repo, target, f->dir.filePath(QStringLiteral("themes.sqlite")),
                                   QStringLiteral("colortheme"));
    if (f->error.isEmpty() && !FillRepository(f->repo.connection.Database(), int(state.range(0))))
      f->error = QStringLiteral("repository not filled");
  }
  if (f->error.isEmpty())
    return f.get();
  message = f->error.toStdString();
  state.SkipWithError(message.c_str());
  return nullptr;
}

// Every benchmark starts from Neo and writes Legacy and Neo in turn, so that
// every round really changes every row (MariaDB skips unchanged ones).
bool ApplyRound(kClassColorTheme &theme, int round)
{
  return round % 2 ? theme.ApplyThemeNeo(nullptr, true, true) : theme.ApplyThemeLegacy(nullptr, true, true);
}

void BM_ApplyTheme(benchmark::State &state, Target target)
{
  Filled *f = Ready(state, target);
  if (!f)
    return;
  kClassColorTheme theme;
  theme.SetQuery(&f->repo.query);
  if (!theme.ApplyThemeNeo(nullptr, true, true)) {
    state.SkipWithError("theme failed");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    if (!ApplyRound(theme, round++)) {
      state.SkipWithError("theme failed");
      break;
    }
  }
  state.counters["statements"] = theme.StatementsRun();
}

// The theme's entries as the former design wrote them.
QStringList RowByRowStatements(const kClassColorTheme &theme)
{
  QStringList out;
  for (const kColorThemeEntry &e : theme.Entries()) {
    int r = 0, g = 0, b = 0;
    ColorSplitRgb(e.FillColor, r, g, b);
    const bool head = ObjectTypeIsPoolOrLane(e.ObjectType) && e.LaneHeadColor != clNone;
    const QString headSet = head ? QStringLiteral("ColorLaneHead=%1, ").arg(e.LaneHeadColor) : QString();
    out << QStringLiteral("UPDATE dbObjectType SET ColorR = %1, ColorG = %2, ColorB = %3, Color=%4, %5"
                          "BorderColor=%6, Draw3D = %7, DrawShadow = %8 WHERE ObjectType = %9")
               .arg(r).arg(g).arg(b).arg(e.FillColor).arg(headSet).arg(e.BorderColor)
               .arg(e.Draw3D ? 1 : 0).arg(e.DrawShadow ? 1 : 0).arg(int(e.ObjectType));
    const bool titleOrShape = (e.ObjectType >= 81 && e.ObjectType <= 89) ||
                              (e.ObjectType >= 93 && e.ObjectType <= 99) || e.ObjectType == 109;
    if (!titleOrShape)
      out << QStringLiteral("UPDATE dbObjectOcc SET Color=%1, %2BorderColor=%3, BorderStyle=%4 "
                            "WHERE ObjectOccType = %5")
                 .arg(e.FillColor).arg(headSet).arg(e.BorderColor)
                 .arg(e.DrawShadow ? (e.Draw3D ? 1 : 2) : (e.Draw3D ? 3 : 4)).arg(int(e.ObjectType));
  }
  return out;
}

// The filled repository and the themes' own entries, which give the values
// as the theme would write them; the repository is left in Neo.
Filled *ReadyWithEntries(benchmark::State &state, Target target, kClassColorTheme &legacy, kClassColorTheme &neo)
{
  Filled *f = Ready(state, target);
  if (!f)
    return nullptr;
  legacy.SetQuery(&f->repo.query);
  neo.SetQuery(&f->repo.query);
  if (legacy.ApplyThemeLegacy(nullptr, true, true) && neo.ApplyThemeNeo(nullptr, true, true))
    return f;
  state.SkipWithError("theme failed");
  return nullptr;
}

void BM_ApplyThemeRowByRow(benchmark::State &state, Target target)
{
  kClassColorTheme legacy, neo;
  Filled *f = ReadyWithEntries(state, target, legacy, neo);
  if (!f)
    return;
  const QStringList statements[2] = {RowByRowStatements(legacy), RowByRowStatements(neo)};
  QSqlDatabase db = f->repo.connection.Database();
  int round = 0;
  for (auto _ : state) {
    QSqlQuery q(db);
    bool ok = db.transaction();
    for (const QString &sql : statements[round % 2])
      ok = ok && q.exec(sql);
    ++round;
    if (!ok || !db.commit()) {
      db.rollback();
      state.SkipWithError("update failed");
      break;
    }
  }
  state.counters["statements"] = double(statements[0].size());
}

// The limit: the same values by one pass over the table (on SQLite the
// type index is set aside, so no row is reached through it).
void BM_ThemeSetBasedLimit(benchmark::State &state, Target target)
{
  kClassColorTheme legacy, neo;
  Filled *f = ReadyWithEntries(state, target, legacy, neo);
  if (!f)
    return;
  const QString table = target == Target::Sqlite ? QStringLiteral("dbObjectOcc NOT INDEXED")
                                                 : QStringLiteral("dbObjectOcc");
  const auto statement = [&table](const kClassColorTheme &theme) -> QString {
    QString color, border, style, types;
    for (const kColorThemeEntry &e : theme.Entries()) {
      const QString when = QStringLiteral(" WHEN %1 THEN ").arg(int(e.ObjectType));
      color += when + QString::number(e.FillColor);
      border += when + QString::number(e.BorderColor);
      style += when + QString::number(e.Draw3D ? 3 : 4);
      types += (types.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(int(e.ObjectType));
    }
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Color = CASE ObjectOccType") + color +
           QStringLiteral(" END, BorderColor = CASE ObjectOccType") + border +
           QStringLiteral(" END, BorderStyle = CASE ObjectOccType") + style +
           QStringLiteral(" END WHERE ObjectOccType IN (") + types + QStringLiteral(")");
  };
  const QString statements[2] = {statement(legacy), statement(neo)};
  QSqlDatabase db = f->repo.connection.Database();
  int round = 0;
  for (auto _ : state) {
    QSqlQuery q(db);
    if (!db.transaction() || !q.exec(statements[round++ % 2]) || !db.commit()) {
      db.rollback();
      state.SkipWithError("update failed");
      break;
    }
  }
}

}  // namespace

// Alternating pairs: theme, limit, theme, limit, then the former design.
#define THEME_BENCH(fn, target, rows)                                  \
  BENCHMARK_CAPTURE(fn, target, Target::target)->Arg(rows)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()
THEME_BENCH(BM_ApplyTheme, Sqlite, 1000000);
THEME_BENCH(BM_ThemeSetBasedLimit, Sqlite, 1000000);
THEME_BENCH(BM_ApplyThemeRowByRow, Sqlite, 1000000);
THEME_BENCH(BM_ApplyTheme, MariaDb, 100000);
THEME_BENCH(BM_ThemeSetBasedLimit, MariaDb, 100000);
THEME_BENCH(BM_ApplyThemeRowByRow, MariaDb, 100000);
