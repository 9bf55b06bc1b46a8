/*
 * Checks the drawing calls and returned rectangles of the two mark functions on a recording
 * canvas. Each test draws onto a fresh canvas and compares the result with literal coordinates.
 * ExpectCalls then goes through the recorded calls in order, including the pen and brush each one
 * used.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "kzorv_methodology.h"
#include "zcanvas.h"

// Sub-level marks drawn on a canvas: one rectangle per box with a solid pen
// and brush, and the mark's rectangle handed back.

namespace {

struct Expected {
  QList<int> Args;
  int PenWidth;
  int PenColor;
  int BrushColor;
};

void ExpectCalls(const ZRecordingCanvas &c, const std::vector<Expected> &want)
{
  // The size assertion leaves this helper before the loop could index past a shorter list.
  ASSERT_EQ(c.Calls.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const auto &call = c.Calls[i];
    EXPECT_EQ(call.Op, QStringLiteral("Rectangle"));
    EXPECT_EQ(call.Args, want[i].Args);
    EXPECT_EQ(call.Pen.Width, want[i].PenWidth);
    EXPECT_EQ(call.Pen.Color, want[i].PenColor);
    EXPECT_EQ(call.Pen.Style, psSolid);
    EXPECT_EQ(call.Pen.Mode, pmCopy);
    EXPECT_EQ(call.Brush.Style, bsSolid);
    EXPECT_EQ(call.Brush.Color, want[i].BrushColor);
  }
}

// A canvas whose rectangles fail.
class FailingCanvas : public ZRecordingCanvas {
 public:
  // Throws before anything is recorded, so the mark functions must catch the exception themselves.
  void Rectangle(int, int, int, int) override { throw std::runtime_error("device lost"); }
};

}  // namespace

TEST(NotationSublevelDraw, ChildMarkDrawsSquareAndPlusBars)
{
  ZRecordingCanvas c;
  // Starting from a clear brush proves that the mark sets a solid one itself.
  c.Brush.Style = bsClear;
  const NotationRect r = NotationDrawChildMark(&c, 0, 0, 100, 100, 2, 0x0000FF, 0xCDCDCD, 0);
  EXPECT_EQ(r, (NotationRect{84, 84, 100, 100}));
  // The 16-pixel square sits in the bottom right corner: 100 - 16 = 84. Both bars are inset by 3,
  // running from 87 to 97, and are 2 thick around the centre at 92.
  ExpectCalls(c, {{{84, 84, 100, 100}, 2, 0x0000FF, 0xCDCDCD},
                  {{91, 87, 93, 97}, 1, 0x0000FF, 0x0000FF},
                  {{87, 91, 97, 93}, 1, 0x0000FF, 0x0000FF}});
  // The pen and brush stay as the last bar set them.
  EXPECT_EQ(c.Pen.Width, 1);
  EXPECT_EQ(c.Brush.Color, 0x0000FF);
}

TEST(NotationSublevelDraw, AllocationMarkDrawsTwoSquares)
{
  ZRecordingCanvas c;
  const NotationRect r = NotationDrawAllocMark(&c, 10, 20, 110, 120, 3, 0x4080FF, 0xA0A0A0, 1);
  EXPECT_EQ(r, (NotationRect{11, 104, 27, 120}));
  // The inner square is inset by 4 on every side: 11 + 4 = 15 and 27 - 4 = 23.
  ExpectCalls(c, {{{11, 104, 27, 120}, 3, 0x4080FF, 0xA0A0A0}, {{15, 108, 23, 116}, 3, 0x4080FF, 0xA0A0A0}});
}

TEST(NotationSublevelDraw, FailingCanvasGivesTheWholeObjectRectangle)
{
  FailingCanvas c;
  EXPECT_EQ(NotationDrawChildMark(&c, 5, 6, 70, 80, 1, 0, 0xCDCDCD, 0), (NotationRect{5, 6, 70, 80}));
  EXPECT_EQ(NotationDrawAllocMark(&c, 5, 6, 70, 80, 1, 0, 0xCDCDCD, 1), (NotationRect{5, 6, 70, 80}));
  EXPECT_EQ(NotationDrawChildMark(nullptr, 5, 6, 70, 80, 1, 0, 0, 0), (NotationRect{5, 6, 70, 80}));
}
