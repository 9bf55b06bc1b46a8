/*
 * Checks which canvas calls draw the object types, and with which pens, brushes and coordinates.
 * OutlineAt builds the points of a type, the drawing functions turn them into calls on a recording
 * canvas, and the tests compare those calls with fixed expectations. They also pin the pen and
 * brush that a drawing function leaves behind, since later drawing on the same canvas inherits
 * them. The last test draws real pictures and compares them with a replay of the recorded calls.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "kzorv_methodology.h"
#include "zcanvas.h"

// Object figures by type family and draw mode, on the recording canvas.

namespace {

// The outline of a type at a size, moved to (x, y).
NotationOutlinePoints OutlineAt(int type, int w, int h, int x = 0, int y = 0, int *last = nullptr)
{
  NotationOutlinePoints p{};
  int count = 0, l = 0;
  // Types without a shape outline are tried as lanes, with a head of 20.
  if (!NotationShapeOutline(type, w, h, p, count, l))
    NotationLaneOutline(type, w, h, 20, p, count, l);
  for (int i = 0; i < count; ++i)
    p[i] += QPoint(x, y);
  if (last)
    *last = l;
  return p;
}

QStringList Ops(const ZRecordingCanvas &c)
{
  QStringList ops;
  for (const auto &call : c.Calls)
    ops << call.Op;
  return ops;
}

QStringList DrawOps(int type, int mode, bool selected = false, int w = 120, int h = 80)
{
  int last = 0;
  const NotationOutlinePoints p = OutlineAt(type, w, h, 10, 10, &last);
  ZRecordingCanvas c;
  c.Pen.Width = 2;
  c.Brush.SetColor(0xFFFFFF);
  // A false result hands the type on to the activity call, the only one given the loop subtype. At
  // the default height of 80 the loop mark has its arrowhead, so 191 in frame mode gives
  // RoundRect, Arc and Polygon.
  if (!NotationDrawFrame(type, &c, p, last, mode, 0x000000, selected))
    NotationDrawActivity(type, &c, p, last, mode, eObjSubtypeBpmnLoop, 0x000000);
  return Ops(c);
}

const QString P = QStringLiteral("Polygon"), R = QStringLiteral("Rectangle"), RR = QStringLiteral("RoundRect"),
              E = QStringLiteral("Ellipse"), L = QStringLiteral("LineTo"), A = QStringLiteral("Arc"),
              PL = QStringLiteral("Polyline");

}  // namespace

TEST(NotationFrames, CallSequencePerFamilyAndMode)
{
  struct Case {
    int type;
    int mode;
    bool selected;
    QStringList ops;
  };
  // No single rule tells which inner strokes a mode drops, so types are listed one by one: the
  // shadow of 7 loses its line, but that of 33 has two rectangles; the ghost of 54 loses its
  // lines, but that of 28 has them.
  const Case cases[] = {
      {10, eShapeDrawFrame, false, {P}},
      {10, eShapeDrawShadow, false, {P}},
      {7, eShapeDrawFrame, false, {P, L}},
      {7, eShapeDrawShadow, false, {P}},
      {28, eShapeDrawGhost, false, {P, L, L}},
      {140, eShapeDrawFrame, false, {P, L, L}},
      {54, eShapeDrawFrame, false, {P, L, L}},
      {54, eShapeDrawGhost, false, {P}},
      {104, eShapeDrawFrame, false, {P, L}},
      {20, eShapeDrawFrame, false, {R, L}},
      {34, eShapeDrawFrame, false, {R, L, L, L, L, L, L}},
      {57, eShapeDrawFrame, false, {R, L, L, L, L, L, L, L, L}},
      {50, eShapeDrawFrame, false, {R, L, L, L, L}},
      {33, eShapeDrawShadow, false, {R, R}},
      {80, eShapeDrawFrame, false, {R, L, L, L}},
      {80, eShapeDrawShadow, false, {R}},
      {81, eShapeDrawFrame, false, {R, L, L}},
      {81, eShapeDrawShadow, false, {R}},
      {17, eShapeDrawFrame, false, {RR, L, L}},
      {29, eShapeDrawFrame, false, {RR}},
      {65, eShapeDrawFrame, false, {RR, RR}},
      {122, eShapeDrawFrame, false, {E, L}},
      {73, eShapeDrawFrame, false, {E, E}},
      {90, eShapeDrawFrame, false, {E, P}},
      {92, eShapeDrawShadow, false, {E}},
      {142, eShapeDrawShadow, false, {}},
      {142, eShapeDrawFrame, false, {RR}},
      {144, eShapeDrawFrame, false, {RR, A}},
      {144, eShapeDrawShadow, false, {RR}},
      {151, eShapeDrawFrame, false, {P, P}},
      {151, eShapeDrawGhost, false, {P}},
      {160, eShapeDrawFrame, false, {E}},
      {161, eShapeDrawFrame, false, {E, R, PL}},
      {161, eShapeDrawGhost, false, {E}},
      {170, eShapeDrawGhost, false, {E, E}},
      {171, eShapeDrawFrame, false, {E, E, R, PL}},
      {189, eShapeDrawShadow, false, {E}},
      {132, eShapeDrawFrame, false, {RR, A, P}},
      {191, eShapeDrawFrame, false, {RR, A, P}},
      {191, eShapeDrawShadow, false, {RR}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.type << " mode " << k.mode);
    EXPECT_EQ(DrawOps(k.type, k.mode, k.selected), k.ops);
  }
}

TEST(NotationFrames, TypesOutsideTheTableDrawNothing)
{
  NotationOutlinePoints p{};
  // Points 0 and 1 span a real box, so the empty call lists below come from the type and not from
  // an empty outline. The types 130, 135, 190 and 197 do have outlines, and the frame call must
  // still refuse them.
  p[1] = QPoint(100, 80);
  for (int t : {0, 6, 130, 135, 190, 197, 149, 169, 204, 255}) {
    SCOPED_TRACE(t);
    ZRecordingCanvas c;
    EXPECT_FALSE(NotationDrawFrame(t, &c, p, 0, eShapeDrawFrame, 0, false));
    EXPECT_TRUE(c.Calls.empty());
  }
  ZRecordingCanvas c;
  EXPECT_FALSE(NotationDrawActivity(150, &c, p, 0, eShapeDrawFrame, 0, 0));
  // True means that the type is handled, not that something was drawn. 142 has no shadow, yet a
  // false here would send a caller such as DrawOps on to the activity call.
  EXPECT_TRUE(NotationDrawFrame(142, &c, p, 0, eShapeDrawShadow, 0, false));
  EXPECT_TRUE(c.Calls.empty());
}

TEST(NotationFrames, SelectedFreeShapesDrawOutlineOnly)
{
  for (int t : {86, 109, 94, 93}) {
    SCOPED_TRACE(t);
    int last = 0;
    const auto p = OutlineAt(t, 100, 60, 0, 0, &last);
    ZRecordingCanvas c;
    // The selected flag wins over the fuzzy mode: the darkened layers are dropped and one call
    // with a clear brush is left.
    NotationDrawFrame(t, &c, p, last, eShapeDrawFuzzy, 0, true);
    ASSERT_EQ(c.Calls.size(), 1u);
    EXPECT_EQ(c.Calls[0].Brush.Style, bsClear);
  }
}

TEST(NotationFrames, FuzzyFillLayersDarkenTowardTheEdge)
{
  // 128 x 80: n = 7 layers, then the outline with a clear brush.
  ZRecordingCanvas c;
  c.Pen.Width = 3;
  c.Pen.Color = 0x0000FF;
  c.Brush.SetColor(0x0064C8);  // r 200, g 100, b 0
  NotationDrawRectByMode(&c, 0, 0, 128, 80, eShapeDrawFuzzy);
  ASSERT_EQ(c.Calls.size(), 8u);
  // Layer 0 is 60 % of each component (trunc(0.6 x 200) = 119 by the fraction rule).
  EXPECT_EQ(c.Calls[0].Brush.Color, (119 | (59 << 8)));
  EXPECT_EQ(c.Calls[0].Args, QList<int>({0, 0, 128, 80}));
  EXPECT_EQ(c.Calls[0].Pen.Width, 1);
  // Layer 6 is inset by 6 on each side: 128 - 6 = 122 and 80 - 6 = 74. The layers use a pen of
  // width 1, and the outline after them gets the caller's pen back.
  EXPECT_EQ(c.Calls[6].Args, QList<int>({6, 6, 122, 74}));
  EXPECT_EQ(c.Calls[7].Brush.Style, bsClear);
  EXPECT_EQ(c.Calls[7].Pen.Width, 3);
  EXPECT_EQ(c.Calls[7].Pen.Color, 0x0000FF);
  // The brush stays clear after the call, so code that wants to fill afterwards has to set it
  // again.
  EXPECT_EQ(c.Brush.Style, bsClear);

  // Smaller than 12 pixels: one darkened layer and the outline.
  ZRecordingCanvas s;
  s.Brush.SetColor(0xFFFFFF);
  NotationDrawEllipseByMode(&s, 0, 0, 11, 40, eShapeDrawFuzzy);
  ASSERT_EQ(s.Calls.size(), 2u);
  // trunc(0.6 x 255) is 152 under the fraction rule.
  EXPECT_EQ(s.Calls[0].Brush.Color, 152 | (152 << 8) | (152 << 16));
}

TEST(NotationFrames, EventAndGatewayMarkColours)
{
  // Intermediate event 200 x 100: inner ring inset by trunc(0.14 x 200) = 28 on all sides.
  {
    int last = 0;
    const auto p = OutlineAt(170, 200, 100, 0, 0, &last);
    ZRecordingCanvas c;
    NotationDrawFrame(170, &c, p, last, eShapeDrawFrame, 0, false);
    ASSERT_EQ(c.Calls.size(), 2u);
    // The inset comes from the width on both axes: 200 - 28 = 172 and 100 - 28 = 72. It is not
    // scaled to the height.
    EXPECT_EQ(c.Calls[1].Args, QList<int>({28, 28, 172, 72}));
  }
  // A selected start event draws its mark in 0x4080FF whatever the pen; a
  // selected gateway keeps the caller's pen colour; unselected both use the border.
  struct Case {
    int type;
    bool selected;
    int markPen;
  };
  for (const Case k : {Case{161, true, 0x004080FF}, Case{161, false, 0x00AA00}, Case{151, true, 0x0000FF},
                       Case{151, false, 0x00AA00}}) {
    SCOPED_TRACE(k.type);
    int last = 0;
    const auto p = OutlineAt(k.type, 100, 100, 0, 0, &last);
    ZRecordingCanvas c;
    c.Pen.Color = 0x0000FF;
    NotationDrawFrame(k.type, &c, p, last, eShapeDrawFrame, 0x00AA00, k.selected);
    ASSERT_GE(c.Calls.size(), 2u);
    // Call 0 is the frame and call 1 the first call of the mark. The pen and border colours
    // differ, so the recorded pen shows which of them the mark took.
    EXPECT_EQ(c.Calls[1].Pen.Color, k.markPen);
  }
  // An end event leaves the pen doubled, also while its mark draws.
  {
    int last = 0;
    const auto p = OutlineAt(184, 100, 100, 0, 0, &last);
    ZRecordingCanvas c;
    c.Pen.Width = 3;
    // The width of 3 becomes 6 and is not put back, so a caller that goes on drawing must set its
    // pen again.
    NotationDrawFrame(184, &c, p, last, eShapeDrawFrame, 0, false);
    EXPECT_EQ(c.Calls[0].Pen.Width, 6);
    EXPECT_EQ(c.Pen.Width, 6);
  }
}

TEST(NotationFrames, LaneHeadRepeatedOnlyWhenItsMiddleIsLeftOfTheOrigin)
{
  // With a head of 20 the middle is x + 10: -10 gives 0 and no repeat, -11 gives -1 and a repeat.
  // At -300 the lane still ends at 100, beyond the head drawn at the origin.
  struct Case {
    int x;
    bool repeated;
  };
  // Head 20 wide: middle (x + x + 20) / 2; at -500 the lane ends (at -100) before
  // the repeated head would.
  for (const Case k : {Case{-10, false}, Case{-11, true}, Case{-300, true}, Case{-500, false}, Case{0, false}}) {
    SCOPED_TRACE(k.x);
    NotationOutlinePoints p{};
    int count = 0, last = 0;
    NotationLaneOutline(145, 400, 100, 20, p, count, last);
    for (int i = 0; i < count; ++i)
      p[i] += QPoint(k.x, 5);
    ZRecordingCanvas c;
    EXPECT_EQ(NotationDrawHorzLane(145, &c, p, last, 0x66FFFF, 0x00FF00, false, eShapeDrawFrame, true), k.repeated);
    if (k.repeated) {
      ASSERT_EQ(c.Calls.size(), 3u);
      // The repeated head starts at 0 and keeps the lane's top and bottom, 5 and 105. Its right
      // edge is 21, one more than the head's width.
      EXPECT_EQ(c.Calls[2].Args, QList<int>({0, 5, 21, 105}));
      EXPECT_EQ(c.Calls[2].Brush.Color, 0x66FFFF);
    }
  }
  // The repeated head must end before the lane's far end.
  NotationOutlinePoints p{};
  int count = 0, last = 0;
  NotationLaneOutline(147, 100, 60, 40, p, count, last);
  for (int i = 0; i < count; ++i)
    p[i] += QPoint(0, -30);
  ZRecordingCanvas c;
  // The head runs from -30 to 10, so its middle, -10, asks for a repeat. The lane ends at 30,
  // though, and a head of 40 starting at the origin would pass that end.
  EXPECT_FALSE(NotationDrawVertLane(147, &c, p, last, 1, 2, true, eShapeDrawFrame, true));
  EXPECT_EQ(c.Calls[1].Brush.Color, 0xE6E6E6);
}

TEST(NotationFrames, CaptionFontSizesRoundHalfUp)
{
  ZRecordingCanvas c;
  struct Case {
    int size, zoom, expect;
  };
  // The size is multiplied by the zoom and divided by 100: 11 at 50 is 5.5 and becomes 6, 21 at 25
  // is 5.25 and becomes 5. Results that round to 0, as at zoom 0, are raised to 1.
  for (const Case k : {Case{11, 50, 6}, Case{11, 100, 11}, Case{21, 25, 5}, Case{1, 25, 1}, Case{16, 0, 1}}) {
    NotationSetScaledFontSize(&c, k.size, k.zoom);
    EXPECT_EQ(c.Font.Size(), k.expect) << k.size << " " << k.zoom;
  }
  ZFont f;
  NotationSetFontSize10Scaled(&f, 25);
  EXPECT_EQ(f.Size(), 3);
  NotationSetFontSize10Scaled(&f, 0);
  EXPECT_EQ(f.Size(), 1);
}

namespace {

// Draws the recorded calls again with every layer filled, as the fills were
// drawn before they became rings and copied pictures.
void ReplayFilled(const ZRecordingCanvas &rec, ZImageCanvas &out)
{
  for (const auto &call : rec.Calls) {
    out.Pen = call.Pen;
    out.Brush = call.Brush;
    // The last call is the outline and keeps its recorded brush. It is recognised by its address,
    // so the loop must go by reference; with a copy, no call would match.
    const bool outline = &call == &rec.Calls.back();
    if (!outline)
      out.Brush.SetColor(call.Brush.Color);
    const auto &a = call.Args;
    if (call.Op == QLatin1String("Rectangle"))
      out.Rectangle(a[0], a[1], a[2], a[3]);
    else if (call.Op == QLatin1String("Ellipse"))
      out.Ellipse(a[0], a[1], a[2], a[3]);
    else if (call.Op == QLatin1String("RoundRect"))
      out.RoundRect(a[0], a[1], a[2], a[3], a[4], a[5]);
    else if (call.Op == QLatin1String("Polygon")) {
      // The recorded polygon is a flat list of x, y pairs and is put back into points here.
      QList<QPoint> pts;
      for (int i = 0; i + 1 < a.size(); i += 2)
        pts << QPoint(a[i], a[i + 1]);
      out.Polygon(pts);
    }
  }
}

}  // namespace

TEST(NotationFrames, FuzzyFillsKeepTheirPixels)
{
  using Draw = std::function<void(ZCanvas *, QPoint)>;
  const std::vector<std::pair<const char *, Draw>> fills{
      {"rect", [](ZCanvas *c, QPoint o) { NotationDrawFuzzyRect(c, o.x(), o.y(), o.x() + 192, o.y() + 112); }},
      {"ellipse", [](ZCanvas *c, QPoint o) { NotationDrawFuzzyEllipse(c, o.x(), o.y(), o.x() + 97, o.y() + 64); }},
      {"round", [](ZCanvas *c, QPoint o) {
         NotationDrawFuzzyRoundRect(c, o.x(), o.y(), o.x() + 192, o.y() + 112, 38, 22);
       }},
      {"polygon", [](ZCanvas *c, QPoint o) {
         int last = 0;
         const auto p = OutlineAt(13, 192, 112, o.x(), o.y(), &last);
         NotationDrawFuzzyPolygon(c, p, last);
       }},
  };
  for (const auto &[name, draw] : fills) {
    // The same sizes are drawn at two places, as a copied picture must still be right when the
    // shape moves. The larger offset fits the 420 x 200 canvas: 170 + 192 = 362 and 31 + 112 =
    // 143.
    for (QPoint at : {QPoint(13, 9), QPoint(170, 31)}) {
      SCOPED_TRACE(name);
      auto setUp = [](ZCanvas &c) {
        c.Pen.Width = 2;
        c.Pen.Color = 0x203040;
        c.Brush.SetColor(0x66CC99);
      };
      ZRecordingCanvas rec;
      setUp(rec);
      draw(&rec, at);
      ZImageCanvas before(420, 200);
      ASSERT_TRUE(before.Begin());
      ReplayFilled(rec, before);
      before.End();
      // Twice: the second draw copies the picture the first one made.
      for (int pass = 0; pass < 2; ++pass) {
        ZImageCanvas now(420, 200);
        ASSERT_TRUE(now.Begin());
        setUp(now);
        draw(&now, at);
        now.End();
        EXPECT_TRUE(now.Image() == before.Image()) << "pass " << pass << " at " << at.x();
      }
    }
  }
}
