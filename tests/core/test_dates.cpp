/*
 * Checks the date and time helpers: day serials, translation of program date patterns to Qt
 * patterns, the day-month-year text reader, date arithmetic and regional symbols. The reader and
 * the file prefix take the current time from the program's clock, so their tests fix it first. The
 * reader has two fall backs: refused text gives the current time, and well-formed text with an
 * unusable date gives the floor date.
 */
#include <gtest/gtest.h>

#include "scoped_locale_clock.h"
#include "zodov_functions_convert.h"

namespace {

const QDateTime kDatesNow(QDate(2026, 7, 21), QTime(9, 8, 7));
const QDateTime kFloor(QDate(2001, 6, 6), QTime(0, 0, 0));

QDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

}  // namespace

TEST(DateSerial, CountsDaysFromTheLastDaysOf1899)
{
  // Day 0 is 30 December 1899, so 6 June 2001 is day 37048 and noon of day 0 is 0.5.
  EXPECT_DOUBLE_EQ(DateTimeToSerial(kFloor), 37048.0);
  EXPECT_EQ(DateTimeFromSerial(37048.0), kFloor);
  EXPECT_DOUBLE_EQ(DateTimeToSerial(At(1899, 12, 30, 12)), 0.5);
  // Below zero the fraction still counts forward within the day: -1.25 is one day back plus a
  // quarter of a day, 29 December at 06:00, where plain subtraction would give -0.75.
  EXPECT_DOUBLE_EQ(DateTimeToSerial(At(1899, 12, 29, 6)), -1.25);
  EXPECT_EQ(DateTimeFromSerial(-1.25), At(1899, 12, 29, 6));
  // 14:05:09 is no exact binary fraction of a day, so the way back has to round to return the same
  // second.
  EXPECT_EQ(DateTimeFromSerial(DateTimeToSerial(At(2024, 3, 15, 14, 5, 9))), At(2024, 3, 15, 14, 5, 9));
  EXPECT_FALSE(DateTimeFromSerial(std::numeric_limits<double>::quiet_NaN()).isValid());
  EXPECT_FALSE(DateTimeFromSerial(1e300).isValid());
}

TEST(DatePatterns, ProgramLettersBecomeQtLetters)
{
  struct Case { const char *program; const char *qt; };
  // The letter m is ambiguous: after the hour or before the seconds it means minutes, otherwise
  // the month, so hh:mm gives HH:mm and mm/dd gives MM/dd. Upper and lower case are read alike,
  // and a letter without a meaning, such as the T, comes out quoted.
  const Case cases[] = {
      {"dd/mm/yyyy hh:nn:ss", "dd/MM/yyyy HH:mm:ss"},
      {"yyyy-mm-dd hh:nn:ss", "yyyy-MM-dd HH:mm:ss"},
      {"yyyy-mmdd-", "yyyy-MMdd-"},
      {"dd/mm    hh:nn:ss", "dd/MM    HH:mm:ss"},
      {"hh:mm", "HH:mm"},            // minutes after the hour
      {"dd/mm/yy hh:mm", "dd/MM/yy HH:mm"},
      {"mm:ss", "mm:ss"},            // minutes before the seconds
      {"mm/dd/yyyy", "MM/dd/yyyy"},
      {"DD/MM/YYYY", "dd/MM/yyyy"},
      {"dd 'de' mmmm", "dd 'd''e' MMMM"},
      {"yyyy T hh", "yyyy 'T' HH"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ProgramDateFormatToQt(QString::fromUtf8(c.program)), QString::fromUtf8(c.qt)) << c.program;
}

TEST(DatePatterns, SeparatorsFollowTheProgramLocale)
{
  {
    // The slash in a program pattern stands for the date separator of the locale, not for itself,
    // which is why German gives dots.
    ScopedProgramLocale locale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ProgramDateFormatToQt(QStringLiteral("dd/mm/yyyy hh:nn:ss")), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
  }
  {
    ScopedProgramLocale locale(QLocale::c());
    EXPECT_EQ(ProgramDateFormatToQt(QStringLiteral("dd/mm/yyyy hh:nn:ss")), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  }
  EXPECT_EQ(ProgramDateFormatToQt(QStringLiteral("c")), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

TEST(DatePatterns, FormattingUsesTheTwentyFourHourClockAndMinutes)
{
  // With hour 14, month 3 and minute 5, a twelve-hour clock or a swap of month and minutes would
  // show in the text.
  const QDateTime t = At(2024, 3, 15, 14, 5, 9);
  EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), t), QStringLiteral("15/03/2024 14:05:09"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm    hh:nn:ss"), t), QStringLiteral("15/03    14:05:09"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yy hh:mm"), t), QStringLiteral("15/03/24 14:05"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime()), QString());
}

