/*
 * Pins down the colour helpers: packing and splitting channels, conversion to and from Qt, system
 * colours, shifting, lightness, web names and linear light. A packed colour is an int with red in
 * the low byte, while web names give values with red in the high byte, so ColorSwapRedBlue links
 * the two orders. The tests are independent, except that the palette test changes state shared by
 * the whole application and must put it back.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "zodov_functions_colors.h"

TEST(Colors, PackedRedSitsInTheLowByteAndWrapsArguments)
{
  EXPECT_EQ(ColorFromRgb(255, 0, 0), 255);
  EXPECT_EQ(ColorFromRgb(0, 0, 255), 0xFF0000);
  // Arguments wrap modulo 256 instead of clamping: 300 - 256 = 44. Below, -1 becomes 255 and 256
  // becomes 0, giving 0x0100FF.
  EXPECT_EQ(ColorFromRgb(300, 0, 0), 44);
  EXPECT_EQ(ColorFromRgb(-1, 256, 1), 0x0100FF);
  EXPECT_EQ(ColorSwapRedBlue(ColorFromRgb(255, 0, 0)), 16711680);
  EXPECT_EQ(ColorSwapRedBlue(0x123456), 0x563412);
  EXPECT_EQ(clNone, 536870911);
}

TEST(Colors, SplitAndTextShowTheChannels)
{
  // Starting at -1, no channel value, shows that each output is really written, including the blue
  // that comes out as 0.
  int r = -1, g = -1, b = -1;
  ColorSplitRgb(ColorFromRgb(255, 128, 0), r, g, b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 128);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(ColorToRgbText(ColorFromRgb(255, 128, 0)), QStringLiteral("RGB(255, 128, 0)"));
}

TEST(Colors, OneConversionToQt)
{
  EXPECT_EQ(ColorToQColor(0x0080FF), QColor(255, 128, 0));
  EXPECT_EQ(ColorToQColor(clNone).alpha(), 0);
  EXPECT_EQ(ColorFromQColor(QColor(1, 2, 3)), 0x030201);
}

TEST(Colors, SystemColoursResolveToTheDesktopPalette)
{
  const QPalette saved = QGuiApplication::palette();
  QPalette pal = saved;
  pal.setColor(QPalette::Button, QColor(12, 34, 56));
  pal.setColor(QPalette::Base, QColor(200, 201, 202));
  // A system colour holds no channels of its own; it is looked up in the application palette at
  // the time of the call.
  QGuiApplication::setPalette(pal);
  int r, g, b;
  ColorSplitRgb(clBtnFace, r, g, b);
  EXPECT_EQ(r, 12);
  EXPECT_EQ(g, 34);
  EXPECT_EQ(b, 56);
  EXPECT_EQ(ColorResolve(clWindow), ColorFromRgb(200, 201, 202));
  EXPECT_EQ(ColorToQColor(clBtnFace), QColor(12, 34, 56));
  // The system colour is resolved before the swap: 12, 34, 56 is 0x0C, 0x22, 0x38.
  EXPECT_EQ(ColorSwapRedBlue(clBtnFace), 0x0C2238);
  QGuiApplication::setPalette(saved);
  EXPECT_EQ(ColorResolve(0x123456), 0x123456);
}

TEST(Colors, ShiftsClampToTheirRanges)
{
  const int grey16 = ColorFromRgb(16, 16, 16);
  const int grey240 = ColorFromRgb(240, 240, 240);
  EXPECT_EQ(ColorShiftRgb(grey16, -32), 0);
  EXPECT_EQ(ColorShiftRgb(grey240, 32), 0xFFFFFF);
  // The InRange variant stops at 5 and 250, so the result never reaches pure black or white here.
  EXPECT_EQ(ColorShiftRgbInRange(grey16, -32), ColorFromRgb(5, 5, 5));
  EXPECT_EQ(ColorShiftRgbInRange(grey240, 32), ColorFromRgb(250, 250, 250));
  EXPECT_EQ(ColorShiftRgb(ColorFromRgb(10, 100, 250), 10), ColorFromRgb(20, 110, 255));
}

TEST(Colors, LightnessFollowsTheReferenceValues)
{
  struct Case { int r, g, b, lightness; bool dark; };
  // The two greys 149 and 150 mark the border: lightness below 150 counts as dark.
  const Case cases[] = {
      {255, 0, 0, 127, true}, {0, 255, 0, 220, false}, {0, 0, 255, 76, true},
      {255, 0, 255, 145, true}, {255, 165, 0, 184, false}, {149, 149, 149, 149, true},
      {150, 150, 150, 150, false}, {0, 0, 0, 0, true}, {255, 255, 255, 255, false}};
  for (const Case &c : cases) {
    EXPECT_EQ(RgbGetLightness(c.r, c.g, c.b), c.lightness) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(RgbIsDark(c.r, c.g, c.b), c.dark) << c.r << "," << c.g << "," << c.b;
  }
}

TEST(Colors, EveryGreyKeepsItsLevel)
{
  for (int v = 0; v <= 255; ++v) {
    EXPECT_EQ(RgbGetLightness(v, v, v), v);
    EXPECT_EQ(RgbIsDark(v, v, v), v < 150);
  }
}

TEST(Colors, ContrastTextIsWhiteOnDarkAndBlackOnLight)
{
  EXPECT_EQ(ColorPickContrastText(clBlue), 0xFFFFFF);
  EXPECT_EQ(ColorPickContrastText(clYellow), 0);
  EXPECT_EQ(RgbPickContrastText(0, 255, 0), 0);
}

TEST(Colors, HtmlNamesGiveWebOrderValues)
{
  struct Case { const char *name; int value; };
  // Case is ignored but spaces are not trimmed, and an unknown name gives -1 because 0 is already
  // black.
  const Case cases[] = {
      {"AliceBlue", 0xF0F8FF}, {"Tomato", 16737095}, {"aqua", 0x00FFFF}, {"cyan", 0x00FFFF},
      {"black", 0}, {"FUCHSIA", 0xFF00FF}, {"magenta", 0xFF00FF}, {"orange", 0xFFA500},
      {"rebeccapurple", 0x663399}, {"white", 0xFFFFFF}, {"yellowgreen", 0x9ACD32},
      {"darkgray", 0xA9A9A9}, {"darkgrey", 0xA9A9A9}, {"lightslategrey", 0x778899},
      {"", -1}, {" red", -1}, {"red ", -1}, {"notacolour", -1}, {"red", 0xFF0000}};
  for (const Case &c : cases)
    EXPECT_EQ(ColorFromHtmlName(QString::fromLatin1(c.name)), c.value) << c.name;
  EXPECT_EQ(ColorSwapRedBlue(ColorFromHtmlName(QStringLiteral("red"))), clRed);
}

TEST(Colors, LinearLightRoundTrips)
{
  EXPECT_DOUBLE_EQ(ColorChannelToLinear(0), 0.0);
  EXPECT_NEAR(ColorChannelToLinear(255), 1.0, 1e-12);
  EXPECT_NEAR(ColorChannelToLinear(10), 10 / 255.0 / 12.92, 1e-12);
  // 10 and 11 lie on either side of the sRGB switch from the straight segment to the power curve.
  for (int v : {0, 1, 10, 11, 128, 254, 255})
    EXPECT_EQ(ColorLinearToChannel(ColorChannelToLinear(v)), v);
  EXPECT_EQ(ColorLinearToChannel(1.5), 305);  // not clamped
}
