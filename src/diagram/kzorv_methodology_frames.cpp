/*
 * Draws the bodies of diagram objects on a canvas: frames, activities, and pools and lanes. For a
 * frame, the type code is looked up in a table that gives a figure and its extra strokes; the
 * figure is then drawn through primitives that choose between a plain shape and a fuzzy,
 * ring-shaded fill according to the draw mode. Fuzzy fills of shapes other than rectangles go
 * through a picture cache shared by the whole process. The canvas pen and brush are working state
 * that most functions leave changed, so bodies come before strokes and marks, and colours needed
 * later are saved first.
 */
#include "diagramdraw_p.h"
#include "kzorv_methodology_frames.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "kzorv_methodology_fraction.h"
#include "kzorv_methodology_marks.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_convert.h"

namespace {

using LD = long double;

using diagramdraw::F;
using diagramdraw::PenBrushKeeper;
int Half(int v) { return v / 2; }
// Red goes into the low byte and blue into the third: (255, 128, 0) packs to 0x0080FF.
int PackColor(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }


// Inner strokes and marks must show even on an object whose outline is switched off by a clear
// pen. Other styles, such as dashes, are kept, and the change stays on the canvas after the call.
void ClearPenToSolid(ZCanvas *c)
{
  if (c->Pen.Style == psClear)
    c->Pen.Style = psSolid;
}

// Fuzzy is whatever is not ghost, shadow or frame, so an unknown mode value is drawn fuzzy too.
bool IsFuzzyMode(int mode) { return mode != eShapeDrawGhost && mode != eShapeDrawShadow && mode != eShapeDrawFrame; }

// The fuzzy colours: n layers from 60 % of each component toward the full one.
struct FuzzyRamp {
  // Number of layers, at least 1 once constructed, so a shape of any size gets a fill.
  int n = 1;
  int c0[3] = {0, 0, 0};
  // Change per layer, zero or negative, because the start is darker than the full colour; ColorAt
  // subtracts it and so grows brighter inward.
  LD step[3] = {0, 0, 0};
  // The layer count is 9 % of the smaller side, cut to an integer: a side of 100 gives 9 layers,
  // and a component of 200 climbs from about 120 by about 9 per layer. A side under 12 gives 0,
  // which would divide by zero, so the step stays 0 and a single layer of the 60 % colour remains.
  FuzzyRamp(int color, int smallerSide)
  {
    int c[3];
    ColorSplitRgb(color, c[0], c[1], c[2]);
    n = smallerSide * 9 / 100;
    for (int k = 0; k < 3; ++k) {
      c0[k] = F(0.6, c[k]);
      step[k] = n > 0 ? static_cast<LD>(c0[k] - c[k]) / n : 0;
    }
    if (n <= 0)
      n = 1;
  }
  // Layer 0 has the 60 % colour. The last valid index is n - 1, so the innermost layer stops one
  // step short of the full colour.
  int ColorAt(int i) const
  {
    int v[3];
    for (int k = 0; k < 3; ++k)
      v[k] = static_cast<int>(truncl(c0[k] - i * step[k]));
    return PackColor(v[0], v[1], v[2]);
  }
};

// Each layer of a fuzzy fill covers the inside of the one before, so only
// its ring shows. On a raster canvas the layers of one shape, size and colour
// are drawn once into a transparent picture that every later object of the
// same look copies: the same pixels, without painting every layer over the
// whole shape again. Rectangles draw their rings directly.
struct FuzzyShape {
  QString key;  // shape and its size-relative geometry; empty: no picture
  QRect box;    // every pixel the layers may touch
  bool rect = false;
};

// Lives until the program ends and is filled and emptied by FuzzyFill. Nothing here locks it, so
// fuzzy drawing has to stay on one thread.
QHash<QString, QImage> &FuzzyPictures()
{
  static QHash<QString, QImage> pictures;
  return pictures;
}

bool CanCopyPicture(ZCanvas *canvas, const FuzzyShape &shape)
{
  auto *pc = dynamic_cast<ZPainterCanvas *>(canvas);
  // A picture stands in for direct drawing only under these conditions. Another pen mode would
  // combine with the pixels already on the device, which the transparent picture does not have,
  // and a transform would move or scale the copy differently from the drawn layers. The area
  // limit, 2000 by 2000 for example, bounds one picture to 16 MB at four bytes a pixel.
  return pc && !shape.key.isEmpty() && pc->IsActive() && pc->SupportsRasterModes() && canvas->Pen.Mode == pmCopy &&
         pc->Painter()->transform().type() == QTransform::TxNone && !shape.box.isEmpty() &&
         qint64(shape.box.width()) * shape.box.height() <= 4'000'000;
}

// Paints from the outside inward, each layer over the one before. The target is handed to the
// callback because it may be the canvas itself or the picture being prepared. Pen and brush are
// left as the last layer set them; the caller restores them.
template <typename Layer>
void DrawLayers(ZCanvas *target, const FuzzyRamp &ramp, bool rect, Layer layer)
{
  target->Pen.Width = 1;
  for (int i = 0; i < ramp.n; ++i) {
    const int color = ramp.ColorAt(i);
    target->Pen.Color = color;
    // For a rectangle the layer before left the brush clear, so the filled innermost layer depends
    // on SetColor making it solid again.
    target->Brush.SetColor(color);
    // Only the innermost layer needs its inside.
    if (rect && i + 1 < ramp.n)
      target->Brush.Style = bsClear;
    layer(target, i);
  }
}

// Draws the shaded layers, then the outline on top with the caller's own pen. On return the pen is
// as it was, but the brush is clear even after a failure, so whoever fills something afterwards
// must set the brush again. A null canvas or an exception gives false.
template <typename Layer, typename Outline>
bool FuzzyFill(ZCanvas *canvas, int w, int h, const FuzzyShape &shape, Layer layer, Outline outline)
{
  if (!canvas)
    return false;
  const ZPen pen = canvas->Pen;
  const ZBrush brush = canvas->Brush;
  try {
    const FuzzyRamp ramp(brush.Color, std::min(w, h));
    if (!shape.rect && CanCopyPicture(canvas, shape)) {
      // Colour and pen style change the pixels of the layers, so they belong in the key. Pen width
      // and pen colour do not, since DrawLayers sets both itself.
      const QString key = shape.key + QLatin1Char('/') + QString::number(brush.Color) + QLatin1Char('/') +
                          QString::number(pen.Style);
      QHash<QString, QImage> &pictures = FuzzyPictures();
      auto it = pictures.find(key);
      if (it == pictures.end()) {
        // A crude bound on memory: past 512 pictures everything goes and is drawn again on demand.
        // The iterator is assigned anew by the insert below, so clearing here leaves no stale one
        // in use.
        if (pictures.size() > 512)
          pictures.clear();
        QImage picture(shape.box.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        ZPainterCanvas layers(&picture);
        if (layers.Begin()) {
          // Maps the box's top-left corner to the picture's (0, 0), so the layer callbacks can
          // keep using canvas coordinates.
          layers.Painter()->translate(-shape.box.topLeft());
          layers.Pen = pen;
          layers.Brush = brush;
          DrawLayers(&layers, ramp, false, layer);
          layers.End();
        }
        it = pictures.insert(key, picture);
      }
      QPainter *p = static_cast<ZPainterCanvas *>(canvas)->Painter();
      // Source-over leaves the background alone wherever the picture is transparent, such as the
      // corners around an ellipse.
      p->setCompositionMode(QPainter::CompositionMode_SourceOver);
      p->drawImage(shape.box.topLeft(), *it);
    } else {
      DrawLayers(canvas, ramp, shape.rect, layer);
    }
    // The layers changed width, colours and possibly the brush style. The pen must be back before
    // the outline is drawn, and the brush must be clear so that the outline does not paint over
    // the layers.
    canvas->Pen = pen;
    canvas->Brush = brush;
    canvas->Brush.Style = bsClear;
    outline();
    return true;
  } catch (...) {
    canvas->Pen = pen;
    canvas->Brush = brush;
    canvas->Brush.Style = bsClear;
    return false;
  }
}

// Builds the key from the size and not the position, so equal objects anywhere on the canvas share
// one picture. Whatever else alters the shape at the same size has to come in through extra or be
// appended by the caller.
FuzzyShape ShapeOf(const char *kind, int left, int top, int right, int bottom, std::initializer_list<int> extra = {})
{
  FuzzyShape s;
  s.key = QLatin1String(kind) + QLatin1Char(':') + QString::number(right - left) + QLatin1Char('x') +
          QString::number(bottom - top);
  for (int v : extra)
    s.key += QLatin1Char(',') + QString::number(v);
  // QRect built from two points includes both of them: left 10 and right 50 cover columns 9 to 50,
  // 42 in all, which leaves one spare column on the left.
  s.box = QRect(QPoint(left - 1, top - 1), QPoint(right, bottom));
  return s;
}

// The point at lastIndex is included, so index 4 gives five points. Clamping keeps a bad index
// inside the array and yields at least one point.
QList<QPoint> PolygonOf(const NotationOutlinePoints &points, int lastIndex)
{
  QList<QPoint> poly;
  const int last = std::clamp(lastIndex, 0, static_cast<int>(points.size()) - 1);
  for (int i = 0; i <= last; ++i)
    poly.append(points[i]);
  return poly;
}

// ---- The figure table ----

enum class Fig {
  // For the Round figures the digits give the corner size as a fraction of the height (H) or of
  // the smaller side (S): Round02H is 0.2 x height.
  Polygon, Rect, Round02H, Round08H, Round075H, Round02S, Ellipse, Group, Cylinder, Lane, Gateway, StartEvent,
  IntermediateEvent, EndEvent, Text, Title, Logic, Screen, Audit, Innovation, Economic, Normative,
};

// What the table knows about one type code: the body and what is drawn over it.
struct FrameRow {
  Fig figure = Fig::Polygon;
  // A selected object of this type is drawn in ghost mode, whatever mode was asked for.
  bool ghostWhenSelected = false;
  bool strokesNotInGhost = false;
  // Each inner list is one polyline, given as indexes into the outline points; {{2, 3, 4}, {5, 6,
  // 7}} is two separate lines of two segments.
  std::vector<std::vector<int>> strokes;
};

bool OneOf(int t, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), t) != list.end(); }
// Both ends count as inside.
bool Between(int t, int a, int b) { return t >= a && t <= b; }

