/*
 * Pins down the rules that map an integer type code to fonts, predicates, drawing layers and
 * z-order bases, plus one integer division helper. The predicates are mostly swept over codes 0 to
 * 255 against sets built by Codes, so a code wrongly added to a family fails as surely as one left
 * out. The layer rules are checked by chosen cases and then across the seed rows.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "kzorv_methodology.h"
#include "seeddata.h"

namespace {

// Both ends of a range are included, so a single code is written as a pair of equal numbers, such
// as {15, 15}.
std::set<int> Codes(std::initializer_list<std::pair<int, int>> ranges)
{
  std::set<int> s;
  for (auto [lo, hi] : ranges)
    for (int c = lo; c <= hi; ++c)
      s.insert(c);
  return s;
}

// Shared by the image test, which excludes these codes, and by the family sweep, which expects
// exactly them.
const std::set<int> kPoolsAndLanes = Codes({{145, 148}, {200, 201}, {239, 246}});

TEST(NotationFonts, DefaultSizeAndColourByType)
{
  struct Case {
    int type;
    int size;
    std::int32_t color;
  };
  // Codes 82 to 85 are white, with the size alternating between 19 and 14. The last rows hold
  // codes that get the default of 11 and black, among them 247, just past the range ending at 246.
  const Case cases[] = {{82, 19, 0xFFFFFF}, {84, 19, 0xFFFFFF}, {83, 14, 0xFFFFFF}, {85, 14, 0xFFFFFF},
                        {145, 14, 0},       {148, 14, 0},       {200, 14, 0},       {201, 14, 0},
                        {239, 14, 0},       {246, 14, 0},       {81, 11, 0},        {86, 11, 0},
                        {10, 11, 0},        {0, 11, 0},         {255, 11, 0},       {247, 11, 0}};
  for (const Case &c : cases) {
    EXPECT_EQ(NotationDefaultFontSize(c.type), c.size) << c.type;
    EXPECT_EQ(NotationDefaultFontColor(c.type), c.color) << c.type;
  }
}

TEST(NotationPredicates, ImageNeedsBothCodesOutsideTheExcludedFamilies)
{
  // Either argument alone can rule the image out, so excluded codes appear in both positions.
  EXPECT_FALSE(NotationTypeCanHaveImage(20, 145));
  EXPECT_FALSE(NotationTypeCanHaveImage(145, 20));
  EXPECT_FALSE(NotationTypeCanHaveImage(0, 20));
  EXPECT_FALSE(NotationTypeCanHaveImage(20, 80));
  EXPECT_FALSE(NotationTypeCanHaveImage(85, 10));
  EXPECT_TRUE(NotationTypeCanHaveImage(20, 20));
  EXPECT_TRUE(NotationTypeCanHaveImage(86, 79));
  const std::set<int> excluded = [] {
    std::set<int> s = kPoolsAndLanes;
    s.insert(0);
    for (int c = 80; c <= 85; ++c)
      s.insert(c);
    return s;
  }();
  // The second code stays at 10, which is allowed, so the outcome depends on t alone.
  for (int t = 0; t <= 255; ++t)
    EXPECT_EQ(NotationTypeCanHaveImage(t, 10), !excluded.count(t)) << t;
}

TEST(NotationPredicates, IconOnlyForTheTaskTypesWithIcons)
{
  // One qualifying code in either position is enough. The cases sit on the edges: 191 and 197
  // qualify, while 190 and 198 do not.
  EXPECT_FALSE(NotationTypeCanHaveIcon(190, 190));
  EXPECT_TRUE(NotationTypeCanHaveIcon(20, 191));
  EXPECT_TRUE(NotationTypeCanHaveIcon(197, 20));
  EXPECT_FALSE(NotationTypeCanHaveIcon(198, 189));
}

TEST(NotationPredicates, FamiliesOverEveryCode)
{
  const std::set<int> gateways = Codes({{15, 15}, {90, 92}, {150, 156}});
  // Code 169 is left out between the two ranges, and so is 190 after them.
  const std::set<int> events = Codes({{160, 168}, {170, 189}, {205, 216}});
  const std::set<int> titleOrShape = Codes({{81, 89}, {93, 99}, {109, 109}});
  // The title or shape set without 81 to 85.
  const std::set<int> freeShapes = Codes({{86, 89}, {93, 99}, {109, 109}});
  // Differs from the title or shape set in two codes: 81 is missing and 142 is added.
  const std::set<int> resizable = Codes({{82, 89}, {93, 99}, {109, 109}, {142, 142}});
  for (int t = 0; t <= 255; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(NotationIsGatewayType(t), gateways.count(t) == 1);
    EXPECT_EQ(NotationIsEventType(t), events.count(t) == 1);
    // The gateway and event sets share no code, so the sum is 0 or 1 and equals membership of
    // their union.
    EXPECT_EQ(NotationIsEventOrGatewayType(t), gateways.count(t) + events.count(t) == 1);
    EXPECT_EQ(NotationIsTitleOrShapeType(t), titleOrShape.count(t) == 1);
    EXPECT_EQ(NotationIsFreeShapeType(t), freeShapes.count(t) == 1);
    EXPECT_EQ(NotationIsResizableType(t), resizable.count(t) == 1);
    EXPECT_EQ(NotationIsPoolOrLaneType(t), kPoolsAndLanes.count(t) == 1);
  }
  EXPECT_TRUE(NotationIsResizableType(142));
  EXPECT_FALSE(NotationIsFreeShapeType(142));
}

TEST(NotationPredicates, FlowModelTypes)
{
  const std::set<int> flow = {20, 150, 233, 234, 235, 236};
  for (int m = 0; m <= 255; ++m)
    EXPECT_EQ(NotationIsFlowModelType(m), flow.count(m) == 1) << m;
}

TEST(NotationLayers, LayerAndBaseByType)
{
  struct Case {
    int type;
    int layer;
    int base;
  };
  // Codes 90 and 131 fall through to the top layer although 89, 93 and 109 around them belong to
  // layer 40.
  const Case cases[] = {{145, 10, 100}, {147, 10, 100}, {200, 10, 100}, {239, 10, 100}, {240, 10, 100},
                        {243, 10, 100}, {244, 10, 100}, {146, 20, 400}, {148, 20, 400}, {201, 20, 400},
                        {241, 20, 400}, {242, 20, 400}, {245, 20, 400}, {246, 20, 400}, {142, 30, 700},
                        {82, 40, 1000}, {89, 40, 1000}, {93, 40, 1000}, {99, 40, 1000}, {109, 40, 1000},
                        {81, 50, 3000}, {131, 50, 3000}, {90, 50, 3000}, {0, 50, 3000},  {255, 50, 3000}};
  for (const Case &c : cases) {
    EXPECT_EQ(NotationZOrderLayer(c.type), c.layer) << c.type;
    EXPECT_EQ(NotationLayerBaseZOrder(c.type), c.base) << c.type;
  }
}

TEST(NotationLayers, BandsAscendWithTheLayerForEverySeedType)
{
  int seen = 0;
  for (const kSeedObjectType &row : SeedObjectTypeRows()) {
    const int layer = NotationZOrderLayer(row.ObjectType);
    const int base = NotationLayerBaseZOrder(row.ObjectType);
    for (const kSeedObjectType &other : SeedObjectTypeRows()) {
      // Rows in the same layer share a base, so only strictly higher layers are compared.
      if (NotationZOrderLayer(other.ObjectType) > layer) {
        ASSERT_GT(NotationLayerBaseZOrder(other.ObjectType), base);
      }
    }
    // Pools and lanes lie beneath every other object.
    EXPECT_EQ(layer <= 20, NotationIsPoolOrLaneType(row.ObjectType)) << int(row.ObjectType);
    ++seen;
  }
  // Guards against a pass on an empty or shortened seed table, and must change when rows are added
  // or removed.
  EXPECT_EQ(seen, 178);
}

TEST(NotationArithmetic, DivRoundAway)
{
  struct Case {
    int value;
    int divisor;
    int expected;
  };
  const int maxi = std::numeric_limits<int>::max();
  const int mini = std::numeric_limits<int>::min();
  // The expected values equal the truncated quotient plus the remainder: 7 / 2 gives 3 + 1 = 4, 8
  // / 3 gives 2 + 2 = 4, and 7 / -2 gives -3 + 1 = -2. A zero divisor returns the value unchanged,
  // and the smallest integer divided by -1, which does not fit an int, gives the largest.
  const Case cases[] = {{7, 2, 4},   {8, 2, 4},  {-7, 2, -4},   {-8, 2, -4},        {8, 3, 4},
                        {0, 2, 0},   {1, 2, 1},  {-1, 2, -1},   {7, -2, -2},        {maxi, 2, 1 << 30},
                        {mini, 2, -(1 << 30)},   {maxi, 1, maxi}, {mini, 1, mini},  {5, 0, 5},
                        {mini, -1, maxi},        {maxi, -1, -maxi}, {mini, maxi, -2}};
  for (const Case &c : cases)
    EXPECT_EQ(NotationDivRoundAway(c.value, c.divisor), c.expected) << c.value << " / " << c.divisor;
}

}  // namespace
