/*
 * Checks how a single object is drawn: scaling and pens, frames and shadows, white mode, the small
 * marks and pictures that cannot be used. Tests make an object with MakeObj, change some fields
 * and draw it with DrawOn, then look at recorded calls, at pixels, or at results such as PixelLeft
 * and FrameWidth that drawing leaves in the object. An image canvas needs Begin before and End
 * after the drawing. Object colours carry red in the low byte, while image pixels carry it in the
 * high one, so ColorToQColor has to stand between them.
 */
#include <QColor>

#include "printtestsupport.h"

using namespace printtest;

namespace {

// Under one zoom and factor, value must become scaled and border must become pen. The two are kept
// apart because they round differently.
struct ScaleCase {
  double zoom, factor;
  int value, border;
  int scaled, pen;
};

TEST(PrintObjScaling, ValuesAndBorderPensFollowZoomAndDeviceFactor)
{
  // Positions and sizes are cut down, pens are rounded up, and neither falls below 1. With factor
  // 6.25 a value of 10 gives 62.5 and so 62, while a border of 2 gives 12.5 and so 13.
  const ScaleCase cases[] = {
      {100, 1.0, 0, 2, 1, 2},       // position 0 still scales to 1
      {100, 1.0, 128, 1, 128, 1},
      {50, 1.0, 129, 1, 64, 1},     // 64.5 truncated; a half-pixel border becomes 1
      {200, 1.0, 33, 3, 66, 6},
      {15, 1.0, 3, 1, 1, 1},        // 0.45 gives the minimum 1
      {100, 6.25, 10, 2, 62, 13},   // 62.5 truncated; ceil(12.5)
      {100, 3.12, 100, 1, 312, 4},  // ceil(3.12)
  };
  for (const auto &c : cases) {
    kClassPrintObj o;
    o.Zoom = c.zoom;
    o.DeviceFactor = c.factor;
    o.BorderSize = c.border;
    EXPECT_EQ(o.ScaleValue(c.value), c.scaled) << c.zoom << " " << c.factor << " " << c.value;
    EXPECT_EQ(o.CalcPenWidth(), c.pen) << c.zoom << " " << c.factor << " " << c.border;
  }
  kClassPrintObj o;
  o.Zoom = 100;
  // NaN compares false with every number, so a simple check for a factor of zero or less would let
  // it through. The pen must come out as if the factor were 1.
  o.DeviceFactor = std::numeric_limits<double>::quiet_NaN();
  o.BorderSize = 2;
  EXPECT_EQ(o.CalcPenWidth(), 2);
}

TEST(PrintObjScaling, ObjectAtZeroStartsAtPixelOneAndBorderIsTwoPixels)
{
  ZRecordingCanvas canvas;
  kClassPrintObj o = MakeObj(10, 0, 0, 128, 80, QStringLiteral("P"));
  o.BorderSize = 2;
  o.Shadow = false;
  DrawOn(o, &canvas);
  EXPECT_EQ(o.PixelLeft, 1);
  EXPECT_EQ(o.PixelTop, 1);
  // The target rectangle and page origin shift after scaling.
  o.TargetRect = QRect(100, 50, 10, 10);
  o.OriginX = 40;
  o.OriginY = 10;
  // Draws again with the canvas and scale that DrawOn set before, so it has to come after that
  // call. The shift is added to the scaled pixel: 1 + 100 - 40 = 61 and 1 + 50 - 10 = 41.
  o.Draw();
  EXPECT_EQ(o.PixelLeft, 61);
  EXPECT_EQ(o.PixelTop, 41);
  // Looks for the two-pixel pen on any of the three figures, so the test does not fix which one
  // frames this type.
  bool sawBorder = false;
  for (const auto &call : canvas.Calls)
    if (call.Op == QStringLiteral("RoundRect") || call.Op == QStringLiteral("Rectangle") ||
        call.Op == QStringLiteral("Polygon"))
      sawBorder = sawBorder || call.Pen.Width == 2;
  EXPECT_TRUE(sawBorder);
}

TEST(PrintObjFrames, ShadowIsOffsetInModelUnitsBeforeScaling)
{
  ZRecordingCanvas canvas;
  kClassPrintObj o = MakeObj(10, 100, 100, 128, 80);
  o.Shadow = true;
  o.Fuzzy = false;
  DrawOn(o, &canvas, 50);
  ASSERT_FALSE(canvas.Calls.empty());
  // The first figure is the silver shadow at (100 + 6) / 2 = 53, (100 + 4) / 2 = 52.
  const auto &shadow = canvas.Calls.front();
  EXPECT_EQ(shadow.Brush.Color, 0xC0C0C0);
  ASSERT_GE(shadow.Args.size(), 2);
  // Adding the offset after scaling would give 56 and 54 instead, a shadow twice as wide at half
  // zoom.
  EXPECT_EQ(shadow.Args[0], 53);
  EXPECT_EQ(shadow.Args[1], 52);
}

TEST(PrintObjFrames, BackgroundPictureFollowsTheTypeRule)
{
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  // For type 10 the picture replaces the whole object. The other three accept the picture, as
  // HasImageBack shows, but draw their usual frame without it and still lose the shadow.
  struct Case {
    std::uint8_t type;
    bool pictureOnly;
  } cases[] = {{10, true}, {82, false}, {80, false}, {146, false}};
  for (const auto &c : cases) {
    ZRecordingCanvas canvas;
    kClassPrintObj o = MakeObj(c.type, 10, 10, 200, 100);
    o.Shadow = true;
    o.SizeLane = 30;
    o.SetImageBack(&picture);
    ASSERT_TRUE(o.HasImageBack());
    DrawOn(o, &canvas);
    const bool stretched = !CallsOf(canvas, QStringLiteral("StretchDraw")).empty();
    bool silver = false;
    // Silver is the shadow's colour; text calls are left out because their brush says nothing
    // about a figure.
    for (const auto &call : canvas.Calls)
      silver = silver || (call.Brush.Color == 0xC0C0C0 && call.Op != QStringLiteral("TextOut"));
    EXPECT_EQ(stretched, c.pictureOnly) << int(c.type);
    EXPECT_FALSE(silver) << "a loaded picture suppresses the shadow, type " << int(c.type);
    if (c.pictureOnly) {
      EXPECT_EQ(canvas.Calls.size(), 1u) << "no frame, no icon";
    }
  }
}

TEST(PrintObjFrames, WideHeadWidensHorizontalLanesOnly)
{
  kClassPrintObj h = MakeObj(146, 0, 0, 40, 200);
  h.SizeLane = 60;
  ZRecordingCanvas canvas;
  DrawOn(h, &canvas);
  // A horizontal lane narrower than its head grows to three times the head, here 3 x 60 = 180
  // instead of 40.
  EXPECT_EQ(h.FrameWidth, 180);
  EXPECT_EQ(h.HeadSize, 60);
  kClassPrintObj v = MakeObj(148, 0, 0, 200, 40);
  v.SizeLane = 60;
  DrawOn(v, &canvas);
  // Type 148 keeps its size, although its height of 40 is less than the head of 60.
  EXPECT_EQ(v.FrameWidth, 200);
  EXPECT_EQ(v.FrameHeight, 40);
}

TEST(PrintObjFrames, PoolsAndLanesNeverShowTheirIdentifierNorTheUnsetMark)
{
  struct Case {
    std::uint8_t type;
    QString identifier;
    bool shown;
  } cases[] = {{145, QStringLiteral("P-1"), false},
               {201, QStringLiteral("P-2"), false},
               {10, QStringLiteral("xxZORVxx"), false},
               {10, QString(), false},
               {10, QStringLiteral("A-7"), true},
               {80, QStringLiteral("T-1"), true}};
  for (const auto &c : cases) {
    MetricCanvas canvas;
    kClassPrintObj o = MakeObj(c.type, 50, 50, 300, 120, QStringLiteral("Nome"));
    o.SizeLane = 30;
    o.Identifier = c.identifier;
    DrawOn(o, &canvas);
    const QStringList texts = TextsOf(canvas);
    EXPECT_FALSE(texts.contains(QStringLiteral("xxZORVxx")));
    // An empty identifier counts as not shown without being searched for, since there is no text
    // to find.
    EXPECT_EQ(!c.identifier.isEmpty() && texts.contains(c.identifier), c.shown) << int(c.type);
  }
}

// ---- White mode ----

TEST(PrintObjWhiteMode, FillsWhitePensGreyIdentifierBlack)
{
  ZImageCanvas canvas(400, 300);
  canvas.Begin();
  kClassPrintObj o = MakeObj(10, 50, 60, 200, 120);
  o.Monochrome = true;
  // Green fill and shadow are switched on so that white at the pixels below can only come from the
  // white mode.
  o.SetColor(0x00FF00);
  o.Shadow = true;
  o.Fuzzy = false;
  o.BorderSize = 3;
  o.Identifier = QStringLiteral("IIIII");
  o.Link1 = QStringLiteral("http://x");
  DrawOn(o, &canvas);
  canvas.End();
  EXPECT_EQ(o.FontColor, 0x808080);
  EXPECT_EQ(PixelAt(canvas, 150, 120), 0xFFFFFFu) << "fill";
  EXPECT_EQ(PixelAt(canvas, 150, 60), 0x808080u) << "border";
  // The object ends at (250, 180). This pixel lies 3 right and 2 below, inside the strip that a
  // shadow offset by 6 and 4 would cover.
  EXPECT_EQ(PixelAt(canvas, 253, 182), 0xFFFFFFu) << "no shadow";
  // The link mark is silver with a grey pen.
  const int w = std::max(5, int(0.8 * 16));
  // The mark is 12 pixels wide and ends one pixel before the right edge, from 237 to 249, so x 243
  // is its middle.
  EXPECT_EQ(PixelAt(canvas, 250 - w / 2 - 1, 63), 0xC0C0C0u);
  // The identifier above the top-left corner is black.
  bool black = false;
  for (int y = 35; y < 60; ++y)
    for (int x = 50; x < 110; ++x)
      black = black || PixelAt(canvas, x, y) == 0u;
  EXPECT_TRUE(black);
  // Smoothed letter edges may be any grey, but a pixel with unequal channels would mean that
  // colour reached the white mode.
  for (int y = 35; y < 60; ++y)
    for (int x = 50; x < 110; ++x) {
      const QRgb p = PixelAt(canvas, x, y);
      EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
    }
}

TEST(PrintObjWhiteMode, LaneHeadsAreWhite)
{
  ZImageCanvas canvas(500, 200);
  canvas.Begin();
  kClassPrintObj o = MakeObj(146, 10, 10, 400, 150);
  o.SizeLane = 40;
  // Red, because the low byte is the red one. The head covers x 10 to 50, so the first pixel below
  // tests the head and the second the body.
  o.ColorLaneHead = 0x0000FF;
  o.Monochrome = true;
  // Without a name no letters can cross the two tested pixels.
  o.DisplayName = false;
  DrawOn(o, &canvas);
  canvas.End();
  EXPECT_EQ(PixelAt(canvas, 30, 80), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(canvas, 200, 80), 0xFFFFFFu);
}

TEST(PrintObjWhiteMode, PicturesTurnGrey)
{
  // Grey is the plain mean of the three channels in whole numbers, not weighted by brightness: 255
  // / 3 = 85, or 0x55, and (3 + 2 + 1) / 3 = 2.
  EXPECT_EQ(kClassPrintObj::ColorToGray(0x0000FF), 0x555555);
  EXPECT_EQ(kClassPrintObj::ColorToGray(0xFFFFFF), 0xFFFFFF);
  EXPECT_EQ(kClassPrintObj::ColorToGray(0x030201), 0x020202);
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  QImage grey;
  ASSERT_TRUE(kClassPrintObj::BitmapToGray(red, grey));
  EXPECT_EQ(grey.pixel(2, 2) & 0xFFFFFF, qRgb(85, 85, 85) & 0xFFFFFF);
  // A null image is refused with false, so callers have to check the result before using the
  // output.
  EXPECT_FALSE(kClassPrintObj::BitmapToGray(QImage(), grey));

  // Drawn: a red picture with a white corner (its transparent colour).
  QImage picture(20, 20, QImage::Format_RGB32);
  picture.fill(QColor(255, 0, 0));
  // The bottom-left pixel gives the transparent colour. Left red, it would make the whole picture
  // transparent and the grey would never show.
  picture.setPixel(0, 19, qRgb(255, 255, 255));
  ZImageCanvas canvas(200, 200);
  canvas.Begin();
  kClassPrintObj o = MakeObj(10, 20, 20, 100, 100);
  o.Monochrome = true;
  o.SetImageBack(&picture);
  DrawOn(o, &canvas);
  canvas.End();
  EXPECT_EQ(PixelAt(canvas, 70, 70), qRgb(85, 85, 85) & 0xFFFFFFu);
}

// ---- Marks ----

TEST(PrintObjMarks, ChildAndAllocationFillsTellThePrintedModel)
{
  // The models an object refers to and the fill expected for each mark, with -1 for no mark. M1
  // gives the darker grey, other models the lighter one, and the unset mark counts as no model.
  struct Case {
    QString child, alloc;
    bool monochrome;
    std::int32_t childFill, allocFill;
  } cases[] = {
      {QStringLiteral("M1"), QString(), false, 0xA0A0A0, -1},
      {QStringLiteral("M2"), QString(), false, 0xCDCDCD, -1},
      {QString(), QStringLiteral("M1"), false, -1, 0xA0A0A0},
      {QStringLiteral("M2"), QStringLiteral("M3"), false, 0xCDCDCD, 0xCDCDCD},
      {QStringLiteral("M1"), QStringLiteral("M1"), true, 0xFFFFFF, 0xFFFFFF},
      {QStringLiteral("xxZORVxx"), QString(), false, -1, -1},
  };
  for (const auto &c : cases) {
    ZImageCanvas canvas(300, 300);
    canvas.Begin();
    kClassPrintObj o = MakeObj(10, 10, 10, 200, 200);
    o.ModelIDChild = c.child;
    o.ModelIDAlloc = c.alloc;
    o.Monochrome = c.monochrome;
    o.Shadow = false;
    o.Fuzzy = false;
    // Yellow, so neither of the two greys can come from the body.
    o.SetColor(0x00FFFF);
    o.DisplayName = false;
    DrawOn(o, &canvas);
    canvas.End();
    // Marks sit inside the bottom corners; their inner pixels carry the fill.
    const std::int32_t body = c.monochrome ? 0xFFFFFF : 0x00FFFF;
    // Searches the 40 rows above the bottom edge at y 210. The child mark is looked for on the
    // right, from x 170, and the allocation mark on the left, up to x 50.
    auto hasColour = [&](int x0, int x1, std::int32_t colour) {
      const QRgb want = ColorToQColor(colour).rgb() & 0xFFFFFF;
      for (int y = 170; y < 210; ++y)
        for (int x = x0; x < x1; ++x)
          if (PixelAt(canvas, x, y) == want)
            return true;
      return false;
    };
    // In white mode the mark has the same white as the body and cannot be told from it, so that
    // row is drawn but not compared.
    if (c.childFill >= 0 && c.childFill != body) {
      EXPECT_TRUE(hasColour(170, 210, c.childFill)) << c.child.toStdString();
    }
    if (c.childFill < 0) {
      // This also covers the object with just an allocation: its mark must stay out of the right
      // corner.
      EXPECT_FALSE(hasColour(170, 210, 0xA0A0A0) || hasColour(170, 210, 0xCDCDCD));
    }
    if (c.allocFill >= 0 && c.allocFill != body) {
      EXPECT_TRUE(hasColour(11, 50, c.allocFill)) << c.alloc.toStdString();
    }
  }
}

TEST(PrintObjMarks, EachLinkHasItsSlotInOrange)
{
  ZRecordingCanvas canvas;
  kClassPrintObj o = MakeObj(10, 100, 100, 128, 80);
  o.Link2 = QStringLiteral("doc.pdf");
  DrawOn(o, &canvas);
  const auto rects = CallsOf(canvas, QStringLiteral("Rectangle"));
  std::vector<const ZRecordingCanvas::Call *> marks;
  // Among all rectangles the marks are found by their orange brush, so no other rectangle drawn
  // for the object disturbs the count.
  for (const auto *r : rects)
    if (r->Brush.Color == 0x0064FA)
      marks.push_back(r);
  ASSERT_EQ(marks.size(), 1u);
  const int w = 12, h = 6, g = 1;  // 0.8 x 16, 0.75 x 8, at least 1
  const int right = 100 + 128;
  // The second link keeps the second slot although the first is empty. In numbers the mark is 215,
  // 108 to 227, 114: one pixel inside the right edge and one height plus gap further down.
  EXPECT_EQ(marks[0]->Args, (QList<int>{right - w - 1, 100 + h + g + 1, right - 1, 100 + 2 * h + g + 1}));
  EXPECT_EQ(ColorToQColor(0x0064FA), QColor(250, 100, 0));
}

TEST(PrintObjMarks, TaskIconAndStatusImagePlaces)
{
  QImage icon(16, 16, QImage::Format_RGB32);
  icon.fill(Qt::darkGreen);
  // The icon measures 40 units but never less than 10 pixels: at 15 percent 40 would shrink to 6.
  struct Case {
    double zoom;
    int size;
  } cases[] = {{100, 40}, {15, 10}, {200, 80}};
  for (const auto &c : cases) {
    ZRecordingCanvas canvas;
    kClassPrintObj o = MakeObj(192, 100, 100, 120, 80);
    o.BorderSize = 1;
    o.SetImageIcon(&icon);
    o.SetImageStatus(&icon);
    ASSERT_TRUE(o.HasImageIcon());
    DrawOn(o, &canvas, c.zoom);
    const auto draws = CallsOf(canvas, QStringLiteral("StretchDraw"));
    // The order matters below: the icon is drawn first and the status image second.
    ASSERT_EQ(draws.size(), 2u);
    const int left = o.PixelLeft, top = o.PixelTop;
    // Inset by the frame pen's width plus one, as the frame left it.
    const int inset = draws[0]->Args[0] - left;
    EXPECT_GE(inset, o.CalcPenWidth() + 1);
    EXPECT_EQ(draws[0]->Args.mid(0, 4), (QList<int>{left + inset, top + inset, left + inset + c.size,
                                                    top + inset + c.size}));
    const int r = left + o.PixelWidth;
    const int s = o.ScaleValue(40);
    // The status image stands outside, one pixel right of the object and level with its top. It
    // has no lower limit of 10 and is 6 pixels at 15 percent.
    EXPECT_EQ(draws[1]->Args.mid(0, 4), (QList<int>{r + 1, top, r + 1 + s, top + s}));
  }
  // Only task types keep an icon; text types keep no status image.
  kClassPrintObj plain = MakeObj(10, 0, 0, 10, 10);
  plain.SetImageIcon(&icon);
  EXPECT_FALSE(plain.HasImageIcon());
  kClassPrintObj text = MakeObj(80, 0, 0, 10, 10);
  text.SetImageStatus(&icon);
  EXPECT_FALSE(text.HasImageStatus());
}

TEST(PrintObjBadInput, PictureThatDoesNotDecodeLeavesNone)
{
  const QByteArray garbage("\x89PNG\r\n\x1a\nbroken", 16);
  const QImage broken = QImage::fromData(garbage);
  kClassPrintObj o = MakeObj(10, 0, 0, 50, 50);
  // The pointer is valid but the image is null, since QImage::fromData returns a null image for
  // data it cannot decode. It must count as no picture, just like the nullptr below.
  o.SetImageBack(&broken);
  EXPECT_FALSE(o.HasImageBack());
  o.SetImageBack(nullptr);
  EXPECT_FALSE(o.HasImageBack());
}

}  // namespace