// Fills the row for a type code, or returns false with a default row when the code has no frame
// here. Codes 130 to 135 and 190 to 197 are absent because NotationDrawActivity handles them. A
// new code needs outline points for every index its strokes name.
bool FrameRowOf(int t, FrameRow &row)
{
  row = FrameRow{};
  // Writes only the figure and the strokes, so flags set on the row beforehand survive. It returns
  // true to let each entry end in a single return.
  auto set = [&row](Fig f, std::vector<std::vector<int>> s = {}) {
    row.figure = f;
    row.strokes = std::move(s);
    return true;
  };
  if (OneOf(t, {5, 10, 12, 13, 14, 15, 25, 26, 27, 35, 46, 52, 55, 56, 60, 61, 62, 63, 70, 72, 101, 102, 110, 111, 227,
             231, 232, 233, 237, 238}))
    return set(Fig::Polygon);
  if (t == 7 || t == 58 || t == 71) return set(Fig::Polygon, {{7, 8}});
  if (t == 28) return set(Fig::Polygon, {{6, 7, 8}});
  if (t == 40 || t == 41) return set(Fig::Polygon, {{6, 7}});
  if (t == 54) {
    row.strokesNotInGhost = true;
    return set(Fig::Polygon, {{6, 7}, {8, 9}});
  }
  if (t == 103) return set(Fig::Polygon, {{8, 9}});
  if (t == 104) return set(Fig::Economic);
  if (t == 140) return set(Fig::Polygon, {{1, 6, 2}});
  if (Between(t, 86, 89) || Between(t, 95, 99)) {
    row.ghostWhenSelected = true;
    return set(Fig::Polygon);
  }
  if (t == 22 || t == 202) return set(Fig::Rect);
  if (t == 94) {
    row.ghostWhenSelected = true;
    return set(Fig::Rect);
  }
  if (OneOf(t, {20, 21, 24, 220})) return set(Fig::Rect, {{2, 3}});
  if (OneOf(t, {23, 31, 112, 143})) return set(Fig::Rect, {{2, 3, 4}});
  if (t == 30 || t == 59) return set(Fig::Rect, {{2, 3}, {4, 5}});
  if (t == 34) return set(Fig::Rect, {{2, 3, 4, 5}, {6, 7, 8, 9}});
  if (t == 36) return set(Fig::Rect, {{2, 3}, {4, 5}, {6, 7}, {8, 9}});
  if (OneOf(t, {51, 53, 141})) return set(Fig::Rect, {{2, 3, 4, 5}});
  if (t == 57)
    return set(Fig::Rect, {{2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 15}, {16, 17}});
  if (t == 64) return set(Fig::Rect, {{2, 3, 4}, {5, 6, 7}});
  if (t == 50) return set(Fig::Normative);
  if (t == 33) return set(Fig::Screen);
  if (t == 80) return set(Fig::Text);
  if (t == 81) return set(Fig::Title);
  if (OneOf(t, {11, 234, 235, 236})) return set(Fig::Round02H);
  if (t == 16 || t == 32) return set(Fig::Round02H, {{2, 3}});
  if (OneOf(t, {17, 120, 124})) return set(Fig::Round02H, {{2, 3}, {4, 5}});
  if (t == 29 || t == 47) return set(Fig::Round08H);
  if (t == 100) return set(Fig::Round075H);
  if (Between(t, 82, 85)) return set(Fig::Round02S);
  if (t == 93) {
    row.ghostWhenSelected = true;
    return set(Fig::Round02S);
  }
  if (t == 65) return set(Fig::Audit);
  if (OneOf(t, {48, 121, 203})) return set(Fig::Ellipse);
  if (t == 109) {
    row.ghostWhenSelected = true;
    return set(Fig::Ellipse);
  }
  if (t == 122) return set(Fig::Ellipse, {{2, 3}});
  if (t == 123) return set(Fig::Ellipse, {{2, 3}, {4, 5}});
  if (t == 73) return set(Fig::Innovation);
  if (Between(t, 90, 92)) return set(Fig::Logic);
  if (t == 142) return set(Fig::Group);
  if (t == 144) return set(Fig::Cylinder);
  if (Between(t, 145, 148) || t == 200 || t == 201 || Between(t, 239, 246)) return set(Fig::Lane);
  if (Between(t, 150, 156)) return set(Fig::Gateway);
  if (Between(t, 160, 168) || Between(t, 205, 207)) return set(Fig::StartEvent);
  if (Between(t, 170, 179) || Between(t, 208, 210) || Between(t, 214, 216)) return set(Fig::IntermediateEvent);
  if (Between(t, 180, 189) || Between(t, 211, 213)) return set(Fig::EndEvent);
  return false;
}

