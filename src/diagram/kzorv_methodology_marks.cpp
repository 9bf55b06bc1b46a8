/*
 * Draws the small marks inside a figure's box: task markers along its bottom edge, and the symbols
 * of gateways and events. Three functions choose by occurrence type; the gateway and event ones
 * also shrink or shift the box by fractions of its size, then hand most marks to the symbol
 * functions. Those turn the box into integer points and draw with the canvas's current pen and
 * brush. A filled symbol changes pen and brush without putting them back, so the marker, gateway
 * and event functions hold a PenBrushKeeper around their drawing. A null canvas or an exception
 * ends a mark quietly.
 */
#include "diagramdraw_p.h"
#include "kzorv_methodology_marks.h"

#include <QList>
#include <QPoint>
#include <algorithm>
#include <cmath>

#include "kzorv_methodology_fraction.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"

namespace {

using LD = long double;

// A fraction of a length (fraction rule) as an exact extended product.
LD Fr(double fraction, int length) { return static_cast<LD>(fraction) * static_cast<LD>(length); }
// Cuts toward zero, so where an offset is added matters: with a centre of 50 and a height of 30,
// Tr(-0.17 * 30 + 50) is 44, while cutting the offset first would give 45. Keep each sum inside or
// outside the call as it stands.
int Tr(LD value) { return NotationClampCoord(static_cast<std::int64_t>(truncl(value))); }
// The product must stay in long double. The double 0.3 lies just under three tenths, so 0.3 of 10
// gives 2 where long double is wider than double, while a double product would round up to 3.
int MarkF(double fraction, int length) { return Tr(Fr(fraction, length)); }
int HalfTrunc(int v) { return v / 2; }

using diagramdraw::PenBrushKeeper;


// The brush takes the pen's colour, so the old brush colour is lost; a caller that still needs it
// must read it first. The pen colour is untouched, so filling twice in a row gives the same
// colour.
void SetFilled(ZCanvas *c)
{
  c->Pen.Width = 1;
  CanvasSetBrush(c, bsSolid, c->Pen.Color);
}

void Line(ZCanvas *c, int x1, int y1, int x2, int y2)
{
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

// A box with its centre, kept in whole pixels. W and H are plain differences, so a reversed box
// gives negative sizes.
struct MarkBox {
  int L, T, R, B, W, H, cx, cy, Rs, Bs;
  MarkBox(int l, int t, int r, int b) : L(l), T(t), R(r), B(b), W(r - l), H(b - t)
  {
    cx = L + HalfTrunc(W);
    cy = T + HalfTrunc(H);
    // Right and bottom edges moved so that both halves are equal: L = 10 and R = 21 give cx = 15
    // and Rs = 20, five pixels each side. With an even size they equal R and B.
    Rs = L + 2 * HalfTrunc(W);
    Bs = T + 2 * HalfTrunc(H);
  }
};

// Runs fn and reports whether it ran to its end. What was drawn before an exception stays on the
// canvas, and keepers inside fn are destroyed before false is returned. A symbol that fails inside
// a gateway or event mark therefore does not stop the outer function.
template <typename Fn>
bool Guarded(ZCanvas *canvas, Fn fn)
{
  if (!canvas)
    return false;
  try {
    fn();
    return true;
  } catch (...) {
    return false;
  }
}

// The box inset by fractions a of the width and b of the height.
void Inset(int &l, int &t, int &r, int &b, double a, double bf)
{
  // Both sizes are read before an edge moves, and opposite edges move by the same cut amount, so
  // the box keeps its centre: a width of 50 with 0.23 loses 11 on each side and leaves 28.
  const int w = r - l;
  const int h = b - t;
  const int dx = MarkF(a, w);
  const int dy = MarkF(bf, h);
  l += dx;
  r -= dx;
  t += dy;
  b -= dy;
}

}  // namespace

// ---- Task markers ----

void NotationDrawLoopMark(ZCanvas *canvas, int left, int top, int right, int bottom)
{
  Guarded(canvas, [&] {
    PenBrushKeeper keep(canvas);
    const int pw = canvas->Pen.Width;
    const int xc = Tr(static_cast<LD>(left + static_cast<std::int64_t>(right)) * static_cast<LD>(0.5));
    const int h = bottom - top;
    const int s = std::max(2, MarkF(0.09, h));
    // Puts the lowest point of the circle, yc + s, at bottom - pw - 1, just above a border of the
    // pen's width.
    const int yc = bottom - s - pw - 1;
    // The end points are the lower right and lower left corners of the circle's box; the arrow
    // head below is placed near the lower left one.
    canvas->Arc(xc - s, yc - s, xc + s, yc + s, xc + s, yc + s, xc - s, yc + s);
    // A radius of 5 or less gets no arrow head. As the radius is 9 % of the height, tasks less
    // than 67 high show the bare arc.
    const int u = MarkF(0.5, s);
    if (u <= 2)
      return;
    QPoint p;
    int d = 0;
    // Small radii need a relatively larger head to stay readable: s of 6 or 7 takes the whole
    // radius, 8 to 15 takes 0.8 of it (8 for s = 10), and larger ones 0.65.
    if (u == 3) {
      p = QPoint(Tr(Fr(-0.3, s) + xc), Tr(Fr(0.7, s) + yc));
      d = s;
    } else if (u <= 7) {
      p = QPoint(Tr(Fr(-0.5, s) + xc), Tr(Fr(0.7, s) + yc));
      d = MarkF(0.8, s);
    } else {
      p = QPoint(Tr(Fr(-0.58, s) + xc), Tr(Fr(0.76, s) + yc));
      d = MarkF(0.65, s);
    }
    // Halved only after the arc is drawn, so the thinner pen applies to the head alone. Width 3
    // becomes 1, and the test keeps width 1 from becoming 0.
    if (canvas->Pen.Width > 1)
      canvas->Pen.Width = canvas->Pen.Width / 2;
    CanvasSetBrush(canvas, bsSolid, canvas->Pen.Color);
    canvas->Polygon({p, p - QPoint(d, 0), p - QPoint(0, d)});
  });
}

namespace {

// The sum is widened to 64 bits before adding, so two large coordinates cannot overflow it.
int MarkCentreX(int left, int right)
{
  return Tr(static_cast<LD>(left + static_cast<std::int64_t>(right)) * static_cast<LD>(0.5));
}

}  // namespace

void NotationDrawMultiVertMark(ZCanvas *canvas, int left, int top, int right, int bottom)
{
  Guarded(canvas, [&] {
    PenBrushKeeper keep(canvas);
    // Must be read before SetFilled sets the width to 1, because the distance from the border
    // depends on the caller's pen.
    const int pw = canvas->Pen.Width;
    const int xc = MarkCentreX(left, right);
    const int m = Tr(Fr(0.18, bottom - top) - static_cast<LD>(0.5) * pw - 1);
    // The first branch also catches a zero or negative m, from a tiny box or a wide pen, so a bar
    // is at least one pixel wide.
    const int q = m < 4 ? 1 : m / 4;
    const int e = std::max(2, HalfTrunc(m));
    const int yc = Tr(static_cast<LD>(bottom) - e - static_cast<LD>(1.5) * pw);
    // Each x is the right edge of a bar, going from right to left in steps of 1.5 bar widths.
    // Height 100 and pen 1 give m = 16, q = 4 and bars at xc + 4 to xc + 8, xc - 2 to xc + 2 and
    // xc - 8 to xc - 4.
    const int x0 = xc + 2 * q;
    const int x1 = Tr(x0 - static_cast<LD>(1.5) * q);
    const int x2 = Tr(x1 - static_cast<LD>(1.5) * q);
    SetFilled(canvas);
    for (int x : {x0, x1, x2})
      canvas->Rectangle(x - q, yc - e, x, yc + e);
  });
}

void NotationDrawMultiHorzMark(ZCanvas *canvas, int left, int top, int right, int bottom)
{
  Guarded(canvas, [&] {
    PenBrushKeeper keep(canvas);
    const int pw = canvas->Pen.Width;
    const int xc = MarkCentreX(left, right);
    const int m = Tr(Fr(0.18, bottom - top) - HalfTrunc(pw) - 1);
    const int q = m < 4 ? 1 : m / 4;
    const int e = std::max(2, HalfTrunc(m));
    // Each y is the lower edge of a bar, stacked upward from the border. With bottom = 100, height
    // 100 and pen 1 the bars span 94 to 98, 88 to 92 and 82 to 86.
    const int y0 = bottom - pw - 1;
    const int y1 = Tr(y0 - static_cast<LD>(1.5) * q);
    const int y2 = Tr(y1 - static_cast<LD>(1.5) * q);
    SetFilled(canvas);
    for (int y : {y0, y1, y2})
      canvas->Rectangle(xc - e, y - q, xc + e, y);
  });
}

void NotationDrawCompensationMark(ZCanvas *canvas, int left, int top, int right, int bottom)
{
  Guarded(canvas, [&] {
    PenBrushKeeper keep(canvas);
    const int pw = canvas->Pen.Width;
    const int xc = MarkCentreX(left, right);
    const int s = std::max(2, MarkF(0.09, bottom - top));
    const int yc = Tr(static_cast<LD>(bottom) - s - 1 - static_cast<LD>(1.5) * pw);
    SetFilled(canvas);
    // Both triangles point left, and the tip of this one touches the base of the next at xc, so
    // the pair is centred on xc.
    canvas->Polygon({QPoint(xc, yc), QPoint(xc + s, yc - s), QPoint(xc + s, yc + s)});
    canvas->Polygon({QPoint(xc - s, yc), QPoint(xc, yc - s), QPoint(xc, yc + s)});
  });
}

void NotationDrawAdHocMark(ZCanvas *canvas, int left, int top, int right, int bottom)
{
  Guarded(canvas, [&] {
    PenBrushKeeper keep(canvas);
    const int xc = MarkCentreX(left, right);
    const int c = std::max(1, MarkF(0.05, bottom - top));
    // Leaves c + 1 pixels below the wave, whose lowest points are at y + c. Height 50 and bottom
    // 50 give c = 2, y = 45 and a wave from 43 to 47.
    const int y = bottom - 2 * c - 1;
    SetFilled(canvas);
    canvas->Polygon({QPoint(xc - 2 * c, y), QPoint(xc - c, y - c), QPoint(xc + c, y), QPoint(xc + 2 * c, y - c),
                     QPoint(xc + 2 * c, y), QPoint(xc + c, y + c), QPoint(xc - c, y), QPoint(xc - 2 * c, y + c),
                     QPoint(xc - 2 * c, y)});
  });
}

void NotationDrawActivityMark(ZCanvas *canvas, int left, int top, int right, int bottom, std::uint8_t occType,
                              int subtype)
{
  // Types 132 to 135 fix their mark and ignore the subtype; 130, 131 and 190 to 197 take it from
  // the subtype. For other types the subtype is not read and mark stays 0.
  int mark = 0;
  switch (occType) {
    case 132: mark = eObjSubtypeBpmnLoop; break;
    case 133: mark = eObjSubtypeBpmnMultiVert; break;
    case 134: mark = eObjBpmnSubtypeCompensation; break;
    case 135: mark = eObjBpmnSubtypeAdHoc; break;
    default:
      if (occType == 130 || occType == 131 || (occType >= 190 && occType <= 197))
        mark = subtype;
  }
  switch (mark) {
    case eObjSubtypeBpmnLoop: NotationDrawLoopMark(canvas, left, top, right, bottom); break;
    case eObjSubtypeBpmnMultiVert: NotationDrawMultiVertMark(canvas, left, top, right, bottom); break;
    case eObjSubtypeBpmnMultiHorz: NotationDrawMultiHorzMark(canvas, left, top, right, bottom); break;
    case eObjBpmnSubtypeCompensation: NotationDrawCompensationMark(canvas, left, top, right, bottom); break;
    case eObjBpmnSubtypeAdHoc: NotationDrawAdHocMark(canvas, left, top, right, bottom); break;
    default: break;
  }
}

// ---- Symbols ----

bool NotationDrawEnvelopeMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled)
{
  return Guarded(canvas, [&] {
    const MarkBox b(left, top, right, bottom);
    const QPoint apex(Tr(Fr(0.5, b.W) + b.L), Tr(Fr(0.45, b.H) + b.T));
    if (filled) {
      // Saved before SetFilled overwrites it: the flap is drawn in the old brush colour so that it
      // shows against a body filled with the pen's colour. The pen keeps that colour afterwards.
      const int oldBrush = canvas->Brush.Color;
      SetFilled(canvas);
      canvas->Rectangle(b.L, b.T, b.R, b.B);
      canvas->Pen.Color = oldBrush;
      canvas->Pen.Width = 1;
      canvas->Polyline({QPoint(b.L, b.T), apex, QPoint(b.R, b.T)});
    } else {
      // The flap starts half a pen width inside the corners, so a wide line does not stick out of
      // the body.
      const int p = HalfTrunc(canvas->Pen.Width);
      canvas->Rectangle(b.L, b.T, b.R, b.B);
      canvas->Polyline({QPoint(b.L + p, b.T + p), apex, QPoint(b.R - p, b.T + p)});
    }
  });
}

