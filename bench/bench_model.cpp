#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUuid>
#include <map>
#include <memory>

#include "benchbigmodel.h"
#include "benchrepository.h"
#include "formmodel.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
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

QString Fill(Fixture &f) { return benchmodel::FillBigModel(f.repo, f.host.methodology, f.modelId); }

std::map<Target, std::unique_ptr<Fixture>> &Fixtures()
{
  static auto *fixtures = new std::map<Target, std::unique_ptr<Fixture>>();
  return *fixtures;
}

Fixture *Shared(Target target)
{
  auto &slot = Fixtures()[target];
  if (!slot) {
    EnsureApp();
    slot = std::make_unique<Fixture>();
    slot->error = benchrepo::OpenRepo(slot->repo, target, slot->dir.filePath(QStringLiteral("model.sqlite")),
                                      QStringLiteral("model"));
    // Registered once Qt's list of database connections exists, so the
    // fixtures close their connections before that list goes at exit.
    static const bool freedAtExit = (std::atexit([] { Fixtures().clear(); }), true);
    (void)freedAtExit;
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
    w->MarkConnectorsOfMovedObjects();
    int marked = 0;
    for (comTObj *o : w->Objects())
      marked += o->cPositionChanged ? 1 : 0;
    for (comTCxn *c : w->Connectors())
      marked += c->cPositionChanged ? 1 : 0;
    state.counters["rows_written"] = marked;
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

// ---- A pointer move over the 6000-object model: the hit test and the
// repaint of what changed (hovering, a rubber band growing, ghosts dragged).
namespace {

void SendMouse(TfrmModel &w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
  QMouseEvent e(type, QPointF(p), w.viewport()->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w.viewport(), &e);
}

// gesture 0: hover; 1: rubber band; 2: dragging one object's ghost; 3: moving
// a connector's end (candidates looked up under the pointer at every move).
void BM_ModelPointerMove(benchmark::State &state, Target target, int gesture)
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
  w->show();
  w->ScrollTo(12800 - 800, 5800 - 500);
  QCoreApplication::processEvents();
  // An object near the middle of the client.
  QPoint start(800, 500);
  if (gesture == 2) {
    for (const auto &o : w->ObjectList())
      if (o->Left > 700 && o->Top > 400 && o->Left < 1000 && o->Top < 700) {
        start = QPoint(o->Left + 20, o->Top + 20);
        break;
      }
  } else if (gesture == 1) {
    start = QPoint(5, 5);
  } else if (gesture == 3) {
    // A quarter along the last segment of a connector in view, off its objects.
    w->Render();
    for (const auto &c : w->ConnectorList()) {
      int n = 0;
      std::array<QPoint, comTCxn::kRoutePoints> p{};
      c->cReadPoints(n, p);
      if (n < 2)
        continue;
      const QPoint on = p[n - 1] + (p[n - 2] - p[n - 1]) / 4;
      if (on.x() > 400 && on.y() > 300 && on.x() < 1200 && on.y() < 700 && w->FindConnectorAt(on.x(), on.y())) {
        start = on;
        break;
      }
    }
  }
  if (gesture > 0) {
    SendMouse(*w, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(*w, QEvent::MouseMove, start + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
    if (gesture == 3 && w->EditMode != 8) {
      w->Editable = false;
      state.SkipWithError("no connector end in view");
      return;
    }
  }
  const Qt::MouseButtons held = gesture > 0 ? Qt::LeftButton : Qt::NoButton;
  int i = 0;
  for (auto _ : state) {
    ++i;
    const QPoint p = start + QPoint(20 + (i % 40) * 3, 20 + (i % 30) * 3);
    SendMouse(*w, QEvent::MouseMove, p, Qt::NoButton, held);
    QCoreApplication::processEvents();
  }
  w->Editable = false;
}

}  // namespace

BENCHMARK_CAPTURE(BM_ModelPointerMove, Sqlite_Hover, Target::Sqlite, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelPointerMove, Sqlite_Band, Target::Sqlite, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelPointerMove, Sqlite_Ghosts, Target::Sqlite, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelPointerMove, Sqlite_ConnectorEnd, Target::Sqlite, 3)->Unit(benchmark::kMillisecond);
