#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "kzorv_methodology.h"

// Fractions of lengths follow the drawings' long-standing arithmetic: the
// double nearest to the decimal times the length, in extended precision, then
// truncated. Many products land just below a whole number.

namespace {

struct FracCase {
  double fraction;
  std::int64_t length;
  std::int64_t expected;
};

class FractionRule : public ::testing::TestWithParam<FracCase> {};

TEST_P(FractionRule, TruncatesTheExtendedProduct)
{
  const FracCase c = GetParam();
  EXPECT_EQ(NotationFracTrunc(c.fraction, c.length), c.expected)
      << c.fraction << " x " << c.length;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FractionRule,
    ::testing::Values(FracCase{0.3, 10, 2}, FracCase{0.15, 20, 2}, FracCase{0.1, 30, 3},
                      FracCase{0.09, 100, 8}, FracCase{0.85, 40, 33}, FracCase{0.85, 20, 16},
                      FracCase{0.5, 81, 40}, FracCase{0.3, 200, 59}, FracCase{0.6, 200, 119},
                      FracCase{0.15, 320, 47}, FracCase{0.2, 128, 25}, FracCase{0.2, 160, 32},
                      FracCase{0.15, 161, 24}, FracCase{0.5, 80, 40}, FracCase{0.25, 0, 0},
                      FracCase{0.3, -10, -2}, FracCase{0.5, -81, -40}));

TEST(FractionRule, PlainDoubleAndExtendedLiteralsWouldRoundUp)
{
  // The reason for the rule's own helper: the naive forms disagree.
  volatile double tenth3 = 0.3;
  volatile int ten = 10;
  EXPECT_EQ(static_cast<int>(tenth3 * ten), 3);
  EXPECT_EQ(static_cast<int>(0.3L * 10), 3);
  EXPECT_EQ(NotationFracTrunc(0.3, 10), 2);
}

TEST(FractionRule, SumIsFormedBeforeTruncation)
{
  EXPECT_EQ(NotationFracTruncPlus(0.21, 200, 200), 241);
  EXPECT_EQ(NotationFracTruncPlus(2.3, 40, 200), 291);
  // 0.3 x 3 = 0.9 (just below): less one is -0.1, which truncates to 0, not -1.
  EXPECT_EQ(NotationFracTruncPlus(0.3, 3, -1), 0);
  EXPECT_EQ(NotationFracTruncPlus(0.3, 10, -1), 1);
}

TEST(FractionRule, SinglePrecisionFactorsAreWidenedExactly)
{
  const float f = 0.13f;
  const long double exact = static_cast<long double>(static_cast<double>(f)) * 100;
  EXPECT_EQ(NotationFracTrunc(f, 100), static_cast<std::int64_t>(truncl(exact)));
}

// Exact reference: the double's mantissa times the length in 128 bits.
std::int64_t ExactFracTrunc(double f, std::int64_t n)
{
  int e = 0;
  const double m = std::frexp(f, &e);                  // f = m * 2^e, 0.5 <= m < 1
  const auto mant = static_cast<__int128>(std::ldexp(m, 53));  // integer mantissa
  const int shift = 53 - e;                            // f = mant / 2^shift
  const __int128 product = mant * n;
  const __int128 magnitude = (product < 0 ? -product : product) >> shift;
  return static_cast<std::int64_t>(product < 0 ? -magnitude : magnitude);
}

TEST(FractionRule, AgreesWithExactProductsOverDrawingSizes)
{
  const double fractions[] = {0.06, 0.09, 0.1,  0.12, 0.15, 0.16, 0.18, 0.2,  0.22, 0.25,
                              0.3,  0.5,  0.7,  0.75, 0.78, 0.8,  0.85, 0.88, 0.9,  0.92, 0.94};
  for (double f : fractions)
    for (std::int64_t n = -2048; n <= 2048; ++n)
      ASSERT_EQ(NotationFracTrunc(f, n), ExactFracTrunc(f, n)) << f << " x " << n;
}

TEST(FractionRule, HugeLengthsStayInRange)
{
  const std::int64_t big = std::numeric_limits<std::int32_t>::max();
  const std::int64_t small = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(NotationFracTrunc(0.5, big), big / 2);
  EXPECT_EQ(NotationFracTrunc(0.5, small), small / 2);
  EXPECT_EQ(NotationClampCoord(big + 10), big);
  EXPECT_EQ(NotationClampCoord(small - 10), small);
  EXPECT_EQ(NotationClampCoord(-7), -7);
}

}  // namespace
