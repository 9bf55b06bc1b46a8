#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>
#include <map>
#include <memory>

#include "benchrepository.h"
#include "formmodel.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kmodelhost.h"
#include "kmodelopener.h"
#include "modeltransaction.h"
#include "restoredefaultmethodology.h"

// A model of 6000 objects and 5000 connectors on the default methodology:
// opening it into a model window, painting a frame of it at zoom 100, 200
// and 500, and the first save after opening (the loader's restack marks
// every object whose stored z-order it changed).

namespace {

using benchrepo::Target;

void EnsureApp()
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

class BenchHost : public kModelHost {
 public:
  kClassMethodology methodology;
  const kClassMethodology &Methodology() const override { return methodology; }
  QString ChangeUserName() const override { return QStringLiteral("bench"); }
  QString ComputerName() const override { return QStringLiteral("bench-pc"); }
  QString CurrentProjectID() const override { return QStringLiteral("D-bench"); }
  QString CurrentGroupID() const override { return QStringLiteral("G-bench"); }
  bool CanModifyContents() const override { return true; }
  bool MayEditModel(const QString &) override { return true; }
  void ShowStatus(const QString &) override {}
  void PlaceModelWindow(TfrmModel &window) override { window.resize(1600, 1000); }
};

struct Fixture {
  QTemporaryDir dir;
  benchrepo::Repo repo{QStringLiteral("model")};
  BenchHost host;
  QString modelId = QStringLiteral("M-bench");
  QString error;
};

QString Id(const char *kind) { return QLatin1String(kind) + QUuid::createUuid().toString().toUpper(); }

QString Fill(Fixture &f)
{
  kAdoQuery &q = f.repo.query;
  if (!RestoreDefaultMethodology(f.repo.db, 0, nullptr))
    return QStringLiteral("restore failed");
  f.host.methodology.LoadModelTypes(q);
  f.host.methodology.LoadObjectTypes(q);
  f.host.methodology.LoadConnectorTypes(q);
  const unsigned char types[] = {11, 13, 20, 191, 30, 52};
  std::vector<QString> occs;
  const bool ok = RunModelTransaction(q, [&] {
    if (SqlInsertRow(q, QStringLiteral("dbModel"),
                     {{QStringLiteral("ModelID"), f.modelId}, {QStringLiteral("GroupID"), QStringLiteral("G-bench")},
                      {QStringLiteral("Name"), QStringLiteral("Grande")}, {QStringLiteral("ModelType"), 233},
                      {QStringLiteral("ModelLevel"), 1}, {QStringLiteral("Bench1Value"), 100},
                      {QStringLiteral("FlagOpen"), 0}}) != 1)
      return false;
    for (int i = 0; i < 6000; ++i) {
      const QString obj = Id("O"), occ = Id("S");
      const unsigned char t = types[i % 6];
      if (SqlInsertRow(q, QStringLiteral("dbObject"),
                       {{QStringLiteral("ObjectID"), obj}, {QStringLiteral("GroupID"), QStringLiteral("G-bench")},
                        {QStringLiteral("Name"), QStringLiteral("Atividade %1\r\nde teste").arg(i)},
                        {QStringLiteral("ObjectType"), int(t)}, {QStringLiteral("FlagOpen"), 0}}) != 1)
        return false;
      if (SqlInsertRow(q, QStringLiteral("dbObjectOcc"),
                       {{QStringLiteral("ObjectOccID"), occ}, {QStringLiteral("ObjectID"), obj},
                        {QStringLiteral("ModelID"), f.modelId}, {QStringLiteral("ObjectOccType"), int(t)},
                        {QStringLiteral("PositionX"), 100 + (i % 100) * 256},
                        {QStringLiteral("PositionY"), 100 + (i / 100) * 192}, {QStringLiteral("SizeX"), 192},
                        {QStringLiteral("SizeY"), 112}, {QStringLiteral("ZOrder"), 0},
                        {QStringLiteral("FlagOpen"), 0}}) != 1)
        return false;
      occs.push_back(occ);
    }
    for (int i = 0; i < 5000; ++i) {
      const QString cxn = Id("C"), occ = Id("D");
      const int a = i + i / 99, b = a + 1;
      if (SqlInsertRow(q, QStringLiteral("dbConnector"),
                       {{QStringLiteral("ConnectorID"), cxn}, {QStringLiteral("GroupID"), QStringLiteral("G-bench")},
                        {QStringLiteral("ConnectorType"), 51}, {QStringLiteral("Name"), QStringLiteral("leva a")}}) !=
          1)
        return false;
      if (SqlInsertRow(q, QStringLiteral("dbConnectorOcc"),
                       {{QStringLiteral("ConnectorOccID"), occ}, {QStringLiteral("ConnectorID"), cxn},
                        {QStringLiteral("ModelID"), f.modelId}, {QStringLiteral("ObjectOccIDOrigin"), occs[a]},
                        {QStringLiteral("ObjectOccIDDestiny"), occs[b]}, {QStringLiteral("DockOrigin"), 6},
                        {QStringLiteral("DockDestiny"), 5}, {QStringLiteral("BreakX"), 50},
                        {QStringLiteral("BreakY"), 50}, {QStringLiteral("QuantPoints"), 2},
                        {QStringLiteral("FlagOpen"), 0}}) != 1)
        return false;
    }
    return true;
  });
  return ok ? QString() : QStringLiteral("filling failed: ") + q.LastError();
}

Fixture *Shared(Target target)
{
  static std::map<Target, std::unique_ptr<Fixture>> fixtures;
  auto &slot = fixtures[target];
  if (!slot) {
    EnsureApp();
    slot = std::make_unique<Fixture>();
    slot->error = benchrepo::OpenRepo(slot->repo, target, slot->dir.filePath(QStringLiteral("model.sqlite")),
                                      QStringLiteral("model"));
    if (slot->error.isEmpty())
      slot->error = Fill(*slot);
  }
  return slot.get();
}

// A fresh claim each time: the last run's window closed and cleared it.
TfrmModel *Open(Fixture &f, kModelOpener &opener)
{
  SqlExecute(f.repo.query, QStringLiteral("UPDATE dbModel SET FlagOpen = 0 WHERE ModelID = ?"), {f.modelId});
  return opener.LoadModelWindow(f.modelId, false);
}

void BM_ModelOpen(benchmark::State &state, Target target)
{
  Fixture *f = Shared(target);
  if (!f->error.isEmpty()) {
    state.SkipWithError(f->error.toStdString().c_str());
    return;
  }
  kModelOpener opener(&f->repo.connection, f->host);
  for (auto _ : state) {
    TfrmModel *w = Open(*f, opener);
    state.PauseTiming();
    if (!w || w->CountObjects() != 6000 || w->ConnectorList().size() != 5000)
      state.SkipWithError("model not loaded");
    delete w;
    state.ResumeTiming();
  }
}

void BM_ModelPaint(benchmark::State &state, Target target, int zoom)
{
  Fixture *f = Shared(target);
  if (!f->error.isEmpty()) {
    state.SkipWithError(f->error.toStdString().c_str());
    return;
  }
  kModelOpener opener(&f->repo.connection, f->host);
  std::unique_ptr<TfrmModel> w(Open(*f, opener));
  if (!w) {
    state.SkipWithError("model not loaded");
    return;
  }
  w->resize(1600, 1000);
  if (zoom != w->Zoom())
    w->ApplyZoom(zoom);
  // The middle of the model, where it is dense.
  w->ScrollTo(12800 * zoom / 100 - 800, 5800 * zoom / 100 - 500);
  QImage frame(w->viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    w->viewport()->render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  w->Editable = false;
}

void BM_ModelSave(benchmark::State &state, Target target)
{
  Fixture *f = Shared(target);
  if (!f->error.isEmpty()) {
    state.SkipWithError(f->error.toStdString().c_str());
    return;
  }
  kModelOpener opener(&f->repo.connection, f->host);
  for (auto _ : state) {
    state.PauseTiming();
    // Stored z-orders of 0 make every object's mark, and their connectors'.
    SqlExecute(f->repo.query, QStringLiteral("UPDATE dbObjectOcc SET ZOrder = 0 WHERE ModelID = ?"), {f->modelId});
    TfrmModel *w = Open(*f, opener);
    if (!w) {
      state.SkipWithError("model not loaded");
      break;
    }
    w->Modified = true;
    state.ResumeTiming();
    const bool ok = w->SaveLayout();
    state.PauseTiming();
    if (!ok)
      state.SkipWithError("save failed");
    w->Editable = false;
    delete w;
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_ModelOpen, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ModelPaint, Sqlite_Zoom100, Target::Sqlite, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelPaint, Sqlite_Zoom200, Target::Sqlite, 200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelPaint, Sqlite_Zoom500, Target::Sqlite, 500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelSave, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ModelOpen, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ModelPaint, MariaDb_Zoom100, Target::MariaDb, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelSave, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(3);
