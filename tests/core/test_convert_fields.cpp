/*
 * Pins down the conversions between text, money, numbers, booleans, dates and dataset fields. Rows
 * of input and expected output run through loops, so a new case is usually one more row. Many
 * results depend on two program-wide settings, the locale and the clock, which tests install with
 * a scoped object before converting. Several converters share inputs but differ on null, invalid,
 * unreadable and out-of-range values, and the rows guard those differences.
 */
#include <gtest/gtest.h>

#include "scoped_locale_clock.h"
#include "zodov_functions_convert.h"

namespace {

// Builds a variant that has a type but no value. QVariant() has no type at all, and several
// converters below answer differently to the two.
QVariant NullOf(QMetaType type) { return QVariant(type); }
QVariant NullInt() { return NullOf(QMetaType::fromType<int>()); }
QVariant NullText() { return NullOf(QMetaType::fromType<QString>()); }

// Differs from the date-times used as input, so a converter that falls back to the current time
// can be told from one that read its input.
const QDateTime kNow(QDate(2026, 7, 21), QTime(9, 8, 7));

}  // namespace

TEST(CurrencyAmounts, ReadsAndWritesTenThousandths)
{
  struct Case { const char *text; const char *sep; std::optional<std::int64_t> raw; };
  // Raw values count ten-thousandths, so 12,5 is 12.5 * 10000 = 125000. Further digits are
  // rounded: 0,00005 is half a unit and goes to the even 0, 0,00015 is 1.5 units and goes to 2,
  // 0,000051 is 0.51 units and goes to 1. The limits are those of a signed 64-bit integer, whose
  // negative side reaches one unit further, so the amount ending in 5808 is accepted with a minus
  // and refused without.
  const Case cases[] = {
      {"12,5", ",", 125000}, {"12.5", ".", 125000}, {"-0,0001", ",", -1}, {"+7", ",", 70000},
      {"  3,25  ", ",", 32500}, {",5", ",", 5000}, {"5,", ",", 50000},
      {"0,00005", ",", 0}, {"0,00015", ",", 2}, {"0,000051", ",", 1},   // halves to even
      {"922337203685477,5807", ",", std::numeric_limits<std::int64_t>::max()},
      {"-922337203685477,5808", ",", std::numeric_limits<std::int64_t>::min()},
      {"922337203685477,5808", ",", std::nullopt},
      {"99999999999999999999", ",", std::nullopt},
      {"", ",", std::nullopt}, {" ", ",", std::nullopt}, {",", ",", std::nullopt}, {"-", ",", std::nullopt},
      {"1,2,3", ",", std::nullopt}, {"1.5", ",", std::nullopt}, {"1e3", ",", std::nullopt},
      {"- 1", ",", std::nullopt}, {"12a", ",", std::nullopt},
  };
  for (const Case &c : cases) {
    const auto parsed = Currency::Parse(QString::fromUtf8(c.text), QString::fromUtf8(c.sep));
    // Stops the test on a mismatch, because *c.raw below may be read only when both sides hold a
    // value.
    ASSERT_EQ(parsed.has_value(), c.raw.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(parsed->Raw(), *c.raw) << c.text;
    }
  }
  EXPECT_EQ(Currency::FromRaw(125000).ToText(u","), QStringLiteral("12,5"));
  EXPECT_EQ(Currency::FromRaw(-10000).ToText(), QStringLiteral("-1"));
  EXPECT_EQ(Currency::FromRaw(0).ToText(), QStringLiteral("0"));
}

