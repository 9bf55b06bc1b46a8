/*
 * Pins integer geometry helpers by example, so that a change in rounding, range or edge handling
 * shows as a wrong number. Some tests walk a table of cases, others call the functions directly,
 * and no state is shared. The expected values fix where results are truncated and which inputs
 * give a fallback.
 */
#include <gtest/gtest.h>

#include "zodov_functions_geometry.h"

TEST(Geometry, SegmentHitTest)
{
  struct Case { int t; QPoint p, a, b; bool near; };
  // The first number is the tolerance. Beside a horizontal segment 4 is in and 5 is out, and the
  // zone is a box: (-4, -4) is near although about 5.7 away. Beside a vertical one 3 is in and 4
  // is out.
  const Case cases[] = {
      {4, {50, 4}, {0, 0}, {100, 0}, true},   {4, {50, 5}, {0, 0}, {100, 0}, false},
      {4, {104, 0}, {0, 0}, {100, 0}, true},  {4, {105, 0}, {0, 0}, {100, 0}, false},
      {4, {-4, -4}, {0, 0}, {100, 0}, true},  {4, {3, 50}, {0, 0}, {0, 100}, true},
      {4, {4, 50}, {0, 0}, {0, 100}, false},  {4, {0, 101}, {0, 0}, {0, 100}, false},
      {4, {0, 100}, {0, 100}, {0, 0}, true},  {4, {-3, 0}, {0, 0}, {0, 100}, true},
      // Sloped: the vertical distance to the line counts.
      {2, {50, 52}, {0, 0}, {100, 100}, true}, {2, {50, 53}, {0, 0}, {100, 100}, false},
      // y on the line is truncated toward zero: 1/3 * 10 = 3.33 -> 3.
      {0, {10, 3}, {0, 0}, {30, 10}, true},  {0, {10, 4}, {0, 0}, {30, 10}, false}};
  for (const Case &c : cases)
    EXPECT_EQ(PointIsNearSegment(c.t, c.p, c.a, c.b), c.near)
        << c.p.x() << "," << c.p.y() << " to " << c.a.x() << "," << c.a.y() << "-" << c.b.x() << "," << c.b.y();
}

TEST(Geometry, ZeroLengthSegmentIsNeverNear)
{
  for (const QPoint p : {QPoint(5, 5), QPoint(6, 5), QPoint(100, 100)})
    EXPECT_FALSE(PointIsNearSegment(4, p, QPoint(5, 5), QPoint(5, 5)));
}

TEST(Geometry, ScalingEdges)
{
  EXPECT_EQ(PointScale(QPoint(10, 20), 0.5), QPoint(5, 10));
  EXPECT_EQ(PointScale(QPoint(10, 20), 0), QPoint(10, 20));
  // Truncation is toward zero: 21 * -0.5 = -10.5 gives -10. A point takes a negative factor and
  // ignores 0; RectScale ignores -1 and turns 0 into zeros.
  EXPECT_EQ(PointScale(QPoint(10, 21), -0.5), QPoint(-5, -10));
  EXPECT_EQ(PointScale(QPoint(7, 3), 0.1), QPoint(0, 0));
  QRect r;
  r.setCoords(10, 20, 30, 40);
  QRect z = RectScale(r, 0);
  int l, t, rr, b;
  z.getCoords(&l, &t, &rr, &b);
  EXPECT_EQ((std::vector<int>{l, t, rr, b}), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(RectScale(r, -1), r);
  RectScale(r, 1.55).getCoords(&l, &t, &rr, &b);
  EXPECT_EQ((std::vector<int>{l, t, rr, b}), (std::vector<int>{15, 31, 46, 62}));
  RectOffset(r, QPoint(-5, 7)).getCoords(&l, &t, &rr, &b);
  EXPECT_EQ((std::vector<int>{l, t, rr, b}), (std::vector<int>{5, 27, 25, 47}));
  EXPECT_TRUE(PointEquals(QPoint(1, 2), QPoint(1, 2)));
  EXPECT_FALSE(PointEquals(QPoint(1, 2), QPoint(2, 1)));
}

TEST(Geometry, DistanceSquaresIn32Bits)
{
  EXPECT_DOUBLE_EQ(PointGetDistance(0, 0, 3, 4), 5.0);
  EXPECT_DOUBLE_EQ(PointGetDistance(3, 4, 0, 0), 5.0);
  // 2 * 32767 * 32767 = 2147352578 still fits below the signed 32-bit limit of 2147483647.
  EXPECT_DOUBLE_EQ(PointGetDistance(0, 0, 32767, 32767), std::sqrt(2.0 * 32767 * 32767));
  // Beyond the 32-bit sum the distance has no value.
  EXPECT_DOUBLE_EQ(PointGetDistance(0, 0, 40000, 40000), 0.0);
}

TEST(Geometry, SnapRoundsUpOnlyPastAQuarterStep)
{
  struct Case { int v, step, out; };
  // A quarter of 10 is 2.5, so 22 falls to 20 and 23 rises to 30. Negative values count from the
  // step below: -8 is 2 above -10 and goes there. Step 0 returns the value.
  const Case cases[] = {{22, 10, 20}, {23, 10, 30}, {-3, 10, 0}, {-8, 10, -10}, {26, 10, 30},
                        {25, 10, 30}, {12, 10, 10}, {20, 16, 16}, {21, 16, 32}, {4, 16, 0},
                        {0, 10, 0}, {7, 0, 7}};
  for (const Case &c : cases)
    EXPECT_EQ(MathSnapToStep(c.v, c.step), c.out) << c.v << "/" << c.step;
}

TEST(Geometry, ScalePercentNeverGivesZero)
{
  EXPECT_EQ(MathScalePercent(1, 50), 1);
  EXPECT_EQ(MathScalePercent(16, 75), 12);
  // -3 * 10% = -0.3 has no whole part, and the fallback is 1 even for a negative value.
  EXPECT_EQ(MathScalePercent(-3, 10), 1);
  EXPECT_EQ(MathScalePercent(-30, 50), -15);
  EXPECT_EQ(MathScalePercent(200, 150), 300);
}

TEST(Geometry, PoolAndLaneCodes)
{
  for (int c : {145, 146, 147, 148, 200, 201, 239, 240, 243, 246})
    EXPECT_TRUE(ObjectTypeIsPoolOrLane(static_cast<unsigned char>(c))) << c;
  for (int c : {0, 144, 149, 199, 202, 238, 247, 255})
    EXPECT_FALSE(ObjectTypeIsPoolOrLane(static_cast<unsigned char>(c))) << c;
}
