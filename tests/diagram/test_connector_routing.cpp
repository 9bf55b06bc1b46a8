/*
 * Tests kClassPath, which routes a connector between two docks, from its tables up to a broad
 * sweep. The side of the origin dock selects a table; the destiny's relative position, its dock
 * side and a condition select the row; the row gives the points, the path type and the coordinate
 * that the hot spot may move. The first tests read rows as data, and the next ones trace routes,
 * percent resets, name placement and moved ends with worked numbers. The last drives comTCxn
 * through many layouts and checks properties that must hold whichever row was chosen.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "cxntestsupport.h"
#include "kclasspath_routetables.h"

namespace {

struct Route {
  int count;
  std::vector<QPoint> points;
};

// Points has a fixed number of slots, of which the first PointCount belong to the route. Copying
// them lets two routes be compared whole and keeps an earlier one after the path is routed again.
Route RouteOf(const kClassPath &p)
{
  Route r{p.PointCount, {}};
  for (int i = 0; i < p.PointCount; ++i)
    r.points.push_back(p.Points[i]);
  return r;
}

std::vector<QPoint> Pts(std::initializer_list<QPoint> l) { return l; }

class RoutingTest : public ::testing::Test {
 protected:
  FixedZoom zoom;
};

// ---- The tables as data ----

TEST(RouteTables, EveryPositionAndDestinySideHasACaseInEachTable)
{
  const std::span<const RouteRow> tables[] = {RouteTableFromTop(), RouteTableFromBottom(), RouteTableFromLeft(),
                                              RouteTableFromRight()};
  const size_t sizes[] = {39, 39, 40, 40};
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(tables[t].size(), sizes[t]);
    std::set<std::pair<int, int>> cells;
    int id = 0;
    for (const RouteRow &row : tables[t]) {
      // Ids run from 1 without gaps, so a row is found at index id - 1; the next test relies on
      // that.
      EXPECT_EQ(row.id, ++id);
      cells.insert({row.position, row.destSide});
      // A row leaves out the origin's dock point, so 1 to 5 points here mean routes of 2 to 6. The
      // last one has to be the destiny's dock point, or the line would end beside it.
      EXPECT_GE(row.pointCount, 1);
      EXPECT_LE(row.pointCount, 5);
      EXPECT_EQ(row.points[row.pointCount - 1].x, RouteTerm::Bx) << int(row.id);
      EXPECT_EQ(row.points[row.pointCount - 1].y, RouteTerm::By) << int(row.id);
      // Simple rows have no movable coordinate; the others have one.
      EXPECT_EQ(row.pathType == ePathTypeSimple, row.move == RouteMove::None) << int(row.id);
      EXPECT_NE(row.position, 6);
    }
    // Eight positions, 2 to 10 without the overlap 6, times four destiny sides make 32. The tables
    // are longer because some cells hold several rows told apart by their condition.
    EXPECT_EQ(cells.size(), 32u);
  }
}

// Rows that make the tables differ from mirror images of one another.
TEST(RouteTables, RowsKeepTheirOwnShapes)
{
  struct Case {
    std::span<const RouteRow> table;
    int id, position, destSide;
    RouteWhen when;
    int type;
    RouteMove move;
    RouteTerm h0, h1;
    bool atLeastS;
  };
  // Where a detour may go to either side, two rows share position and side and split on one
  // comparison, less against at least, so one of them applies and not both. The detour to the left
  // carries atLeastS, which holds its coordinate at one step or more; the one to the right has no
  // such limit.
  const Case cases[] = {
      // Top side, destiny below on its bottom: the detour side by mid(O) against bx.
      {RouteTableFromTop(), 32, 9, 4, RouteWhen::MidOLessBx, 2, RouteMove::Right, RouteTerm::MaxOrDrPlusS,
       RouteTerm::None, false},
      {RouteTableFromTop(), 33, 9, 4, RouteWhen::MidOAtLeastBx, 2, RouteMove::Left, RouteTerm::MinOlDlMinusS,
       RouteTerm::None, true},
      // Bottom side, destiny above on its top: by bx against ax.
      {RouteTableFromBottom(), 5, 3, 3, RouteWhen::BxLessAx, 2, RouteMove::Right, RouteTerm::MaxOrDrPlusS,
       RouteTerm::None, false},
      {RouteTableFromBottom(), 6, 3, 3, RouteWhen::BxAtLeastAx, 2, RouteMove::Left, RouteTerm::MinOlDlMinusS,
       RouteTerm::None, true},
      // The special row that moves like a normal one.
      {RouteTableFromBottom(), 25, 8, 4, RouteWhen::Always, 2, RouteMove::NormalFar, RouteTerm::DbPlusS,
       RouteTerm::None, false},
      {RouteTableFromLeft(), 14, 5, 3, RouteWhen::DtMinusSLessAy, 1, RouteMove::Normal, RouteTerm::OlMinusS,
       RouteTerm::DrPlusS, false},
      {RouteTableFromRight(), 21, 7, 3, RouteWhen::DtMinusSLessAy, 1, RouteMove::Normal, RouteTerm::OrPlusS,
       RouteTerm::DlMinusS, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    const RouteRow &row = c.table[c.id - 1];
    EXPECT_EQ(row.position, c.position);
    EXPECT_EQ(row.destSide, c.destSide);
    EXPECT_EQ(row.when, c.when);
    EXPECT_EQ(row.pathType, c.type);
    EXPECT_EQ(row.move, c.move);
    EXPECT_EQ(row.h0, c.h0);
    EXPECT_EQ(row.h1, c.h1);
    EXPECT_EQ(row.atLeastS, c.atLeastS);
  }
  // Routes from the bottom side turn sideways at ay+s, from the top at O.t-s.
  EXPECT_EQ(RouteTableFromBottom()[0].points[0].y, RouteTerm::AyPlusS);
  EXPECT_EQ(RouteTableFromTop()[25].points[0].y, RouteTerm::OtMinusS);
  // Hot spot only under a condition in some rows.
  EXPECT_EQ(RouteTableFromTop()[7].hotIfA, RouteTerm::Ax);
  EXPECT_EQ(RouteTableFromTop()[7].hotIfB, RouteTerm::Bx);
  EXPECT_EQ(RouteTableFromTop()[1].hotIfA, RouteTerm::None);
}

// ---- Step and movable coordinate arithmetic ----

TEST(RouteStep, IsAFifthOfTheZoomWithExtendedConstants)
{
  EXPECT_EQ(PathStepForZoom(100), 20.0);
  EXPECT_EQ(PathStepForZoom(50), 10.0);
  EXPECT_EQ(PathStepForZoom(25), 5.0);
  EXPECT_EQ(PathStepForZoom(200), 40.0);
  EXPECT_EQ(PathStepForZoom(110), 22.0);
  // At 33 % the double just below the real 6.6.
  EXPECT_LT(static_cast<long double>(PathStepForZoom(33)), 6.6L);
  EXPECT_EQ(PathStepForZoom(33), 6.6);
}

TEST_F(RoutingTest, SpecialBreakAtThirtyThreePercentTruncatesWithExtendedIntermediates)
{
  // Origin on its bottom, destiny below right on its bottom: special, downward from D.b+s.
  zoom.tag = 33;
  // D.b + s = 394 needs D.b = 387.4: take the integer D.b = 388 at s = 6.6-: trunc(394.4) = 394.
  auto o = MakeObj(&zoom, 0, 0, 100, 50);
  auto d = MakeObj(&zoom, 300, 300, 400, 388);
  kClassPath p;
  // The start break is 388 + 6.6 = 394.6, cut to 394. The end break matches 2 * 394.6 = 789.2, cut
  // to 789; doubling the value already cut would give 788, so truncation has to come last.
  ASSERT_TRUE(p.SetEnds(o.get(), eDockBottomCenter, d.get(), eDockBottomCenter, 0));
  EXPECT_EQ(p.HotSpotBreak0, 394);
  EXPECT_EQ(p.HotSpotBreak100, 789);
}

TEST(RouteNormalMove, MatchesTheBreaksAtZeroHalfAndFull)
{
  struct Case {
    PathRect o;
    eDock od;
    PathRect d;
    eDock dd;
    int hs, h0, h1, m;
  };
  // The movable coordinate runs from h0 at 0 percent to h1 at 100: h1 + (h0 - h1) * (100 -
  // percent) / 100. In the fourth case h0 is 220 - 20 = 200 and h1 is -121 + 20 = -101, so halfway
  // is -101 + 150.5 = 49.5, cut to 49. In the last one h0 is 180 + 20 = 200 and h1 is 420 - 20 =
  // 400.
  const Case cases[] = {
      // top dock to a bottom dock above right: M is a y coordinate
      {{100, 400, 228, 480}, eDockTopCenter, {400, 100, 528, 180}, eDockBottomCenter, 50, 380, 200, 290},
      {{100, 400, 228, 480}, eDockTopCenter, {400, 100, 528, 180}, eDockBottomCenter, 0, 380, 200, 380},
      {{100, 400, 228, 480}, eDockTopCenter, {400, 100, 528, 180}, eDockBottomCenter, 100, 380, 200, 200},
      {{0, 220, 128, 300}, eDockTopCenter, {300, -201, 428, -121}, eDockBottomCenter, 50, 200, -101, 49},
      // top dock to a bottom dock on the right: M is an x coordinate, h0 below h1
      {{0, 200, 80, 280}, eDockTopCenter, {320, 200, 448, 280}, eDockBottomCenter, 0, 100, 300, 100},
      {{100, 200, 180, 280}, eDockTopCenter, {420, 200, 548, 280}, eDockBottomCenter, 50, 200, 400, 300},
  };
  FixedZoom zoom;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.h0 << " " << c.h1 << " " << c.hs);
    auto o = MakeObj(&zoom, c.o.l, c.o.t, c.o.r, c.o.b);
    auto d = MakeObj(&zoom, c.d.l, c.d.t, c.d.r, c.d.b);
    kClassPath p;
    ASSERT_TRUE(p.SetEnds(o.get(), c.od, d.get(), c.dd, c.hs));
    ASSERT_EQ(p.PathType, ePathTypeNormal);
    EXPECT_EQ(p.HotSpotBreak0, c.h0);
    EXPECT_EQ(p.HotSpotBreak100, c.h1);
    EXPECT_EQ(p.HotSpotVertical ? p.HotSpotPoint.y() : p.HotSpotPoint.x(), c.m);
  }
}

// ---- Worked routes ----

TEST_F(RoutingTest, TopDockToBottomDockAboveRight)
{
  auto o = MakeObj(&zoom, 100, 400, 228, 480);
  auto d = MakeObj(&zoom, 400, 100, 528, 180);
  kClassPath p;
  ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockBottomCenter, 50));
  EXPECT_EQ(p.RelativePosition, 4);
  EXPECT_EQ(p.Step, 20.0);
  // The crossing run is at 200 + 180 * 50 / 100 = 290, where 200 is the destiny's bottom plus one
  // step and 180 the distance from there to 380. The hot spot is in the middle of that run, (164 +
  // 464) / 2 = 314, and the name sits 7 below it.
  EXPECT_EQ(RouteOf(p).points, Pts({{164, 400}, {164, 290}, {464, 290}, {464, 180}}));
  EXPECT_EQ(p.PathType, ePathTypeNormal);
  EXPECT_TRUE(p.HotSpotExists);
  EXPECT_TRUE(p.HotSpotVertical);
  EXPECT_EQ(p.HotSpotPoint, Pt(314, 290));
  EXPECT_EQ(p.HotSpotBreak0, 380);
  EXPECT_EQ(p.HotSpotBreak100, 200);
  EXPECT_EQ(p.NamePlacement, 9);
  EXPECT_EQ(p.NameOffset, 7);
  EXPECT_EQ(p.NamePoint, Pt(314, 297));
}

TEST_F(RoutingTest, DetourLeftOfBothObjectsStaysAtLeastOneStepFromZero)
{
  auto o = MakeObj(&zoom, 30, 300, 158, 380);
  auto d = MakeObj(&zoom, 10, 500, 138, 580);
  for (int hs : {0, 100}) {
    SCOPED_TRACE(hs);
    kClassPath p;
    // A new path is normal, and a change of type while routing would reset the percent to 0.
    // Setting the type beforehand lets the 100 reach the calculation.
    p.PathType = ePathTypeSpecial;
    ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockBottomCenter, hs));
    // The smaller left edge is 10, and one step less gives -10; the far break is 60 steps further,
    // -10 - 1200 = -1210. Both lie below one step, so the run is held at x 20 for either percent.
    EXPECT_EQ(p.HotSpotBreak0, -10);
    EXPECT_EQ(p.HotSpotBreak100, -1210);
    EXPECT_EQ(RouteOf(p).points, Pts({{94, 300}, {94, 280}, {20, 280}, {20, 600}, {74, 600}, {74, 580}}));
    EXPECT_EQ(p.HotSpotPoint, Pt(20, 440));
    EXPECT_FALSE(p.HotSpotVertical);
  }
}

TEST_F(RoutingTest, BottomBelowLeftSpecialRowMovesBetweenItsBreaks)
{
  zoom.tag = 110;
  auto o = MakeObj(&zoom, 500, 100, 628, 180);
  auto d = MakeObj(&zoom, 100, 308, 228, 388);
  kClassPath p;
  p.PathType = ePathTypeSpecial;
  ASSERT_TRUE(p.SetEnds(o.get(), eDockBottomCenter, d.get(), eDockBottomCenter, 33));
  EXPECT_EQ(p.Step, 22.0);
  EXPECT_EQ(p.PathType, ePathTypeSpecial);
  // The near break is 388 + 22 = 410 and the far one 410 + 60 * 22 = 1730. At 33 percent the run
  // lies at 410 + 1320 * 0.33 = 845.6, cut to 845.
  EXPECT_EQ(p.HotSpotBreak0, 410);
  EXPECT_EQ(p.HotSpotBreak100, 1730);
  EXPECT_EQ(RouteOf(p).points, Pts({{564, 180}, {564, 845}, {164, 845}, {164, 388}}));
  EXPECT_EQ(p.HotSpotPoint, Pt(364, 845));
}

TEST_F(RoutingTest, StraightVerticalRouteHasNoHotSpot)
{
  auto o = MakeObj(&zoom, 100, 400, 228, 480);
  auto d = MakeObj(&zoom, 100, 100, 228, 180);
  kClassPath p;
  ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockBottomCenter, 50));
  // Both docks have x 164, so the middle run has no length. The route keeps the doubled point, and
  // with no run to drag there is no hot spot.
  EXPECT_EQ(RouteOf(p).points, Pts({{164, 400}, {164, 290}, {164, 290}, {164, 180}}));
  EXPECT_FALSE(p.HotSpotExists);
}

TEST_F(RoutingTest, SimpleLShapeToALeftDockAbove)
{
  auto o = MakeObj(&zoom, 100, 400, 228, 480);  // ax = 164
  auto d = MakeObj(&zoom, 200, 100, 328, 180);  // left dock (200, 140); 164 <= 200 - 20
  kClassPath p;
  ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockLeftMiddle, 50));
  EXPECT_EQ(p.RelativePosition, 3);
  EXPECT_EQ(RouteOf(p).points, Pts({{164, 400}, {164, 140}, {200, 140}}));
  EXPECT_EQ(p.PathType, ePathTypeSimple);
  EXPECT_FALSE(p.HotSpotExists);
  EXPECT_EQ(p.HotSpotPercent, 0);
}

TEST_F(RoutingTest, CentreDocksUseTheRightSideCases)
{
  auto o = MakeObj(&zoom, 100, 100, 228, 180);
  auto d = MakeObj(&zoom, 400, 300, 528, 380);
  kClassPath p;
  ASSERT_TRUE(p.SetEnds(o.get(), eDockCenter, d.get(), eDockCenter, 50));
  ASSERT_NE(p.LastRow, nullptr);
  const RouteRow *right = RouteTableFromRight().data();
  EXPECT_GE(p.LastRow, right);
  EXPECT_LT(p.LastRow, right + RouteTableFromRight().size());
  EXPECT_EQ(p.LastRow->destSide, 6);
}

TEST_F(RoutingTest, SharedEdgesAreLevelNotBeside)
{
  // The codes place the first rectangle against the second, row by row: 2 to 4 above, 5 to 7
  // level, 8 to 10 below, with 6 for overlap. Edges are inclusive: a shared edge or even a single
  // shared corner gives 6, while a right edge at 99 against a left edge at 100 gives 5.
  EXPECT_EQ(NotationRelativePosition({0, 0, 100, 50}, {100, 0, 200, 50}), 6);
  EXPECT_EQ(NotationRelativePosition({0, -100, 100, 0}, {100, 0, 200, 50}), 6);
  EXPECT_EQ(NotationRelativePosition({0, -100, 99, -1}, {100, 0, 200, 50}), 2);
  EXPECT_EQ(NotationRelativePosition({100, -100, 200, -1}, {100, 0, 200, 50}), 3);
  EXPECT_EQ(NotationRelativePosition({100, 51, 200, 90}, {100, 0, 200, 50}), 9);
  EXPECT_EQ(NotationRelativePosition({201, 51, 300, 90}, {100, 0, 200, 50}), 10);
  EXPECT_EQ(NotationRelativePosition({0, 0, 99, 50}, {100, 0, 200, 50}), 5);
  EXPECT_EQ(NotationRelativePosition({201, 0, 300, 50}, {100, 0, 200, 50}), 7);
}

TEST_F(RoutingTest, OverlapJoinsTheCentresAndPlacesTheNameBetweenThem)
{
  auto o = MakeObj(&zoom, 100, 100, 228, 180);
  auto d = MakeObj(&zoom, 150, 150, 278, 230);
  kClassPath p;
  ASSERT_TRUE(p.SetEnds(o.get(), eDockRightMiddle, d.get(), eDockLeftMiddle, 50));
  EXPECT_EQ(p.RelativePosition, 6);
  // With an overlap the docks are ignored and the centres are joined: (100 + 228) / 2 = 164 and
  // (150 + 278) / 2 = 214. The name goes to the midpoint of the two, (189, 165).
  EXPECT_EQ(RouteOf(p).points, Pts({{164, 140}, {214, 190}}));
  EXPECT_EQ(p.PathType, ePathTypeSimple);
  EXPECT_FALSE(p.HotSpotExists);
  EXPECT_EQ(p.HotSpotPercent, 0);
  EXPECT_EQ(p.NamePoint, Pt(189, 165));
  EXPECT_EQ(p.NamePlacement, 6);
}

TEST(RoutingPath, StartsZeroed)
{
  kClassPath p;
  EXPECT_EQ(p.PointCount, 0);
  for (const QPoint &pt : p.Points)
    EXPECT_EQ(pt, QPoint(0, 0));
  EXPECT_EQ(p.HotSpotPercent, 50);
  EXPECT_EQ(p.NamePosition, 50);
  EXPECT_EQ(p.PathType, ePathTypeNormal);
  EXPECT_FALSE(p.RouteValid);
  EXPECT_FALSE(p.HotSpotExists);
  EXPECT_EQ(p.NamePoint, QPoint(0, 0));
  EXPECT_EQ(p.OriginObject, nullptr);
  EXPECT_EQ(p.DestinyObject, nullptr);
  // Placing a name before any route reads only zeroed slots.
  EXPECT_TRUE(p.PlaceName());
}

TEST_F(RoutingTest, SameObjectAtBothEndsKeepsTheLastRoute)
{
  auto o = MakeObj(&zoom, 100, 400, 228, 480);
  auto d = MakeObj(&zoom, 400, 100, 528, 180);
  kClassPath p;
  ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockBottomCenter, 50));
  const Route before = RouteOf(p);
  // SetEnds returns true here although no route was computed. A caller has to look at RouteValid
  // to know whether the points belong to the ends it passed.
  EXPECT_TRUE(p.SetEnds(o.get(), eDockTopCenter, o.get(), eDockBottomCenter, 50));
  EXPECT_FALSE(p.RouteValid);
  EXPECT_EQ(RouteOf(p).points, before.points);
  kClassPath empty;
  EXPECT_FALSE(empty.ComputeRoute());
}

// ---- Path-type reset rules ----

TEST_F(RoutingTest, PercentResetsOnlyWhenThePathTypeChanges)
{
  auto o = MakeObj(&zoom, 100, 400, 228, 480);
  auto d = MakeObj(&zoom, 400, 100, 528, 180);
  kClassPath p;
  // normal route (top dock to a bottom dock above right)
  ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockBottomCenter, 35));
  EXPECT_EQ(p.PathType, ePathTypeNormal);
  EXPECT_EQ(p.HotSpotPercent, 35);
  o->Left += 10;  // stays normal after a move: keeps 35
  ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockBottomCenter, p.HotSpotPercent));
  EXPECT_EQ(p.HotSpotPercent, 35);
  // normal -> special (destiny docked on its top: special upward) resets to 0
  ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockTopCenter, 35));
  EXPECT_EQ(p.PathType, ePathTypeSpecial);
  EXPECT_EQ(p.HotSpotPercent, 0);
  ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockTopCenter, 120));
  EXPECT_EQ(p.HotSpotPercent, 120);
  // special -> normal resets to 50
  ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockBottomCenter, 120));
  EXPECT_EQ(p.PathType, ePathTypeNormal);
  EXPECT_EQ(p.HotSpotPercent, 50);
  // to simple: 0
  ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockLeftMiddle, 50));
  EXPECT_EQ(p.PathType, ePathTypeSimple);
  EXPECT_EQ(p.HotSpotPercent, 0);
}

TEST(RoutingPrint, KeepsTheStoredPercentAndRoutesAtStepTwenty)
{
  kClassPath p;
  // The preset type differs from the normal one that this route has. SetEnds would reset the
  // percent to 50 on such a change; printing must keep the 35 it is given.
  p.PathType = ePathTypeSimple;
  const PathRect o{100, 400, 228, 480}, d{400, 100, 528, 180};
  ASSERT_TRUE(p.RouteForPrint(kDockSideTop, kDockSideBottom, o, QPoint(164, 400), d, QPoint(464, 180), 35, 50));
  EXPECT_EQ(p.HotSpotPercent, 35);
  EXPECT_EQ(p.Step, 20.0);
  EXPECT_FALSE(p.PrintMode);
  EXPECT_TRUE(p.RouteValid);
  // M = trunc(200 + 180 * 65 * 0.01) = 317
  EXPECT_EQ(RouteOf(p).points, Pts({{164, 400}, {164, 317}, {464, 317}, {464, 180}}));
  EXPECT_EQ(p.NamePoint, Pt(314, 324));
  EXPECT_EQ(p.NamePlacement, 9);
}

// ---- Name placement ----

TEST_F(RoutingTest, NameOffsetIsATwelfthOfTheOriginHeight)
{
  for (auto [h, expected] : {std::pair{80, 7}, std::pair{64, 5}, std::pair{100, 8}}) {
    auto o = MakeObj(&zoom, 100, 400, 228, 400 + h);
    auto d = MakeObj(&zoom, 400, 100, 528, 180);
    kClassPath p;
    ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockBottomCenter, 50));
    // The twelfth is rounded, not cut: 80 / 12 = 6.67 gives 7, 64 / 12 = 5.33 gives 5. The destiny
    // has the same height in all three passes, so the difference comes from the origin.
    EXPECT_EQ(p.NameOffset, expected) << h;
  }
}

TEST_F(RoutingTest, NameNearTheOriginSitsAtTheDockPoint)
{
  struct Case {
    int destLeft;
    int code;
    QPoint point;
  };
  // Top dock at (164, 400); offset 7. Destiny right: first run goes right -> up-left (2);
  // destiny left: goes left -> up-right (4).
  const Case cases[] = {{400, 2, {157, 393}}, {-300, 4, {171, 393}}};
  for (const Case &c : cases) {
    auto o = MakeObj(&zoom, 100, 400, 228, 480);
    auto d = MakeObj(&zoom, c.destLeft, 100, c.destLeft + 128, 180);
    kClassPath p;
    // Set before SetEnds, because the name is placed as part of routing.
    p.NamePosition = 60;
    ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockBottomCenter, 50));
    EXPECT_EQ(p.NamePlacement, c.code);
    EXPECT_EQ(p.NamePoint, c.point);
  }
}

TEST_F(RoutingTest, NamePlacementTable)
{
  struct Case {
    eDock originDock;
    PathRect dest;
    eDock destDock;
    int code;
    QPoint point;
  };
  // Origin (300, 300, 428, 380), offset 7.
  const Case cases[] = {
      // straight across: the name at P1
      {eDockTopCenter, {300, 100, 428, 180}, eDockBottomLeft, 7, {371, 240}},
      {eDockBottomCenter, {300, 500, 428, 580}, eDockTopRight, 5, {357, 440}},
      {eDockLeftMiddle, {0, 300, 128, 380}, eDockRightTop, 9, {214, 347}},
      {eDockRightMiddle, {600, 300, 728, 380}, eDockLeftBottom, 3, {514, 333}},
      // other destinies: beside the first run
      {eDockRightMiddle, {600, 100, 728, 180}, eDockLeftMiddle, 5, {507, 240}},
  };
  // The codes follow the grid of the relative positions, with the name seen from the line: 3
  // above, 5 left, 7 right, 9 below. In the first case the route runs at x 364 and its middle is
  // at (300 + 180) / 2 = 240, so the name is at 364 + 7 = 371. In the last one the vertical run
  // lies at (428 + 600) / 2 = 514 between y 340 and 140, so the name is at 514 - 7 = 507 and 240.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    auto o = MakeObj(&zoom, 300, 300, 428, 380);
    auto d = MakeObj(&zoom, c.dest.l, c.dest.t, c.dest.r, c.dest.b);
    kClassPath p;
    ASSERT_TRUE(p.SetEnds(o.get(), c.originDock, d.get(), c.destDock, 50));
    EXPECT_EQ(p.NamePlacement, c.code);
    EXPECT_EQ(p.NamePoint, c.point);
  }
}

// ---- Controller entry points ----

TEST_F(RoutingTest, StartFromPointDocksAtTheNearestDock)
{
  auto o = MakeObj(&zoom, 100, 400, 228, 480);
  auto d = MakeObj(&zoom, 400, 100, 528, 180);
  kClassPath p;
  EXPECT_TRUE(p.StartFromPoint(o.get(), 160, 395));
  EXPECT_EQ(p.OriginDock, eDockTopCenter);
  EXPECT_FALSE(p.RouteValid);
  EXPECT_TRUE(p.DockDestinyAtPoint(d.get(), 470, 185));
  EXPECT_EQ(p.DestinyDock, eDockBottomCenter);
  EXPECT_TRUE(p.RouteValid);
  EXPECT_EQ(RouteOf(p).points, Pts({{164, 400}, {164, 290}, {464, 290}, {464, 180}}));
  // The origin rectangle moves; the kept dock follows it.
  EXPECT_TRUE(p.SetOriginRect(50, {100, 380, 228, 460}));
  EXPECT_EQ(p.Points[0], Pt(164, 380));
}

TEST_F(RoutingTest, MoveOffsetsApplyToTheMovedEnds)
{
  auto o = MakeObj(&zoom, 100, 400, 228, 480);
  auto d = MakeObj(&zoom, 400, 100, 528, 180);
  kClassPath p;
  // The first argument picks the end that takes the offset: 2 the origin, 3 the destiny, 4 both; 9
  // leaves the origin in place. The offset is added to the dock points during SetEnds, so it has
  // to be set before, and the objects stay unmoved: 164 + 10 = 174, 400 - 5 = 395.
  p.SetMoveOffset(2, 10, -5);
  ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockBottomCenter, 50));
  EXPECT_EQ(p.OriginPoint, Pt(174, 395));
  EXPECT_EQ(p.DestinyPoint, Pt(464, 180));
  p.SetMoveOffset(3, 10, -5);
  ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockBottomCenter, 50));
  EXPECT_EQ(p.OriginPoint, Pt(164, 400));
  EXPECT_EQ(p.DestinyPoint, Pt(474, 175));
  p.SetMoveOffset(4, 10, -5);
  ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockBottomCenter, 50));
  EXPECT_EQ(p.OriginPoint, Pt(174, 395));
  EXPECT_EQ(p.DestinyPoint, Pt(474, 175));
  p.SetMoveOffset(9, 10, -5);
  ASSERT_TRUE(p.SetEnds(o.get(), eDockTopCenter, d.get(), eDockBottomCenter, 50));
  EXPECT_EQ(p.OriginPoint, Pt(164, 400));
}

TEST_F(RoutingTest, CoordinatesOutOfRangeRefuseTheRoute)
{
  // The right edge is 147 below the largest 32-bit int, which leaves too little room for a route
  // that must pass to the right of it.
  auto o = MakeObj(&zoom, 2147483000, 0, 2147483500, 80);
  auto d = MakeObj(&zoom, 0, 400, 128, 480);
  kClassPath p;
  EXPECT_FALSE(p.ComputeRoute());
  p.SetEnds(o.get(), eDockRightMiddle, d.get(), eDockRightMiddle, 50);
  EXPECT_FALSE(p.RouteValid);
}

// ---- Invariants over every case ----

bool OnSegment(QPoint p, QPoint a, QPoint b)
{
  // The end points count as part of the segment. A segment without length takes this branch and
  // contains just its one point; a slanted one contains nothing.
  if (a.x() == b.x())
    return p.x() == a.x() && p.y() >= std::min(a.y(), b.y()) && p.y() <= std::max(a.y(), b.y());
  if (a.y() == b.y())
    return p.y() == a.y() && p.x() >= std::min(a.x(), b.x()) && p.x() <= std::max(a.x(), b.x());
  return false;
}

TEST(RouteInvariants, EveryCaseGivesAnOrthogonalRouteBetweenTheDocks)
{
  FixedZoom zoom;
  const eDock originDocks[] = {eDockTopLeft, eDockTopCenter, eDockBottomRight, eDockBottomCenter,
                               eDockLeftTop, eDockLeftMiddle, eDockRightBottom, eDockRightMiddle,
                               eDockCenter};
  const eDock destDocks[] = {eDockTopCenter, eDockTopRight, eDockBottomCenter, eDockBottomLeft, eDockLeftMiddle,
                             eDockLeftBottom, eDockRightMiddle, eDockRightTop, eDockCenter};
  const QSize sizes[] = {{128, 80}, {60, 200}, {300, 40}};
  const int gaps[] = {5, 30, 150};
  const int shifts[] = {-50, 0, 40};
  const int percents[] = {0, 35, 50, 100, 350};
  const PathRect o{1000, 1000, 1128, 1080};
  std::set<const RouteRow *> rowsSeen;
  int routes = 0;
  for (int zoomTag : {100, 33}) {
    zoom.tag = zoomTag;
    auto origin = MakeObj(&zoom, o.l, o.t, o.r, o.b);
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row)
        for (QSize size : sizes)
          for (int gap : gaps)
            for (int shift : shifts) {
              // Column and row place the box left, level or right and above, level or below. shift
              // matters only in a middle column or row, so the four corner layouts repeat for the
              // three shifts.
              const int l = col == 0 ? o.l - gap - size.width() : col == 2 ? o.r + gap : o.l + shift;
              const int t = row == 0 ? o.t - gap - size.height() : row == 2 ? o.b + gap : o.t + shift;
              auto dest = MakeObj(&zoom, l, t, l + size.width(), t + size.height());
              for (eDock od : originDocks)
                for (eDock dd : destDocks)
                  for (int hs : percents) {
                    comTCxn cxn;
                    ASSERT_TRUE(cxn.cSetConnector(origin.get(), od, dest.get(), dd));
                    // The connector is joined first so that its path type is settled. The percent
                    // is then limited by that type and survives the new routing, which would reset
                    // it on a change of type.
                    cxn.SetcHotSpotPercent(hs);
                    cxn.FCalcFrame(QPoint(0, 0), false);
                    const kClassPath &p = cxn.Path();
                    ++routes;
                    SCOPED_TRACE(testing::Message() << "zoom " << zoomTag << " col " << col << " row " << row
                                                    << " dest " << l << "," << t << " docks " << od << "/" << dd
                                                    << " hs " << hs);
                    ASSERT_TRUE(p.RouteValid);
                    ASSERT_GE(cxn.FrameCount(), 2);
                    ASSERT_LE(cxn.FrameCount(), 6);
                    const auto &f = cxn.Frame();
                    const int n = cxn.FrameCount();
                    // The routed position decides, not the loop counters: in the middle cell the
                    // 300 x 40 box at shift -50 spans y 950 to 990 and so lies above the origin. A
                    // real overlap gives a line between the centres, which is usually slanted, so
                    // the checks below do not apply to it.
                    if (p.RelativePosition == 6) {
                      EXPECT_EQ(n, 2);
                      continue;
                    }
                    rowsSeen.insert(p.LastRow);
                    EXPECT_EQ(f[0], cxn.Path().OriginPoint);
                    EXPECT_EQ(f[n - 1], cxn.Path().DestinyPoint);
                    for (int i = 0; i + 1 < n; ++i)
                      EXPECT_TRUE(f[i].x() == f[i + 1].x() || f[i].y() == f[i + 1].y()) << "segment " << i;
                    EXPECT_LE(cxn.cHotSpotPercent(), p.PathType == ePathTypeNormal ? 100 : 350);
                    if (cxn.cHotSpotExists()) {
                      const QPoint hot(cxn.cHotSpotPointX(), cxn.cHotSpotPointY());
                      // The hot spot has to lie on a run that crosses its direction of movement:
                      // one that moves vertically sits on a horizontal run, since dragging it
                      // shifts that run up or down.
                      bool on = false;
                      for (int i = 0; i + 1 < n; ++i)
                        on = on || (OnSegment(hot, f[i], f[i + 1]) && (cxn.cHotSpotVertical()
                                                                          ? f[i].y() == f[i + 1].y()
                                                                          : f[i].x() == f[i + 1].x()));
                      EXPECT_TRUE(on) << "hot spot " << hot.x() << "," << hot.y();
                      if (p.PathType == ePathTypeNormal) {
                        const int m = cxn.cHotSpotVertical() ? hot.y() : hot.x();
                        EXPECT_GE(m, std::min(p.HotSpotBreak0, p.HotSpotBreak100));
                        EXPECT_LE(m, std::max(p.HotSpotBreak0, p.HotSpotBreak100));
                      }
                    }
                  }
            }
  }
  // Guards against a sweep that ends early or skips its cases: run in full it makes 196830 routes.
  // The row count below is to be seen against 39 + 39 + 40 + 40 = 158 rows.
  EXPECT_GT(routes, 10000);
  // The sweep reaches most rows of the four tables.
  EXPECT_GE(rowsSeen.size(), 140u);
}

}  // namespace