TEST(CurrencyTexts, BothSeparatorsUnderBrazilianAndCLocales)
{
  // Comma and dot both work as the decimal mark whichever locale is active, unlike in
  // Currency::Parse, which takes the one separator it is given.
  for (const QLocale &l : {BrazilLocale(), QLocale::c()}) {
    ScopedProgramLocale locale(l);
    SCOPED_TRACE(l.name().toStdString());
    EXPECT_EQ(StrParseCurrency(QStringLiteral("12,5")).Raw(), 125000);
    EXPECT_EQ(StrParseCurrency(QStringLiteral("12.5")).Raw(), 125000);
    EXPECT_EQ(StrParseCurrency(QStringLiteral("-3")).Raw(), -30000);
    // Empty text counts as zero, while Currency::Parse refuses it; a single blank is still an
    // error.
    EXPECT_EQ(StrParseCurrency(QString()).Raw(), 0);
    EXPECT_THROW(StrParseCurrency(QStringLiteral("1.234,56")), ConversionError);
    EXPECT_THROW(StrParseCurrency(QStringLiteral("abc")), ConversionError);
    EXPECT_THROW(StrParseCurrency(QStringLiteral(" ")), ConversionError);
    EXPECT_THROW(StrParseCurrency(QString(1 << 20, u'9')), ConversionError);
    EXPECT_THROW(StrParseCurrency(QStringLiteral("1") + QChar(u'\0')), ConversionError);
    EXPECT_THROW(StrParseCurrency(QString(QChar(0xDC00))), ConversionError);
  }
}

TEST(DigitsAndTruth, KeepDigitsAndIntegers)
{
  QString text = QStringLiteral("(11) 98-7");
  // The text is edited in place and the result says whether a digit was found. Without one the
  // text stays as it was, so abc is not emptied.
  EXPECT_TRUE(StrKeepDigits(text));
  EXPECT_EQ(text, QStringLiteral("11987"));
  text = QStringLiteral("abc");
  EXPECT_FALSE(StrKeepDigits(text));
  EXPECT_EQ(text, QStringLiteral("abc"));
  text.clear();
  EXPECT_FALSE(StrKeepDigits(text));
  text = QStringLiteral("٣4");  // only ASCII digits count
  EXPECT_TRUE(StrKeepDigits(text));
  EXPECT_EQ(text, QStringLiteral("4"));
  EXPECT_EQ(BoolToInt(true), 1);
  EXPECT_EQ(BoolToInt(false), 0);
  EXPECT_TRUE(IntToBool(-1));
  EXPECT_FALSE(IntToBool(0));
}

TEST(VariantConversions, NullIsNotEmpty)
{
  EXPECT_TRUE(VariantIsNull(NullInt()));
  EXPECT_TRUE(VariantIsNull(NullText()));
  // Qt's own isNull() is true for QVariant(), so VariantIsNull cannot simply forward to it: an
  // invalid variant counts as empty, a typed one without a value as null.
  EXPECT_FALSE(VariantIsNull(QVariant()));
  EXPECT_FALSE(VariantIsNull(QVariant(0)));
  EXPECT_FALSE(VariantIsNull(QVariant(QString())));
}

TEST(VariantConversions, TextsUnderTheProgramLocale)
{
  struct Case { QVariant value; const char *brazil; const char *c; };
  // Numbers have no thousands grouping and take the decimal mark of the locale; 1e20 and 1e-5
  // switch to an exponent. A time of midnight is left out, so the day stands alone. A byte array
  // gives empty text instead of an error.
  const Case cases[] = {
      {QVariant(), "", ""},
      {NullInt(), "", ""},
      {QVariant(QStringLiteral("abc")), "abc", "abc"},
      {QVariant(1234567), "1234567", "1234567"},
      {QVariant(qlonglong(-5)), "-5", "-5"},
      {QVariant(1234567.5), "1234567,5", "1234567.5"},
      {QVariant(0.1), "0,1", "0.1"},
      {QVariant(1e20), "1E20", "1E20"},
      {QVariant(1e-5), "1E-5", "1E-5"},
      {QVariant(true), "True", "True"},
      {QVariant::fromValue(Currency::FromRaw(125000)), "12,5", "12.5"},
      {QVariant(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))), "15/03/2024 14:05:09", "15 Mar 2024 14:05:09"},
      {QVariant(QDateTime(QDate(2024, 3, 15), QTime(0, 0))), "15/03/2024", "15 Mar 2024"},
      {QVariant(QByteArray("\x01\x02")), "", ""},
  };
  for (const Case &c : cases) {
    {
      ScopedProgramLocale locale(BrazilLocale());
      EXPECT_EQ(VariantToText(c.value), QString::fromUtf8(c.brazil)) << c.brazil;
    }
    {
      ScopedProgramLocale locale(QLocale::c());
      EXPECT_EQ(VariantToText(c.value), QString::fromUtf8(c.c)) << c.c;
    }
  }
}