namespace {

// When not filled, the brush the caller left on the canvas decides the inside, so a hollow symbol
// needs a clear brush beforehand.
bool DrawSymbol(ZCanvas *canvas, bool filled, const QList<QPoint> &points)
{
  return Guarded(canvas, [&] {
    if (filled)
      SetFilled(canvas);
    canvas->Polygon(points);
  });
}

}  // namespace

bool NotationDrawSignalMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled)
{
  const MarkBox b(left, top, right, bottom);
  return DrawSymbol(canvas, filled, {QPoint(b.cx, b.T), QPoint(b.L, b.Bs), QPoint(b.Rs, b.Bs)});
}

// The third point is the box's centre, which notches the base of the triangle up to half its
// height.
bool NotationDrawEscalationMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled)
{
  const MarkBox b(left, top, right, bottom);
  return DrawSymbol(canvas, filled,
                    {QPoint(b.cx, b.T), QPoint(b.L, b.Bs), QPoint(b.cx, b.cy), QPoint(b.Rs, b.Bs)});
}

bool NotationDrawPentagonMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled)
{
  const MarkBox b(left, top, right, bottom);
  // The centre lies above the middle of the box, yet the tip stays inside because 1 / 2.15 exceeds
  // 0.45. For T = 0 and H = 40, m = 18 and e = 18, so the figure runs from 0 to 36 with its side
  // corners at 14.
  const int m = Tr(Fr(1.0 / 2.15, b.H) + b.T);
  const int e = MarkF(0.45, b.H);
  const int side = Tr(Fr(-0.08, b.H) + m);
  return DrawSymbol(canvas, filled,
                    {QPoint(b.cx, m - e), QPoint(b.cx - MarkF(0.45, b.W), side), QPoint(b.cx - MarkF(0.3, b.W), m + e),
                     QPoint(b.cx + MarkF(0.3, b.W), m + e), QPoint(b.cx + MarkF(0.45, b.W), side)});
}