// The first index of each list is read without a check, so no list may be empty.
void Strokes(ZCanvas *c, const NotationOutlinePoints &p, const std::vector<std::vector<int>> &strokes)
{
  for (const auto &s : strokes) {
    c->MoveTo(p[s[0]].x(), p[s[0]].y());
    for (size_t i = 1; i < s.size(); ++i)
      c->LineTo(p[s[i]].x(), p[s[i]].y());
  }
}

// Draws the round event body, the inner ring of intermediate events and the mark, in that order.
// Shadow gets the silhouette alone, and ghost gets the outlines without a mark.
void DrawEvent(Fig fig, std::uint8_t t, ZCanvas *c, int L, int T, int R, int B, int mode, std::int32_t border,
               bool selected)
{
  if (mode == eShapeDrawShadow) {
    NotationDrawEllipseByMode(c, L, T, R, B, mode);
    return;
  }
  const int W = R - L;
  if (mode == eShapeDrawGhost) {
    c->Ellipse(L, T, R, B);
    if (fig == Fig::IntermediateEvent) {
      const int d = F(0.14, W);
      c->Ellipse(L + d, T + d, R - d, B - d);
    }
    return;
  }
  // Kept because a fuzzy body leaves the brush clear; the colour is set again just before the
  // mark.
  const int brushColor = c->Brush.Color;
  // End events have an outline of double width. The fuzzy layers are not affected, as they set
  // their own width of 1, but the mark below starts with the doubled pen.
  if (fig == Fig::EndEvent)
    c->Pen.Width = c->Pen.Width * 2;
  NotationDrawEllipseByMode(c, L, T, R, B, mode);
  // Changed only after the body, so the outer outline keeps the caller's pen colour and the inner
  // ring and the mark take this one. With red in the low byte, 0x4080FF is an orange of 255, 128,
  // 64.
  c->Pen.Color = selected ? 0x004080FF : border;
  // This must come before the brush colour is set again: after a fuzzy body the brush is still
  // clear, so the ring does not cover the shading.
  if (fig == Fig::IntermediateEvent) {
    const int d = F(0.14, W);
    c->Ellipse(L + d, T + d, R - d, B - d);
  }
  c->Brush.SetColor(brushColor);
  NotationDrawEventMark(c, L, T, R, B, t, false);
}

}  // namespace