TEST(VariantConversions, CastToTextLetsNullFail)
{
  EXPECT_EQ(VariantCastToText(QVariant()), QString());
  EXPECT_EQ(VariantCastToText(QVariant(7)), QStringLiteral("7"));
  // VariantToText gives empty text for null and for byte arrays, but the cast throws. An invalid
  // variant is no error in either.
  EXPECT_THROW(VariantCastToText(NullText()), ConversionError);
  EXPECT_THROW(VariantCastToText(QVariant(QByteArray("x"))), ConversionError);
}

TEST(VariantConversions, IntegersWithTheirFallBacks)
{
  struct Case { QVariant value; int toInt; std::optional<int> orMinus1; int castInt; };
  // Null gives -1 in VariantToIntOrMinus1 and 0 in the others, but an invalid variant gives 0 in
  // all three. 2^40 does not fit an int and is treated like unreadable text. Halves go to even for
  // money too: raw -25000 is -2.5 and becomes -2. A date-time goes through its day serial, so 6
  // June 2001 at 11:00 is about 37048.46 and becomes 37048.
  const Case cases[] = {
      {NullInt(), 0, -1, 0},
      {QVariant(), 0, 0, 0},
      {QVariant(42), 42, 42, 42},
      {QVariant(qlonglong(1) << 40), 0, std::nullopt, 0},
      {QVariant(2.5), 2, 2, 2},           // halves to even
      {QVariant(3.5), 4, 4, 4},
      {QVariant(-1.6), -2, -2, -2},
      {QVariant(true), 1, 1, 1},
      {QVariant(QStringLiteral(" 17 ")), 17, 17, 17},
      {QVariant(QStringLiteral("12,6")), 13, 13, 13},
      {QVariant(QStringLiteral("x")), 0, std::nullopt, 0},
      {QVariant(QString()), 0, std::nullopt, 0},
      {QVariant::fromValue(Currency::FromRaw(-25000)), -2, -2, -2},
      {QVariant(QDateTime(QDate(2001, 6, 6), QTime(11, 0))), 37048, 37048, 37048},
      {QVariant(QByteArray("1")), 0, std::nullopt, 0},
      {QVariant(std::numeric_limits<double>::quiet_NaN()), 0, std::nullopt, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case &c = cases[i];
    EXPECT_EQ(VariantToInt(c.value), c.toInt) << i;
    EXPECT_EQ(VariantCastToInt(c.value), c.castInt) << i;
    if (c.orMinus1) {
      EXPECT_EQ(VariantToIntOrMinus1(c.value), *c.orMinus1) << i;
    } else {
      EXPECT_THROW(VariantToIntOrMinus1(c.value), ConversionError) << i;
    }
  }
}

TEST(VariantConversions, TruthOnlyFromZeroAndOne)
{
  // Running with both defaults separates a real answer from the fall back: rows expecting def have
  // to change with it, the others must not. Values such as 2 and -1 are neither zero nor one, so
  // they leave the choice to def.
  for (bool def : {false, true}) {
    EXPECT_EQ(VariantToBool(NullInt(), def), def);
    EXPECT_EQ(VariantToBool(QVariant(), def), def);
    EXPECT_EQ(VariantToBool(QVariant(2), def), def);
    EXPECT_EQ(VariantToBool(QVariant(-1), def), def);
    EXPECT_EQ(VariantToBool(QVariant(QStringLiteral("x")), def), def);
    EXPECT_TRUE(VariantToBool(QVariant(1), def));
    EXPECT_TRUE(VariantToBool(QVariant(QStringLiteral("1")), def));
    EXPECT_TRUE(VariantToBool(QVariant(true), def));
    EXPECT_FALSE(VariantToBool(QVariant(0), def));
    EXPECT_FALSE(VariantToBool(QVariant(false), def));
  }
}

TEST(VariantConversions, DateTimesReadInTheRegionalFormat)
{
  // Must stand before the first conversion, since unreadable values are answered with the current
  // time and compared with kNow.
  ScopedFixedClock clock(kNow);
  const QDateTime t(QDate(2024, 3, 15), QTime(14, 5, 9));
  for (const QLocale &l : {BrazilLocale(), QLocale::c()}) {
    ScopedProgramLocale locale(l);
    EXPECT_EQ(VariantToDateTime(QVariant(t)), t);
    EXPECT_EQ(VariantToDateTime(QVariant(QDateTime(QDate(2024, 3, 15), QTime(0, 0)))),
              QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    EXPECT_EQ(VariantToDateTime(NullText()), kNow);
    EXPECT_EQ(VariantToDateTime(QVariant()), kNow);
    EXPECT_EQ(VariantToDateTime(QVariant(QStringLiteral("not a date"))), kNow);
    EXPECT_EQ(VariantToDateTime(QVariant(QByteArray("x"))), kNow);
    EXPECT_EQ(VariantToDateTime(QVariant(QString(1 << 20, u'1'))), kNow);
  }
  // Text is read day first here. One-digit parts are accepted and the seconds may be missing, so
  // 5/3/2024 4:05 is 5 March at 04:05. A day that does not exist, such as 31 February, gives the
  // current time and does not roll over into March.
  ScopedProgramLocale locale(BrazilLocale());
  EXPECT_EQ(VariantToDateTime(QVariant(QStringLiteral("15/03/2024 14:05:09"))), t);
  EXPECT_EQ(VariantToDateTime(QVariant(QStringLiteral("5/3/2024 4:05"))), QDateTime(QDate(2024, 3, 5), QTime(4, 5)));
  EXPECT_EQ(VariantToDateTime(QVariant(QStringLiteral("15/03/2024"))), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
  EXPECT_EQ(VariantToDateTime(QVariant(QStringLiteral("31/02/2024"))), kNow);
}

TEST(DatasetFields, KindTests)
{
  struct Case { TFieldType kind; bool dateTime; bool text; bool numeric; };
  // No row sets more than one flag. Booleans count as numeric, and blob, unknown and variant
  // fields belong to none of the three groups.
  const Case cases[] = {
      {ftString, false, true, false},    {ftMemo, false, true, false},     {ftFmtMemo, false, true, false},
      {ftFixedChar, false, true, false}, {ftWideString, false, true, false}, {ftGuid, false, true, false},
      {ftSmallint, false, false, true},  {ftInteger, false, false, true},  {ftWord, false, false, true},
      {ftBoolean, false, false, true},   {ftFloat, false, false, true},    {ftCurrency, false, false, true},
      {ftBCD, false, false, true},       {ftAutoInc, false, false, true},  {ftLargeint, false, false, true},
      {ftFMTBcd, false, false, true},    {ftDate, true, false, false},     {ftTime, true, false, false},
      {ftDateTime, true, false, false},  {ftTimeStamp, true, false, false}, {ftBlob, false, false, false},
      {ftUnknown, false, false, false},  {ftVariant, false, false, false},
  };
  for (const Case &c : cases) {
    DatasetField f;
    f.dataType = c.kind;
    EXPECT_EQ(FieldIsDateTime(f), c.dateTime) << c.kind;
    EXPECT_EQ(FieldIsText(f), c.text) << c.kind;
    EXPECT_EQ(FieldIsNumeric(f), c.numeric) << c.kind;
  }
}

TEST(DatasetFields, TruthByKind)
{
  struct Case { TFieldType kind; QVariant value; bool truth; };
  // The kind matters as well as the value: float, string and auto-increment fields are false even
  // when they hold 1. For the integer kinds a value other than zero is true, so -1 and 2 pass,
  // unlike in VariantToBool. The row with 2^40 guards against narrowing, because its low 32 bits
  // are zero.
  const Case cases[] = {
      {ftInteger, QVariant(-1), true},         {ftInteger, QVariant(0), false},
      {ftInteger, NullInt(), false},           {ftSmallint, QVariant(2), true},
      {ftWord, QVariant(1), true},             {ftLargeint, QVariant(qlonglong(1) << 40), true},
      {ftBCD, QVariant(QStringLiteral("1")), true}, {ftBCD, QVariant(QStringLiteral("x")), false},
      {ftBoolean, QVariant(true), true},       {ftBoolean, QVariant(false), false},
      {ftBoolean, NullOf(QMetaType::fromType<bool>()), false},
      {ftFloat, QVariant(1.0), false},         {ftString, QVariant(QStringLiteral("1")), false},
      {ftAutoInc, QVariant(1), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    DatasetField f;
    f.dataType = cases[i].kind;
    f.value = cases[i].value;
    EXPECT_EQ(FieldGetBool(f), cases[i].truth) << i;
  }
}

TEST(DatasetFields, DisplaySetupByKind)
{
  struct Case {
    TFieldType kind; TAlignment before; const char *display; const char *edit; const char *values;
    int width; TAlignment after;
  };
  // Numeric kinds move from left to right alignment but keep a centred setting, text kinds keep
  // the alignment they had, and the remaining kinds are centred. The width is 40 for text, 24 for
  // a date with time and 16 otherwise.
  const Case cases[] = {
      {ftString, taLeftJustify, "", "", "", 40, taLeftJustify},
      {ftMemo, taRightJustify, "", "", "", 40, taRightJustify},
      {ftInteger, taLeftJustify, "###,###,###,###,##0", "##############0", "", 16, taRightJustify},
      {ftInteger, taCenter, "###,###,###,###,##0", "##############0", "", 16, taCenter},
      {ftLargeint, taLeftJustify, "###,###,###,###,##0", "##############0", "", 16, taRightJustify},
      {ftFloat, taLeftJustify, "###,###,###,###,##0.00", "##############0.00", "", 16, taRightJustify},
      {ftFMTBcd, taCenter, "###,###,###,###,##0.00", "##############0.00", "", 16, taCenter},
      {ftBoolean, taLeftJustify, "", "", "S;N", 16, taCenter},
      {ftDate, taLeftJustify, "dd/mm/yy", "", "", 16, taCenter},
      {ftTime, taRightJustify, "hh:mm", "", "", 16, taCenter},
      {ftDateTime, taLeftJustify, "dd/mm/yy hh:mm", "", "", 24, taCenter},
      {ftTimeStamp, taLeftJustify, "dd/mm/yy hh:mm", "", "", 24, taCenter},
      {ftBlob, taLeftJustify, "", "", "", 16, taCenter},
      {ftUnknown, taRightJustify, "", "", "", 16, taCenter},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case &c = cases[i];
    DatasetField f;
    f.dataType = c.kind;
    f.alignment = c.before;
    FieldApplyDisplayFormat(f);
    EXPECT_EQ(f.displayFormat, QString::fromUtf8(c.display)) << i;
    EXPECT_EQ(f.editFormat, QString::fromUtf8(c.edit)) << i;
    EXPECT_EQ(f.displayValues, QString::fromUtf8(c.values)) << i;
    EXPECT_EQ(f.displayWidth, c.width) << i;
    EXPECT_EQ(f.alignment, c.after) << i;
  }
}