bool NotationDrawPlusMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled, float arm)
{
  const MarkBox b(left, top, right, bottom);
  // Half the arm's thickness, taken from the width for both arms so that they match even in a box
  // that is not square; at least 1, so the plus does not collapse to a line.
  const int f = std::max(1, MarkF(arm, b.W));
  const int cx = b.cx, cy = b.cy;
  return DrawSymbol(canvas, filled,
                    {QPoint(cx + f, b.T), QPoint(cx - f, b.T), QPoint(cx - f, cy - f), QPoint(b.L, cy - f),
                     QPoint(b.L, cy + f), QPoint(cx - f, cy + f), QPoint(cx - f, b.Bs), QPoint(cx + f, b.Bs),
                     QPoint(cx + f, cy + f), QPoint(b.Rs, cy + f), QPoint(b.Rs, cy - f), QPoint(cx + f, cy - f)});
}

bool NotationDrawCrossMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled, float arm,
                           float core)
{
  const MarkBox b(left, top, right, bottom);
  const int u = MarkF(core, b.W), v = MarkF(core, b.H);
  const int p = MarkF(arm, b.W), q = MarkF(arm, b.H);
  // The four inner corners of the cross. Each arm is a pair of neighbouring corners shifted
  // diagonally by (p, q), so it reaches core + arm from the centre: for a side of 50 with 0.28 and
  // 0.18 that is 9 + 14 = 23 of the 25 available.
  const QPoint n(b.cx, b.cy - v), w(b.cx - u, b.cy), s(b.cx, b.cy + v), e(b.cx + u, b.cy);
  return DrawSymbol(canvas, filled,
                    {n, n + QPoint(-p, -q), w + QPoint(-p, -q), w, w + QPoint(-p, q), s + QPoint(-p, q), s,
                     s + QPoint(p, q), e + QPoint(p, q), e, e + QPoint(p, -q), n + QPoint(p, -q)});
}

