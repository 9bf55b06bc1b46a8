/*
 * Checks the outline points of shapes and lanes, and the layout of the small child and allocation
 * marks. ExpectedForms lists which type codes have a shape and how many points each stores; the
 * sweeps run over all 256 codes and hold the outline function to that list, including the codes it
 * must refuse. Output arrays are filled with a marker before the call, which shows what was
 * written and what was left alone. Worked examples pin exact coordinates, and extreme sizes check
 * that results saturate instead of overflowing.
 */
#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <algorithm>
#include <ostream>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "kzorv_methodology.h"
#include "seeddata.h"

namespace {

// The stored field counts all points written, while last is the index at which the polygon closes.
// A last of 0 means there is no polygon: points 0 and 1 are then two opposite corners of the box.
struct Form {
  int stored;
  int last;
};

// Stored point count and last polygon index of every type with a shape.
std::map<int, Form> ExpectedForms()
{
  std::map<int, Form> m;
  auto put = [&m](std::initializer_list<int> codes, int stored, int last) {
    for (int c : codes)
      m[c] = Form{stored, last};
  };
  put({5, 98}, 6, 5);
  put({10, 231, 232, 233}, 7, 6);
  // Nine points are stored but the polygon ends at 6. Points 7 and 8 are the ends of a separate
  // line, (6, 72) to (107, 72) at 128 x 80.
  put({7}, 9, 6);
  put({12}, 6, 5);
  put({13, 237}, 7, 6);
  put({14, 238}, 6, 5);
  put({15}, 5, 4);
  put({16, 21}, 4, 0);
  put({17, 30, 124}, 6, 0);
  put({20, 24, 32}, 4, 0);
  put({23}, 5, 0);
  put({25}, 7, 6);
  put({26}, 6, 5);
  put({27}, 5, 4);
  put({28}, 9, 6);
  put({31}, 5, 0);
  put({33}, 4, 0);
  put({34}, 10, 0);
  put({35}, 9, 8);
  put({36}, 10, 0);
  put({40, 41}, 8, 5);
  put({46, 99}, 7, 6);
  put({50, 51}, 6, 0);
  put({52}, 7, 6);
  put({53}, 6, 0);
  put({54}, 10, 5);
  put({55}, 9, 8);
  put({56}, 7, 6);
  put({57}, 18, 0);
  put({58}, 9, 6);
  put({59}, 6, 0);
  put({60, 61}, 6, 5);
  put({62}, 5, 4);
  put({63}, 9, 8);
  put({64}, 8, 0);
  put({65, 73}, 4, 0);
  put({70}, 9, 8);
  put({71}, 9, 6);
  put({72}, 13, 12);
  put({80, 141}, 6, 0);
  put({81}, 5, 0);
  put({86, 87, 88, 89}, 4, 3);
  put({90, 91}, 5, 0);
  put({92}, 6, 0);
  put({95, 96, 97}, 5, 4);
  put({101}, 7, 6);
  put({102, 104}, 8, 7);
  put({103}, 10, 7);
  put({110}, 6, 5);
  put({111}, 9, 8);
  put({112}, 5, 0);
  put({120}, 6, 0);
  put({122}, 4, 0);
  put({123}, 6, 0);
  put({140}, 7, 5);
  put({143}, 5, 0);
  put({150, 151, 152, 153, 154, 155, 156}, 5, 4);
  put({220}, 4, 0);
  put({227}, 6, 5);
  put({11, 22, 29, 47, 48, 82, 83, 84, 85, 93, 94, 100, 109, 121, 142, 144, 202, 203, 234, 235, 236}, 2, 0);
  for (int c = 130; c <= 135; ++c)
    m[c] = Form{2, 0};
  for (int c : {160, 161, 162, 163, 164, 165, 166, 167, 168})
    m[c] = Form{2, 0};
  for (int c = 170; c <= 197; ++c)
    m[c] = Form{2, 0};
  for (int c = 205; c <= 216; ++c)
    m[c] = Form{2, 0};
  return m;
}

const std::set<int> kHorizontalLanes = {145, 146, 200, 239, 240, 241, 242};
const std::set<int> kVerticalLanes = {147, 148, 201, 243, 244, 245, 246};

// Written into each slot before a call; a slot that still holds it afterwards was not touched.
const QPoint kSentinel(-12345, 54321);

struct Outline {
  bool ok = false;
  NotationOutlinePoints points;
  int count = -99;
  int last = -99;
};

Outline Shape(int type, int w, int h)
{
  Outline o;
  o.points.fill(kSentinel);
  o.ok = NotationShapeOutline(static_cast<std::uint8_t>(type), w, h, o.points, o.count, o.last);
  return o;
}

std::vector<QPoint> OutlinePts(const Outline &o)
{
  // After a refused call the count is still -99, so it is raised to 0 to keep the range valid.
  return std::vector<QPoint>(o.points.begin(), o.points.begin() + std::max(0, o.count));
}

struct ExampleCase {
  int type, w, h;
  std::vector<QPoint> points;
};

TEST(NotationOutlines, WorkedExamples)
{
  // In the first row the arrow depth is trunc(0.2 x 128) = 25, which puts the shoulder at 128 - 25
  // = 103 and the notch at 25. At 161 x 80 the width has just passed 2H, so the depth is
  // trunc(0.15 x 161) = 24 and the shoulder moves to 137.
  const ExampleCase cases[] = {
      {10, 128, 80, {{0, 0}, {103, 0}, {128, 40}, {103, 80}, {0, 80}, {25, 40}, {0, 0}}},
      // Arrow depth: 0.2W up to W = 2H, 0.15W up to 4H, then 0.5H.
      {10, 160, 80, {{0, 0}, {128, 0}, {160, 40}, {128, 80}, {0, 80}, {32, 40}, {0, 0}}},
      {10, 161, 80, {{0, 0}, {137, 0}, {161, 40}, {137, 80}, {0, 80}, {24, 40}, {0, 0}}},
      {10, 320, 80, {{0, 0}, {273, 0}, {320, 40}, {273, 80}, {0, 80}, {47, 40}, {0, 0}}},
      {10, 321, 80, {{0, 0}, {281, 0}, {321, 40}, {281, 80}, {0, 80}, {40, 40}, {0, 0}}},
      {5, 128, 80, {{0, 0}, {103, 0}, {128, 40}, {103, 80}, {0, 80}, {0, 0}}},
      {150, 128, 80, {{64, 0}, {127, 40}, {64, 79}, {0, 40}, {64, 0}}},
      {156, 129, 81, {{65, 0}, {129, 41}, {65, 81}, {0, 41}, {65, 0}}},
      {27, 20, 10, {{2, 0}, {16, 0}, {20, 10}, {0, 10}, {2, 0}}},
      // External process: g = (8 x 25 x 2) div 80 = 5.
      {7, 128, 80, {{0, 0}, {103, 0}, {128, 40}, {103, 80}, {0, 80}, {25, 40}, {0, 0}, {6, 72}, {107, 72}}},
      // Knowledge: the fold depth is 0.15 of the width on both axes; 0.85 x 100
      // and 0.15 x 100 fall just short of 85 and 15.
      {28, 100, 60, {{0, 0}, {84, 0}, {100, 14}, {100, 60}, {0, 60}, {0, 0}, {84, 0}, {84, 14}, {100, 14}}},
      // User profile: l = trunc(0.3 x 10 - 1) = 1.
      {36, 10, 40, {{0, 0}, {10, 40}, {1, 1}, {1, 1}, {1, 39}, {1, 39}, {9, 1}, {9, 1}, {9, 39}, {9, 39}}},
      // ... and 0.3 x 3 - 1 = -0.1 truncates to 0.
      {36, 3, 3, {{0, 0}, {3, 3}, {1, 0}, {0, 1}, {1, 3}, {0, 2}, {2, 0}, {3, 1}, {2, 3}, {3, 2}}},
      // External person: c is at least 3.
      {25, 50, 10, {{0, 3}, {3, 0}, {50, 0}, {50, 10}, {3, 10}, {0, 10}, {0, 3}}},
      {25, 100, 100, {{0, 22}, {22, 0}, {100, 0}, {100, 100}, {22, 100}, {0, 100}, {0, 22}}},
      // Screen: m is at least 2, from the smaller side.
      {33, 100, 10, {{0, 0}, {100, 10}, {3, 3}, {99, 9}}},
      {33, 200, 60, {{0, 0}, {200, 60}, {7, 7}, {195, 55}}},
      {65, 200, 60, {{0, 0}, {200, 60}, {6, 6}, {194, 54}}},
      // The text bracket is 15 wide whatever the width.
      {80, 400, 50, {{0, 0}, {400, 50}, {15, 0}, {0, 0}, {0, 50}, {15, 50}}},
      {141, 5, 50, {{0, 0}, {5, 50}, {15, 0}, {0, 0}, {0, 50}, {15, 50}}},
      {61, 20, 10, {{2, 0}, {20, 0}, {18, 10}, {0, 10}, {0, 2}, {2, 0}}},
      {70, 10, 10, {{2, 0}, {8, 0}, {10, 2}, {10, 8}, {8, 10}, {2, 10}, {0, 8}, {0, 2}, {2, 0}}},
      {130, 192, 112, {{0, 0}, {192, 112}}},
  };
  for (const ExampleCase &c : cases) {
    const Outline o = Shape(c.type, c.w, c.h);
    ASSERT_TRUE(o.ok) << c.type;
    EXPECT_EQ(OutlinePts(o), c.points) << "type " << c.type << " at " << c.w << " x " << c.h;
  }
}

TEST(NotationOutlines, TypesWithoutShapeLeaveOutputsUntouched)
{
  const std::map<int, Form> forms = ExpectedForms();
  for (int t = 0; t <= 255; ++t) {
    if (forms.count(t))
      continue;
    const Outline o = Shape(t, 128, 80);
    EXPECT_FALSE(o.ok) << t;
    EXPECT_EQ(o.count, -99) << t;
    EXPECT_EQ(o.last, -99) << t;
    for (const QPoint &p : o.points)
      ASSERT_EQ(p, kSentinel) << t;
  }
  EXPECT_FALSE(Shape(6, 10, 10).ok);
  EXPECT_FALSE(Shape(199, 10, 10).ok);
}

const int kMax = std::numeric_limits<int>::max();
const int kMin = std::numeric_limits<int>::min();
// The sizes sit on and beside the points where a rule changes: 14 and 15 for the text bracket, and
// 161, 320 and 321, which with a height of 80 straddle the arrow's limits of 2H and 4H. The huge
// and negative ones check that no size makes a type fail or change its point count.
const int kSizes[] = {0, 1, 2, 3, 4, 7, 14, 15, 20, 21, 40, 79, 80, 81, 128, 129, 161, 320, 321,
                      1000, 65535, 100000, 1 << 28, kMax, -1, -2, -7, -128, -100000, kMin};

TEST(NotationOutlines, SweepOfAllTypesAndSizesKeepsTheForms)
{
  const std::map<int, Form> forms = ExpectedForms();
  // A code entered in two put calls would be stored once, so this total also catches duplicates in
  // the list.
  EXPECT_EQ(forms.size(), 165u);
  for (int t = 0; t <= 255; ++t) {
    const auto it = forms.find(t);
    for (int w : kSizes)
      for (int h : kSizes) {
        const Outline o = Shape(t, w, h);
        ASSERT_EQ(o.ok, it != forms.end()) << t;
        if (!o.ok)
          continue;
        SCOPED_TRACE(testing::Message() << "type " << t << " at " << w << " x " << h);
        ASSERT_EQ(o.count, it->second.stored);
        ASSERT_EQ(o.last, it->second.last);
        ASSERT_LE(o.count, 20);
        ASSERT_LT(o.last, o.count);
        // Slots beyond the count must stay untouched, so a caller may not read them as points.
        for (int i = o.count; i < 20; ++i)
          ASSERT_EQ(o.points[i], kSentinel);
        // The general check below would fail for this type: its last index is 6, but point 6 is
        // the start of the fold, (84, 0) at 100 x 60, and not the first point.
        if (t == 28) {
          // The knowledge page closes at point 5 and runs on along the top
          // edge to the fold, where its inner strokes start.
          ASSERT_EQ(o.points[5], o.points[0]);
          ASSERT_EQ(o.points[6], o.points[1]);
        } else if (o.last > 0) {
          ASSERT_EQ(o.points[o.last], o.points[0]);  // closed polygon
        } else {
          ASSERT_EQ(o.points[0], QPoint(0, 0));
          ASSERT_EQ(o.points[1], QPoint(w, h));
        }
        // Within the box (the text bracket keeps its own width; the external
        // person's corner cut follows the height alone and the knowledge
        // fold the width alone).
        const bool cornerCutFits = (t != 25 || 22LL * h <= 100LL * w) && (t != 28 || 15LL * w <= 100LL * h);
        // Below 20 the fixed minimums can exceed the box, such as the external person's cut of 3
        // on a width of 2. The two exceptions matter above that as well: at 20 x 1000 that cut is
        // 220, far wider than the box, and at 1000 x 20 the knowledge fold is about 150 deep.
        if (w >= 20 && h >= 20 && w <= 100000 && h <= 100000 && cornerCutFits) {
          const int right = (t == 80 || t == 141) ? std::max(w, 15) : w;
          for (int i = 0; i < o.count; ++i) {
            ASSERT_GE(o.points[i].x(), 0) << i;
            ASSERT_LE(o.points[i].x(), right) << i;
            ASSERT_GE(o.points[i].y(), 0) << i;
            ASSERT_LE(o.points[i].y(), h) << i;
          }
        }
      }
  }
}

TEST(NotationOutlines, GatewayVerticesUseHalvesRoundedAwayFromZero)
{
  struct Case {
    int w, h, a, b;
  };
  // For 129 x 81 the halves 64.5 and 40.5 become 65 and 41, and -7 gives -4. An odd kMax gives
  // exactly 1 << 30, one more than plain integer division would.
  const Case cases[] = {{128, 80, 64, 40}, {129, 81, 65, 41}, {1, 1, 1, 1}, {0, 0, 0, 0},
                        {-7, -8, -4, -4},  {kMax, kMax, 1 << 30, 1 << 30}, {kMin, kMin, -(1 << 30), -(1 << 30)}};
  for (const Case &c : cases) {
    const Outline o = Shape(153, c.w, c.h);
    // The right and bottom vertices are twice the rounded half less one: 127 for a width of 128,
    // but 129 for 129. For kMin the result is one below the int range, so it is formed in 64 bits
    // and clamped.
    const int right = NotationClampCoord(2LL * c.a - 1);
    const int bottom = NotationClampCoord(2LL * c.b - 1);
    const std::vector<QPoint> expected = {{c.a, 0}, {right, c.b}, {c.a, bottom}, {0, c.b}, {c.a, 0}};
    EXPECT_EQ(OutlinePts(o), expected) << c.w << " x " << c.h;
  }
}

TEST(NotationOutlines, EverySeedTypeHasExactlyOneKindOfOutline)
{
  int shapes = 0, lanes = 0;
  for (const kSeedObjectType &row : SeedObjectTypeRows()) {
    const Outline shape = Shape(row.ObjectType, row.SizeX, row.SizeY);
    NotationOutlinePoints pts;
    int count = 0, last = 0;
    const bool lane = NotationLaneOutline(row.ObjectType, row.SizeX, row.SizeY, 112, pts, count, last);
    // A type must have a shape or a lane outline, not both and not neither; OutlineAt-style
    // callers that try one and then the other rely on this.
    EXPECT_NE(shape.ok, lane) << int(row.ObjectType);
    EXPECT_EQ(lane, NotationIsPoolOrLaneType(row.ObjectType)) << int(row.ObjectType);
    shapes += shape.ok;
    lanes += lane;
  }
  EXPECT_EQ(shapes + lanes, 178);
  EXPECT_EQ(lanes, 14);
}

TEST(NotationOutlines, LaneOutlines)
{
  for (int t = 0; t <= 255; ++t) {
    for (int w : {0, 1, 600, kMax, -5})
      for (int head : {0, 56, 112, -3}) {
        NotationOutlinePoints pts;
        pts.fill(kSentinel);
        int count = -1, last = -1;
        const bool ok = NotationLaneOutline(t, w, 400, head, pts, count, last);
        // Count, index and first point are written whatever the type.
        ASSERT_EQ(count, 5);
        ASSERT_EQ(last, 0);
        ASSERT_EQ(pts[0], QPoint(0, 0));
        std::vector<QPoint> rest(pts.begin() + 1, pts.begin() + 5);
        if (kHorizontalLanes.count(t)) {
          ASSERT_TRUE(ok);
          // The points run round the body beside the head: with width 600 and head 112 they are
          // (112, 400), (600, 400), (600, 0) and (112, 0). The head is used as passed, even when
          // it is negative or wider than the lane.
          ASSERT_EQ(rest, (std::vector<QPoint>{{head, 400}, {w, 400}, {w, 0}, {head, 0}}));
        } else if (kVerticalLanes.count(t)) {
          ASSERT_TRUE(ok);
          // Here the head lies along the top, so it shifts y instead of x, and the points start at
          // the right end of its lower edge.
          ASSERT_EQ(rest, (std::vector<QPoint>{{w, head}, {w, 400}, {0, 400}, {0, head}}));
        } else {
          ASSERT_FALSE(ok) << t;
          for (int i = 1; i < 20; ++i)
            ASSERT_EQ(pts[i], kSentinel);
        }
        for (int i = 5; i < 20; ++i)
          ASSERT_EQ(pts[i], kSentinel);
      }
  }
}

struct Box {
  int l, t, r, b, penWidth;
  std::int32_t pen, brush;
  bool operator==(const Box &) const = default;
};

// Copies just the boxes in use; entries from BoxCount on are not compared.
std::vector<Box> Boxes(const NotationMarkLayout &m)
{
  std::vector<Box> v;
  for (int i = 0; i < m.BoxCount; ++i) {
    const NotationMarkBox &x = m.Boxes[i];
    v.push_back({x.Left, x.Top, x.Right, x.Bottom, x.PenWidth, x.PenColor, x.BrushColor});
  }
  return v;
}

// GoogleTest finds this by argument type, so it has to stay in the namespace of Box. Without it a
// failed comparison would show raw bytes.
void PrintTo(const Box &b, std::ostream *os)
{
  *os << "(" << b.l << "," << b.t << "," << b.r << "," << b.b << " w" << b.penWidth << " pen " << b.pen
      << " brush " << b.brush << ")";
}

TEST(NotationMarks, ChildMarkAtTheBottomRight)
{
  // The half side is trunc(0.09 x 100) = 8, so the square is 16 wide and starts at 84. The plus is
  // two bars around its centre (92, 92), 5 long and 1 thick to each side, filled with the pen
  // colour.
  const NotationMarkLayout m = NotationChildMarkLayout(0, 0, 100, 100, 2, 0x0000FF, 0xCDCDCD, 0);
  EXPECT_EQ(Boxes(m), (std::vector<Box>{{84, 84, 100, 100, 2, 0x0000FF, 0xCDCDCD},
                                         {91, 87, 93, 97, 1, 0x0000FF, 0x0000FF},
                                         {87, 91, 97, 93, 1, 0x0000FF, 0x0000FF}}));
  EXPECT_EQ(QRect(QPoint(m.Left, m.Top), QPoint(m.Right, m.Bottom)), QRect(QPoint(84, 84), QPoint(100, 100)));

  // A small object uses the minimum half side of 4; the offset moves it left.
  const NotationMarkLayout s = NotationChildMarkLayout(10, 10, 40, 30, 1, 0x404040, 0xA0A0A0, 3);
  // For 30 x 20 the share is 1, so the half side is raised to 4 and the square is 8 wide. The
  // right end stays at the object's edge, 40, and the offset of 3 is added to the area, so the
  // square starts at 40 - 3 - 8 = 29.
  EXPECT_EQ(s.Right - s.Left, 8 + 3);
  EXPECT_EQ(s.Bottom - s.Top, 8);
  EXPECT_EQ(s.Boxes[0].Left, 29);
  EXPECT_EQ(s.Boxes[0].Top, 22);
}

TEST(NotationMarks, AllocationMarkAtTheBottomLeftWithInnerSquare)
{
  // Here the offset of 1 moves the whole mark, and the area does not include it: 1 to 17 is still
  // 16 wide. The inner square is inset by half the half side, 4, which gives 5 to 13.
  const NotationMarkLayout m = NotationAllocMarkLayout(0, 0, 100, 100, 2, 0x4080FF, 0xA0A0A0, 1);
  EXPECT_EQ(Boxes(m), (std::vector<Box>{{1, 84, 17, 100, 2, 0x4080FF, 0xA0A0A0},
                                         {5, 88, 13, 96, 2, 0x4080FF, 0xA0A0A0}}));
  EXPECT_EQ(m.Left, 1);
  EXPECT_EQ(m.Top, 84);
  EXPECT_EQ(m.Right, 17);
  EXPECT_EQ(m.Bottom, 100);

  const NotationMarkLayout s = NotationAllocMarkLayout(10, 10, 40, 30, 1, 0, 0, 1);
  EXPECT_EQ(s.Right - s.Left, 8);
  EXPECT_EQ(s.Boxes[1].Left - s.Boxes[0].Left, 2);
}

TEST(NotationMarks, SideFollowsTheSmallerSideWithTheFractionRule)
{
  // The side is twice the truncated half side: for 111 x 112, 0.09 x 111 = 9.99 gives 9 and so 18.
  // Empty and negative sizes fall back to the minimum of 8.
  struct Case {
    int w, h, side;
  };
  // 0.09 x 100 is 8 (not 9); 0.09 x 89 = 8.01; below 45 the minimum 4 holds.
  const Case cases[] = {{100, 100, 16}, {100, 200, 16}, {300, 100, 16}, {30, 20, 8}, {44, 44, 8},
                        {45, 45, 8},    {89, 89, 16},   {111, 112, 18}, {0, 0, 8},   {-50, 10, 8}};
  for (const Case &c : cases) {
    const NotationMarkLayout child = NotationChildMarkLayout(0, 0, c.w, c.h, 1, 0, 0, 0);
    const NotationMarkLayout alloc = NotationAllocMarkLayout(0, 0, c.w, c.h, 1, 0, 0, 0);
    EXPECT_EQ(child.Right - child.Left, c.side) << c.w << " x " << c.h;
    EXPECT_EQ(child.Bottom - child.Top, c.side) << c.w << " x " << c.h;
    EXPECT_EQ(alloc.Right - alloc.Left, c.side) << c.w << " x " << c.h;
  }
}

TEST(NotationMarks, HugeRectanglesAndPensDoNotOverflow)
{
  const NotationMarkLayout c = NotationChildMarkLayout(kMin, kMin, kMax, kMax, kMax, 0, 0, kMax);
  EXPECT_EQ(c.Right, kMax);
  EXPECT_LE(c.Left, c.Right);
  // An offset of kMin would push the left edge below the int range, so it must stop at kMin.
  const NotationMarkLayout a = NotationAllocMarkLayout(kMin, kMin, kMax, kMax, kMax, 0, 0, kMin);
  EXPECT_EQ(a.Left, kMin);
  EXPECT_EQ(a.Bottom, kMax);
  // The rectangle is inverted and the pen width negative. The mark still hangs on the given right
  // edge, even though that is the smallest int.
  const NotationMarkLayout n = NotationChildMarkLayout(kMax, kMax, kMin, kMin, -5, 0, 0, 0);
  EXPECT_EQ(n.Right, kMin);
  EXPECT_EQ(n.Left, kMin);  // right - 8 saturates
}

}  // namespace
