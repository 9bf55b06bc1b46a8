/*
 * Checks how a single connector is drawn: pen width and dashes, the line through its points, arrow
 * heads by dock side, the label and broken point counts. A test usually picks a type by its
 * properties with FindConnectorType, builds the connector with MakeCxn, draws it and compares the
 * integer arguments of the recorded canvas calls. Expected numbers are model units times zoom /
 * 100 times the device factor. Drawing writes results such as PenWidth, LastPoint and Path back
 * into the connector, and some tests read them there.
 */
#include <set>

#include "printtestsupport.h"

using namespace printtest;

namespace {

// The first loaded connector type that matches.
int FindConnectorType(bool arrowDestiny, bool arrowOrigin, int lineStyle)
{
  // Types are looked up by their properties, so the tests do not depend on the number a type has
  // in the loaded methodology.
  const kClassMethodology &m = DefaultMethodology();
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
  for (int t = 1; t < 256; ++t) {
    const auto c = static_cast<std::uint8_t>(t);
    // A type without a name counts as not loaded; otherwise an empty entry could match a search
    // for no arrows and style 0.
    if (m.GetConnectorTypeName(c).isEmpty())
      continue;
    if (m.GetConnectorTypeArrowDestiny(c) == arrowDestiny && m.GetConnectorTypeArrowOrigin(c) == arrowOrigin &&
        m.GetConnectorTypeLineStyle(c) == lineStyle)
      return t;
  }
  // Zero lies outside the searched range and so stands for "none found".
  return 0;
}

// Fits a vertical connector: the bottom centre of the origin rectangle is (100, 20) and the top
// centre of the destiny rectangle (100, 100). Other geometries reuse the same rectangles. The
// points are copied without a bounds check, so pass no more than the six that the stored range
// holds. Tests that need another PointCount or NamePosition must set it after this call.
kClassPrintCxn MakeCxn(int type, const std::vector<QPoint> &points, int originDock, int destinyDock)
{
  kClassPrintCxn c(&DefaultMethodology());
  c.ConnectorType = static_cast<std::uint8_t>(type);
  int i = 0;
  for (const QPoint &p : points)
    c.StoredPoints[i++] = p;
  c.PointCount = i;
  c.OriginDock = static_cast<std::uint8_t>(originDock);
  c.DestinyDock = static_cast<std::uint8_t>(destinyDock);
  c.OriginRect = QRect(QPoint(60, -60), QPoint(140, 20));
  c.DestinyRect = QRect(QPoint(60, 100), QPoint(140, 180));
  c.HotSpot = 50;
  c.NamePosition = 50;
  c.LineColor = 0x404040;
  return c;
}

// Turns points into the x, y, x, y order in which the canvas records its arguments.
QList<int> Flat(const QList<QPoint> &points)
{
  QList<int> out;
  for (const QPoint &p : points)
    out << p.x() << p.y();
  return out;
}

// The table pins a one-pixel pen up to 60 percent and, above that, twice the scale rounded up:
// 1.22 gives 2 at 61 percent and 12.5 gives 13 at the printer factor. At 60 percent the pen is
// still 1, although twice the scale is 1.2.
TEST(PrintCxn, PenWidthFollowsTheEffectiveScale)
{
  struct Case {
    double zoom, factor;
    int width;
  } cases[] = {{60, 1.0, 1}, {61, 1.0, 2}, {100, 1.0, 2}, {100, 6.25, 13}, {15, 1.0, 1}, {300, 1.0, 6}};
  for (const auto &c : cases) {
    ZRecordingCanvas canvas;
    kClassPrintCxn cxn = MakeCxn(FindConnectorType(false, false, 0), {QPoint(0, 0), QPoint(100, 0)}, 0, 0);
    DrawOn(cxn, &canvas, c.zoom, c.factor);
    const auto lines = CallsOf(canvas, QStringLiteral("Polyline"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Pen.Width, c.width) << c.zoom << " " << c.factor;
    EXPECT_EQ(cxn.PenWidth, c.width);
  }
}

TEST(PrintCxn, LineRunsThroughTheStoredPointsScaledAndShifted)
{
  ZRecordingCanvas canvas;
  kClassPrintCxn cxn = MakeCxn(FindConnectorType(false, false, 0),
                               {QPoint(10, 10), QPoint(10, 55), QPoint(121, 55)}, 0, 0);
  // Draw is called directly here, without DrawOn, so the test sets the canvas, scale, page origin
  // and target itself and resets the points first.
  cxn.ResetPoints();
  cxn.Canvas = &canvas;
  cxn.Zoom = 50;
  cxn.EffectiveScale = 0.5;
  cxn.OriginX = 100;
  cxn.OriginY = 20;
  cxn.TargetRect = QRect(30, 40, 10, 10);
  cxn.Draw();
  const auto lines = CallsOf(canvas, QStringLiteral("Polyline"));
  ASSERT_EQ(lines.size(), 1u);
  // Scaling comes first and truncates, 55 to 27 and 121 to 60. Then the target corner minus the
  // page origin is added: 30 - 100 = -70 across and 40 - 20 = 20 down.
  EXPECT_EQ(lines[0]->Args, (QList<int>{5 - 70, 5 + 20, 5 - 70, 27 + 20, 60 - 70, 27 + 20}));
}

TEST(PrintCxn, ArrowTipOnTheDockAndLineCutToItsBase)
{
  const int type = FindConnectorType(true, false, 0);
  ASSERT_NE(type, 0);
  // Destiny on a top dock (4): the base lies 12 units above the tip.
  ZRecordingCanvas canvas;
  kClassPrintCxn cxn = MakeCxn(type, {QPoint(100, 20), QPoint(100, 100)}, 7, 4);
  DrawOn(cxn, &canvas, 200);
  const auto lines = CallsOf(canvas, QStringLiteral("Polyline"));
  ASSERT_EQ(lines.size(), 1u);
  // At 200 percent the dock point is (200, 200) and the head 24 pixels long, so the line stops at
  // 176. If it ran on to the tip, a thick pen would show beyond the point of the head.
  EXPECT_EQ(lines[0]->Args, (QList<int>{200, 40, 200, 176}));
  const auto heads = CallsOf(canvas, QStringLiteral("Polygon"));
  ASSERT_EQ(heads.size(), 1u);
  // The tip comes first, then the two corners of the base, each 6 units or 12 pixels to the side.
  EXPECT_EQ(heads[0]->Args, Flat({QPoint(200, 200), QPoint(188, 176), QPoint(212, 176)}));
  EXPECT_EQ(heads[0]->Brush.Color, 0x404040);
  // The stored points are untouched; a second draw after the reset is the same.
  EXPECT_EQ(cxn.StoredPoints[1], QPoint(100, 100));
  // Without clearing, index 0 below would still be the line of the first drawing.
  canvas.Calls.clear();
  DrawOn(cxn, &canvas, 200);
  EXPECT_EQ(CallsOf(canvas, QStringLiteral("Polyline"))[0]->Args, (QList<int>{200, 40, 200, 176}));

  // The other sides.
  struct Side {
    // The dock on the destiny end, the line's last stored point, the expected head and the middle
    // of its base, where the line has to end.
    int dock;
    QPoint end;
    QList<int> head;
    QPoint cut;
  } sides[] = {
      {7, QPoint(100, 100), Flat({QPoint(100, 100), QPoint(94, 112), QPoint(106, 112)}), QPoint(100, 112)},
      {10, QPoint(100, 100), Flat({QPoint(100, 100), QPoint(88, 94), QPoint(88, 106)}), QPoint(88, 100)},
      {13, QPoint(100, 100), Flat({QPoint(100, 100), QPoint(112, 94), QPoint(112, 106)}), QPoint(112, 100)},
  };
  for (const auto &s : sides) {
    ZRecordingCanvas c2;
    // The line arrives diagonally from (0, 0) in all three cases, yet the heads stand square to
    // the side: the dock alone turns them.
    kClassPrintCxn x = MakeCxn(type, {QPoint(0, 0), s.end}, 0, s.dock);
    DrawOn(x, &c2);
    EXPECT_EQ(CallsOf(c2, QStringLiteral("Polygon"))[0]->Args, s.head) << s.dock;
    // Skipping the first two arguments leaves just the end of the line.
    EXPECT_EQ(CallsOf(c2, QStringLiteral("Polyline"))[0]->Args.mid(2), (QList<int>{s.cut.x(), s.cut.y()}))
        << s.dock;
  }
}

// Dock 2 has no side to point at, so a circle of 6 units radius is drawn around the end: at factor
// 2 that is 12 pixels around (200, 200), from 188 to 212. The line runs on to the centre.
TEST(PrintCxn, CentreDockGivesACircleAndNoCut)
{
  const int type = FindConnectorType(true, false, 0);
  ZRecordingCanvas canvas;
  kClassPrintCxn cxn = MakeCxn(type, {QPoint(0, 0), QPoint(100, 100)}, 0, 2);
  DrawOn(cxn, &canvas, 100, 2.0);
  const auto circles = CallsOf(canvas, QStringLiteral("Ellipse"));
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0]->Args, (QList<int>{188, 188, 212, 212}));
  EXPECT_EQ(CallsOf(canvas, QStringLiteral("Polyline"))[0]->Args.mid(2), (QList<int>{200, 200}));
  // An undefined dock gets no head.
  ZRecordingCanvas none;
  kClassPrintCxn undefinedDock = MakeCxn(type, {QPoint(0, 0), QPoint(100, 100)}, 0, 1);
  DrawOn(undefinedDock, &none);
  EXPECT_TRUE(CallsOf(none, QStringLiteral("Polygon")).empty());
  EXPECT_TRUE(CallsOf(none, QStringLiteral("Ellipse")).empty());
}