TEST(DateFormats, DisplayDumpAndFilePrefix)
{
  EXPECT_EQ(DateTimeGetDisplayFormat(), QStringLiteral("dd/mm/yyyy hh:nn:ss"));
  EXPECT_EQ(DateTimeGetDumpFormat(), QStringLiteral("dd/mm/yyyy hh:nn:ss"));
  // The prefix takes its date from the clock and pads month and day, so 5 January gives 0105.
  ScopedFixedClock clock(At(2025, 1, 5, 23, 59, 59));
  EXPECT_EQ(DateTimeFormatFilePrefix(), QStringLiteral("2025-0105-"));
}

TEST(DateReader, ReadsDayMonthYearTexts)
{
  ScopedFixedClock clock(kDatesNow);
  struct Case { const char *text; QDateTime expected; bool ok; };
  // Year 24 is taken literally and so lies before the floor. 03/15/2024 has no month 15, so day
  // and month change places, while 15/40 works in neither order. Time parts that are too large
  // become 0, but an hour of 24 is kept and ends at the floor. A time needs two digits of seconds;
  // without a time, eight characters such as 1/3/2024 are enough.
  const Case cases[] = {
      {"15/03/2024 14:30:00", At(2024, 3, 15, 14, 30), true},
      {"'15/03/2024 14:30:00'", At(2024, 3, 15, 14, 30), true},
      {"\"15/03/2024 14:30:00\"", At(2024, 3, 15, 14, 30), true},
      {"15.03.2024", At(2024, 3, 15), true},
      {"15-03-2024 08:09:10", At(2024, 3, 15, 8, 9, 10), true},
      {"15/03/2024 14:30:00.250", At(2024, 3, 15, 14, 30), true},   // after the seconds: ignored
      {"03/15/2024 10:00:00", At(2024, 3, 15, 10), true},          // month first: swapped
      {"15/03/24 10:00:00", kFloor, true},                         // two-digit year
      {"15/03/1999 10:00:00", kFloor, true},                       // before the floor
      {"01/01/1500 10:00:00", kFloor, true},                       // before 1889
      {"31/04/2024 10:00:00", kFloor, true},                       // no such day
      {"00/04/2024 10:00:00", kFloor, true},
      {"15/40/2024 10:00:00", kFloor, true},                       // neither order works
      {"15/03/2024 24:00:00", kFloor, true},                       // hour 24 cannot be built
      {"15/03/2024 25:61:99", At(2024, 3, 15), true},              // too large: 0
      {"2024-03-15 10:00:00", kFloor, true},                       // 2024 read as the day
      {"15/03/2024 10:00", kDatesNow, false},                           // no seconds
      {"15/03/2024 10:00:0", kDatesNow, false},                         // one digit of seconds
      {"1/3/2024", At(2024, 3, 1), true},
      {"1/3/20245", kDatesNow, false},                                  // no blank before a time
      {"15/032024 10:00:00", kDatesNow, false},                         // no second separator
      {"/03/2024 10:00:00", kDatesNow, false},                          // no day
      {"15/03/2024", At(2024, 3, 15), true},
      {"1503/2024", kDatesNow, false},
      {"15032024", kDatesNow, false},
      {"1234567", kDatesNow, false},                                    // 7 characters
      {"", kDatesNow, false},
      // Parts that are not whole numbers are refused, not taken as "now".
      {"ab/03/2024 10:00:00", kDatesNow, false},
      {"15/0x/2024 10:00:00", kDatesNow, false},
      {"15/03/2O24 10:00:00", kDatesNow, false},
      {"15/03/2024 1a:00:00", kDatesNow, false},
      {"15/03/2024 10:00:5x", kDatesNow, false},
      {"-1/03/2024 10:00:00", kDatesNow, false},
      {"15/03/99999 10:00:00", kDatesNow, false},                       // beyond 16 bits
      {"15/03/65535 10:00:00", kFloor, true},                      // fits, but no such year
  };
  for (const Case &c : cases) {
    QDateTime value;
    const bool ok = StrParseDateTimeDmy(QString::fromUtf8(c.text), value);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(value, c.expected) << c.text << " gave " << value.toString().toStdString();
  }
}