// ---- Draw-mode primitives ----

void NotationDrawPolygonByMode(ZCanvas *canvas, const NotationOutlinePoints &points, int lastIndex, int mode)
{
  // The four primitives share one scheme. Fuzzy modes go to the shaded version, ghost clears the
  // brush for a bare outline and leaves it clear, and shadow and frame use the pen and brush the
  // caller prepared.
  if (IsFuzzyMode(mode)) {
    NotationDrawFuzzyPolygon(canvas, points, lastIndex);
    return;
  }
  if (mode == eShapeDrawGhost)
    canvas->Brush.Style = bsClear;
  canvas->Polygon(PolygonOf(points, lastIndex));
}

void NotationDrawRectByMode(ZCanvas *canvas, int left, int top, int right, int bottom, int mode)
{
  if (IsFuzzyMode(mode)) {
    NotationDrawFuzzyRect(canvas, left, top, right, bottom);
    return;
  }
  if (mode == eShapeDrawGhost)
    canvas->Brush.Style = bsClear;
  canvas->Rectangle(left, top, right, bottom);
}

void NotationDrawRoundRectByMode(ZCanvas *canvas, int left, int top, int right, int bottom, int corner, int mode)
{
  if (IsFuzzyMode(mode)) {
    NotationDrawFuzzyRoundRect(canvas, left, top, right, bottom, corner, corner);
    return;
  }
  if (mode == eShapeDrawGhost)
    canvas->Brush.Style = bsClear;
  canvas->RoundRect(left, top, right, bottom, corner, corner);
}

