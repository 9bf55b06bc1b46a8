/*
 * Lays out 6000 objects once per zoom, then times frames in which the image is cleared, objects
 * away from the viewport are skipped and the rest draw themselves with cDraw. The objects take
 * type styles and zoom from two small sources on the benchmark's stack, declared before the
 * objects and so destroyed after them. The canvas is begun once before the first frame and ended
 * after the last, so starting the painter is not part of a frame's time.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "comtobj.h"
#include "kobjecttypestylesource.h"
#include "zcanvas.h"

// A model paint: 6000 mixed objects (shadow, fuzzy frame, marks, a caption
// of one or two lines) drawn into a viewport-sized image, with the objects
// outside the viewport culled. Time per frame at zoom 100, 200 and 500.

namespace {

void EnsureDiagramGuiApp()
{
  if (QCoreApplication::instance())
    return;
  // Must be set before the application is built, which is when the platform plugin is loaded; a
  // value already set from outside wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps using argc and argv for its whole life, so they are static rather than
  // locals.
  static int argc = 1;
  static char name[] = "zorv_bench";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);  // widgets need the full application
}

class BenchTypes : public kObjectTypeStyleSource {
 public:
  QString GetObjectTypeName(std::uint8_t, bool) const override { return QStringLiteral("Tipo"); }
  QPoint GetObjectTypeSize(std::uint8_t t) const override
  {
    return (t >= 150 && t <= 189) ? QPoint(64, 64) : QPoint(128, 80);
  }
  // The addition can carry out of the low byte: type 161 gives 0x80FF80 + 0xA1 = 0x810021.
  std::int32_t GetObjectTypeColor(std::uint8_t t) const override { return 0x80FF80 + t; }
  std::int32_t GetObjectTypeColorLaneHead(std::uint8_t) const override { return 0xFFFFFF; }
  std::int32_t GetObjectTypeBorderColor(std::uint8_t) const override { return 0; }
  std::int32_t GetObjectLineColor(std::uint8_t) const override { return 0x404040; }
  bool GetObjectTypeNameAutobreak(std::uint8_t) const override { return true; }
  bool GetObjectTypeDrawShadow(std::uint8_t) const override { return true; }
  bool GetObjectTypeDraw3D(std::uint8_t) const override { return true; }
};

class BenchZoom : public kZoomSource {
 public:
  int tag = 100;
  int ZoomTag() const override { return tag; }
};

void BM_ModelPaint6000(benchmark::State &state)
{
  EnsureDiagramGuiApp();
  const int zoomPercent = static_cast<int>(state.range(0));
  BenchTypes types;
  BenchZoom zoom;
  zoom.tag = zoomPercent;
  ZImageCanvas canvas(1920, 1080);
  const std::uint8_t mix[] = {10, 20, 161, 151, 191, 7, 28, 17, 5, 172};
  std::vector<std::unique_ptr<comTObj>> objects;
  objects.reserve(6000);
  for (int i = 0; i < 6000; ++i) {
    auto o = std::make_unique<comTObj>();
    o->cSetMethodology(&types);
    o->SetParent(&zoom);
    o->cCanvas = &canvas;
    o->FSetcObjectType(mix[i % 10]);
    o->cName = (i % 3 == 0) ? QStringLiteral("Aprovar o pedido de compra do cliente com urgência")
                            : QStringLiteral("Registrar pedido %1").arg(i);
    if (qEnvironmentVariableIsSet("ZORV_BENCH_NOCAPTION"))
      o->cDisplayName = false;
    o->cLink1 = (i % 7 == 0) ? QStringLiteral("x") : QString();
    // 100 columns by 60 rows at 160 x 112 units.
    o->Left = (i % 100) * 160 * zoomPercent / 100;
    // Multiplied before the integer division: object 123 at zoom 200 has Left 23 * 160 * 200 / 100
    // = 7360 and Top 1 * 112 * 200 / 100 = 224.
    o->Top = (i / 100) * 112 * zoomPercent / 100;
    objects.push_back(std::move(o));
  }
  const QRect viewport(0, 0, 1920, 1080);
  canvas.Begin();
  canvas.Painter()->setRenderHint(QPainter::Antialiasing, false);
  std::int64_t drawn = 0;
  for (auto _ : state) {
    canvas.Image().fill(Qt::white);
    for (auto &o : objects) {
      // The rectangle is widened on all sides so that an object just outside still draws what
      // reaches past its body. With a margin of 60 at zoom 100, columns 0 to 12 and rows 0 to 10
      // pass, at most 143 objects.
      const int margin = o->FScaleValue(60);
      const QRect r(o->Left - margin, o->Top - margin, o->Width + 2 * margin, o->Height + 2 * margin);
      if (!r.intersects(viewport))
        continue;
      o->cDraw();
      ++drawn;
    }
  }
  canvas.End();
  state.counters["objects_drawn_per_frame"] =
      benchmark::Counter(static_cast<double>(drawn) / static_cast<double>(state.iterations()));
}

}  // namespace

BENCHMARK(BM_ModelPaint6000)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
