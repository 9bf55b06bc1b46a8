// Texts kept measured and shaped between paints.
#include "kepttext.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <typeindex>
#include <vector>

#include "comtobj.h"
#include "zcanvas.h"
#include "zodov_functions_colors.h"

namespace {

// Read by both Width and KeptGlyphsCanvasFor. While it is false, measuring and drawing go straight
// to the canvas.
bool glyphsKept = true;
long keptWidths = 0;
long keptLines = 0;

// A function static, so a registration made during static initialisation elsewhere still finds the
// list built. Entries are exact dynamic types: a subclass of a listed canvas does not count until
// it is registered itself.
std::vector<std::type_index> &GlyphCanvasTypes()
{
  static std::vector<std::type_index> types{typeid(ZPainterCanvas), typeid(ZImageCanvas)};
  return types;
}

// Text the painter's own text drawing treats in ways of its own (tabs, line
// separators, controls) is drawn by it, not from kept glyphs.
bool PlainLine(const QString &text)
{
  // Tests UTF-16 units one by one; surrogate halves pass, so characters beyond the basic plane
  // still count as plain.
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029)
      return false;
  }
  return true;
}

// Null for a canvas that is not a painter canvas, so for those the device never tells two faces
// apart.
const QPaintDevice *DeviceOf(const ZCanvas *canvas)
{
  const auto *pc = dynamic_cast<const ZPainterCanvas *>(canvas);
  return pc ? pc->Device() : nullptr;
}

}  // namespace

void SetCaptionGlyphsKept(bool kept) { glyphsKept = kept; }

bool CaptionGlyphsKept() { return glyphsKept; }

// The type must derive from ZPainterCanvas, since KeptGlyphsCanvasFor casts to it without a check.
// Registering a type twice adds it once.
void DrawCaptionGlyphsOn(const std::type_info &canvasType)
{
  std::vector<std::type_index> &types = GlyphCanvasTypes();
  if (std::find(types.begin(), types.end(), std::type_index(canvasType)) == types.end())
    types.emplace_back(canvasType);
}

long KeptTextWidthsReused() { return keptWidths; }

long KeptTextLinesDrawn() { return keptLines; }

ZPainterCanvas *KeptGlyphsCanvasFor(ZCanvas *canvas, const QString &text)
{
  if (!glyphsKept || !canvas)
    return nullptr;
  const std::vector<std::type_index> &types = GlyphCanvasTypes();
  // typeid on the dereferenced pointer yields the dynamic type, so a subclass with its own TextOut
  // is not bypassed by accident.
  if (std::find(types.begin(), types.end(), std::type_index(typeid(*canvas))) == types.end())
    return nullptr;
  auto *pc = static_cast<ZPainterCanvas *>(canvas);
  // Only what TextOut draws as plain glyphs: no opaque cell, no lines of the
  // font's own.
  if (!pc->IsActive() || canvas->Brush.Style != bsClear || (canvas->Font.Style & (fsUnderline | fsStrikeOut)) ||
      !PlainLine(text))
    return nullptr;
  return pc;
}

// The canvas must be active, as its painter and device are used unchecked. KeptGlyphsCanvasFor has
// tested that for the canvas it returns.
bool KeptGlyphsFit(const KeptGlyphs &g, ZPainterCanvas &canvas)
{
  QPainter *p = canvas.Painter();
  const QPaintDevice *dev = p->device();
  return g.device == dev && g.dpiX == dev->logicalDpiX() && g.dpiY == dev->logicalDpiY() &&
         g.ppi == canvas.Font.PixelsPerInch && g.direction == p->layoutDirection();
}

// The device, resolution and direction are recorded first, so even a text that yields no valid
// line passes KeptGlyphsFit later and is not shaped again at each paint.
void ShapeKeptGlyphs(KeptGlyphs &g, ZPainterCanvas &canvas, const QString &text)
{
  QPainter *p = canvas.Painter();
  const QPaintDevice *dev = p->device();
  const ZFont &f = canvas.Font;
  g.device = dev;
  g.dpiX = dev->logicalDpiX();
  g.dpiY = dev->logicalDpiY();
  g.ppi = f.PixelsPerInch;
  g.direction = p->layoutDirection();
  g.runs.clear();
  // Tying the font to the device makes the metrics and the shaping use that device's resolution.
  const QFont font(f.ToQFont(), dev);
  const QFontMetrics fm(font);
  g.ascent = fm.ascent();
  g.advance = fm.horizontalAdvance(text);
  QTextLayout layout(text, font, const_cast<QPaintDevice *>(dev));
  QTextOption option;
  // Without wrapping, the single createLine call below takes the whole text.
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(g.direction);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid())
    line.setPosition(QPointF(0, 0));
  layout.endLayout();
  if (!line.isValid())
    return;
  // The layout measures from the top of the line. Subtracting its ascent moves the baseline to y =
  // 0: with an ascent of 12, a glyph at y = 12 goes to 0.
  const qreal baseline = line.ascent();
  g.runs = line.glyphRuns();
  QRectF reach;
  for (QGlyphRun &run : g.runs) {
    QList<QPointF> at = run.positions();
    for (QPointF &pt : at)
      pt.ry() -= baseline;
    run.setPositions(at);
    // Glyph boxes with room for hinting and smoothing past them.
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    // At a pixel size of 16 the margin is 4 + 16 / 4 = 8 on each side.
    const qreal room = 4 + raw.pixelSize() / 4;
    for (qsizetype i = 0; i < std::min(glyphs.size(), at.size()); ++i)
      reach |= raw.boundingRect(glyphs[i]).translated(at[i]).adjusted(-room, -room, room, room);
  }
  // Rounds outward, so no fraction of a glyph box is lost to the visibility test.
  g.reach = reach.toAlignedRect();
}