void NotationDrawEllipseByMode(ZCanvas *canvas, int left, int top, int right, int bottom, int mode)
{
  if (IsFuzzyMode(mode)) {
    NotationDrawFuzzyEllipse(canvas, left, top, right, bottom);
    return;
  }
  if (mode == eShapeDrawGhost)
    canvas->Brush.Style = bsClear;
  canvas->Ellipse(left, top, right, bottom);
}

void NotationDrawCylinderByMode(ZCanvas *canvas, int left, int top, int right, int bottom, int mode)
{
  const int w = right - left;
  const int h = bottom - top;
  // With a corner as wide as the body and 20 % of its height, the top and bottom edges become half
  // ellipses, which gives the cylinder's silhouette.
  const int c = F(0.2, h);
  if (IsFuzzyMode(mode)) {
    NotationDrawFuzzyRoundRect(canvas, left, top, right, bottom, w, c);
  } else {
    if (mode == eShapeDrawGhost)
      canvas->Brush.Style = bsClear;
    canvas->RoundRect(left, top, right, bottom, w, c);
  }
  // A shadow is a silhouette only, without the line of the lid.
  if (mode == eShapeDrawShadow)
    return;
  if (mode != eShapeDrawGhost)
    ClearPenToSolid(canvas);
  const int d = F(0.1, h);
  // The arc's box is as tall as the corner ellipse, about twice 10 % of the height, and its end
  // points are the middles of the left and right sides. It completes the rim of the lid on top of
  // the body.
  canvas->Arc(left, top, right, top + 2 * d, left, top + d, right, top + d);
}

// ---- Fuzzy fills ----

bool NotationDrawFuzzyRect(ZCanvas *canvas, int left, int top, int right, int bottom)
{
  FuzzyShape shape;
  // With no key and the rectangle flag set, the picture cache is bypassed and only the innermost
  // layer is filled.
  shape.rect = true;
  return FuzzyFill(
      canvas, right - left, bottom - top, shape,
      [&](ZCanvas *c, int i) { c->Rectangle(left + i, top + i, right - i, bottom - i); },
      [&] { canvas->Rectangle(left, top, right, bottom); });
}

bool NotationDrawFuzzyEllipse(ZCanvas *canvas, int left, int top, int right, int bottom)
{
  // Layer i is inset by i pixels on every side. Since i stays below 9 % of the smaller side, the
  // inner box never collapses or turns inside out.
  return FuzzyFill(
      canvas, right - left, bottom - top, ShapeOf("ellipse", left, top, right, bottom),
      [&](ZCanvas *c, int i) { c->Ellipse(left + i, top + i, right - i, bottom - i); },
      [&] { canvas->Ellipse(left, top, right, bottom); });
}

bool NotationDrawFuzzyRoundRect(ZCanvas *canvas, int left, int top, int right, int bottom, int cornerWidth,
                                int cornerHeight)
{
  // The corner stays the same size in every layer while the body shrinks. Both corner values go
  // into the key, because equal sizes with different corners need different pictures.
  return FuzzyFill(
      canvas, right - left, bottom - top,
      ShapeOf("round", left, top, right, bottom, {cornerWidth, cornerHeight}),
      [&](ZCanvas *c, int i) { c->RoundRect(left + i, top + i, right - i, bottom - i, cornerWidth, cornerHeight); },
      [&] { canvas->RoundRect(left, top, right, bottom, cornerWidth, cornerHeight); });
}

bool NotationDrawFuzzyPolygon(ZCanvas *canvas, const NotationOutlinePoints &points, int lastIndex)
{
  const int last = std::clamp(lastIndex, 0, static_cast<int>(points.size()) - 1);
  // The layers use the points without the closing one.
  const int n = std::max(1, last);
  int minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
  for (int i = 1; i < n; ++i) {
    minX = std::min(minX, points[i].x());
    maxX = std::max(maxX, points[i].x());
    minY = std::min(minY, points[i].y());
    maxY = std::max(maxY, points[i].y());
  }
  // A flat outline would have a width or height of 0, by which the scaling in the layer callback
  // divides.
  const int w = std::max(1, maxX - minX);
  const int h = std::max(1, maxY - minY);
  FuzzyShape shape = ShapeOf("polygon", minX, minY, minX + w, minY + h);
  // Polygons of the same size can differ in shape, so every vertex enters the key, measured from
  // the top-left corner to keep the key independent of position.
  for (int k = 0; k < n; ++k)
    shape.key += QLatin1Char(';') + QString::number(points[k].x() - minX) + QLatin1Char(',') +
                 QString::number(points[k].y() - minY);
  // Adds a spare pixel at the right and bottom, where ShapeOf leaves none.
  shape.box.adjust(0, 0, 1, 1);
  return FuzzyFill(
      canvas, w, h, shape,
      [&](ZCanvas *c, int i) {
        QList<QPoint> layer;
        for (int k = 0; k < n; ++k) {
          // Scales the polygon into its bounding box shrunk by i on each side. With a width of 100
          // and i = 5, offsets 0, 50 and 100 from the left become 5, 50 and 95.
          const LD x = minX + i + static_cast<LD>(points[k].x() - minX) * (w - 2 * i) / w;
          const LD y = minY + i + static_cast<LD>(points[k].y() - minY) * (h - 2 * i) / h;
          layer.append(QPoint(static_cast<int>(truncl(x)), static_cast<int>(truncl(y))));
        }
        c->Polygon(layer);
      },
      [&] { canvas->Polygon(PolygonOf(points, last)); });
}

