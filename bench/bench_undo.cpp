/*
 * Builds models in temporary SQLite repositories through a test model window, then times undo
 * captures, restores and refused steps on them, along with layout, spreading, analysis and
 * simulation from the smart model engine. Each benchmark holds its model in a function-local
 * static, so repeated calls by the library reuse it and the set-up runs once. A failed set-up is
 * recorded in the model's error text, which has to be tested before the window is touched, because
 * the window may not exist.
 */
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>

#include "../tests/editing/testmodelwindow.h"
#include "benchkept.h"
#include "benchrepository.h"
#include "kclasssmartmodel.h"
#include "kclassundo.h"
#include "kclassundostack.h"
#include "messageseam.h"
#include "kdbmidas_rowsupport.h"

// Undo snapshots: the capture of a large model (6000 objects, 5000
// connectors) and the undo restore of a 1000/1000 model after one object
// moved, on a SQLite repository (rows written as the model window writes
// them; the set-up is not timed).

namespace {

// Members are destroyed in reverse order: the window goes before the repository whose connection
// it was given, and the repository before the directory that holds its file.
struct UndoModel {
  QTemporaryDir dir;
  benchrepo::Repo repo{QStringLiteral("undo")};
  std::unique_ptr<TestModelWindow> window;
  QString error;
};

// Does not return null: a failure comes back as a model with its error set, possibly without a
// window. The number of objects must be above zero when connectors are asked for, as it is the
// divisor that picks their ends.
std::unique_ptr<UndoModel> BuildModel(int objects, int connectors, const QString &file, std::uint8_t type = 10)
{
  auto m = std::make_unique<UndoModel>();
  m->error = benchrepo::OpenRepo(m->repo, benchrepo::Target::Sqlite, m->dir.filePath(file), QStringLiteral("undo"));
  if (!m->error.isEmpty())
    return m;
  kAdoQuery &q = m->repo.query;
  // One transaction spans all the rows below; the error returns leave without reaching Commit.
  kdbrows::Transaction tx(q);
  const QString project = QStringLiteral("P{B}"), group = QStringLiteral("G{B}"), model = QStringLiteral("M{B}");
  if (!DbCreateDatabaseRow(q, project, QStringLiteral("B"), QString(), QStringLiteral("u"), QStringLiteral("m")) ||
      !DbCreateGroupRow(q, group, QStringLiteral("B"), project, QString(), QStringLiteral("u"), QStringLiteral("m")) ||
      !DbCreateModelRow(q, model, group, QStringLiteral("0"), QStringLiteral("B"), 20, 1, QString(),
                        QStringLiteral("u"), QStringLiteral("m"))) {
    m->error = QStringLiteral("model rows");
    return m;
  }
  m->window = std::make_unique<TestModelWindow>(m->repo.connection, model, group);
  std::vector<comTObj *> objs;
  objs.reserve(std::size_t(objects));
  for (int i = 0; i < objects; ++i) {
    // Places the objects on a grid 80 columns wide: number 85 falls in column 5 of row 1, at 40 +
    // 5 * 160 = 840 and 40 + 112 = 152.
    comTObj *o = m->window->AddObject(type, 40 + (i % 80) * 160, 40 + (i / 80) * 112, QStringLiteral("Objeto %1").arg(i));
    if (!o) {
      m->error = QStringLiteral("object rows");
      return m;
    }
    objs.push_back(o);
  }
  for (int i = 0; i < connectors; ++i) {
    // Each connector joins an object to the next, wrapping at the end. With 6000 objects and 5000
    // connectors the chain runs from object 0 to object 5000 and the last 999 stay unconnected;
    // with 1000 of each, the last connector joins 999 back to 0 and closes a ring.
    comTObj &a = *objs[std::size_t(i % objects)];
    comTObj &b = *objs[std::size_t((i + 1) % objects)];
    if (!m->window->AddConnector(a, b, 51, QString())) {
      m->error = QStringLiteral("connector rows");
      return m;
    }
  }
  // Every object carries a cost and a time.
  if (SqlUpdateAllRows(q, QStringLiteral("dbObject"),
                       {{QStringLiteral("CostTotal"), QStringLiteral("12.5")},
                        {QStringLiteral("TimeThroughput"), QStringLiteral("3")}}) < 0 ||
      !tx.Commit())
    m->error = QStringLiteral("commit");
  return m;
}

void BM_UndoCapture6000x5000(benchmark::State &state)
{
  static std::unique_ptr<UndoModel> model = BuildModel(6000, 5000, QStringLiteral("capture.sqlite"));
  // The comma expression makes this registration part of a static initialiser, so the function
  // that frees the model is handed over once, however often the library calls the benchmark. The
  // lambda needs no capture because the model is static.
  static const bool kept = (benchkept::UntilEnd([] { model.reset(); }), true);
  (void)kept;
  if (!model->error.isEmpty()) {
    state.SkipWithError("set-up failed");
    return;
  }
  // The same snapshot is captured into on every pass, so passes after the first start from one
  // that is already filled.
  kClassUndo snapshot;
  for (auto _ : state) {
    snapshot.Capture(*model->window, QStringLiteral("Move objects"));
    benchmark::DoNotOptimize(snapshot.Objects.data());
  }
  state.counters["objects"] = double(snapshot.Objects.size());
  state.counters["connectors"] = double(snapshot.Connectors.size());
}

void BM_UndoRestore1000x1000Sqlite(benchmark::State &state)
{
  static std::unique_ptr<UndoModel> model = BuildModel(1000, 1000, QStringLiteral("restore.sqlite"));
  static const bool kept = (benchkept::UntilEnd([] { model.reset(); }), true);
  (void)kept;
  if (!model->error.isEmpty()) {
    state.SkipWithError("set-up failed");
    return;
  }
  kClassUndo snapshot;
  snapshot.Capture(*model->window, QStringLiteral("Move objects"));
  // Fetched once and written through after each restore, so the loop depends on Restore keeping
  // this object alive instead of replacing it.
  comTObj *moved = model->window->Objects()[500];
  for (auto _ : state) {
    state.PauseTiming();
    // The move is made again on every pass with the clock stopped; otherwise a later restore would
    // meet a model that already matches the snapshot.
    moved->Left += 16;
    state.ResumeTiming();
    if (snapshot.Restore(*model->window) != kClassUndo::RestoreResult::Restored) {
      state.SkipWithError("restore failed");
      break;
    }
  }
}

// A command refused after its undo step opened, on the 6000/5000 model:
// the captures before and after, their comparison, and the stack put back as
// the step found it (the last slot it wrote over returned). Beside it the
// two captures alone, which no step can do without.
UndoModel &StepModel()
{
  // Shared by the refused step and its limit, so both measure the same model and only the first of
  // them to run pays for building it.
  static std::unique_ptr<UndoModel> model = BuildModel(6000, 5000, QStringLiteral("step.sqlite"));
  static const bool kept = (benchkept::UntilEnd([] { model.reset(); }), true);
  (void)kept;
  return *model;
}

void BM_UndoStepChangingNothing6000x5000(benchmark::State &state)
{
  UndoModel &model = StepModel();
  if (!model.error.isEmpty()) {
    state.SkipWithError("set-up failed");
    return;
  }
  kClassUndoStack stack;
  {
    // A step that does change the model, closed by the inner braces before timing starts, so that
    // the stack already has contents for the refused steps to preserve.
    kUndoEditScope moved(stack, *model.window, QStringLiteral("Move objects"));
    model.window->Objects()[500]->Left += 16;
  }
  for (auto _ : state) {
    // Opened and closed with no edit between, so the timed work lies wholly in the scope's
    // constructor and destructor.
    kUndoEditScope refused(stack, *model.window, QStringLiteral("Refused"));
  }
  // The real step leaves two entries with the current one at index 1. Checking once after the loop
  // is enough to catch entries piled up by any number of refused steps.
  if (stack.GetCount() != 2 || stack.GetCurrent() != 1)
    state.SkipWithError("the stack was not left as found");
}

void BM_UndoStepLimitTwoCaptures6000x5000(benchmark::State &state)
{
  UndoModel &model = StepModel();
  if (!model.error.isEmpty()) {
    state.SkipWithError("set-up failed");
    return;
  }
  // Two snapshots, so that the first capture is still held while the second is taken.
  kClassUndo before, after;
  for (auto _ : state) {
    before.Capture(*model.window, QStringLiteral("Refused"));
    after.Capture(*model.window, QStringLiteral("Last model"));
    benchmark::DoNotOptimize(after.Objects.data());
  }
}

// A vertical flow layout along a chain of 6000 steps (5000 connectors).
void BM_SmartFlowLayout6000x5000(benchmark::State &state)
{
  static std::unique_ptr<UndoModel> model = BuildModel(6000, 5000, QStringLiteral("flow.sqlite"), 11);
  static const bool kept = (benchkept::UntilEnd([] { model.reset(); }), true);
  (void)kept;
  if (!model->error.isEmpty()) {
    state.SkipWithError("set-up failed");
    return;
  }
  kClassSmartModel engine;
  // The first object is the head of the chain, so following the connectors forward from it can
  // reach the 5000 objects after it.
  comTObj *start = model->window->Objects().front();
  for (auto _ : state) {
    // Emptied on each pass so that objects visited by the previous layout are not carried over,
    // which also makes the counter below describe the last pass alone.
    engine.Visited.clear();
    engine.LayoutFlowFromObject(*model->window, *start, 3, true);
  }
  state.counters["placed"] = double(engine.Visited.size());
}

// The cost analysis of a 6000/5000 model (the first 1000 values, as the
// limit says) and the cost and time simulation of its chain.
void BM_SmartAnalysis6000x5000(benchmark::State &state)
{
  static std::unique_ptr<UndoModel> model = BuildModel(6000, 5000, QStringLiteral("analysis.sqlite"), 11);
  static const bool kept = (benchkept::UntilEnd([] { model.reset(); }), true);
  (void)kept;
  if (!model->error.isEmpty()) {
    state.SkipWithError("set-up failed");
    return;
  }
  // Answers every message with 1 so that the run does not wait for a user. The empty answerer set
  // after the loop keeps this from reaching later benchmarks.
  SetMsgAnswerer([](const MsgRequest &) { return 1; });
  kClassSmartModel engine;
  for (auto _ : state)
    engine.AnalyseObjectValues(model->repo.query, model->window.get(), QStringLiteral("CostTotal"),
                               QStringLiteral("COST"), 0, false);
  SetMsgAnswerer({});
}

void BM_SmartSimulation6000x5000(benchmark::State &state)
{
  static std::unique_ptr<UndoModel> model = BuildModel(6000, 5000, QStringLiteral("simulation.sqlite"), 11);
  static const bool kept = (benchkept::UntilEnd([] { model.reset(); }), true);
  (void)kept;
  if (!model->error.isEmpty()) {
    state.SkipWithError("set-up failed");
    return;
  }
  SetMsgAnswerer([](const MsgRequest &) { return 1; });
  kClassSmartModel engine;
  for (auto _ : state)
    engine.SimulateProcessPaths(model->repo.query, model->window.get(), false, true, true, true);
  SetMsgAnswerer({});
  state.counters["path"] = double(engine.Path.size());
}

// Spreading 6000 objects piled on ten places (their chain's connectors
// give most of them two).
void BM_SmartSpread6000x5000(benchmark::State &state)
{
  static std::unique_ptr<UndoModel> model = BuildModel(6000, 5000, QStringLiteral("spread.sqlite"));
  static const bool kept = (benchkept::UntilEnd([] { model.reset(); }), true);
  (void)kept;
  if (!model->error.isEmpty()) {
    state.SkipWithError("set-up failed");
    return;
  }
  kClassSmartModel engine;
  // A copy of the pointer list, taken once outside the timing; the objects themselves still belong
  // to the window.
  const std::vector<comTObj *> objects = model->window->Objects();
  for (auto _ : state) {
    state.PauseTiming();
    // The timed call moves the objects, so they are piled up again before each pass. Objects 0,
    // 10, 20 and so on share 400, those ending in 9 share 580, which puts 600 on each place.
    for (std::size_t i = 0; i < objects.size(); ++i) {
      objects[i]->Left = 400 + int(i % 10) * 20;
      objects[i]->Top = 400;
    }
    state.ResumeTiming();
    engine.SpreadOverlappingObjects(*model->window, 2);
  }
}

}  // namespace

// The count is fixed because each pass also does untimed work, which the library would not weigh
// when choosing a count by itself.
BENCHMARK(BM_SmartSpread6000x5000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SmartFlowLayout6000x5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmartAnalysis6000x5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmartSimulation6000x5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoCapture6000x5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoStepChangingNothing6000x5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoStepLimitTwoCaptures6000x5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRestore1000x1000Sqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
