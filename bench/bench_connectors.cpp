/*
 * Measures connector geometry and connector drawing separately over the same grid of 96 objects.
 * Scene builds the objects and, on request, connectors between them, which take their zoom and
 * style answers from two small stub sources. The routing benchmark takes only the objects and
 * drives path objects directly, while the painting benchmark draws full connectors onto one
 * canvas. Both must have the Qt application in place before they build a Scene.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "comtcxn.h"
#include "comtobj.h"
#include "kclasspath.h"
#include "kconnectortypestylesource.h"
#include "kobjecttypestylesource.h"
#include "zcanvas.h"

// Connector routing and painting: 5000 routes rerouted 1000 times (time per
// route), and 5000 connectors with arrows and captions painted into a
// viewport-sized image (time per frame).

namespace {

void EnsureConnectorGuiApp()
{
  if (QCoreApplication::instance())
    return;
  // Has to precede the QApplication constructor, which picks the platform plugin; a value already
  // set in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Static because QApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "zorv_bench";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);  // widgets need the full application
}

class BenchZoom : public kZoomSource {
 public:
  int ZoomTag() const override { return 100; }
};

class BenchCxnStyles : public kConnectorTypeStyleSource {
 public:
  bool GetConnectorTypeArrowOrigin(std::uint8_t t) const override { return t % 3 == 0; }
  bool GetConnectorTypeArrowDestiny(std::uint8_t) const override { return true; }
  std::int32_t GetConnectorLineColor(std::uint8_t, std::uint8_t) const override { return 0; }
};

struct Scene {
  // Members are destroyed in reverse order, so connectors go first, then objects, and the two
  // sources whose addresses they were given go last.
  BenchZoom zoom;
  BenchCxnStyles styles;
  std::vector<std::unique_ptr<comTObj>> objects;
  std::vector<std::unique_ptr<comTCxn>> connectors;

  explicit Scene(int count)
  {
    // Objects on a grid inside a 1920 x 1080 viewport; each connector joins
    // two of them with docks cycling over every side and the centre.
    const int cols = 12, rows = 8;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        auto o = std::make_unique<comTObj>();
        o->SetParent(&zoom);
        // The last column ends at 20 + 11 * 160 + 128 = 1908 and the last row at 20 + 7 * 130 + 80
        // = 1010.
        o->Left = 20 + c * 160;
        o->Top = 20 + r * 130;
        o->Width = 128;
        o->Height = 80;
        o->cObjectType = 10;
        objects.push_back(std::move(o));
      }
    const int n = static_cast<int>(objects.size());
    for (int i = 0; i < count; ++i) {
      auto cxn = std::make_unique<comTCxn>();
      cxn->SetParent(&zoom);
      cxn->cSetMethodology(&styles);
      cxn->SetcConnectorType(static_cast<std::uint8_t>(i % 60));
      // The fallback to a + 1 prevents a self-connection. With 96 objects it is not reached, as b
      // equals a only if 6i + 13, an odd number, divides by 96.
      const int a = i % n, b = (i * 7 + 13) % n == a ? (a + 1) % n : (i * 7 + 13) % n;
      cxn->cName = (i % 4 == 0) ? QStringLiteral("Entrega %1").arg(i) : QStringLiteral("Relacionamento");
      // The second dock advances once per 13 connectors, so 169 in a row cover every pair of
      // values 2 to 14.
      cxn->cSetConnector(objects[a].get(), static_cast<eDock>(2 + i % 13), objects[b].get(),
                         static_cast<eDock>(2 + (i / 13) % 13));
      connectors.push_back(std::move(cxn));
    }
  }
};

void BM_RouteCompute(benchmark::State &state)
{
  EnsureConnectorGuiApp();
  Scene scene(0);
  const int n = static_cast<int>(scene.objects.size());
  struct Job {
    comTObj *o, *d;
    eDock od, dd;
    int hs;
  };
  std::vector<Job> jobs;
  for (int i = 0; i < 5000; ++i) {
    const int a = i % n, b = (i * 7 + 13) % n == a ? (a + 1) % n : (i * 7 + 13) % n;
    jobs.push_back({scene.objects[a].get(), scene.objects[b].get(), static_cast<eDock>(2 + i % 13),
                    static_cast<eDock>(2 + (i / 13) % 13), (i * 17) % 101});
  }
  std::vector<kClassPath> paths(jobs.size());
  for (auto _ : state) {
    for (size_t i = 0; i < jobs.size(); ++i) {
      const Job &j = jobs[i];
      benchmark::DoNotOptimize(paths[i].SetEnds(j.o, j.od, j.d, j.dd, j.hs));
    }
    benchmark::ClobberMemory();
  }
  // Millions of routes per second, inverted, give microseconds per route: 5 million routes in 2 s
  // yield 0.4.
  state.counters["us_per_route"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(jobs.size()) / 1e6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RouteCompute)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_PaintConnectors(benchmark::State &state)
{
  EnsureConnectorGuiApp();
  Scene scene(5000);
  ZImageCanvas canvas(1920, 1080);
  for (auto &c : scene.connectors)
    c->cCanvas = &canvas;
  for (auto _ : state) {
    // Set again each frame because the connectors draw on this same canvas and could leave another
    // brush behind.
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = 0xFFFFFF;
    canvas.FillRect(QRect(0, 0, 1920, 1080));
    for (auto &c : scene.connectors)
      c->cDraw(0, 0);
  }
  state.counters["ms_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 1e3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaintConnectors)->Unit(benchmark::kMillisecond);

}  // namespace
