/*
 * Times the saving of one very large drawing as JPEG, once through the program's own
 * MetafileSaveAsJpeg and once through a plain painter that feeds libjpeg band by band. Both
 * benchmarks take the zoom percentage as their argument and share one recorded model, drawn on
 * first use. The peak memory mark is restarted once the model exists, so drawing it does not
 * count. Report then checks the written size and publishes time, memory and file size.
 */
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "benchkept.h"

#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_pictures.h"

namespace {

// QApplication keeps a reference to argc and uses argv for its whole life, so both are static. An
// instance made elsewhere is reused, since Qt allows only one, and a platform already set in the
// environment is kept.
void EnsureGuiApp()
{
  if (QCoreApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "zorv_bench";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);  // widgets too: the start-up benchmark shares it
}

// Peak resident memory of the process (kB), with a way to restart it.
long PeakRssKb()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  // For a line such as "VmHWM:   204800 kB", stol skips the blanks and stops at the unit, giving
  // 204800. Without that line the result is -1.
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

// The model of the picture benchmarks: 6,000 objects (framed, filled boxes
// with captions) on a grid of 100 x 60, joined by dashed lines, recorded at
// 12,000 x 4,800 (100 %).
constexpr int kModelWidth = 12000, kModelHeight = 4800;

void DrawLargeModel(ZMetafile &mf)
{
  auto c = mf.CreateCanvas();
  for (int row = 0; row < 60; ++row)
    for (int col = 0; col < 100; ++col) {
      // The last box starts at 15 + 99 * 120 = 11895 and 15 + 59 * 80 = 4735 and ends at 11985 and
      // 4785, inside the recorded frame.
      const int x = 15 + col * 120, y = 15 + row * 80;
      CanvasSetPenAndBrush(c.get(), 2, pmCopy, psSolid, clBlack, bsClear, ColorFromRgb(x % 256, 200, y % 256));
      c->RoundRect(x, y, x + 90, y + 50, 12, 12);
      CanvasSetFont(c.get(), QStringLiteral("DejaVu Sans"), 7, clBlack, false);
      c->Brush.Style = bsClear;
      c->TextOut(x + 6, y + 18, QStringLiteral("Atividade %1").arg(row * 100 + col));
      if (col < 99) {
        CanvasSetDashedPen(c.get(), 2, pmCopy, psDash, clGray, 100);
        c->MoveTo(x + 90, y + 25);
        c->LineTo(x + 120, y + 25);
      }
    }
}

const ZMetafile &LargeModel()
{
  // Drawn once and shared: the reference handed out holds only until benchkept runs the deletion
  // registered below.
  static ZMetafile *model = [] {
    auto *mf = new ZMetafile(kModelWidth, kModelHeight);
    DrawLargeModel(*mf);
    benchkept::UntilEnd([mf] { delete mf; });
    return mf;
  }();
  return *model;
}

// The same band the program draws into: 32 MiB of 24-bit rows.
constexpr qint64 kBandBytes = qint64(32) << 20;

void Report(benchmark::State &state, const QString &path, QSize asked, double ms, int runs)
{
  // The size comes from the file itself, so a missing or unreadable picture gives an invalid size
  // and fails the check too.
  const QSize written = QImageReader(path).size();
  if (written != asked)
    state.SkipWithError("the picture was not written at the size asked");
  state.counters["ms"] = ms / std::max(1, runs);
  state.counters["peak_rss_MB"] = PeakRssKb() / 1024.0;
  state.counters["jpeg_MB"] = QFileInfo(path).size() / 1048576.0;
  state.counters["width"] = written.width();
  state.counters["height"] = written.height();
}

// The model picture at a zoom (percent) as JPEG through the program.
void BM_ModelPictureToJpeg(benchmark::State &state)
{
  EnsureGuiApp();
  const int zoom = static_cast<int>(state.range(0));
  const ZMetafile &mf = LargeModel();
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/modelo.jpg");
  // The picture is expected one pixel larger each way than the zoomed model: 36001 x 14401 at 300
  // %.
  const QSize asked(kModelWidth * zoom / 100 + 1, kModelHeight * zoom / 100 + 1);
  ResetPeakRss();
  QElapsedTimer clock;
  qint64 ns = 0;
  int runs = 0;
  for (auto _ : state) {
    // The shared model keeps its recorded size: each pass resizes a copy before the clock starts,
    // so the ms counter leaves the copying out.
    ZMetafile copy = mf;
    copy.SetWidth(kModelWidth * zoom / 100);
    copy.SetHeight(kModelHeight * zoom / 100);
    clock.start();
    if (!MetafileSaveAsJpeg(&copy, path))
      state.SkipWithError("the picture was not saved");
    ns += clock.nsecsElapsed();
    ++runs;
  }
  Report(state, path, asked, ns / 1e6, runs);
}
BENCHMARK(BM_ModelPictureToJpeg)->Arg(100)->Arg(300)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Its limit: the same pixels drawn by a plain painter into a white band of
// the same rows, fed to libjpeg at Qt's default quality, into a temporary
// file renamed at the end.
void BM_ModelPictureToJpegPlainBands(benchmark::State &state)
{
  EnsureGuiApp();
  const int zoom = static_cast<int>(state.range(0));
  const ZMetafile &mf = LargeModel();
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/modelo.jpg");
  const QString temp = path + QStringLiteral(".part");
  const int width = kModelWidth * zoom / 100, height = kModelHeight * zoom / 100;
  const QSize asked(width + 1, height + 1);
  ResetPeakRss();
  QElapsedTimer clock;
  qint64 ns = 0;
  int runs = 0;
  for (auto _ : state) {
    clock.start();
    // At 100 % a row takes 12001 * 3 = 36003 bytes, so 931 rows fit the band and the 4801 rows
    // need six bands, the last with 146.
    const int rows = static_cast<int>(std::min<qint64>(kBandBytes / (qint64(asked.width()) * 3), asked.height()));
    QImage band(asked.width(), rows, QImage::Format_RGB888);
    FILE *file = std::fopen(QFile::encodeName(temp).constData(), "wb");
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = asked.width();
    cinfo.image_height = asked.height();
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set above and overwrite density and quality,
    // so those two are set afterwards.
    jpeg_set_defaults(&cinfo);
    cinfo.density_unit = 1;
    cinfo.X_density = cinfo.Y_density = 96;
    jpeg_set_quality(&cinfo, 75, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPROW> lines(static_cast<size_t>(rows));
    for (int top = 0; top < asked.height(); top += rows) {
      band.fill(Qt::white);
      {
        QPainter p(&band);
        // The translation comes before the scale, so top counts output rows and not model units.
        p.translate(0, -top);
        p.scale(double(width) / mf.RecordedSize().width(), double(height) / mf.RecordedSize().height());
        p.drawPicture(0, 0, mf.Picture());
      }
      const int count = std::min(rows, asked.height() - top);
      for (int i = 0; i < count; ++i)
        lines[static_cast<size_t>(i)] = band.scanLine(i);
      jpeg_write_scanlines(&cinfo, lines.data(), static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffered data may fail to reach the file only at the close, so a failed close skips the
    // rename.
    const bool closed = std::fclose(file) == 0;
    if (!closed || std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
      state.SkipWithError("the plain picture was not written");
    ns += clock.nsecsElapsed();
    ++runs;
  }
  Report(state, path, asked, ns / 1e6, runs);
}
BENCHMARK(BM_ModelPictureToJpegPlainBands)->Arg(100)->Arg(300)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