void NotationDrawGroupFrame(ZCanvas *canvas, int left, int top, int right, int bottom)
{
  PenBrushKeeper keep(canvas);
  canvas->Pen.Width = 1;
  canvas->Pen.Style = psDash;
  // Only the dashed outline is drawn, so objects inside the group stay visible.
  canvas->Brush.Style = bsClear;
  const int k = F(0.2, bottom - top);
  canvas->RoundRect(left, top, right, bottom, k, k);
}

// ---- Frames ----

bool NotationDrawFrame(std::uint8_t occType, ZCanvas *canvas, const NotationOutlinePoints &points,
                       int lastPolygonIndex, int mode, std::int32_t borderColor, bool selected)
{
  FrameRow row;
  if (!FrameRowOf(occType, row))
    return false;
  // The type was looked up first, so a call without a canvas still tells whether the type has a
  // frame.
  if (!canvas)
    return true;
  if (row.ghostWhenSelected && selected)
    mode = eShapeDrawGhost;
  // The first two points are the top-left and bottom-right corners for the box-based figures.
  // Polygon figures read the points as vertices and do not use these values.
  const int L = points[0].x(), T = points[0].y(), R = points[1].x(), B = points[1].y();
  const int W = R - L, H = B - T;
  const int S = H >= W ? W : H;
  const bool shadow = mode == eShapeDrawShadow;
  const bool ghost = mode == eShapeDrawGhost;
  // Called after the body, whose fill would otherwise cover the lines. Polygon, Rect, Round02H and
  // Ellipse use it; the other figures draw their details themselves.
  auto strokes = [&] {
    if (shadow || (ghost && row.strokesNotInGhost) || row.strokes.empty())
      return;
    ClearPenToSolid(canvas);
    Strokes(canvas, points, row.strokes);
  };

  switch (row.figure) {
    case Fig::Polygon:
      NotationDrawPolygonByMode(canvas, points, lastPolygonIndex, mode);
      strokes();
      break;
    case Fig::Economic:
      NotationDrawPolygonByMode(canvas, points, lastPolygonIndex, mode);
      if (!shadow) {
        ClearPenToSolid(canvas);
        canvas->MoveTo(points[1].x(), points[1].y() + 1);
        canvas->LineTo(points[6].x(), points[6].y() - 1);
      }
      break;
    case Fig::Rect:
      NotationDrawRectByMode(canvas, L, T, R, B, mode);
      strokes();
      break;
    case Fig::Normative:
      NotationDrawRectByMode(canvas, L, T, R, B, mode);
      if (!shadow) {
        ClearPenToSolid(canvas);
        // Four vertical lines: points 2 to 5 supply one x each, while all share the top of point 2
        // and the bottom of point 3.
        for (int i = 2; i <= 5; ++i) {
          canvas->MoveTo(points[i].x(), points[2].y());
          canvas->LineTo(points[i].x(), points[3].y());
        }
      }
      break;
    case Fig::Screen:
      NotationDrawRectByMode(canvas, L, T, R, B, mode);
      // Drawn in every mode, shadow included, with the brush the body left: clear after a fuzzy or
      // ghost body, so just an outline then.
      canvas->Rectangle(points[2].x(), points[2].y(), points[3].x(), points[3].y());
      break;
    case Fig::Text: {
      if (mode == eShapeDrawGhost || shadow) {
        NotationDrawRectByMode(canvas, L, T, R, B, mode);
        break;
      }
      // Outside ghost and shadow the body has no border of its own. The pen is cleared for the
      // fill, then put back for the open line through points 2 to 5; an object whose pen was
      // already clear gets no line at all.
      const int style = canvas->Pen.Style;
      canvas->Pen.Style = psClear;
      NotationDrawRectByMode(canvas, L, T, R, B, mode);
      if (style != psClear) {
        canvas->Pen.Style = style;
        Strokes(canvas, points, {{2, 3, 4, 5}});
      }
      break;
    }
    case Fig::Title:
      // The body never has an outline. In ghost mode the brush is clear as well, so only the line
      // through points 2 to 4 appears, always solid.
      canvas->Pen.Style = psClear;
      NotationDrawRectByMode(canvas, L, T, R, B, mode);
      if (!shadow) {
        canvas->Pen.Style = psSolid;
        Strokes(canvas, points, {{2, 3, 4}});
      }
      break;
    case Fig::Round02H:
      NotationDrawRoundRectByMode(canvas, L, T, R, B, F(0.2, H), mode);
      strokes();
      break;
    case Fig::Round08H:
      NotationDrawRoundRectByMode(canvas, L, T, R, B, F(0.8, H), mode);
      break;
    case Fig::Round075H:
      NotationDrawRoundRectByMode(canvas, L, T, R, B, F(0.75, H), mode);
      break;
    case Fig::Round02S:
      NotationDrawRoundRectByMode(canvas, L, T, R, B, F(0.2, S), mode);
      break;
    case Fig::Audit: {
      const int k = F(0.2, S);
      NotationDrawRoundRectByMode(canvas, L, T, R, B, k, mode);
      if (!shadow) {
        ClearPenToSolid(canvas);
        // The inner frame's corners are half the outer ones, to suit its smaller box.
        canvas->RoundRect(points[2].x(), points[2].y(), points[3].x(), points[3].y(), Half(k), Half(k));
      }
      break;
    }
    case Fig::Ellipse:
      NotationDrawEllipseByMode(canvas, L, T, R, B, mode);
      strokes();
      break;
    case Fig::Innovation:
      NotationDrawEllipseByMode(canvas, L, T, R, B, mode);
      if (!shadow) {
        ClearPenToSolid(canvas);
        canvas->Ellipse(points[2].x(), points[2].y(), points[3].x(), points[3].y());
      }
      break;
    case Fig::Logic: {
      NotationDrawEllipseByMode(canvas, L, T, R, B, mode);
      if (shadow)
        break;
      ClearPenToSolid(canvas);
      // The type table sends only codes 90 to 92 here, so the last branch below is code 92. The
      // marks are filled except in ghost mode.
      const bool fill = !ghost;
      if (occType == 90)
        NotationDrawAndMark(canvas, L + F(0.15, W), T + F(0.15, H), R - F(0.15, W), B - F(0.35, H), fill, 0.25f);
      else if (occType == 91)
        NotationDrawOrMark(canvas, L + F(0.15, W), T + F(0.3, H), R - F(0.15, W), B - F(0.2, H), fill, 0.25f);
      else
        NotationDrawCrossMark(canvas, L + F(0.18, W), T + F(0.18, H), R - F(0.18, W), B - F(0.18, H), fill, 0.28f,
                              0.18f);
      break;
    }
    case Fig::Group:
      if (!shadow)
        NotationDrawGroupFrame(canvas, L, T, R, B);
      break;
    case Fig::Cylinder:
      NotationDrawCylinderByMode(canvas, L, T, R, B, mode);
      break;
    case Fig::Lane:
      // Lanes cast no shadow. The strokes are drawn with the pen as it is, so a clear pen hides
      // them, unlike in the figures that force a solid one.
      if (!shadow) {
        NotationDrawRectByMode(canvas, L, T, R, B, mode);
        Strokes(canvas, points, {{2, 3, 4, 5}});
      }
      break;
    case Fig::Gateway: {
      if (ghost || shadow) {
        NotationDrawPolygonByMode(canvas, points, lastPolygonIndex, mode);
        break;
      }
      // Both colours are read before the body is drawn: the brush is clear after a fuzzy fill, and
      // a selected gateway's mark keeps the outline's colour instead of the border colour.
      const int brushColor = canvas->Brush.Color;
      const int penColor = canvas->Pen.Color;
      NotationDrawPolygonByMode(canvas, points, lastPolygonIndex, mode);
      canvas->Pen.Color = selected ? penColor : borderColor;
      canvas->Brush.SetColor(brushColor);
      // The points are the vertices of the polygon, so the mark's box is put together from the x
      // of points 3 and 1 and the y of points 0 and 2.
      NotationDrawGatewayMark(canvas, points[3].x(), points[0].y(), points[1].x(), points[2].y(), occType, false);
      break;
    }
    case Fig::StartEvent:
    case Fig::IntermediateEvent:
    case Fig::EndEvent:
      DrawEvent(row.figure, occType, canvas, L, T, R, B, mode, borderColor, selected);
      break;
  }
  return true;
}

