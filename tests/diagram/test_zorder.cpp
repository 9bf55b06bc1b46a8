#include <gtest/gtest.h>

#include <memory>

#include "comtobj.h"
#include "zorder.h"

// The stacking rules over an element list: layer tops and bottoms, front
// and back, and the restack sequence.

namespace {

struct Objects {
  std::vector<std::unique_ptr<comTObj>> owned;
  std::vector<comTObj *> list;
  comTObj *Add(std::uint8_t occType, int z)
  {
    owned.push_back(std::make_unique<comTObj>());
    owned.back()->cObjOccType = occType;
    owned.back()->cZOrder = z;
    list.push_back(owned.back().get());
    return list.back();
  }
};

TEST(ZOrder, TopAndBottomOfALayerIgnoreZeroAndOtherLayers)
{
  struct Case {
    std::uint8_t askedType;
    int top, bottom;
  };
  Objects o;
  o.Add(10, 3005);
  o.Add(11, 2990);  // same layer as 10: "all others"
  o.Add(10, 0);     // unset values take no part
  o.Add(145, 120);  // pools
  o.Add(142, 0);    // the group layer holds only a zero
  for (const Case k : {Case{10, 3005, 2990}, Case{146, 400, 400}, Case{145, 120, 120}, Case{142, 700, 700},
                       Case{82, 1000, 1000}}) {
    EXPECT_EQ(ZOrderTopOfLayer(o.list, k.askedType), k.top) << int(k.askedType);
    EXPECT_EQ(ZOrderBottomOfLayer(o.list, k.askedType), k.bottom) << int(k.askedType);
  }
}

TEST(ZOrder, FrontAndBackChangeOnlyWhenNotAlreadyThere)
{
  Objects o;
  comTObj *a = o.Add(10, 3001);
  comTObj *b = o.Add(10, 3002);
  EXPECT_FALSE(ZOrderBringToFront(o.list, *b));
  EXPECT_FALSE(b->cPositionChanged);
  EXPECT_TRUE(ZOrderBringToFront(o.list, *a));
  EXPECT_EQ(a->cZOrder, 3003);
  EXPECT_TRUE(a->cPositionChanged);
  EXPECT_TRUE(ZOrderSendToBack(o.list, *a));
  EXPECT_EQ(a->cZOrder, 3001);
  EXPECT_FALSE(ZOrderSendToBack(o.list, *a));
}

TEST(ZOrder, RestackRaisesInValueOrderKeepingControlOrderOfEqualValues)
{
  Objects o;
  comTObj *high = o.Add(10, 3002);
  comTObj *tooHigh = o.Add(10, 99999);
  comTObj *first = o.Add(145, 101);
  comTObj *tooLow = o.Add(10, -99999);
  comTObj *equalA = o.Add(10, 3001);
  comTObj *equalB = o.Add(10, 3001);
  const std::vector<comTObj *> sequence = ZOrderRestackSequence(o.list);
  EXPECT_EQ(sequence, (std::vector<comTObj *>{first, equalA, equalB, high}));
  EXPECT_TRUE(equalB->cPositionChanged);
  EXPECT_FALSE(tooHigh->cPositionChanged);
  EXPECT_FALSE(tooLow->cPositionChanged);
}

TEST(ZOrder, KeptLayerTopsAnswerAsAFreshScanAfterEachAddedObject)
{
  // A window with objects in three layers (a zero and a negative value
  // among them), then objects added one by one as a paste adds them: each
  // takes the kept top + 1, some an odd value of their own.
  Objects o;
  o.Add(10, 3005);
  o.Add(11, 0);
  o.Add(145, 120);
  o.Add(142, -3);
  kZOrderLayerTops tops(o.list);
  const std::uint8_t types[] = {10, 146, 142, 145, 82, 11, 146, 142, 10, 82};
  for (int i = 0; i < 40; ++i) {
    const std::uint8_t type = types[i % 10];
    for (const std::uint8_t asked : {10, 142, 145, 146, 82})
      ASSERT_EQ(tops.Top(asked), ZOrderTopOfLayer(o.list, asked)) << i << " " << int(asked);
    int z = tops.Top(type) + 1;
    if (i % 7 == 3)
      z = 0;  // unset: no part in the top
    else if (i % 11 == 5)
      z = -50;  // below the top: the top stays
    o.Add(type, z);
    tops.Added(type, z);
  }
  // A layer with only negative values tops at the largest of them.
  Objects negative;
  negative.Add(142, -9);
  negative.Add(142, -4);
  EXPECT_EQ(kZOrderLayerTops(negative.list).Top(142), -4);
  EXPECT_EQ(ZOrderTopOfLayer(negative.list, 142), -4);
}

}  // namespace