void DrawKeptGlyphs(const KeptGlyphs &g, ZPainterCanvas &canvas, int x, int y)
{
  QPainter *p = canvas.Painter();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The colour is set at each draw and is no part of the kept state, so a recoloured text needs no
  // new shaping.
  p->setPen(ColorToQColor(canvas.Font.Color));
  // y is the top of the text, while glyph runs hang from the baseline: y = 100 with an ascent of
  // 12 draws at 112.
  const QPointF origin(x, y + g.ascent);
  // Moved before the early return below, so the pen advances even when the line is out of view.
  canvas.PenPos = QPoint(x + g.advance, y);
  // A line wholly outside the device or the clip leaves no pixel: captions
  // of elements just out of view are not handed to the painter at all.
  if (p->deviceTransform().type() == QTransform::TxNone) {
    // Without a transform, x and y are already device pixels and can be held against the device
    // size. Under any transform this test is skipped.
    const QRect at = g.reach.translated(x, y + g.ascent);
    if (!at.intersects(QRect(QPoint(0, 0), canvas.DeviceSize())) ||
        (p->hasClipping() && !p->clipBoundingRect().intersects(QRectF(at))))
      return;
  }
  for (const QGlyphRun &run : g.runs)
    p->drawGlyphRun(origin, run);
}

// Must fill every field that Follow compares; a field added to Face needs a place in both.
KeptTextLine::Face KeptTextLine::FaceOf(ZCanvas *canvas)
{
  const ZFont &f = canvas->Font;
  return Face{canvas, DeviceOf(canvas), canvas->DeviceDpi(), f.Name, f.Height, f.Style, f.PixelsPerInch};
}

void KeptTextLine::Follow(ZCanvas *canvas, const QString &text)
{
  // Compared field by field: a frame asks this of every text it draws.
  const ZFont &f = canvas->Font;
  // Any difference drops the width and the glyphs together, since both depend on the same text and
  // font.
  if (valid_ && face_.canvas == canvas && face_.height == f.Height && face_.style == f.Style &&
      face_.ppi == f.PixelsPerInch && face_.name == f.Name && text == text_ && face_.device == DeviceOf(canvas) &&
      face_.dpi == canvas->DeviceDpi())
    return;
  face_ = FaceOf(canvas);
  text_ = text;
  valid_ = true;
  // -1 marks a width not yet measured; 0 is a real width, that of an empty text.
  width_ = -1;
  glyphs_.reset();
}

// With keeping switched off, the kept state is neither read nor changed.
int KeptTextLine::Width(ZCanvas *canvas, const QString &text)
{
  if (!glyphsKept)
    return canvas->TextWidth(text);
  Follow(canvas, text);
  if (width_ < 0)
    width_ = canvas->TextWidth(text);
  else
    ++keptWidths;
  return width_;
}

void KeptTextLine::TextOut(ZCanvas *canvas, int x, int y, const QString &text)
{
  ZPainterCanvas *pc = KeptGlyphsCanvasFor(canvas, text);
  if (!pc) {
    canvas->TextOut(x, y, text);
    return;
  }
  Follow(canvas, text);
  // Follow does not watch the painter's layout direction, so glyphs that match its face may still
  // need shaping anew.
  if (!glyphs_ || !KeptGlyphsFit(*glyphs_, *pc)) {
    // A new object rather than a refill: copies of this line share the pointer and keep the glyphs
    // they had.
    glyphs_ = std::make_shared<KeptGlyphs>();
    ShapeKeptGlyphs(*glyphs_, *pc, text);
  }
  DrawKeptGlyphs(*glyphs_, *pc, x, y);
  ++keptLines;
}