bool NotationDrawActivity(std::uint8_t occType, ZCanvas *canvas, const NotationOutlinePoints &points,
                          int /*lastPolygonIndex*/, int mode, int subtype, std::int32_t borderColor)
{
  // The two groups differ in the mark: codes 132 to 135 take the border colour and ignore the
  // subtype, while the tasks draw it by subtype with a solid pen of width 2. Any other code is
  // refused before the canvas is looked at.
  const bool marked = Between(occType, 132, 135);
  const bool task = occType == 130 || occType == 131 || Between(occType, 190, 197);
  if (!marked && !task)
    return false;
  if (!canvas)
    return true;
  const int L = points[0].x(), T = points[0].y(), R = points[1].x(), B = points[1].y();
  NotationDrawRoundRectByMode(canvas, L, T, R, B, F(0.2, B - T), mode);
  // Ghost and shadow need the body alone.
  if (mode == eShapeDrawGhost || mode == eShapeDrawShadow)
    return true;
  if (marked) {
    canvas->Pen.Color = borderColor;
    NotationDrawActivityMark(canvas, L, T, R, B, occType, 0);
  } else {
    canvas->Pen.Width = 2;
    canvas->Pen.Style = psSolid;
    NotationDrawActivityMark(canvas, L, T, R, B, occType, subtype);
  }
  return true;
}

