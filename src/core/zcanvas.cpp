/*
 * Draws shapes, text and images through one canvas interface, either with a QPainter on a device
 * or as a list of recorded calls. Callers set the public Pen, Brush, Font and PenPos; on the
 * painter canvas, shape calls pass through Prepare, which turns that state into Qt objects and may
 * refuse to draw. Begin must have succeeded before anything is painted, while measuring text works
 * without it. Fonts, metrics and text widths are cached and checked against the current Font at
 * each use. The image canvas owns its target and begins by itself.
 */
#include "zcanvas.h"

#include <QFontMetrics>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "zodov_functions_colors.h"

namespace {

// The thin dashed pens of the desktop, in pixels.
std::vector<qreal> ThinPattern(int style)
{
  // The lengths go to Qt unscaled: they serve pens of width 1, where a pen width is one pixel. An
  // empty result means a solid line.
  switch (style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

QPainter::CompositionMode RasterModeOf(int mode)
{
  // Modes not listed draw as a plain copy; pmNop never gets here, since Prepare turns it away
  // first.
  switch (mode) {
    case pmBlack: return QPainter::RasterOp_ClearDestination;
    case pmWhite: return QPainter::RasterOp_SetDestination;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

QFontMetrics MetricsAt96(const QFont &font)
{
  // Metrics need a device to take a resolution from. This one-pixel image gives 96 dots per inch
  // (3780 per metre times 0.0254), so the results do not depend on the screen.
  static QImage probe = [] {
    QImage img(1, 1, QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    return img;
  }();
  return QFontMetrics(font, &probe);
}

int MulDivRound(int a, int b, int c)
{
  // The product is made in double, where two large ints cannot overflow, and halves round away
  // from zero. A zero divisor gives 0.
  return c == 0 ? 0 : static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

}  // namespace

// ---- state -----------------------------------------------------------------

static QPen MakeQPen(const ZPen &z);
static QBrush MakeQBrush(const ZBrush &z);

QPen ZPen::ToQPen() const
{
  // Shape after shape is drawn with the same pen, and a QPen is allocated:
  // the last one made is kept.
  thread_local ZPen lastKey;
  thread_local QPen last;
  // The first pen asked for may equal a default-made key, so a flag tells whether anything has
  // been built yet. Being per thread, the cache needs no lock.
  thread_local bool lastValid = false;
  if (!lastValid || !(lastKey == *this)) {
    last = MakeQPen(*this);
    lastKey = *this;
    lastValid = true;
  }
  return last;
}

static QPen MakeQPen(const ZPen &z)
{
  if (z.Style == psClear)
    return QPen(Qt::NoPen);
  // At least 1, because the dash lengths below are divided by it.
  const int w = std::max(z.Width, 1);
  QPen pen(ColorToQColor(z.Color));
  pen.setWidth(w);
  // Here the dashes come from Pattern alone; apart from psClear, Style has no effect. A pattern
  // that adds up to nothing leaves the line solid.
  if (z.Geometric) {
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::BevelJoin);
    long long total = 0;
    for (int v : z.Pattern)
      total += std::max(v, 0);
    if (total > 0) {
      // Qt counts dash lengths in pen widths.
      QList<qreal> dashes;
      // A pattern of 12 and 4 pixels at width 4 becomes 3 and 1. Negative lengths count as 0.
      for (int v : z.Pattern)
        dashes.append(static_cast<qreal>(std::max(v, 0)) / w);
      pen.setDashPattern(dashes);
    }
    return pen;
  }
  if (w == 1) {
    // Thin lines leave out their last pixel.
    pen.setCapStyle(Qt::FlatCap);
    const std::vector<qreal> thin = ThinPattern(z.Style);
    if (!thin.empty())
      pen.setDashPattern(QList<qreal>(thin.begin(), thin.end()));
  } else {
    // Wider dashed pens of the desktop draw solid.
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
  }
  return pen;
}

void ZBrush::SetColor(int color)
{
  // Giving a clear brush a colour makes it solid; writing the Color field directly leaves it
  // clear. Hatched styles are kept.
  Color = color;
  if (Style == bsClear)
    Style = bsSolid;
}

QBrush ZBrush::ToQBrush() const
{
  // Kept per thread like the pen, and rebuilt when the brush state differs from the key.
  thread_local ZBrush lastKey;
  thread_local QBrush last;
  thread_local bool lastValid = false;
  if (!lastValid || !(lastKey == *this)) {
    last = MakeQBrush(*this);
    lastKey = *this;
    lastValid = true;
  }
  return last;
}

static QBrush MakeQBrush(const ZBrush &z)
{
  const QColor c = ColorToQColor(z.Color);
  switch (z.Style) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(c, Qt::HorPattern);
    case bsVertical: return QBrush(c, Qt::VerPattern);
    case bsFDiagonal: return QBrush(c, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(c, Qt::BDiagPattern);
    case bsCross: return QBrush(c, Qt::CrossPattern);
    case bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
    default: return QBrush(c, Qt::SolidPattern);
  }
}

// Heights set from points are negative. At 96 pixels per inch, 10 points give 13.33, stored as
// -13; reading back gives 9.75, rounded to 10.
int ZFont::Size() const { return -MulDivRound(Height, 72, PixelsPerInch); }

void ZFont::SetSize(int points) { Height = -MulDivRound(points, PixelsPerInch, 72); }

QFont ZFont::ToQFont() const
{
  QFont f(Name);
  // A positive height includes the internal leading; both are taken as the
  // character size here.
  int px = std::abs(Height);
  // Height 0 stands for 8 points, 11 pixels at 96 per inch.
  if (px == 0)
    px = MulDivRound(8, PixelsPerInch, 72);
  f.setPixelSize(std::max(px, 1));
  f.setBold(Style & fsBold);
  f.setItalic(Style & fsItalic);
  f.setUnderline(Style & fsUnderline);
  f.setStrikeOut(Style & fsStrikeOut);
  return f;
}

ZCanvas::~ZCanvas() = default;

// ---- painter backend -------------------------------------------------------

ZPainterCanvas::ZPainterCanvas(QPaintDevice *device) : device_(device)
{
  // The font takes the device's resolution, so sizes in points come out right on it; the floor of
  // 1 keeps the conversions from dividing by zero.
  if (device_)
    Font.PixelsPerInch = std::max(device_->logicalDpiY(), 1);
}

// An active painter must end while its device still exists, so the device has to outlive the
// canvas or be taken off with SetDevice first.
ZPainterCanvas::~ZPainterCanvas() { End(); }

void ZPainterCanvas::SetDevice(QPaintDevice *device)
{
  // The painter may still be active on the old device and has to end before the pointer changes.
  // Both metrics belong to that device and are dropped; the new one is not begun here.
  End();
  device_ = device;
  deviceMetrics_.reset();
  painterMetrics_.reset();
  if (device_)
    Font.PixelsPerInch = std::max(device_->logicalDpiY(), 1);
}

bool ZPainterCanvas::Begin()
{
  if (painter_.isActive())
    return true;
  if (!device_ || !painter_.begin(device_))
    return false;
  painter_.setRenderHint(QPainter::Antialiasing, false);
  // A fresh painter starts with the device's own font; dropping the metrics makes PainterMetrics
  // set ours again.
  painterMetrics_.reset();
  return true;
}

bool ZPainterCanvas::End()
{
  if (!painter_.isActive())
    return true;
  return painter_.end();
}

bool ZPainterCanvas::SupportsRasterModes() const
{
  return device_ && device_->devType() == QInternal::Image;
}

bool ZPainterCanvas::Prepare(bool withBrush)
{
  // Shared set-up of the outlined shapes. False means nothing may be drawn: no active painter, or
  // a pen mode that leaves the target as it is. The pen's mode governs the brush as well.
  if (!painter_.isActive())
    return false;
  QPen pen = Pen.ToQPen();
  QBrush brush = withBrush ? Brush.ToQBrush() : QBrush(Qt::NoBrush);
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  if (SupportsRasterModes()) {
    if (Pen.Mode == pmNop)
      return false;
    mode = RasterModeOf(Pen.Mode);
  } else {
    // Paper and vector files cannot combine with what is below: modes that
    // only make sense on screen (inverting, ghosts) draw nothing, the others
    // draw as plain copies of the pen and brush.
    switch (Pen.Mode) {
      case pmNop: case pmNot: case pmXor: case pmNotXor:
        return false;
      case pmBlack:
      case pmWhite: {
        const QColor c = Pen.Mode == pmBlack ? QColor(Qt::black) : QColor(Qt::white);
        if (pen.style() != Qt::NoPen)
          pen.setColor(c);
        if (brush.style() != Qt::NoBrush)
          brush.setColor(c);
        break;
      }
      case pmNotCopy: {
        // The inversion is done on the colours themselves: RGB(255, 0, 0) becomes RGB(0, 255,
        // 255).
        auto inv = [](QColor c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); };
        pen.setColor(inv(pen.color()));
        brush.setColor(inv(brush.color()));
        break;
      }
      default:
        break;
    }
  }
  // Set on each call, because fills, text and images put the mode back to plain copying.
  painter_.setCompositionMode(mode);
  painter_.setPen(pen);
  painter_.setBrush(brush);
  return true;
}

void ZPainterCanvas::LineTo(int x, int y)
{
  if (Prepare(false))
    painter_.drawLine(PenPos, QPoint(x, y));
  // The position moves even when nothing was drawn, so the next segment still starts at the right
  // point.
  PenPos = QPoint(x, y);
}

void ZPainterCanvas::Rectangle(int left, int top, int right, int bottom)
{
  // Right and bottom lie just outside the shape, while Qt's outline reaches one pixel past the
  // given width. From 0 to 10 the width passed is 9 and the outline covers pixels 0 to 9.
  if (Prepare(true))
    painter_.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void ZPainterCanvas::FillRect(const QRect &r)
{
  if (!painter_.isActive())
    return;
  int l, t, rr, b;
  // The corner coordinates are read as edges, the right and bottom ones not filled:
  // QRect(QPoint(0, 0), QPoint(10, 10)) fills 10 by 10 pixels, although its own width is 11.
  // StretchDraw reads its target the same way.
  r.getCoords(&l, &t, &rr, &b);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.fillRect(QRect(l, t, rr - l, b - t), Brush.ToQBrush());
}

void ZPainterCanvas::Ellipse(int left, int top, int right, int bottom)
{
  if (Prepare(true))
    painter_.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void ZPainterCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
  // The corner sizes are whole ellipse diameters and Qt wants radii, hence the halves.
  if (Prepare(true))
    painter_.drawRoundedRect(QRectF(left, top, right - left - 1, bottom - top - 1), cornerWidth / 2.0,
                             cornerHeight / 2.0, Qt::AbsoluteSize);
}

void ZPainterCanvas::Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY)
{
  if (!Prepare(false))
    return;
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  // The start and end points only give directions from the centre. The y difference is negated
  // because y grows downwards while angles grow counter-clockwise.
  const double a1 = qRadiansToDegrees(std::atan2(-(startY - cy), startX - cx));
  const double a2 = qRadiansToDegrees(std::atan2(-(endY - cy), endX - cx));
  double span = a2 - a1;
  // The arc runs counter-clockwise from start to end. From 90 to 0 degrees the span is -90 and
  // becomes 270; equal directions give the whole ellipse. Qt takes sixteenths of a degree.
  if (span <= 0)
    span += 360.0;
  painter_.drawArc(QRect(left, top, right - left - 1, bottom - top - 1), qRound(a1 * 16), qRound(span * 16));
}

bool ZPainterCanvas::Unseen(const QList<QPoint> &points) const
{
  // Under a transform the points are not device pixels and cannot be compared with the device, so
  // the shape counts as visible.
  if (painter_.deviceTransform().type() != QTransform::TxNone)
    return false;
  // Reads the first point, so the list must not be empty; both callers test that first.
  int l = points[0].x(), r = l, t = points[0].y(), b = t;
  for (const QPoint &p : points) {
    l = std::min(l, p.x()), r = std::max(r, p.x());
    t = std::min(t, p.y()), b = std::max(b, p.y());
  }
  // Joins and caps reach at most the pen's width past the points.
  const int m = 2 * std::max(Pen.Width, 1) + 4;
  // A pen of width 3 widens the box by 10 pixels on each side.
  const QRect bounds(QPoint(l - m, t - m), QPoint(r + m, b + m));
  if (!bounds.intersects(QRect(QPoint(0, 0), DeviceSize())))
    return true;
  return painter_.hasClipping() && !painter_.clipBoundingRect().intersects(QRectF(bounds));
}

// Connectors and arrows far outside the view are many on a large model:
// the painter is set up as the call would leave it, but not handed shapes
// that cannot show.
void ZPainterCanvas::Polygon(const QList<QPoint> &points)
{
  // The order of the tests matters: the empty list is ruled out before Unseen reads its first
  // point, and Prepare runs even for a shape that is then left out.
  if (!points.isEmpty() && Prepare(true) && !Unseen(points))
    painter_.drawPolygon(points.constData(), points.size(), Qt::OddEvenFill);
}

void ZPainterCanvas::Polyline(const QList<QPoint> &points)
{
  if (!points.isEmpty() && Prepare(false) && !Unseen(points))
    painter_.drawPolyline(points.constData(), points.size());
}

namespace {

// The parts of a font state that change how text looks or measures.
bool SameFace(const ZFont &a, const ZFont &b)
{
  // Color is left out: TextOut reads it at each call, and recolouring text should not throw the
  // metrics away.
  return a.Height == b.Height && a.Style == b.Style && a.PixelsPerInch == b.PixelsPerInch && a.Name == b.Name;
}

}  // namespace

const QFont &ZPainterCanvas::CachedFont()
{
  // Font is a public field that callers change directly, so the change is found by comparing
  // values here. Both metrics depend on the font and are dropped with it.
  if (!fontValid_ || !SameFace(fontKey_, Font)) {
    fontKey_ = Font;
    font_ = Font.ToQFont();
    fontValid_ = true;
    deviceMetrics_.reset();
    painterMetrics_.reset();
  }
  return font_;
}

const QFontMetrics &ZPainterCanvas::DeviceMetrics()
{
  // Comes first, since it may drop the metrics tested next. Without a device the text is measured
  // at 96 dots per inch.
  const QFont &f = CachedFont();
  if (!deviceMetrics_) {
    deviceMetrics_ = std::make_unique<QFontMetrics>(device_ ? QFontMetrics(f, device_) : MetricsAt96(f));
    // The kept widths were measured with the old metrics and go with them.
    widths_.clear();
  }
  return *deviceMetrics_;
}

const QFontMetrics &ZPainterCanvas::PainterMetrics()
{
  const QFont &f = CachedFont();
  // Whoever else set a font on the painter (a save and restore keeps ours).
  if (!painterMetrics_ || !(painter_.font() == f)) {
    // The font is set before the metrics are taken, because the painter reports those of its
    // current font.
    painter_.setFont(f);
    painterMetrics_ = std::make_unique<QFontMetrics>(painter_.fontMetrics());
  }
  return *painterMetrics_;
}

void ZPainterCanvas::TextOut(int x, int y, const QString &text)
{
  if (!painter_.isActive())
    return;
  const QFontMetrics &fm = PainterMetrics();
  const int w = fm.horizontalAdvance(text);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Text stands on a filled box of the brush's plain colour, whatever its hatch; a clear brush
  // leaves the background showing.
  if (Brush.Style != bsClear)
    painter_.fillRect(QRect(x, y, w, fm.height()), ColorToQColor(Brush.Color));
  painter_.setPen(ColorToQColor(Font.Color));
  // The caller's y is the top of the text, while Qt draws from the baseline, so the ascent is
  // added.
  painter_.drawText(QPoint(x, y + fm.ascent()), text);
  PenPos = QPoint(x + w, y);
}

int ZPainterCanvas::TextWidth(const QString &text)
{
  // Captions measure the same words and texts again and again (wrapping
  // tries each word's line, every element measures "xx"); shaping is dear.
  const QFontMetrics &metrics = DeviceMetrics();
  if (const auto it = widths_.constFind(text); it != widths_.constEnd())
    return *it;
  const int width = metrics.horizontalAdvance(text);
  // When full, the cache is emptied as a whole, which bounds its memory without tracking which
  // text was used last.
  if (widths_.size() >= kKeptWidths)
    widths_.clear();
  widths_.insert(text, width);
  return width;
}

int ZPainterCanvas::TextHeight(const QString &) { return DeviceMetrics().height(); }

void ZPainterCanvas::StretchDraw(const QRect &target, const QImage &image)
{
  if (!painter_.isActive())
    return;
  int l, t, r, b;
  target.getCoords(&l, &t, &r, &b);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.drawImage(QRect(l, t, r - l, b - t), image);
}

int ZPainterCanvas::PixelColor(int x, int y)
{
  // Only an image can be read back; another device, or a point outside the image, gives clNone. No
  // active painter is needed.
  auto *img = dynamic_cast<QImage *>(device_);
  if (!img || !img->valid(x, y))
    return clNone;
  return ColorFromQColor(QColor::fromRgb(img->pixel(x, y)));
}

void ZPainterCanvas::SetPixelColor(int x, int y, int color)
{
  if (!painter_.isActive())
    return;
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.fillRect(QRect(x, y, 1, 1), ColorToQColor(color));
}

QSize ZPainterCanvas::DeviceSize() const
{
  return device_ ? QSize(device_->width(), device_->height()) : QSize();
}

// Without a device the answer matches the resolution DeviceMetrics measures with.
int ZPainterCanvas::DeviceDpi() const { return device_ ? device_->logicalDpiY() : 96; }

// ---- image backend ---------------------------------------------------------

ZImageCanvas::ZImageCanvas(int width, int height, int fillColor)
    : ZPainterCanvas(nullptr), image_(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32)
{
  image_.setDotsPerMeterX(3780);  // 96 pixels per inch
  image_.setDotsPerMeterY(3780);
  image_.fill(ColorToQColor(fillColor));
  // The base is built before image_ exists and so starts without a device. The resolution must
  // already be set, because SetDevice copies it into Font.
  SetDevice(&image_);
  Begin();
}

// image_ is destroyed before the base destructor runs, so painting has to end here, while the
// image is still there.
ZImageCanvas::~ZImageCanvas() { End(); }

// ---- recorder --------------------------------------------------------------

void ZRecordingCanvas::Log(const QString &op, QList<int> args, const QString &text)
{
  // Each entry keeps its own copy of pen, brush and font, so later changes to them do not alter
  // what was recorded.
  Calls.push_back(Call{op, std::move(args), text, Pen, Brush, Font});
}

void ZRecordingCanvas::LineTo(int x, int y)
{
  // The start point is recorded with the end point, as it is found nowhere else in the entry.
  Log(QStringLiteral("LineTo"), {PenPos.x(), PenPos.y(), x, y});
  PenPos = QPoint(x, y);
}

void ZRecordingCanvas::Rectangle(int l, int t, int r, int b) { Log(QStringLiteral("Rectangle"), {l, t, r, b}); }

void ZRecordingCanvas::FillRect(const QRect &r)
{
  int l, t, rr, b;
  r.getCoords(&l, &t, &rr, &b);
  Log(QStringLiteral("FillRect"), {l, t, rr, b});
}

void ZRecordingCanvas::Ellipse(int l, int t, int r, int b) { Log(QStringLiteral("Ellipse"), {l, t, r, b}); }

void ZRecordingCanvas::RoundRect(int l, int t, int r, int b, int w, int h)
{
  Log(QStringLiteral("RoundRect"), {l, t, r, b, w, h});
}

void ZRecordingCanvas::Arc(int l, int t, int r, int b, int sx, int sy, int ex, int ey)
{
  Log(QStringLiteral("Arc"), {l, t, r, b, sx, sy, ex, ey});
}

void ZRecordingCanvas::Polygon(const QList<QPoint> &points)
{
  QList<int> a;
  // Points are flattened to x, y pairs: (1, 2) and (3, 4) become 1, 2, 3, 4. An empty list is
  // recorded too.
  for (const QPoint &p : points)
    a << p.x() << p.y();
  Log(QStringLiteral("Polygon"), a);
}

void ZRecordingCanvas::Polyline(const QList<QPoint> &points)
{
  QList<int> a;
  for (const QPoint &p : points)
    a << p.x() << p.y();
  Log(QStringLiteral("Polyline"), a);
}

void ZRecordingCanvas::TextOut(int x, int y, const QString &text)
{
  Log(QStringLiteral("TextOut"), {x, y}, text);
  // The position advances as on the painter canvas, with the width measured at 96 dots per inch;
  // measuring leaves no entry.
  PenPos = QPoint(x + TextWidth(text), y);
}

int ZRecordingCanvas::TextWidth(const QString &text) { return MetricsAt96(Font.ToQFont()).horizontalAdvance(text); }

int ZRecordingCanvas::TextHeight(const QString &) { return MetricsAt96(Font.ToQFont()).height(); }

void ZRecordingCanvas::StretchDraw(const QRect &target, const QImage &image)
{
  int l, t, r, b;
  target.getCoords(&l, &t, &r, &b);
  // The image is represented by its size alone; its pixels are not kept.
  Log(QStringLiteral("StretchDraw"), {l, t, r, b, image.width(), image.height()});
}

int ZRecordingCanvas::PixelColor(int x, int y)
{
  // There is no picture to read from, so the request is recorded and answered with clNone.
  Log(QStringLiteral("PixelColor"), {x, y});
  return clNone;
}

void ZRecordingCanvas::SetPixelColor(int x, int y, int color) { Log(QStringLiteral("SetPixelColor"), {x, y, color}); }