TEST(PrintCxn, DashedTypesUseAGeometricPenFollowingTheScale)
{
  // Prefers a dashed type without arrows and accepts one with a destiny arrow if the methodology
  // has none; the dash pattern is the same question for both.
  const int type = FindConnectorType(false, false, 2) ? FindConnectorType(false, false, 2)
                                                      : FindConnectorType(true, false, 2);
  ASSERT_NE(type, 0);
  struct Case {
    double zoom, factor;
    int dash;
  } cases[] = {{100, 1.0, 8}, {100, 6.25, 50}, {50, 1.0, 4}};
  for (const auto &c : cases) {
    ZRecordingCanvas canvas;
    kClassPrintCxn cxn = MakeCxn(type, {QPoint(0, 0), QPoint(100, 0)}, 0, 0);
    DrawOn(cxn, &canvas, c.zoom, c.factor);
    const auto &pen = CallsOf(canvas, QStringLiteral("Polyline"))[0]->Pen;
    EXPECT_TRUE(pen.Geometric);
    // A dash and a gap are 8 units each at the effective scale, so 50 pixels at the printer factor
    // and 4 at half zoom.
    EXPECT_EQ(pen.Pattern, (std::vector<int>{c.dash, c.dash})) << c.zoom << " " << c.factor;
    // Qt counts dash lengths in pen widths.
    const QPen q = pen.ToQPen();
    // Multiplying back checks the conversion: with a 13 pixel pen, a 50 pixel dash has to reach Qt
    // as 50 / 13 widths.
    EXPECT_DOUBLE_EQ(q.dashPattern().value(0) * q.widthF(), c.dash);
  }
}

