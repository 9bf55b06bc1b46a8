#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_pictures.h"

namespace {

void EnsureGuiApp()
{
  if (QCoreApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "zorv_bench";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);  // widgets need the full application
}

// Peak resident memory of the process (kB), with a way to restart it.
long PeakRssKb()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stol(line.substr(6));
  return -1;
}

void ResetPeakRss()
{
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// A large model: a grid of framed, filled boxes with captions joined by dashed lines.
void DrawLargeModel(ZMetafile &mf)
{
  auto c = mf.CreateCanvas();
  for (int y = 40; y + 120 < mf.Height(); y += 200)
    for (int x = 40; x + 160 < mf.Width(); x += 250) {
      CanvasSetPenAndBrush(c.get(), 2, pmCopy, psSolid, clBlack, bsClear, ColorFromRgb(x % 256, 200, y % 256));
      c->RoundRect(x, y, x + 160, y + 100, 20, 20);
      CanvasSetFont(c.get(), QStringLiteral("DejaVu Sans"), 10, clBlack, false);
      c->Brush.Style = bsClear;
      c->TextOut(x + 10, y + 40, QStringLiteral("Atividade %1").arg(x / 250 + y / 200 * 40));
      CanvasSetDashedPen(c.get(), 2, pmCopy, psDash, clGray, 100);
      c->MoveTo(x + 160, y + 50);
      c->LineTo(x + 250, y + 50);
    }
}

void BM_ModelPictureToJpeg(benchmark::State &state)
{
  EnsureGuiApp();
  ZMetafile mf(10000, 7000);
  DrawLargeModel(mf);
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/modelo.jpg");
  const long before = PeakRssKb();
  ResetPeakRss();
  qint64 bytes = 0;
  for (auto _ : state) {
    ZMetafile copy = mf;
    if (!MetafileSaveAsJpeg(&copy, path))
      state.SkipWithError("the picture was not saved");
    bytes = QFileInfo(path).size();
  }
  state.counters["peak_rss_MB"] = PeakRssKb() / 1024.0;
  state.counters["rss_before_MB"] = before / 1024.0;
  state.counters["jpeg_MB"] = bytes / 1048576.0;
}
BENCHMARK(BM_ModelPictureToJpeg)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

}  // namespace
