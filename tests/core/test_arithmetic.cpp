/*
 * Checks small helpers for arithmetic, random numbers, screen units, key state and version text
 * against fixed results. The cases lean on the limits of int and on special doubles. The repeat
 * test freezes the clock, because the seed depends on the time.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <set>

#include "scoped_locale_clock.h"
#include "zodov_functions_convert.h"

TEST(SmallArithmetic, MaxAndMin)
{
  EXPECT_EQ(MathMax(3, 3), 3);
  EXPECT_EQ(MathMin(-1, -1), -1);
  EXPECT_EQ(MathMax(-5, 2), 2);
  EXPECT_EQ(MathMin(-5, 2), -5);
}

TEST(SmallArithmetic, RoundingSendsHalvesUp)
{
  struct Case { double value; int rounded; };
  // Halves go towards plus infinity, so -2.5 gives -2. Adding 0.5 to 0.49999999999999994 yields
  // 1.0 in double arithmetic, so a plain floor of the sum would fail here.
  const Case cases[] = {
      {0.0, 0}, {-0.0, 0}, {0.4, 0}, {0.5, 1}, {-0.6, -1}, {-0.5, 0}, {2.5, 3}, {-2.5, -2},
      {0.49999999999999994, 0}, {1e10, std::numeric_limits<int>::max()},
      {-1e10, std::numeric_limits<int>::min()}, {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()},
  };
  for (const Case &c : cases)
    EXPECT_EQ(MathRoundToInt(c.value), c.rounded) << c.value;
}

TEST(SmallArithmetic, Divisibility)
{
  EXPECT_TRUE(MathIsDivisible(4, 2));
  EXPECT_TRUE(MathIsDivisible(0, 2));
  EXPECT_FALSE(MathIsDivisible(3, 2));
  EXPECT_FALSE(MathIsDivisible(-3, 2));
  EXPECT_TRUE(MathIsDivisible(-4, 2));
  EXPECT_FALSE(MathIsDivisible(4, 0));
  // In C++ this remainder overflows and is undefined, so the helper must handle it apart.
  EXPECT_TRUE(MathIsDivisible(std::numeric_limits<int>::min(), -1));
}

TEST(SmallArithmetic, RandomMarkersStayInRange)
{
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) {
    // Only the first draw seeds; seeding each time could repeat one number within a second.
    const int r = MathRandomInt(100, 333, i == 0);
    ASSERT_GE(r, 100);
    ASSERT_LE(r, 333);
    seen.insert(r);
  }
  EXPECT_GT(seen.size(), 200u);
  EXPECT_EQ(MathRandomInt(7, 7, false), 7);
  // This range holds 2^32 values, more than an int can count; every result is valid, so only the
  // call matters.
  const int wide = MathRandomInt(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), false);
  (void)wide;
  const int backwards = MathRandomInt(10, 1, false);
  EXPECT_GE(backwards, 1);
  EXPECT_LE(backwards, 10);
}

TEST(SmallArithmetic, ReseedingInOneSecondRepeatsTheNumber)
{
  ScopedFixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0)));
  const int first = MathRandomInt(0, 1000000, true);
  // Moves the generator on, so the match below can only come from reseeding.
  MathRandomInt(0, 1000000, false);
  EXPECT_EQ(MathRandomInt(0, 1000000, true), first);
}

TEST(ScreenUnits, PixelsToPointsAtNinetySixPerInch)
{
  ASSERT_EQ(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()), 96);
  EXPECT_EQ(PixelsToPoints(100), 75);
  // 0.75 points are cut to 0, not rounded to 1.
  EXPECT_EQ(PixelsToPoints(1), 0);
  EXPECT_EQ(PixelsToPoints(-100), -75);
  EXPECT_EQ(PixelsToPoints(std::numeric_limits<int>::max()), 1610612735);
}

TEST(KeyState, OnlyShiftAndControlAreKnown)
{
  // Nothing is held in a test run; other keys are never reported down.
  EXPECT_FALSE(SysIsKeyDown(VK_SHIFT));
  EXPECT_FALSE(SysIsKeyDown(VK_CONTROL));
  EXPECT_FALSE(SysIsKeyDown(0x41));
  EXPECT_FALSE(SysIsKeyDown(-1));
}

TEST(VersionText, SameForDisplayAndFiles)
{
  EXPECT_EQ(VersionGetText(true), QStringLiteral("4.93"));
  EXPECT_EQ(VersionGetText(false), QStringLiteral("4.93"));
}
