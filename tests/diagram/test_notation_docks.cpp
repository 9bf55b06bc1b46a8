/*
 * Checks how docks on a rectangle are turned into points, found from a position, grouped by side
 * and mirrored. Some expected values are fixed tables; two sweeps compare the functions with each
 * other instead, so the dock point is the yardstick for the nearest-dock search and for mirroring.
 * The tests depend on the numeric order of eDock, both to loop from eDockTopLeft to
 * eDockRightBottom and to settle ties.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "kzorv_methodology.h"

namespace {

struct DockCase {
  eDock dock;
  int left, top, right, bottom;
  QPoint expected;
};

TEST(NotationDocks, PointsAreTruncatedProducts)
{
  // A side dock sits a quarter, half or three quarters along its edge. For eDockBottomLeft on 10
  // to 110 the width is 100, so x = 10 + 25 = 35, and y is the bottom edge, 60. Values such as 0
  // and 15 must give (0, 0), not the rectangle's own corner.
  const DockCase cases[] = {
      {eDockTopRight, 0, 0, 101, 40, {75, 0}},       // 75.75
      {eDockCenter, 0, 0, 101, 41, {50, 20}},
      {eDockTopLeft, 0, 0, 101, 40, {25, 0}},        // 25.25
      {eDockTopCenter, 0, 0, 101, 40, {50, 0}},
      {eDockBottomLeft, 10, 20, 110, 60, {35, 60}},
      {eDockBottomCenter, 10, 20, 110, 60, {60, 60}},
      {eDockBottomRight, 10, 20, 110, 60, {85, 60}},
      {eDockLeftTop, 10, 20, 110, 61, {10, 30}},     // 10.25
      {eDockLeftMiddle, 10, 20, 110, 61, {10, 40}},  // 20.5
      {eDockLeftBottom, 10, 20, 110, 61, {10, 50}},  // 30.75
      {eDockRightTop, 10, 20, 110, 61, {110, 30}},
      {eDockRightMiddle, 10, 20, 110, 61, {110, 40}},
      {eDockRightBottom, 10, 20, 110, 61, {110, 50}},
      {eDockNotDefined, 10, 20, 110, 61, {0, 0}},
      {static_cast<eDock>(0), 10, 20, 110, 61, {0, 0}},
      {static_cast<eDock>(15), 10, 20, 110, 61, {0, 0}},
      // Negative coordinates: the product is truncated toward zero, then added.
      {eDockCenter, -101, -41, 0, 0, {-50, -20}},
      {eDockTopRight, -100, -10, 1, 0, {-25, -10}},
      // A one-unit and an empty rectangle.
      {eDockRightBottom, 5, 5, 6, 6, {6, 5}},
      {eDockBottomCenter, 5, 5, 5, 5, {5, 5}},
  };
  for (const DockCase &c : cases)
    EXPECT_EQ(NotationDockPoint(c.dock, c.left, c.top, c.right, c.bottom), c.expected)
        << int(c.dock) << " on " << c.left << "," << c.top << "," << c.right << "," << c.bottom;
}

TEST(NotationDocks, HugeRectanglesDoNotOverflow)
{
  const int lo = std::numeric_limits<int>::min();
  const int hi = std::numeric_limits<int>::max();
  // The centre comes out as if the sum were formed before truncation: lo + 2147483647.5 = -0.5,
  // which gives 0. The top dock below truncates the half width first, so the same middle becomes
  // lo + 2147483647 = -1. One shared formula would break one of the two.
  EXPECT_EQ(NotationDockPoint(eDockCenter, lo, lo, hi, hi), QPoint(0, 0));
  EXPECT_EQ(NotationDockPoint(eDockTopCenter, lo, lo, hi, hi), QPoint(-1, lo));
  EXPECT_EQ(NotationDockPoint(eDockRightBottom, lo, lo, hi, hi), QPoint(hi, 1073741823));
  EXPECT_EQ(NotationDockPoint(eDockCenter, hi, hi, hi, hi), QPoint(hi, hi));
  // The corner is 1073741824 away from both eDockBottomRight and eDockRightBottom, so the lower
  // number wins. Distances to docks on the far sides exceed the int range and need a wider type.
  EXPECT_EQ(NotationNearestDock(lo, lo, hi, hi, hi, hi), eDockBottomRight);
}

TEST(NotationDocks, NearestByManhattanDistanceLowestWinsTies)
{
  // The exact centre of a square is equally near the four middle docks.
  EXPECT_EQ(NotationNearestDock(0, 0, 100, 100, 50, 50), eDockTopCenter);
  EXPECT_EQ(NotationNearestDock(0, 0, 100, 100, 50, 100), eDockBottomCenter);
  EXPECT_EQ(NotationNearestDock(0, 0, 100, 100, 0, 50), eDockLeftMiddle);
  EXPECT_EQ(NotationNearestDock(0, 0, 100, 100, 100, 74), eDockRightBottom);
  // A corner is as near the top dock as the left one: top wins.
  EXPECT_EQ(NotationNearestDock(0, 0, 100, 100, 0, 0), eDockTopLeft);
  EXPECT_EQ(NotationNearestDock(0, 0, 100, 100, 100, 100), eDockBottomRight);
  EXPECT_EQ(NotationNearestDock(0, 0, 100, 100, -500, 60), eDockLeftMiddle);
}

TEST(NotationDocks, NearestIsNeverFartherThanAnyDock)
{
  for (int x = -20; x <= 140; x += 7)
    for (int y = -20; y <= 100; y += 5) {
      // The 111 x 71 rectangle has no whole quarters and the grid reaches beyond all its sides, so
      // truncated points and outside positions are covered too.
      const eDock best = NotationNearestDock(10, 10, 121, 81, x, y);
      const QPoint bp = NotationDockPoint(best, 10, 10, 121, 81);
      const int bd = std::abs(bp.x() - x) + std::abs(bp.y() - y);
      for (int d = eDockTopLeft; d <= eDockRightBottom; ++d) {
        const QPoint p = NotationDockPoint(static_cast<eDock>(d), 10, 10, 121, 81);
        const int dist = std::abs(p.x() - x) + std::abs(p.y() - y);
        ASSERT_TRUE(dist > bd || (dist == bd && d >= best)) << x << "," << y << " dock " << d;
      }
    }
}

TEST(NotationDocks, SidesAndSideCentres)
{
  // Both arrays are indexed by dock number. Docks 3 to 14 come in threes, and the middle one of
  // each three is the centre: 9, 10 and 11 share side 5 and centre 10. The numbers 0, 1, 2 and 15
  // report side 2 and are their own centre.
  const int sides[] = {2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 2};
  const int centres[] = {0, 1, 2, 4, 4, 4, 7, 7, 7, 10, 10, 10, 13, 13, 13, 15};
  for (int d = 0; d <= 15; ++d) {
    EXPECT_EQ(NotationDockSide(static_cast<eDock>(d)), sides[d]) << d;
    EXPECT_EQ(NotationSideCenterDock(static_cast<eDock>(d)), centres[d]) << d;
  }
  EXPECT_EQ(NotationSideCenterDock(eDockCenter), eDockCenter);
}

TEST(NotationDocks, MirrorTable)
{
  // dock, left-right only, top-bottom only, both
  const int table[12][4] = {{3, 5, 6, 8},    {4, 4, 7, 7},    {5, 3, 8, 6},   {6, 8, 3, 5},
                            {7, 7, 4, 4},    {8, 6, 5, 3},    {9, 12, 11, 14}, {10, 13, 10, 13},
                            {11, 14, 9, 12}, {12, 9, 14, 11}, {13, 10, 13, 10}, {14, 11, 12, 9}};
  for (const auto &row : table) {
    const auto dock = static_cast<eDock>(row[0]);
    EXPECT_EQ(NotationMirrorDock(dock, false, false), row[0]);
    EXPECT_EQ(NotationMirrorDock(dock, true, false), row[1]) << row[0];
    EXPECT_EQ(NotationMirrorDock(dock, false, true), row[2]) << row[0];
    EXPECT_EQ(NotationMirrorDock(dock, true, true), row[3]) << row[0];
    // Mirroring twice the same way gives the dock back.
    EXPECT_EQ(NotationMirrorDock(NotationMirrorDock(dock, true, true), true, true), dock);
  }
  // Numbers outside 3 to 14 have no mirror image and must come back unchanged, even with both
  // flags set.
  for (int d : {0, 1, 2, 15, 200})
    EXPECT_EQ(NotationMirrorDock(static_cast<eDock>(d), true, true), d);
  EXPECT_EQ(NotationMirrorDock(eDockTopCenter, true, false), eDockTopCenter);
  EXPECT_EQ(NotationMirrorDock(eDockTopCenter, false, true), eDockBottomCenter);
}

// Whole quarters matter because truncation is not symmetric: on a width of 101 the quarter docks
// lie at 25 and 75, while flipping 25 gives 76.
TEST(NotationDocks, MirroredDockPointIsTheMirroredPoint)
{
  // On a rectangle whose quarters are whole, the mirrored dock lies where the
  // point lands when the rectangle is flipped.
  const int l = 0, t = 0, r = 200, b = 120;
  for (int d = eDockTopLeft; d <= eDockRightBottom; ++d) {
    const QPoint p = NotationDockPoint(static_cast<eDock>(d), l, t, r, b);
    EXPECT_EQ(NotationDockPoint(NotationMirrorDock(static_cast<eDock>(d), true, false), l, t, r, b),
              QPoint(r - p.x(), p.y())) << d;
    EXPECT_EQ(NotationDockPoint(NotationMirrorDock(static_cast<eDock>(d), false, true), l, t, r, b),
              QPoint(p.x(), b - p.y())) << d;
  }
}

}  // namespace
