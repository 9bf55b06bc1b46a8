/*
 * Loads pen, brush and font state into a canvas, where it stays until the next set-up and applies
 * to the shapes and text drawn after it. Two kinds of pen are built: plain ones, which reset the
 * geometric flag and pattern left by an earlier dashed pen, and geometric ones, whose dash lengths
 * follow the zoom. The rest draws circles and turned text through the canvas, or edits image
 * pixels directly. A null canvas, font or bitmap pointer is ignored, with false from the functions
 * that report a result.
 */
#include "zodov_functions_canvas.h"

#include <algorithm>
#include <cmath>

#include "zodov_functions_colors.h"

// A width below 1 means no outline: the style becomes clear and the pen mode keeps its former
// value. Dashed styles are forced to one pixel at the end, so width 3 with psDot gives width 1.
void CanvasSetPlainPen(ZCanvas *canvas, int width, int mode, int style, int color)
{
  if (!canvas)
    return;
  ZPen &pen = canvas->Pen;
  pen.Geometric = false;
  pen.Pattern.clear();
  if (width < 1) {
    pen.Style = psClear;
    pen.Width = 1;
  } else {
    pen.Style = style;
    pen.Mode = mode;
    pen.Width = width;
  }
  pen.Color = color;
  if (style >= psDash && style <= psDashDotDot)
    pen.Width = 1;
}

void CanvasSetBrush(ZCanvas *canvas, int style, int color)
{
  if (!canvas)
    return;
  // The style goes in before the colour because SetColor applies the clear-brush rule to the style
  // it finds; bsClear passed here therefore ends as a solid brush.
  canvas->Brush.Style = style;
  canvas->Brush.SetColor(color);
}

void CanvasSetPenAndBrush(ZCanvas *canvas, int penWidth, int penMode, int penStyle, int penColor,
                          int brushStyle, int brushColor)
{
  CanvasSetPlainPen(canvas, penWidth, penMode, penStyle, penColor);
  CanvasSetBrush(canvas, brushStyle, brushColor);
}

void CanvasSetFont(ZCanvas *canvas, const QString &name, int size, int color, bool bold)
{
  if (!canvas)
    return;
  canvas->Font.Name = name;
  canvas->Font.SetSize(size);
  canvas->Font.Color = color;
  canvas->Font.Style = bold ? fsBold : 0;
}

void FontSetBoldItalic(ZFont *font, bool bold, bool italic)
{
  if (!font)
    return;
  font->Style = (bold ? fsBold : 0) | (italic ? fsItalic : 0);
}

// The height is negative, as ZFont wants for character height. Rounding is to the nearest pixel,
// with an exact half going toward zero: size 8 at 96 ppi and zoom 100 gives -10.67, truncated to
// -10, then lowered to -11.
void FontSetZoomedHeight(ZFont *font, int size, int zoom)
{
  if (!font)
    return;
  const double a = -static_cast<double>(size) * font->PixelsPerInch / 72.0;
  const double v = zoom * a / 100.0;
  double t = std::trunc(v);
  if (t - v > 0.5)
    t -= 1.0;
  font->Height = static_cast<int>(t);
}

bool CanvasSetScaledPen(ZCanvas *canvas, int width, int mode, int style, int color, int scale)
{
  if (!canvas)
    return false;
  // These pens need no pattern scaled to the zoom, so they take the style and width as given.
  if (style == psSolid || style == psClear || width == 1) {
    ZPen &pen = canvas->Pen;
    pen.Geometric = false;
    pen.Pattern.clear();
    pen.Mode = mode;
    pen.Style = style;
    pen.Width = width;
    pen.Color = color;
    return true;
  }
  return CanvasSetDashedPen(canvas, width, mode, style, color, scale);
}

