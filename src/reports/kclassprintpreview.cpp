/*
 * Works out the page geometry for print and preview and renders the preview picture of the pages.
 * Setting the printer or the mode recomputes a chain of values: resolution ratio, page rectangles,
 * device factor, effective scale. Printer mode keeps printer pixels; other modes convert the
 * rectangles to screen pixels. Separately, FitPanel finds room for the picture in its host, and
 * FitPageImage scales the picture and lays page borders and numbers over it.
 */
#include "kclassprintpreview.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "zcanvas.h"
#include "zodov_functions_canvas.h"

namespace {

// One source shared by the whole process, created on first use, so setting it affects every
// preview.
std::function<int()> &DpiSource()
{
  static std::function<int()> source;
  return source;
}

// 8 mm in inches.
constexpr double kMarginInches = 0.31496062992125984;

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

void kClassPrintPreview::SetScreenDpiSource(std::function<int()> source) { DpiSource() = std::move(source); }

int kClassPrintPreview::ScreenDpi()
{
  if (DpiSource())
    return DpiSource()();
  const QScreen *screen = QGuiApplication::primaryScreen();
  // 96 stands in when there is no screen or its value is not positive.
  const int dpi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
  return dpi > 0 ? dpi : 96;
}

void kClassPrintPreview::SetPrinter(QPrinter *printer)
{
  Printer = printer;
  // The ratio first: the rectangles of the screen mode need it.
  CalcInverseDpiRatio();
  GetPageRect();
  GetPrintableRect();
  CalcDeviceFactor();
  CalcEffectiveScale();
}

void kClassPrintPreview::SetMode(int mode)
{
  Mode = mode;
  // The rectangles and the device factor depend on the mode, so the whole chain runs again, with a
  // null printer too.
  SetPrinter(Printer);
}

double kClassPrintPreview::CalcDpiRatio()
{
  DpiRatio = 1.0;
  const int s = ScreenDpi();
  const int p = Printer ? Printer->logicalDpiX() : 0;
  // Integer division cuts the ratio to two decimals: 600 over 96 gives 625 and so 6.25. A missing
  // printer leaves it at 1.
  if (p > 0 && s > 0)
    DpiRatio = ((p * 100) / s) * 0.01;
  // A quotient cut to 0 would break the inverse, so it falls back to 1.
  if (DpiRatio <= 0)
    DpiRatio = 1.0;
  return DpiRatio;
}

double kClassPrintPreview::CalcInverseDpiRatio()
{
  CalcDpiRatio();
  InverseDpiRatio = 1.0 / DpiRatio;
  return InverseDpiRatio;
}

double kClassPrintPreview::CalcDeviceFactor()
{
  // Only printer mode enlarges the drawing; on screen the factor stays 1.
  DeviceFactor = Mode == kModePrinter ? CalcDpiRatio() : 1.0;
  return DeviceFactor;
}

double kClassPrintPreview::CalcEffectiveScale()
{
  // Scale is a percentage: 50 with a device factor of 6.25 gives 3.125.
  EffectiveScale = Scale * DeviceFactor * 0.01;
  return EffectiveScale;
}

PrintRect kClassPrintPreview::GetPageRect()
{
  PageRect = PrintRect{};
  if (!Printer)
    return PageRect;
  const QRect full = Printer->pageLayout().fullRectPixels(Printer->resolution());
  PageRect = PrintRect{0, 0, full.width(), full.height()};
  // With a ratio of 6.25 a page 4960 pixels wide becomes 793 on screen.
  if (Mode != kModePrinter)
    PageRect = PrintRect{0, 0, Trunc(PageRect.r * InverseDpiRatio), Trunc(PageRect.b * InverseDpiRatio)};
  return PageRect;
}

PrintRect kClassPrintPreview::GetPrintableRect()
{
  PrintableRect = PrintRect{};
  if (!Printer)
    return PrintableRect;
  int dx = Printer->logicalDpiX(), dy = Printer->logicalDpiY();
  // With a resolution of 1 the margins below are cut to 0, so the whole page counts as printable.
  if (dx <= 0 || dy <= 0)
    dx = dy = 1;
  const QRect full = Printer->pageLayout().fullRectPixels(Printer->resolution());
  // At 600 dpi the margin is 188 pixels; the right and bottom margins reuse the same values.
  const int l = Trunc(dx * kMarginInches), t = Trunc(dy * kMarginInches);
  PrintableRect = PrintRect{l, t, full.width() - l, full.height() - t};
  if (Mode != kModePrinter) {
    const double f = InverseDpiRatio;
    PrintableRect = PrintRect{Trunc(PrintableRect.l * f), Trunc(PrintableRect.t * f), Trunc(PrintableRect.r * f),
                              Trunc(PrintableRect.b * f)};
  }
  return PrintableRect;
}

QRect kClassPrintPreview::FitPanel(int hostWidth, int hostHeight, int pictureWidth, int pictureHeight) const
{
  // Sizes that are not positive give a one-pixel panel and keep the divisions below from meeting
  // zero.
  if (hostWidth <= 0 || hostHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
    return QRect(0, AreaTop, 1, 1);
  const double aspect = double(hostWidth) / hostHeight;
  const int availableWidth = std::max(1, Trunc(0.85 * hostWidth));
  const int availableHeight = std::max(1, AreaBottom - AreaTop);
  // Scaled by the limiting side: that side fills its room exactly.
  int w, h;
  // In a host of 1000 by 500 a picture of 900 by 300 exceeds 300 times 2, so the width decides:
  // 850 by 283. A picture of 400 by 300 is fitted to the height instead.
  if (pictureWidth > pictureHeight * aspect) {
    w = availableWidth;
    h = Trunc(double(pictureHeight) * availableWidth / pictureWidth);
  } else {
    h = availableHeight;
    w = Trunc(double(pictureWidth) * availableHeight / pictureHeight);
  }
  w = std::max(1, w);
  h = std::max(1, h);
  return QRect((hostWidth - w) / 2, AreaTop + (AreaBottom - AreaTop - h) / 2, w, h);
}

QImage kClassPrintPreview::FitPageImage(const QImage &picture, const QSize &imageSize) const
{
  QImage image(std::max(1, imageSize.width()), std::max(1, imageSize.height()), QImage::Format_RGB32);
  // White matters beyond looks: DrawPageNumbers writes only on pure white pixels.
  image.fill(Qt::white);
  if (!picture.isNull()) {
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, image.width(), image.height()), picture);
  }
  // The grid goes before the numbers, so its lines are no longer white and the numbers leave them
  // intact.
  DrawPageGrid(image, 0xC0C0C0);
  DrawPageNumbers(image, 0xC0C0C0);
  return image;
}