bool NotationDrawErrorMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled)
{
  const MarkBox b(left, top, right, bottom);
  const int e = MarkF(0.45, b.W), f = MarkF(0.45, b.H), d = MarkF(0.2, b.W);
  // The last three points are the first three turned half way round the centre; change them in
  // pairs to keep the zigzag balanced.
  return DrawSymbol(canvas, filled,
                    {QPoint(b.cx - e, b.cy + f), QPoint(b.cx - d, b.cy - f), QPoint(b.cx + d, b.cy),
                     QPoint(b.cx + e, b.cy - f), QPoint(b.cx + d, b.cy + f), QPoint(b.cx - d, b.cy)});
}

bool NotationDrawLinkMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled)
{
  const MarkBox b(left, top, right, bottom);
  // Half the shaft's thickness, a quarter of the height: H = 40 gives a shaft from cy - 10 to cy +
  // 10, while the head takes the full height.
  const int s = HalfTrunc(MarkF(0.5, b.H));
  const int x6 = b.L + MarkF(0.6, b.W);
  return DrawSymbol(canvas, filled,
                    {QPoint(b.L, b.cy - s), QPoint(b.L, b.cy + s), QPoint(x6, b.cy + s), QPoint(x6, b.Bs),
                     QPoint(b.Rs, b.cy), QPoint(x6, b.T), QPoint(x6, b.cy - s)});
}

bool NotationDrawEventCompensationMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled)
{
  return Guarded(canvas, [&] {
    const MarkBox b(left, top, right, bottom);
    // The tip of the right triangle and the base of the left one, a little left of the middle.
    // With L = 0 and W = 60, a = 27 and s = 13, so the pair spans 14 to 40.
    const int a = Tr(Fr(1.0 / 2.2, b.W) + b.L);
    const int s = MarkF(0.22, b.W), t = MarkF(0.22, b.H);
    if (filled)
      SetFilled(canvas);
    canvas->Polygon({QPoint(a, b.cy), QPoint(a + s, b.cy - t), QPoint(a + s, b.cy + t)});
    canvas->Polygon({QPoint(a - s, b.cy), QPoint(a, b.cy - t), QPoint(a, b.cy + t)});
  });
}

bool NotationDrawAndMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled, float thickness)
{
  const MarkBox b(left, top, right, bottom);
  const int fx = MarkF(thickness, b.W), fy = MarkF(thickness, b.H);
  // The inner apex is set by the thickness already cut to whole pixels: fy = 4 puts it 9 below a
  // top at 0.
  return DrawSymbol(canvas, filled,
                    {QPoint(b.Rs, b.Bs), QPoint(b.cx, b.T), QPoint(b.L, b.Bs), QPoint(b.L + fx, b.Bs),
                     QPoint(b.cx, Tr(Fr(2.3, fy) + b.T)), QPoint(b.Rs - fx, b.Bs)});
}

