/*
 * Checks how a comTCxn turns two attached objects into a frame, arrows, a hot spot and canvas
 * calls. Attach gives the connector its zoom, styles, canvas and type and then joins the two boxes
 * of the fixture, which already computes the frame. A test then changes an input, draws or routes
 * again, and compares coordinates or the calls recorded by the canvas. Box positions and the pen
 * width are read when the frame is computed, so a test that alters them afterwards has to call
 * FCalcFrame.
 */
#include <gtest/gtest.h>

#include "clock.h"
#include "cxntestsupport.h"
#include "zodov_functions_canvas.h"

namespace {

class ConnectorTest : public ::testing::Test {
 protected:
  FixedZoom zoom;
  FakeConnectorStyles styles;
  MetricCanvas canvas;
  // Origin above left, destiny below right: a normal route from the right
  // side of the origin to the left side of the destiny.
  std::unique_ptr<comTObj> origin = MakeObj(&zoom, 100, 100, 228, 180, 10);
  std::unique_ptr<comTObj> destiny = MakeObj(&zoom, 400, 300, 528, 380, 10);

  // The connector gets its zoom, styles, canvas and type before it is joined, because the join
  // computes the frame and the arrows with them. On failure ASSERT_TRUE leaves this helper alone;
  // the calling test goes on.
  void Attach(comTCxn &c, std::uint8_t type, eDock od = eDockRightMiddle, eDock dd = eDockLeftMiddle)
  {
    c.SetParent(&zoom);
    c.cSetMethodology(&styles);
    c.cCanvas = &canvas;
    c.SetcConnectorType(type);
    ASSERT_TRUE(c.cSetConnector(origin.get(), od, destiny.get(), dd));
  }
};

TEST_F(ConnectorTest, ArrowSizesFollowTheZoom)
{
  struct Case {
    int zoom, length, half;
  };
  // From zoom 50 upwards the length is 12 percent of the zoom and the half width is half of that.
  // Smaller zooms get more than this share: 25 gives 4 instead of 3, and 10 still gives 3.
  const Case cases[] = {{25, 4, 2}, {30, 4, 2}, {10, 3, 2}, {50, 6, 3}, {100, 12, 6}, {200, 24, 12}, {500, 60, 30}};
  for (const Case &c : cases) {
    zoom.tag = c.zoom;
    comTCxn cxn;
    Attach(cxn, 54);
    EXPECT_EQ(cxn.ArrowLength(), c.length) << c.zoom;
    EXPECT_EQ(cxn.ArrowHalfWidth(), c.half) << c.zoom;
  }
}

TEST_F(ConnectorTest, PenWidthHotSpotRadiusAndToleranceByZoom)
{
  struct Case {
    int zoom, pen, hotSpot, tolerance;
  };
  // The tolerance is 4 percent of the zoom but at least 4: 125 gives 5, 75 still 4. The radius
  // fits 9 percent, rounded and held between 4 and 16: 150 gives 13.5 and so 14, 200 would give 18
  // and stays at 16. The pen width is no plain share of the zoom: 33 gives 2 although 50 gives 1.
  const Case cases[] = {{25, 1, 4, 4},   {50, 1, 5, 4},    {75, 2, 7, 4},    {100, 2, 9, 4},  {125, 3, 11, 5},
                        {150, 3, 14, 6}, {175, 4, 16, 7},  {200, 4, 16, 8},  {250, 6, 16, 10}, {300, 6, 16, 12},
                        {400, 8, 16, 16}, {500, 10, 16, 20}, {110, 2, 10, 4}, {33, 2, 4, 4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.zoom);
    zoom.tag = c.zoom;
    comTCxn cxn;
    cxn.SetParent(&zoom);
    EXPECT_EQ(cxn.FCalcPenWidth(), c.pen);
    EXPECT_EQ(cxn.FScaleHotSpot(), c.hotSpot);
    Attach(cxn, 12);
    // a point just inside the tolerance of the first segment, and one just outside
    const QPoint a = cxn.Frame()[0], b = cxn.Frame()[1];
    ASSERT_EQ(a.y(), b.y());
    EXPECT_TRUE(cxn.cIsOver(QPoint((a.x() + b.x()) / 2, a.y() + c.tolerance), c.zoom));
    EXPECT_FALSE(cxn.cIsOver(QPoint((a.x() + b.x()) / 2, a.y() + c.tolerance + 2), c.zoom));
  }
  zoom.tag = 0;
  comTCxn cxn;
  cxn.SetParent(&zoom);
  EXPECT_EQ(cxn.GetcScale(), 100);
}

TEST_F(ConnectorTest, ArrowTrianglesAndPulledBackEnds)
{
  comTCxn cxn;
  Attach(cxn, 54);  // arrows at both ends
  // Origin right middle (228, 140), destiny left middle (400, 340); L 12, H 6.
  const int p = canvas.Pen.Width % 2;
  // The tip is the dock point, and the base lies 12 outside the object with corners 6 to either
  // side: 228 + 12 = 240, 140 - 6 = 134 and 140 + 6 = 146. The line starts at the middle of the
  // base, so it does not run under the tip.
  EXPECT_EQ(cxn.OriginArrowPoints()[1], Pt(240, 134));
  EXPECT_EQ(cxn.OriginArrowPoints()[2], Pt(240, 146 + p));
  EXPECT_EQ(cxn.DestinyArrowPoints()[1], Pt(388, 334));
  EXPECT_EQ(cxn.DestinyArrowPoints()[2], Pt(388, 346 + p));
  EXPECT_EQ(cxn.Frame()[0], Pt(240, 140));
  EXPECT_EQ(cxn.Frame()[cxn.FrameCount() - 1], Pt(388, 340));
  // An odd pen widens the second base corner by one pixel.
  canvas.Pen.Width = 3;
  // The pen width enters when the frame is computed, so a new width shows up in the corners after
  // this call.
  cxn.FCalcFrame(QPoint(0, 0), false);
  EXPECT_EQ(cxn.OriginArrowPoints()[2], Pt(240, 147));
  canvas.Pen.Width = 2;
  cxn.FCalcFrame(QPoint(0, 0), false);
  EXPECT_EQ(cxn.OriginArrowPoints()[2], Pt(240, 146));
}

TEST_F(ConnectorTest, ArrowSidesTable)
{
  struct Case {
    eDock dock;
    QPoint c1, c2, end;
  };
  // Destiny (400, 300, 528, 380); tip at the dock point; pen width 2 (even).
  const Case cases[] = {
      {eDockTopCenter, {458, 288}, {470, 288}, {464, 288}},
      {eDockBottomCenter, {458, 392}, {470, 392}, {464, 392}},
      {eDockLeftMiddle, {388, 334}, {388, 346}, {388, 340}},
      {eDockRightMiddle, {540, 334}, {540, 346}, {540, 340}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dock);
    comTCxn cxn;
    canvas.Pen.Width = 2;
    Attach(cxn, 51, eDockRightMiddle, c.dock);
    EXPECT_EQ(cxn.DestinyArrowPoints()[1], c.c1);
    EXPECT_EQ(cxn.DestinyArrowPoints()[2], c.c2);
    EXPECT_EQ(cxn.Frame()[cxn.FrameCount() - 1], c.end);
  }
}

TEST_F(ConnectorTest, DrawsLineThenArrowsWithTheirPens)
{
  comTCxn cxn;
  Attach(cxn, 51);  // arrow at the destiny only
  canvas.Calls.clear();
  cxn.cDraw(0, 0);
  ASSERT_EQ(canvas.Calls.size(), 2u);
  const auto &line = canvas.Calls[0];
  EXPECT_EQ(line.Op, "Polyline");
  EXPECT_EQ(line.Pen.Width, 2);
  EXPECT_EQ(line.Pen.Color, 0x000000);
  EXPECT_EQ(line.Pen.Mode, pmCopy);
  EXPECT_EQ(line.Args.size(), 2 * cxn.FrameCount());
  // The arrow is drawn after the line and so lies on top of it. Its corners start with the tip
  // (400, 340), and its outline has width 1 while the line has 2.
  const auto &arrow = canvas.Calls[1];
  EXPECT_EQ(arrow.Op, "Polygon");
  EXPECT_EQ(arrow.Pen.Width, 1);
  EXPECT_EQ(arrow.Brush.Style, bsSolid);
  EXPECT_EQ(arrow.Brush.Color, 0x000000);
  EXPECT_EQ(arrow.Args, (QList<int>{400, 340, 388, 334, 388, 346}));
  // A default name draws no caption.
  EXPECT_FALSE(cxn.cFlagCaption());
}

TEST_F(ConnectorTest, LineColourComesFromTheEndTypesUnlessSelected)
{
  destiny->cObjectType = 20;  // dimension 2: grey line
  comTCxn cxn;
  Attach(cxn, 12);
  cxn.cDraw(0, 0);
  EXPECT_EQ(CallsOf(canvas, "Polyline").back()->Pen.Color, 0x404040);
  cxn.SetcSelected(true);
  cxn.cDraw(0, 0);
  EXPECT_EQ(CallsOf(canvas, "Polyline").back()->Pen.Color, 0x004080FF);
  EXPECT_TRUE(cxn.cSelectionDate.isValid());
}

TEST_F(ConnectorTest, DottedStyleDrawsWithTheDashedGeometricPen)
{
  zoom.tag = 200;
  comTCxn cxn;
  Attach(cxn, 12);
  cxn.cLineStyle = psDot;
  canvas.Calls.clear();
  cxn.cDraw(0, 0);
  ASSERT_EQ(canvas.Calls.size(), 1u);
  // At zoom 200 a solid line would be 4 wide. The dotted style replaces that pen with one of width
  // 1 whose dashes and gaps are 16 long.
  const ZPen &pen = canvas.Calls[0].Pen;
  EXPECT_TRUE(pen.Geometric);
  EXPECT_EQ(pen.Width, 1);
  EXPECT_EQ(pen.Pattern, (std::vector<int>{16, 16}));
}

TEST_F(ConnectorTest, SelectedHotSpotHandleIsARedCircle)
{
  comTCxn cxn;
  Attach(cxn, 12);
  cxn.SetcSelected(true);
  cxn.cHotSpotVisible = true;
  canvas.Calls.clear();
  cxn.cDraw(0, 0);
  ASSERT_TRUE(cxn.cHotSpotExists());
  const auto ellipses = CallsOf(canvas, "Ellipse");
  ASSERT_EQ(ellipses.size(), 1u);
  const int x = cxn.cHotSpotPointX(), y = cxn.cHotSpotPointY();
  EXPECT_EQ(ellipses[0]->Args, (QList<int>{x - 9, y - 9, x + 9, y + 9}));
  EXPECT_EQ(ellipses[0]->Brush.Color, 0x0000FF);
  EXPECT_EQ(ellipses[0]->Pen.Color, 0x004080FF);
  EXPECT_EQ(ellipses[0]->Pen.Width, 1);
  EXPECT_EQ(cxn.cHotSpotSize(), 9);
  // Nearness is tested on each axis with the radius plus 1, not by distance: 10 across and 10 up
  // is about 14 away and still counts, while 11 along one axis does not.
  EXPECT_TRUE(cxn.cPointIsNearHotSpot(QPoint(x + 10, y - 10)));
  EXPECT_FALSE(cxn.cPointIsNearHotSpot(QPoint(x + 11, y)));
  EXPECT_FALSE(cxn.cPointIsNearHotSpot(QPoint(x, y + 11)));
}

TEST_F(ConnectorTest, CentreDockArrowIsACircleAndTheLineIsNotPulledBack)
{
  comTCxn cxn;
  Attach(cxn, 51, eDockRightMiddle, eDockCenter);
  EXPECT_EQ(cxn.Frame()[cxn.FrameCount() - 1], Pt(464, 340));
  canvas.Calls.clear();
  cxn.cDraw(0, 0);
  const auto ellipses = CallsOf(canvas, "Ellipse");
  ASSERT_EQ(ellipses.size(), 1u);
  // The circle takes the arrow's half width as its radius, so 464 and 340 each appear 6 less and 6
  // more. A centre dock has no side to pull back from, and the line runs to the centre itself.
  EXPECT_EQ(ellipses[0]->Args, (QList<int>{458, 334, 470, 346}));
  EXPECT_TRUE(CallsOf(canvas, "Polygon").empty());
}

TEST_F(ConnectorTest, NothingIsDrawnWithoutBothEndsOrWhenHidden)
{
  comTCxn unattached;
  unattached.cCanvas = &canvas;
  unattached.cDraw(0, 0);
  EXPECT_TRUE(canvas.Calls.empty());
  comTCxn cxn;
  Attach(cxn, 51);
  canvas.Calls.clear();
  cxn.cVisible = false;
  cxn.cDraw(0, 0);
  EXPECT_TRUE(canvas.Calls.empty());
  cxn.cVisible = true;
  cxn.cOriginDock = eDockNotDefined;
  cxn.cDraw(0, 0);
  EXPECT_TRUE(canvas.Calls.empty());
}

TEST_F(ConnectorTest, OverlappingEndsDrawNoArrowsAndNoNameButAFigure)
{
  // Moving the left and top edges takes the box to (150, 150, 278, 230), which overlaps the
  // origin. The route then joins the centres and leaves no side for an arrow.
  destiny->Left = 150, destiny->Top = 150;
  comTCxn cxn;
  Attach(cxn, 54);
  cxn.cName = QStringLiteral("Entrega");
  canvas.Calls.clear();
  cxn.cDraw(0, 0);
  EXPECT_TRUE(CallsOf(canvas, "Polygon").empty());
  EXPECT_TRUE(CallsOf(canvas, "TextOut").empty());
  cxn.cFlagFTE = true;
  cxn.cValueFTE = Currency::FromRaw(25000);
  canvas.Calls.clear();
  cxn.cDraw(0, 0);
  const auto texts = CallsOf(canvas, "TextOut");
  // Name and figure are placed as one block. Seven characters of 10 make it 70 wide and two lines
  // of 20 make it 40 high, and half of each is taken off the midpoint. The raw value counts
  // ten-thousandths, so 25000 is printed as 2,5.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->Text, "Entrega");
  EXPECT_EQ(texts[1]->Text, "2,5");
  // Between the two centres, centred: (189, 165); 7 characters wide, 2 lines.
  EXPECT_EQ(texts[0]->Args, (QList<int>{189 - 35, 165 - 20}));
}

TEST_F(ConnectorTest, HotSpotPercentClampsByThePathType)
{
  struct Case {
    eDock dd;
    int in, out;
  };
  // Left dock: a normal path; bottom dock: special (destiny below right of a right dock).
  const Case cases[] = {{eDockLeftMiddle, 120, 100}, {eDockLeftMiddle, -5, 0},  {eDockLeftMiddle, 35, 35},
                        {eDockBottomCenter, 120, 120},  {eDockBottomCenter, 400, 350}, {eDockBottomCenter, -5, 0}};
  for (const Case &c : cases) {
    comTCxn cxn;
    Attach(cxn, 12, eDockRightMiddle, c.dd);
    // The dock pair settles the path type while attaching, and the type sets the upper limit here:
    // 100 for a normal path, 350 for a special or simple one.
    cxn.SetcHotSpotPercent(c.in);
    EXPECT_EQ(cxn.cHotSpotPercent(), c.out) << c.in;
  }
  comTCxn simple;
  Attach(simple, 12, eDockBottomCenter, eDockLeftMiddle);
  ASSERT_EQ(simple.cPathType, ePathTypeSimple);
  simple.SetcHotSpotPercent(400);
  EXPECT_EQ(simple.cHotSpotPercent(), 350);
}

TEST_F(ConnectorTest, NearerEndAndBoundingRectangle)
{
  comTCxn cxn;
  EXPECT_EQ(cxn.cGetCxnRect(), (PathRect{50000, 50000, 0, 0}));
  Attach(cxn, 12);
  const QPoint first = cxn.Frame()[0], last = cxn.Frame()[cxn.FrameCount() - 1];
  EXPECT_EQ(cxn.cIsNearSide(first), eCxnOrigin);
  EXPECT_EQ(cxn.cIsNearSide(last), eCxnDestiny);
  EXPECT_EQ(cxn.cIsNearSide((first + last) / 2), eCxnDestiny);  // a tie
  EXPECT_EQ(cxn.cGetCxnRect(), (PathRect{228, 140, 400, 340}));
  // Scrolled far up and left: negative coordinates count.
  origin->Left -= 1000, origin->Top -= 1000, destiny->Left -= 1000, destiny->Top -= 1000;
  // The boxes were moved without telling the connector, so the frame has to be computed again. The
  // right edge becomes 400 - 1000 = -600, which shows that the start value 0 does not hold it up.
  cxn.FCalcFrame(QPoint(0, 0), false);
  EXPECT_EQ(cxn.cGetCxnRect(), (PathRect{-772, -860, -600, -660}));
  origin->Left += 61000, destiny->Left += 61000;
  cxn.FCalcFrame(QPoint(0, 0), false);
  EXPECT_EQ(cxn.cGetCxnRect().r, 60400);
}

TEST_F(ConnectorTest, GhostIsDrawnTwiceToEraseWithNotXor)
{
  comTCxn cxn;
  Attach(cxn, 51);
  destiny->cSelected = true;
  canvas.Calls.clear();
  cxn.cGhostStart(QPoint(0, 0));
  cxn.cGhostDraw(QPoint(-10, 0));  // anchor minus pointer: moved 10 right
  const auto lines = CallsOf(canvas, "Polyline");
  // Drawing the same line twice with NotXor restores the background: the start draws it, the move
  // repeats it to erase it and then draws the new one, which makes three.
  ASSERT_EQ(lines.size(), 3u);
  for (const auto *l : lines) {
    EXPECT_EQ(l->Pen.Mode, pmNotXor);
    EXPECT_EQ(l->Pen.Color, 0x808080);
    EXPECT_EQ(l->Pen.Width, 1);
    EXPECT_EQ(l->Brush.Style, bsClear);
  }
  EXPECT_EQ(lines[0]->Args, lines[1]->Args);
  EXPECT_EQ(lines[2]->Args.back(), 340);
  EXPECT_EQ(lines[2]->Args[lines[2]->Args.size() - 2], 410);
  // The frame keeps the last real routing.
  EXPECT_EQ(cxn.Frame()[cxn.FrameCount() - 1], Pt(388, 340));
  int count = 0;
  std::array<QPoint, 6> pts;
  // cReadPoints gives the ghost's route while Frame() keeps the connector's. The ghost runs to the
  // dock point itself, 400 + 10 = 410, without the arrow's pull-back of 12.
  cxn.cReadPoints(count, pts);
  EXPECT_EQ(pts[count - 1], Pt(410, 340));
}

TEST_F(ConnectorTest, ChangeFinishReattachesReroutesAndDraws)
{
  comTCxn cxn;
  Attach(cxn, 12);
  auto other = MakeObj(&zoom, 400, 500, 528, 580, 10);
  canvas.Calls.clear();
  // No draw call follows in the test, since the finish itself routes and draws once. The crossing
  // run lies halfway between 180 and 500, at 340.
  cxn.cChangeConnectorFinish(origin.get(), eDockBottomCenter, other.get(), eDockTopCenter);
  EXPECT_EQ(cxn.cDestiny(), other.get());
  EXPECT_EQ(cxn.cOriginDock, eDockBottomCenter);
  EXPECT_EQ(cxn.cOriginPointX(), 164);
  EXPECT_EQ(cxn.cOriginPointY(), 180);
  EXPECT_EQ(cxn.cDestinyPointX(), 464);
  EXPECT_EQ(cxn.cDestinyPointY(), 500);
  // bottom dock to a top dock below right: normal, percent 50 after the change
  EXPECT_EQ(cxn.cPathType, ePathTypeNormal);
  EXPECT_EQ(cxn.cHotSpotPercent(), 50);
  ASSERT_EQ(CallsOf(canvas, "Polyline").size(), 1u);
  EXPECT_EQ(CallsOf(canvas, "Polyline")[0]->Args, (QList<int>{164, 180, 164, 340, 464, 340, 464, 500}));
}

TEST_F(ConnectorTest, TypeSetsArrowsAndEndFlags)
{
  origin->cObjectType = 20;  // organisational unit
  destiny->cObjectType = 10;  // process
  comTCxn cxn;
  Attach(cxn, 54);
  EXPECT_TRUE(cxn.cOriginArrow());
  EXPECT_TRUE(cxn.cDestinyArrow());
  EXPECT_TRUE(cxn.cFlagFTE);
  EXPECT_FALSE(cxn.cFlagQuantity);
  // A change of type must also clear what the old type had set, not only add to it.
  cxn.SetcConnectorType(0);
  EXPECT_FALSE(cxn.cFlagFTE);
  EXPECT_FALSE(cxn.cOriginArrow());
  cxn.SetcFontStyle(1);
  EXPECT_EQ(cxn.cFontStyles, fsItalic);
  cxn.SetcFontStyle(7);
  EXPECT_EQ(cxn.cFontStyles, 0);
  cxn.SetcNamePosition(60);
  EXPECT_EQ(cxn.Path().NamePosition, 60);
}

}  // namespace