TEST(DateReader, SurvivesHostileTexts)
{
  ScopedFixedClock clock(kDatesNow);
  QDateTime value;
  EXPECT_FALSE(StrParseDateTimeDmy(QString(1 << 20, u'/'), value));
  // Whatever follows the two digits of the seconds is ignored.
  EXPECT_TRUE(StrParseDateTimeDmy(QStringLiteral("15/03/2024 10:00:00").repeated(60000), value));
  EXPECT_EQ(value, At(2024, 3, 15, 10));
  // Index 3 is the first digit of the month, and index 0 below the first digit of the day, so both
  // texts have a number broken by a character that is no digit.
  QString withNul = QStringLiteral("15/03/2024 10:00:00");
  withNul[3] = QChar(u'\0');
  EXPECT_FALSE(StrParseDateTimeDmy(withNul, value));
  QString surrogate = QStringLiteral("15/03/2024 10:00:00");
  surrogate[0] = QChar(0xD800);
  EXPECT_FALSE(StrParseDateTimeDmy(surrogate, value));
  // The accepted text had left 15 March in value, so this shows that a refusal writes the current
  // time over an old result.
  EXPECT_EQ(value, kDatesNow);
}

TEST(DateArithmetic, AddsSecondsBothWays)
{
  const QDateTime t = At(2024, 3, 15, 14, 5, 9);
  EXPECT_EQ(DateTimeAddSeconds(-3600, t), At(2024, 3, 15, 13, 5, 9));
  EXPECT_EQ(DateTimeAddSeconds(3600 * 10, t), At(2024, 3, 16, 0, 5, 9));
  EXPECT_EQ(DateTimeAddSeconds(0, t), t);
  // The smallest int is about 68 years of seconds, back from 2024 to 1956. It has no positive
  // counterpart in an int, so negating the argument as an int would overflow.
  EXPECT_EQ(DateTimeAddSeconds(std::numeric_limits<int>::min(), t).date().year(), 1956);
  EXPECT_FALSE(DateTimeAddSeconds(60, QDateTime()).isValid());
  const QDateTime last = At(9999, 12, 31, 23, 59, 59);
  EXPECT_EQ(DateTimeAddSeconds(10, last), last);  // out of range: unchanged
}

TEST(DateArithmetic, WithinMillisecondsInEitherOrder)
{
  const QDateTime a = At(2024, 3, 15, 14, 5, 9);
  // The limit is inclusive and the distance has no sign: 400 and 500 ms are within 500, 600 is
  // not. An invalid date-time does not count as near.
  EXPECT_TRUE(DateTimeIsWithinMs(500, a, a.addMSecs(400)));
  EXPECT_TRUE(DateTimeIsWithinMs(500, a.addMSecs(400), a));
  EXPECT_FALSE(DateTimeIsWithinMs(500, a, a.addMSecs(600)));
  EXPECT_FALSE(DateTimeIsWithinMs(500, a.addMSecs(600), a));
  EXPECT_TRUE(DateTimeIsWithinMs(500, a, a.addMSecs(500)));
  EXPECT_TRUE(DateTimeIsWithinMs(0, a, a));
  EXPECT_FALSE(DateTimeIsWithinMs(500, a, QDateTime()));
}

TEST(RegionalValues, FollowTheProgramLocale)
{
  {
    ScopedProgramLocale locale(BrazilLocale());
    EXPECT_EQ(LocaleGetCurrencySymbol(), QStringLiteral("R$"));
    EXPECT_EQ(LocaleGetThousandSeparator(), QStringLiteral("."));
    EXPECT_EQ(LocaleGetDecimalSeparator(), QStringLiteral(","));
  }
  {
    // The fall back for a missing symbol is the Brazilian one; the block for the United States
    // shows that a locale with its own symbol keeps it.
    ScopedProgramLocale locale(QLocale::c());
    EXPECT_EQ(LocaleGetCurrencySymbol(), QStringLiteral("R$"));  // C has none
    EXPECT_EQ(LocaleGetThousandSeparator(), QStringLiteral(","));
    EXPECT_EQ(LocaleGetDecimalSeparator(), QStringLiteral("."));
  }
  {
    ScopedProgramLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LocaleGetCurrencySymbol(), QStringLiteral("$"));
  }
}
