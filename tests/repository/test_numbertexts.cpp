/*
 * Checks how typed number text is reduced to a plain decimal and a plain whole number under the
 * separators of the program locale. Each test sets that shared locale through ScopedLocale before
 * calling the two normalizers.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "kdbmidas_functions.h"
#include "programlocale.h"

namespace {

// The destructor always sets Brazilian Portuguese, not the previous locale, so scopes must not be
// nested.
class ScopedLocale {
 public:
  explicit ScopedLocale(const QLocale &locale) { SetProgramLocale(locale); }
  ~ScopedLocale() { SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
};

struct NumberCase {
  const char *input;
  const char *decimal;
  const char *whole;
};

TEST(NumberTexts, TypedNumbersUnderBrazilianSeparators)
{
  ScopedLocale pt(QLocale(QLocale::Portuguese, QLocale::Brazil));
  // Points only group and vanish, the first comma becomes the point, and decimals past the second
  // are cut, not rounded: "1.234,567" gives 1234.56. A minus after a digit is dropped.
  const NumberCase cases[] = {
      {"R$ 1.234,567", "1234.56", "1234"},
      {"0,5", ".5", "0"},
      {"-0,50", "-0.50", "-0"},
      {"12-3", "123", "123"},
      {"1,2,3", "1.23", "1"},
      {"007", "7", "7"},
      {"0", "0.00", "0"},
      {"abc", "0.00", "0"},
      {"", "0.00", "0"},
      {"  42  ", "42", "42"},
      {"1,999", "1.99", "1"},
      // No digit at all: a plain zero, never a lone sign or point.
      {"-", "0.00", "0"},
      {".", "0.00", "0"},
      {"-,", "0.00", "0"},
      {"R$ -", "0.00", "0"},
      {"-R$", "0.00", "0"},
  };
  for (const NumberCase &c : cases) {
    SCOPED_TRACE(c.input);
    const QString input = QString::fromUtf8(c.input);
    EXPECT_EQ(StrNormalizeDecimalText(input), QString::fromUtf8(c.decimal));
    EXPECT_EQ(StrNormalizeWholeNumberText(input), QString::fromUtf8(c.whole));
    EXPECT_EQ(input, QString::fromUtf8(c.input));
  }
}

TEST(NumberTexts, SeparatorsFollowTheProgramLocale)
{
  ScopedLocale us(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(StrNormalizeDecimalText(QStringLiteral("1,234.5")), QStringLiteral("1234.5"));
  EXPECT_EQ(StrNormalizeWholeNumberText(QStringLiteral("1,234.5")), QStringLiteral("1234"));
  // Cut after two decimals here too, not rounded to 12.35.
  EXPECT_EQ(StrNormalizeDecimalText(QStringLiteral("$ 12.345")), QStringLiteral("12.34"));
}

}  // namespace