// ---- Pools and lanes ----

namespace {

// Orders the corners first, so it does not matter which of the two points lies further left or
// higher.
void PlainRect(ZCanvas *c, QPoint a, QPoint b)
{
  c->Rectangle(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y()));
}

// Draws the header, the body and, when the header has scrolled out of view, a copy of it at the
// canvas edge. Returns true only when that copy was drawn; p[4] then holds its far edge. The brush
// is not restored.
bool DrawLane(bool horizontal, ZCanvas *canvas, NotationOutlinePoints &p, std::int32_t headColor,
              std::int32_t fillColor, bool selected, int mode, bool showVirtualHeaders)
{
  if (!canvas)
    return false;
  try {
    canvas->Brush.SetColor(headColor);
    NotationDrawRectByMode(canvas, p[0].x(), p[0].y(), p[1].x(), p[1].y(), mode);
    if (mode == eShapeDrawGhost)
      canvas->Brush.Style = bsClear;
    else
      canvas->Brush.SetColor(selected ? 0xE6E6E6 : fillColor);
    PlainRect(canvas, p[1], p[3]);
    if (!showVirtualHeaders)
      return false;
    if (horizontal) {
      const int x0 = p[0].x(), x1 = p[1].x();
      // The copy appears once the header's middle is left of 0. Edges -30 and -10 have their
      // middle at -20, so a header from 0 to 21 is drawn; edges -10 and 20 have it at 5 and get
      // none. Integer division turns a sum of -1 into 0, which still counts as visible.
      if ((x0 + x1) / 2 >= 0)
        return false;
      p[4].setX(x1 - x0 + 1);
      // A lane with too little left on screen to hold the copy goes without it.
      if (p[4].x() >= p[3].x())
        return false;
      canvas->Brush.SetColor(headColor);
      NotationDrawRectByMode(canvas, 0, p[0].y(), p[4].x(), p[1].y(), mode);
      return true;
    }
    // The same rule for vertical lanes, with top and bottom in place of left and right.
    const int y0 = p[0].y(), y1 = p[1].y();
    if ((y0 + y1) / 2 >= 0)
      return false;
    p[4].setY(y1 - y0 + 1);
    if (p[4].y() >= p[3].y())
      return false;
    canvas->Brush.SetColor(headColor);
    NotationDrawRectByMode(canvas, p[0].x(), 0, p[1].x(), p[4].y(), mode);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// The points come by value, so the p[4] that DrawLane writes never reaches the caller; only the
// result tells that a copy was drawn.
bool NotationDrawHorzLane(std::uint8_t, ZCanvas *canvas, NotationOutlinePoints points, int, std::int32_t headColor,
                          std::int32_t fillColor, bool selected, int mode, bool showVirtualHeaders)
{
  return DrawLane(true, canvas, points, headColor, fillColor, selected, mode, showVirtualHeaders);
}

bool NotationDrawVertLane(std::uint8_t, ZCanvas *canvas, NotationOutlinePoints points, int, std::int32_t headColor,
                          std::int32_t fillColor, bool selected, int mode, bool showVirtualHeaders)
{
  return DrawLane(false, canvas, points, headColor, fillColor, selected, mode, showVirtualHeaders);
}

// ---- Caption font sizes ----

void NotationSetScaledFontSize(ZCanvas *canvas, int size, int zoom)
{
  if (!canvas)
    return;
  canvas->Font.SetSize(MathRoundToInt(static_cast<double>(size) * zoom * 0.01));
  // Small zooms can round to 0: size 1 at 20 % is 0.2. The floor of 1 keeps the size positive.
  if (canvas->Font.Size() < 1)
    canvas->Font.SetSize(1);
}

void NotationSetFontSize10Scaled(ZFont *font, int zoom)
{
  if (!font)
    return;
  // Base size 10 scaled by the zoom in percent: 120 gives 12, while 4 gives 0.4, rounds to 0 and
  // is raised to 1.
  const int size = MathRoundToInt(10.0 * zoom * 0.01);
  font->SetSize(size > 0 ? size : 1);
}