TEST(PrintCxn, RightDestinyDockMovesTheLabelEndOnly)
{
  const int type = FindConnectorType(true, false, 0);
  ZRecordingCanvas canvas;
  kClassPrintCxn cxn = MakeCxn(type, {QPoint(300, 100), QPoint(200, 100)}, 10, 13);
  DrawOn(cxn, &canvas);
  // LastPoint is expected 24 units left of the stored end, while the head below keeps its tip at x
  // 200. The two values are separate, so a change to one must leave the other alone.
  EXPECT_EQ(cxn.LastPoint, QPoint(176, 100));
  EXPECT_EQ(CallsOf(canvas, QStringLiteral("Polygon"))[0]->Args.mid(0, 2), (QList<int>{200, 100}));
}

TEST(PrintCxn, LabelLinesAndDefaultNames)
{
  // A caption equal to a default name, with surrounding blanks ignored, gives no label at all. In
  // other captions, lines that are empty or just "0" are dropped: the fifth case keeps "a" and
  // "b".
  struct Case {
    QString caption;
    int lines;
  } cases[] = {{QStringLiteral("Relacionamento"), 0},
               {QStringLiteral(" Relación "), 0},
               {QStringLiteral("Relationship"), 0},
               {QStringLiteral("Sim"), 1},
               {QStringLiteral("a\r\n0\r\n\r\n b "), 2},
               {QStringLiteral("0"), 0}};
  for (const auto &c : cases) {
    kClassPrintCxn cxn;
    cxn.Caption = c.caption;
    cxn.CaptionPrepare();
    EXPECT_EQ(cxn.CaptionLineCount, c.lines) << c.caption.toStdString();
  }
  QStringList twelve;
  for (int i = 1; i <= 12; ++i)
    twelve << QStringLiteral("linha %1").arg(i);
  kClassPrintCxn cxn;
  cxn.Caption = twelve.join(QStringLiteral("\r\n"));
  cxn.CaptionPrepare();
  // Ten lines is the limit, and it is the first ten that stay.
  EXPECT_EQ(cxn.CaptionLineCount, 10);
  EXPECT_EQ(cxn.CaptionLines[9], QStringLiteral("linha 10"));
}

