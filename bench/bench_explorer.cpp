// The process explorer's builder on one group holding 50,000 models in ten
// levels (5,000 per level, each under a model of the level above), on a
// SQLite file and on the test MariaDB server. Goal: under 2 s per load.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "benchrepository.h"
#include "explorerbuilder.h"
#include "zodov_functions_controls.h"

namespace {

using benchrepo::Target;

void EnsureExplorerApp()
{
  if (QCoreApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Static, since the application refers to argc and argv for as long as it exists.
  static int argc = 1;
  static char name[] = "zorv_bench";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

constexpr int kModels = 50000;
constexpr int kLevels = 10;

// Fills the group in one transaction. Returns false when the transaction cannot start, a model is
// refused or the commit fails; the caller then skips the benchmark.
bool FillGroup(benchrepo::Repo &repo)
{
  QSqlDatabase db = repo.connection.Database();
  QSqlQuery q(db);
  if (!db.transaction())
    return false;
  q.exec(QStringLiteral("INSERT INTO dbDatabase (DatabaseID, Name, Option01, Option02, Option03, Option04, Option05) "
                        "VALUES ('P1', 'Projeto grande', 0, 0, 0, 0, 0)"));
  q.exec(QStringLiteral("INSERT INTO dbGroup (GroupID, DatabaseID, Name, GroupLevel) VALUES ('G1', 'P1', 'Grupo', 1)"));
  q.prepare(QStringLiteral("INSERT INTO dbModel (ModelID, GroupID, Name, ModelLevel, ModelIDParent, ModelType, "
                           "FlagOpen, Width, Height) VALUES (?, 'G1', ?, ?, ?, 20, 0, 0, 0)"));
  // The fixed seed gives the same tree in each run and on both databases. Parent and name draw
  // from one sequence, so an added or removed draw changes what follows it.
  QRandomGenerator random(7);
  const int perLevel = kModels / kLevels;
  for (int i = 0; i < kModels; ++i) {
    const int level = i / perLevel + 1;
    const QString id = QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0'));
    // A null of string type, bound as NULL for the models of level 1, which have no parent.
    QVariant parent(QMetaType::fromType<QString>());
    // Picks a model of the level above: at level 3 the number is 5000 plus 0 to 4999, which are
    // the models of level 2. Rows are inserted level by level, so the parent already exists.
    if (level > 1)
      parent = QStringLiteral("M%1").arg((level - 2) * perLevel + int(random.bounded(perLevel)), 6, 10, QLatin1Char('0'));
    q.addBindValue(id);
    q.addBindValue(QStringLiteral("Modelo %1").arg(random.bounded(1000000)));
    q.addBindValue(level);
    q.addBindValue(parent);
    if (!q.exec())
      return false;
  }
  return db.commit();
}

void RunBuild(benchmark::State &state, Target target)
{
  static std::string message;
  EnsureExplorerApp();
  QTemporaryDir dir;
  benchrepo::Repo repo(QStringLiteral("explorer"));
  QString error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("explorer.sqlite")),
                                      QStringLiteral("explorer"));
  if (error.isEmpty() && !FillGroup(repo))
    error = QStringLiteral("could not fill the group");
  if (!error.isEmpty()) {
    message = error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  // A real tree view when the program's widgets can exist here.
  const bool widgets = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
  int placed = 0;
  for (auto _ : state) {
    // Making the tree and preparing the builder stay outside the clock; LoadProjectNode is the
    // step to be timed.
    state.PauseTiming();
    std::unique_ptr<QTreeWidget> tree(widgets ? new QTreeWidget : nullptr);
    auto project = std::make_unique<QTreeWidgetItem>();
    QTreeWidgetItem *node = project.get();
    // With a tree, the tree takes over the project item and node points to the item inside it.
    // Without one, project remains the owner. Either way node is valid until the resets below.
    if (tree) {
      tree->addTopLevelItem(project.release());
      node = tree->topLevelItem(0);
    }
    node->setData(0, Qt::UserRole, QStringLiteral("P1"));
    kExplorerBuilder builder;
    builder.Prepare(&repo.query, tree.get(), QStringLiteral("bench"), node);
    state.ResumeTiming();
    builder.LoadProjectNode();
    state.PauseTiming();
    placed = builder.PlacedCount;
    // Frees the items while the clock is stopped, as deleting 50,000 of them takes time of its
    // own. Just one of the two resets has an item to delete.
    tree.reset();
    project.reset();
    state.ResumeTiming();
  }
  state.counters["models_placed"] = placed;
  // A load that leaves models out would look fast, so a count other than 50,000 is reported as an
  // error instead of a time.
  if (placed != kModels)
    state.SkipWithError("not every model was placed");
}

void BM_ExplorerBuildGroup50kSqlite(benchmark::State &s) { RunBuild(s, Target::Sqlite); }
void BM_ExplorerBuildGroup50kMariaDb(benchmark::State &s) { RunBuild(s, Target::MariaDb); }

}  // namespace

BENCHMARK(BM_ExplorerBuildGroup50kSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExplorerBuildGroup50kMariaDb)->Unit(benchmark::kMillisecond)->Iterations(3);