bool NotationDrawOrMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled, float thickness)
{
  const MarkBox b(left, top, right, bottom);
  const int fx = MarkF(thickness, b.W), fy = MarkF(thickness, b.H);
  // The sum is cut here too, so the depth can differ by a pixel from the upright form: fy = 4 with
  // Bs = 100 gives 90, a depth of 10.
  return DrawSymbol(canvas, filled,
                    {QPoint(b.Rs, b.T), QPoint(b.cx, b.Bs), QPoint(b.L, b.T), QPoint(b.L + fx, b.T),
                     QPoint(b.cx, Tr(Fr(-2.3, fy) + b.Bs)), QPoint(b.Rs - fx, b.T)});
}

// ---- Gateways and events ----

void NotationDrawGatewayMark(ZCanvas *canvas, int left, int top, int right, int bottom, std::uint8_t occType,
                             bool outlineOnly)
{
  Guarded(canvas, [&] {
    PenBrushKeeper keep(canvas);
    // A dashed or dotted border style must not carry over into the mark itself.
    if (!outlineOnly)
      canvas->Pen.Style = psSolid;
    const bool fill = !outlineOnly;
    int l = left, t = top, r = right, b = bottom;
    Inset(l, t, r, b, 0.23, 0.23);
    auto circle = [&] {
      canvas->Brush.Style = bsClear;
      canvas->Ellipse(l, t, r + 1, b + 1);
    };
    switch (occType) {
      case 151: NotationDrawPlusMark(canvas, l, t, r, b, fill, 0.13f); break;
      case 152: circle(); break;
      case 154: NotationDrawCrossMark(canvas, l, t, r, b, fill, 0.28f, 0.18f); break;
      case 155: {
        // The circle leaves the brush clear, which is what keeps the unfilled pentagon hollow. The
        // pentagon's inset starts again from the full box, so the 0.3 is not added to the 0.23.
        circle();
        int pl = left, pt = top, pr = right, pb = bottom;
        Inset(pl, pt, pr, pb, 0.3, 0.3);
        NotationDrawPentagonMark(canvas, pl, pt, pr, pb, false);
        break;
      }
      case 156:
        // Plus and cross overlap to form a star of eight arms, with thinner arms than where either
        // stands alone.
        NotationDrawPlusMark(canvas, l, t, r, b, fill, 0.09f);
        NotationDrawCrossMark(canvas, l, t, r, b, fill, 0.3f, 0.13f);
        break;
      default: break;
    }
  });
}