TEST(PrintCxn, LabelBlockStandsByItsPlacementCode)
{
  // Whatever code the routing gives, the block stands at the table's place
  // around the anchor, lines left-aligned.
  const int type = FindConnectorType(false, false, 0);
  struct Geometry {
    std::vector<QPoint> points;
    int originDock, destinyDock;
    int namePosition;
  } geometries[] = {
      {{QPoint(100, 20), QPoint(100, 100)}, 7, 4, 50},
      {{QPoint(20, 100), QPoint(300, 100)}, 13, 10, 10},
      {{QPoint(20, 100), QPoint(20, 300)}, 7, 4, 90},
  };
  std::set<int> codes;
  for (const auto &g : geometries) {
    MetricCanvas canvas;
    kClassPrintCxn cxn = MakeCxn(type, g.points, g.originDock, g.destinyDock);
    cxn.NamePosition = g.namePosition;
    cxn.Caption = QStringLiteral("ab\r\nabcd");
    DrawOn(cxn, &canvas);
    const auto texts = CallsOf(canvas, QStringLiteral("TextOut"));
    ASSERT_EQ(texts.size(), 2u);
    const QPoint a = cxn.Path.NamePoint;
    // The longest line has four characters of 10 pixels and there are two lines of 20, which makes
    // the block 40 by 40. A change of the caption or of MetricCanvas has to be followed here.
    const int w = 40, h = 40;
    int x = a.x() - w / 2, y = a.y() - h / 2;
    // Codes 2 to 4 put the block above the anchor, 5 to 7 beside it and 8 to 10 below, each time
    // left, centred, right. Code 6 has no case and keeps the centred start values, as does any
    // unlisted code.
    switch (cxn.Path.NamePlacement) {
      case 2: x = a.x() - w; y = a.y() - h; break;
      case 3: y = a.y() - h; break;
      case 4: x = a.x(); y = a.y() - h; break;
      case 5: x = a.x() - w; break;
      case 7: x = a.x(); break;
      case 8: x = a.x() - w; y = a.y(); break;
      case 9: y = a.y(); break;
      case 10: x = a.x(); y = a.y(); break;
      default: break;
    }
    codes.insert(cxn.Path.NamePlacement);
    EXPECT_EQ(texts[0]->Args, (QList<int>{x, y})) << cxn.Path.NamePlacement;
    // The second line starts at the same x although it is longer, which shows that lines are not
    // centred one by one.
    EXPECT_EQ(texts[1]->Args, (QList<int>{x, y + 20}));
  }
  EXPECT_FALSE(codes.empty());
}

TEST(PrintCxnBadInput, PointCountsOutsideTheStoredRange)
{
  // Counts above six are cut to six, and zero or less draws nothing at all, neither heads nor
  // label. A count of 1 still makes one Polyline call with a single point.
  struct Case {
    int count;
    int drawnPoints;
  } cases[] = {{0, 0}, {-4, 0}, {1, 1}, {6, 6}, {9, 6}, {1 << 30, 6}};
  for (const auto &c : cases) {
    ZRecordingCanvas canvas;
    kClassPrintCxn cxn = MakeCxn(FindConnectorType(true, true, 0),
                                 {QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(20, 10), QPoint(20, 20),
                                  QPoint(30, 20)},
                                 12, 9);
    // Set after MakeCxn, which has just stored the true count of six.
    cxn.PointCount = c.count;
    DrawOn(cxn, &canvas);
    const auto lines = CallsOf(canvas, QStringLiteral("Polyline"));
    if (c.drawnPoints == 0) {
      EXPECT_TRUE(canvas.Calls.empty()) << c.count;
    } else {
      ASSERT_EQ(lines.size(), 1u);
      // Each point takes two arguments, so six points give twelve.
      EXPECT_EQ(lines[0]->Args.size(), 2 * c.drawnPoints) << c.count;
    }
  }
  // An unknown type draws a plain line without heads.
  ZRecordingCanvas canvas;
  kClassPrintCxn unknown = MakeCxn(254, {QPoint(0, 0), QPoint(50, 0)}, 12, 9);
  DrawOn(unknown, &canvas);
  EXPECT_EQ(CallsOf(canvas, QStringLiteral("Polyline")).size(), 1u);
  EXPECT_TRUE(CallsOf(canvas, QStringLiteral("Polygon")).empty());
}

}  // namespace