bool CanvasSetDashedPen(ZCanvas *canvas, int width, int mode, int style, int color, int scale)
{
  if (!canvas)
    return false;
  // The minimums keep dashes and gaps visible at small zooms, where integer division reaches zero.
  // Scale 100 gives 16 and 4 pixels; scale 10 gives 1 and 0, raised to 2 and 1.
  const int dash = std::max(scale * 16 / 100, 2);
  const int gap = std::max(scale * 4 / 100, 1);
  std::vector<int> pattern;
  switch (style) {
    case psDot: pattern = {gap, gap}; break;
    case psDashDot: pattern = {dash, gap, gap, gap}; break;
    case psDashDotDot: pattern = {dash, gap, gap, gap, gap, gap}; break;
    default: pattern = {dash, gap}; break;
  }
  ZPen &pen = canvas->Pen;
  pen.Mode = mode;
  pen.Style = style;
  pen.Width = width;
  pen.Color = color;
  pen.Geometric = true;
  pen.Pattern = std::move(pattern);
  return true;
}

std::optional<ZPen> PenCreateDashed(int width, int color, int size)
{
  // Division truncates: size 100 gives 8 pixels, while sizes 0 to 12 give 0 and so a solid line.
  const int d = size * 8 / 100;
  ZPen pen;
  pen.Width = width;
  pen.Color = color;
  pen.Style = psDash;
  pen.Geometric = true;
  pen.Pattern = {d, d};
  return pen;
}

void CanvasDrawCircle(ZCanvas *canvas, int x, int y, int radius)
{
  // Right and bottom are exclusive, so x = 10 with radius 5 covers columns 5 to 14.
  if (canvas)
    canvas->Ellipse(x - radius, y - radius, x + radius, y + radius);
}

void CanvasTextOutTurned(ZCanvas *canvas, int x, int y, const QString &text)
{
  if (!canvas)
    return;
  auto *pc = dynamic_cast<ZPainterCanvas *>(canvas);
  if (!pc || !pc->IsActive()) {
    canvas->TextOut(x, y, text);
    return;
  }
  QPainter *p = pc->Painter();
  // Moving the origin before rotating makes (x, y) the pivot, so the text is then drawn at (0, 0).
  // Save and restore keep the turn away from later drawing.
  p->save();
  p->translate(x, y);
  p->rotate(-90);
  canvas->TextOut(0, 0, text);
  p->restore();
}

QImage ImageTransparentCopy(const QImage &image)
{
  if (image.isNull())
    return image;
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  // Read before the loop clears this very pixel. The comparison includes alpha, so the same colour
  // at another opacity stays.
  const QRgb key = out.pixel(0, out.height() - 1);
  for (int y = 0; y < out.height(); ++y) {
    QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if (line[x] == key)
        line[x] = qRgba(0, 0, 0, 0);
  }
  return out;
}

bool BitmapReplaceColor(QImage *bitmap, int oldColor, int newColor)
{
  if (!bitmap || bitmap->isNull())
    return false;
  // Alpha is masked off here and tested separately: only fully opaque pixels are replaced, and
  // Format_RGB32 skips that test because its top byte carries no alpha.
  const QRgb from = ColorToQColor(oldColor).rgb() & 0xFFFFFF;
  const QRgb to = ColorToQColor(newColor).rgb() & 0xFFFFFF;
  const QImage::Format f = bitmap->format();
  if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32) {
    for (int y = 0; y < bitmap->height(); ++y) {
      auto *line = reinterpret_cast<QRgb *>(bitmap->scanLine(y));
      for (int x = 0; x < bitmap->width(); ++x)
        if ((line[x] & 0xFFFFFF) == from && (f == QImage::Format_RGB32 || qAlpha(line[x]) == 255))
          line[x] = 0xFF000000u | to;
    }
    return true;
  }
  if (bitmap->colorCount() > 0) {
    // Indexed images change in the colour table alone, which recolours every pixel using the
    // entry. The table is a copy and must be set back.
    QList<QRgb> table = bitmap->colorTable();
    for (QRgb &c : table)
      if ((c & 0xFFFFFF) == from && qAlpha(c) == 255)
        c = 0xFF000000u | to;
    bitmap->setColorTable(table);
    return true;
  }
  for (int x = 0; x < bitmap->width(); ++x)
    for (int y = 0; y < bitmap->height(); ++y) {
      const QRgb p = bitmap->pixel(x, y);
      if ((p & 0xFFFFFF) == from && qAlpha(p) == 255)
        bitmap->setPixel(x, y, 0xFF000000u | to);
    }
  return true;
}