void kClassPrintPreview::DrawPageGrid(QImage &image, int color) const
{
  if (Columns < 1 || Rows < 1)
    return;
  ZPainterCanvas canvas(&image);
  if (!canvas.Begin())
    return;
  CanvasSetBrush(&canvas, bsSolid, 0xFFFFFF);
  CanvasSetPlainPen(&canvas, 1, pmCopy, psSolid, color);
  const double tw = double(image.width()) / Columns, th = double(image.height()) / Rows;
  for (int i = 0; i <= Columns; ++i) {
    // Each position is computed from the index, so cuts do not add up: 1000 pixels in 3 columns
    // give 0, 333, 666 and 1000.
    const int x = Trunc(i * tw);
    canvas.MoveTo(x, 0);
    canvas.LineTo(x, image.height());
  }
  for (int j = 0; j <= Rows; ++j) {
    const int y = Trunc(j * th);
    canvas.MoveTo(0, y);
    canvas.LineTo(image.width(), y);
  }
  canvas.End();
}

void kClassPrintPreview::DrawPageNumbers(QImage &image, int color) const
{
  if (Columns < 1 || Rows < 1)
    return;
  // The numbers lie under the model: drawn on a layer of their own, they
  // show only where the page is blank, never over a caption or a shape.
  QImage layer(image.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  ZPainterCanvas canvas(&layer);
  if (!canvas.Begin())
    return;
  const double tw = double(image.width()) / Columns, th = double(image.height()) / Rows;
  canvas.Font.Name = QStringLiteral("Arial");
  canvas.Font.Color = color;
  canvas.Font.Style = 0;
  canvas.Font.Height = std::max(1, Trunc(th / 3));
  canvas.Brush.Style = bsClear;
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c) {
      // Pages count from 1, row by row: with 3 columns the second row starts at 4.
      const QString text = QString::number(c + r * Columns + 1);
      const int x0 = Trunc(c * tw), x1 = Trunc((c + 1) * tw);
      const int y0 = Trunc(r * th), y1 = Trunc((r + 1) * th);
      const int w = canvas.TextWidth(text), h = canvas.TextHeight(text);
      canvas.TextOut(x0 + (x1 - x0 - w) / 2, y0 + (y1 - y0 - h) / 2, text);
    }
  // Painting must be finished before the layer's pixels are read below.
  canvas.End();
  // The loop reads rows as 32-bit pixels, so other formats are converted first.
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_RGB32);
  const QRgb blank = qRgb(255, 255, 255);
  for (int y = 0; y < image.height(); ++y) {
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    const auto *mark = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Coverage blends the mark over white: at alpha 128 a grey of 192 is stored as 96, and 96 +
      // 255 - 128 gives 223.
      const int a = qAlpha(mark[x]);
      if (a == 0 || (row[x] & 0xFFFFFF) != (blank & 0xFFFFFF))
        continue;
      // Premultiplied: the mark's colour already carries its coverage.
      row[x] = qRgb(qRed(mark[x]) + 255 - a, qGreen(mark[x]) + 255 - a, qBlue(mark[x]) + 255 - a);
    }
  }
}