void NotationDrawEventMark(ZCanvas *canvas, int left, int top, int right, int bottom, std::uint8_t occType,
                           bool outlineOnly)
{
  Guarded(canvas, [&] {
    PenBrushKeeper keep(canvas);
    if (!outlineOnly)
      canvas->Pen.Style = psSolid;
    // outlineOnly overrides the list, so the types named in each case are filled only in a normal
    // draw.
    auto filledFor = [&](std::initializer_list<int> types) {
      if (outlineOnly)
        return false;
      return std::find(types.begin(), types.end(), occType) != types.end();
    };
    // Sizes and centre come from the full box and stay valid after Inset has moved l, t, r and b.
    const MarkBox bx(left, top, right, bottom);
    int l = left, t = top, r = right, b = bottom;
    const int W = bx.W, H = bx.H, cx = bx.cx, cy = bx.cy;
    switch (occType) {
      case 161: case 171: case 181: case 214:
        Inset(l, t, r, b, 0.26, 0.34);
        NotationDrawEnvelopeMark(canvas, l, t, r, b, filledFor({171, 181}));
        break;
      case 162: case 172: case 182: {
        const int f = MarkF(0.23, W);
        canvas->Ellipse(left + f, top + f, right - f, bottom - f);
        // Two hands from the centre, up and to the right, then short ticks at the left and bottom
        // between 0.17 and 0.21 of the size, inside a circle of radius about 0.27.
        Line(canvas, cx, cy, cx, Tr(Fr(-0.17, H) + cy));
        Line(canvas, cx, cy, Tr(Fr(0.21, W) + cx), cy);
        Line(canvas, Tr(Fr(-0.21, W) + cx), cy, Tr(Fr(-0.17, W) + cx), cy);
        Line(canvas, cx, Tr(Fr(0.21, H) + cy), cx, Tr(Fr(0.17, H) + cy));
        break;
      }
      case 163: case 173: case 183:
        Inset(l, t, r, b, 0.23, 0.23);
        NotationDrawErrorMark(canvas, l, t, r, b, filledFor({183}));
        break;
      case 164: case 174: case 184:
        Inset(l, t, r, b, 0.23, 0.23);
        NotationDrawCrossMark(canvas, l, t, r, b, filledFor({184}), 0.28f, 0.18f);
        break;
      case 165: case 175: case 185:
        // Gets the full box without an inset, since its own fractions already keep the triangles
        // well inside.
        NotationDrawEventCompensationMark(canvas, l, t, r, b, filledFor({175, 185}));
        break;
      case 166: case 176: case 186: {
        const int x = cx + 1, y = cy + 1;
        const int a = MarkF(0.19, W), c = MarkF(0.24, H), s = MarkF(0.13, W), g = MarkF(0.12, H);
        canvas->Rectangle(x - a, y - c, x + a, y + c);
        // Three text lines on the page, each a rectangle one unit high, spaced by g around the
        // middle.
        for (int ry : {y - g, y, y + g})
          canvas->Rectangle(x - s, ry, x + s, ry + 1);
        break;
      }
      case 167: case 177: case 187: case 216:
        NotationDrawLinkMark(canvas, left + MarkF(0.28, W), top + MarkF(0.23, H), right - MarkF(0.23, W), bottom - MarkF(0.23, H),
                             filledFor({177, 187}));
        break;
      // 179 shares the pentagon of 178 but is missing from the filled list, so it is drawn hollow.
      case 168: case 178: case 179: case 188:
        Inset(l, t, r, b, 0.22, 0.22);
        NotationDrawPentagonMark(canvas, l, t, r, b, filledFor({178, 188}));
        break;
      case 189: {
        // Fills without asking filledFor, so this disc is solid with outlineOnly as well.
        SetFilled(canvas);
        const int dx = MarkF(0.3, W), dy = MarkF(0.3, H);
        canvas->Ellipse(cx - dx, cy - dy, cx + dx + 1, cy + dy + 1);
        break;
      }
      case 205: case 208: case 211: case 215:
        // The box runs from 0.22 to 0.65 of the height because a triangle's centre of mass lies
        // two thirds down: 0.22 + 0.43 * 2 / 3 is about 0.51, near the middle of the event.
        NotationDrawSignalMark(canvas, left + MarkF(0.25, W), top + MarkF(0.22, H), right - MarkF(0.25, W),
                               bottom - MarkF(0.35, H), filledFor({208, 211}));
        break;
      case 206: case 209: case 212:
        Inset(l, t, r, b, 0.23, 0.23);
        NotationDrawPlusMark(canvas, l, t, r, b, filledFor({212}), 0.13f);
        break;
      case 207: case 210: case 213:
        NotationDrawEscalationMark(canvas, left + MarkF(0.25, W), top + MarkF(0.22, H), right - MarkF(0.25, W),
                                   bottom - MarkF(0.35, H), filledFor({210, 213}));
        break;
      default: break;
    }
  });
}
