/*
 * Converts between variants, text, numbers, amounts, dates, dataset fields and SQL literals.
 * Variants pass through two internal readers, TextOf and IntOf, that return an empty optional on
 * failure; the public functions differ mainly in whether a failure becomes a default or an
 * exception. Regional text is written and read with patterns from ProgramLocale(), while SQL text
 * is fixed and does not depend on the region. Date arithmetic counts days and wall-clock
 * milliseconds from a common epoch, 30 December 1899. The only state changed between calls is the
 * shared random generator.
 */
#include "zodov_functions_convert.h"
#include "zodov_functions_text.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <limits>
#include <random>

#include "clock.h"
#include "programlocale.h"

namespace {

// ---------------------------------------------------------------------------
// Small text helpers (the shared text unit has the same rules)

// ---------------------------------------------------------------------------
// Regional patterns

QString PatternSeparator(const QString &qtPattern, QChar fallback)
{
  // Looks for the first character outside quotes that is not a letter: "dd/MM/yyyy" gives "/" and
  // "d. M. yyyy" gives ".". A space does not serve as a separator and yields the fallback, so the
  // result is never empty.
  bool quoted = false;
  for (QChar c : qtPattern) {
    if (c == u'\'') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && !c.isLetter())
      return c == u' ' ? QString(fallback) : QString(c);
  }
  return QString(fallback);
}

QString RegionalDatePattern() { return ProgramLocale().dateFormat(QLocale::ShortFormat); }

// The long time pattern without the time-zone letters that Qt adds.
QString RegionalTimePattern()
{
  QString p = ProgramLocale().timeFormat(QLocale::LongFormat);
  // The blank goes together with the first zone letter, and the next line removes letters still
  // left: "HH:mm:ss t" and "HH:mm:ss tttt" both end as "HH:mm:ss".
  p.remove(QStringLiteral(" t"));
  p.remove(u't');
  return p.trimmed();
}

QString RegionalDateSeparator()
{
  const QString sep = PatternSeparator(RegionalDatePattern(), u'/');
  // at(0) needs a non-empty text, which PatternSeparator guarantees.
  return sep.at(0).isDigit() ? QStringLiteral("/") : sep;
}

QString RegionalTimeSeparator()
{
  const QString sep = PatternSeparator(RegionalTimePattern(), u':');
  return sep.at(0).isDigit() ? QStringLiteral(":") : sep;
}

// Qt patterns that read one or two digits where the regional one writes two.
QString LenientPattern(const QString &pattern)
{
  // Copies the pattern run by run: "dd/MM/yyyy" becomes "d/M/yyyy", so that "5/3/2024" is read as
  // well as "05/03/2024". Runs of other lengths, such as the year or month names, and quoted text
  // stay as they are.
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i];
    if (c == u'\'') {
      quoted = !quoted;
      out += c;
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < pattern.size() && pattern[j] == c)
      ++j;
    const bool twoDigits = !quoted && j - i == 2 && QStringLiteral("dMHhms").contains(c);
    out += twoDigits ? QString(c) : pattern.mid(i, j - i);
    i = j;
  }
  return out;
}

const QDate &SerialEpoch()
{
  // Day 0 of the serial form, so 1 is 31 December 1899 and 2 is 1 January 1900. DateTimeToSerial,
  // DateTimeFromSerial and the millisecond helpers must all use the same epoch.
  static const QDate epoch(1899, 12, 30);
  return epoch;
}

QDateTime Fallback20010606() { return QDateTime(QDate(2001, 6, 6), QTime(0, 0, 0)); }

// Wall-clock milliseconds since the serial epoch.
qint64 WallMs(const QDateTime &value)
{
  // Counts date and clock as shown, with 24 hours to a day, and ignores zone and daylight saving:
  // 31 December 1899 01:00 is 86400000 + 3600000 = 90000000.
  return SerialEpoch().daysTo(value.date()) * qint64(86400000) + value.time().msecsSinceStartOfDay();
}

QDateTime FromWallMs(qint64 ms, const QDateTime &like)
{
  qint64 days = ms / 86400000;
  qint64 rest = ms % 86400000;
  // Before the epoch the remainder is negative, and a clock time cannot be. For -1 the division
  // gives day 0 and rest -1, corrected to day -1 and 86399999, the last millisecond of 29 December
  // 1899.
  if (rest < 0) {
    rest += 86400000;
    --days;
  }
  const QDate date = SerialEpoch().addDays(days);
  if (!date.isValid() || date.year() < 1 || date.year() > 9999)
    return QDateTime();
  const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest));
  // Starting from a copy keeps the time zone of the original value; only date and clock are
  // replaced.
  QDateTime out = like;
  out.setDate(date);
  out.setTime(time);
  return out;
}

// The regional text of a date-time: the short date, then the long time
// unless the moment is midnight.
QString RegionalDateTimeText(const QDateTime &value)
{
  const QLocale &locale = ProgramLocale();
  QString text = locale.toString(value.date(), RegionalDatePattern());
  // ReadRegionalDateTime takes a date without a time as midnight, so leaving out the time here
  // loses nothing when the text is read back.
  if (value.time() != QTime(0, 0))
    text += u' ' + locale.toString(value.time(), RegionalTimePattern());
  return text;
}

std::optional<QDateTime> ReadRegionalDateTime(const QString &raw)
{
  const QString text = raw.trimmed();
  if (text.isEmpty())
    return std::nullopt;
  const QLocale &locale = ProgramLocale();
  const QString d = LenientPattern(RegionalDatePattern());
  const QString t = LenientPattern(RegionalTimePattern());
  const QString ts = LenientPattern(ProgramLocale().timeFormat(QLocale::ShortFormat));
  // The fullest patterns come first: date with long or short time, then the date alone, then the
  // time alone. A bare time is placed on the epoch day, so its whole serial part is 0.
  for (const QString &p : QStringList{d + u' ' + t, d + u' ' + ts}) {
    const QDateTime v = locale.toDateTime(text, p);
    if (v.isValid())
      return v;
  }
  const QDate date = locale.toDate(text, d);
  if (date.isValid())
    return QDateTime(date, QTime(0, 0));
  for (const QString &p : QStringList{t, ts}) {
    const QTime time = locale.toTime(text, p);
    if (time.isValid())
      return QDateTime(SerialEpoch(), time);
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The run time's conversions of a variant

// Doubles as text: up to 15 significant digits, no grouping, exponents as "1E20".
QString FloatText(double value)
{
  QLocale locale = ProgramLocale();
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  // The 'g' form switches to an exponent for very large or small values, for instance 1E+20 or
  // 1E-07. The code below drops the plus sign and the leading zeros, which gives "1E20" and
  // "1E-7".
  QString s = locale.toString(value, 'g', 15);
  const qsizetype e = s.indexOf(u'e', 0, Qt::CaseInsensitive);
  if (e >= 0) {
    QString mantissa = s.left(e);
    QString exponent = s.mid(e + 1);
    QString sign;
    if (exponent.startsWith(u'+') || exponent.startsWith(u'-')) {
      if (exponent.startsWith(u'-'))
        sign = QStringLiteral("-");
      exponent.remove(0, 1);
    }
    while (exponent.size() > 1 && exponent.startsWith(u'0'))
      exponent.remove(0, 1);
    s = mantissa + u'E' + sign + exponent;
  }
  return s;
}

std::optional<QString> TextOf(const QVariant &value)
{
  // An invalid variant is an empty value and has a text, the empty one; a null variant has none.
  // VariantCastToText relies on this difference to throw for null only.
  if (!value.isValid())
    return QString();
  if (value.isNull())
    return std::nullopt;
  switch (value.metaType().id()) {
  case QMetaType::QString:
    return value.toString();
  case QMetaType::QChar:
    return QString(value.toChar());
  case QMetaType::Bool:
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
    return value.toString();
  case QMetaType::Double:
  case QMetaType::Float:
    return FloatText(value.toDouble());
  case QMetaType::QDateTime:
    return value.toDateTime().isValid() ? std::optional(RegionalDateTimeText(value.toDateTime()))
                                        : std::nullopt;
  case QMetaType::QDate:
    return value.toDate().isValid()
               ? std::optional(ProgramLocale().toString(value.toDate(), RegionalDatePattern()))
               : std::nullopt;
  case QMetaType::QTime:
    return value.toTime().isValid()
               ? std::optional(ProgramLocale().toString(value.toTime(), RegionalTimePattern()))
               : std::nullopt;
  default:
    break;
  }
  // Currency is not a built-in Qt type and has no constant id for a case label, so it is compared
  // after the switch.
  if (value.metaType() == QMetaType::fromType<Currency>())
    return value.value<Currency>().ToText(LocaleGetDecimalSeparator());
  return std::nullopt;
}

std::optional<int> RoundToInt32(long double v)
{
  // NaN must leave here: it fails both range comparisons below and would reach the cast, whose
  // result is then undefined.
  if (std::isnan(v))
    return std::nullopt;
  // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. MathRoundToInt rounds halves
  // upwards instead, so the two are not interchangeable.
  const long double r = std::nearbyint(v);  // halves to even
  if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(r);
}

std::optional<int> IntFromText(const QString &raw)
{
  const QString text = raw.trimmed();
  bool ok = false;
  const qlonglong whole = text.toLongLong(&ok);
  // A whole number outside the int range is refused at once and not tried again as a decimal.
  if (ok) {
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
      return std::nullopt;
    return static_cast<int>(whole);
  }
  // A regional decimal number, rounded.
  QLocale locale = ProgramLocale();
  // Group separators are rejected, not skipped: where "." groups thousands, "1.234" is no number
  // here, while "2,5" reads as 2.5 and rounds to 2.
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  const double d = locale.toDouble(text, &ok);
  if (!ok)
    return std::nullopt;
  return RoundToInt32(d);
}

std::optional<int> IntOf(const QVariant &value)
{
  // Like TextOf, this treats an invalid variant as a value, here 0, and a null one as a failure
  // that the caller has to decide on.
  if (!value.isValid())
    return 0;
  if (value.isNull())
    return std::nullopt;
  switch (value.metaType().id()) {
  case QMetaType::Bool:
    return value.toBool() ? 1 : 0;
  case QMetaType::Int:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
    return value.toInt();
  case QMetaType::UInt:
  case QMetaType::ULong:
  case QMetaType::ULongLong: {
    const qulonglong v = value.toULongLong();
    // Compared while still unsigned; a value above the signed range would turn negative if
    // converted first.
    if (v > static_cast<qulonglong>(std::numeric_limits<int>::max()))
      return std::nullopt;
    return static_cast<int>(v);
  }
  case QMetaType::Long:
  case QMetaType::LongLong: {
    const qlonglong v = value.toLongLong();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return std::nullopt;
    return static_cast<int>(v);
  }
  case QMetaType::Double:
  case QMetaType::Float:
    return RoundToInt32(value.toDouble());
  case QMetaType::QString:
    return IntFromText(value.toString());
  case QMetaType::QDateTime:
    if (!value.toDateTime().isValid())
      return std::nullopt;
    // The serial number is rounded as a whole, so times after noon count to the next day: 31
    // December 1899 18:00 is 1.75 and gives 2.
    return RoundToInt32(DateTimeToSerial(value.toDateTime()));
  case QMetaType::QDate:
    if (!value.toDate().isValid())
      return std::nullopt;
    return RoundToInt32(SerialEpoch().daysTo(value.toDate()));
  default:
    break;
  }
  if (value.metaType() == QMetaType::fromType<Currency>())
    return RoundToInt32(static_cast<long double>(value.value<Currency>().Raw()) / Currency::Scale);
  return std::nullopt;
}

bool IsPlainSqlName(const QString &name)
{
  if (name.isEmpty())
    return false;
  // ASCII letters, underscores and, after the first place, digits: "a1" passes, "1a", "a.b" and "a
  // b" do not. SqlAppendChangedField writes the name unquoted into the statement and depends on
  // this test.
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    const bool digit = c >= u'0' && c <= u'9';
    if (!letter && !(digit && i > 0))
      return false;
  }
  return true;
}

// Puts an already cleaned, NUL-free text in single quotes, doubling any quote.
QString QuoteLiteral(QString text)
{
  text.replace(QStringLiteral("'"), QStringLiteral("''"));
  return u'\'' + text + u'\'';
}

// A numeric text of the changed-field list: "." is read as the regional
// decimal separator.
Currency ReadAmount(const QString &text)
{
  const QString sep = LocaleGetDecimalSeparator();
  // Where the separator is a comma, "12.50" becomes "12,50" before parsing. Unlike
  // StrParseCurrency, this function does not turn commas into the separator.
  QString t = text;
  t.replace(QStringLiteral("."), sep);
  const std::optional<Currency> amount = Currency::Parse(t, sep);
  if (!amount)
    throw ConversionError("'" + text.left(64).toStdString() + "' is not a valid amount");
  return *amount;
}

// Whole number of the date reader: blanks before it, digits, 0 to 65535.
std::optional<int> ReadDatePart(const QString &text)
{
  QStringView t(text);
  while (!t.isEmpty() && t.front() == u' ')
    t = t.mid(1);
  if (t.startsWith(u'+'))
    t = t.mid(1);
  // Five digits at most keep the sum below within an int, since 99999 fits easily; the limit of
  // 65535 is tested afterwards. A sixth character is refused even if it is a leading zero.
  if (t.isEmpty() || t.size() > 5)
    return std::nullopt;
  int value = 0;
  for (QChar c : t) {
    if (c < u'0' || c > u'9')
      return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
  }
  if (value > 65535)
    return std::nullopt;
  return value;
}

std::mt19937 &RandomGenerator()
{
  // One generator serves the whole program and starts with the library's default seed, so without
  // a reseed the numbers follow the same sequence at every start.
  static std::mt19937 generator;
  return generator;
}

}  // namespace

// ---------------------------------------------------------------------------
// Date-time values and patterns

double DateTimeToSerial(const QDateTime &value)
{
  // An invalid value gives 0.0, the same number as midnight of the epoch day, so the caller must
  // check validity if the two have to be told apart.
  if (!value.isValid())
    return 0.0;
  const qint64 days = SerialEpoch().daysTo(value.date());
  const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
  // Before the epoch the fraction counts away from zero, as the serial form has it.
  return days >= 0 ? days + fraction : days - fraction;
}

QDateTime DateTimeFromSerial(double serial)
{
  // The bound lies a little above the serial number of the last day of 9999 and keeps the
  // conversions to whole numbers below in range; the exact year limits are checked further down.
  if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6)
    return QDateTime();
  const double whole = std::trunc(serial);
  // The fraction is taken without its sign, the counterpart of DateTimeToSerial: -1.25 is day -1
  // at 06:00, not a quarter of a day before it.
  const qint64 ms = std::llround(std::fabs(serial - whole) * 86400000.0);
  QDate date = SerialEpoch().addDays(static_cast<qint64>(whole));
  qint64 msOfDay = ms;
  // Rounding to milliseconds can fill the day: 0.9999999999 gives 86400000, which is no valid
  // clock time and becomes midnight of day 1. A negative serial moves one day back instead,
  // because there the days count away from zero.
  if (msOfDay >= 86400000) {
    msOfDay -= 86400000;
    date = date.addDays(serial >= 0 ? 1 : -1);
  }
  if (!date.isValid() || date.year() < 1 || date.year() > 9999)
    return QDateTime();
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msOfDay)));
}

QString ProgramDateFormatToQt(const QString &pattern)
{
  // Works in two passes. The pattern is first cut into tokens, because whether an "m" means month
  // or minute depends on its neighbours; the Qt pattern is written only when that is settled.
  enum Kind { Literal, Year, Month, Day, Hour, Minute, Second, Milli, Regional };
  struct Token { Kind kind; int count; QString text; };
  QList<Token> tokens;
  const qsizetype n = pattern.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = pattern[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype close = pattern.indexOf(c, i + 1);
      // A quote that is never closed takes the rest of the pattern as literal text. The other kind
      // of quote may stand inside.
      const qsizetype end = close < 0 ? n : close;
      tokens.append({Literal, 0, pattern.mid(i + 1, end - i - 1)});
      i = end + 1;
      continue;
    }
    const QChar lower = c.toLower();
    Kind kind = Literal;
    switch (lower.unicode()) {
    case u'y': kind = Year; break;
    case u'm': kind = Month; break;
    case u'd': kind = Day; break;
    case u'h': kind = Hour; break;
    case u'n': kind = Minute; break;
    case u's': kind = Second; break;
    case u'z': kind = Milli; break;
    case u'c': kind = Regional; break;
    default: break;
    }
    if (kind == Literal) {
      QString text;
      // "/" and ":" stand for the regional separators, so a pattern with slashes can show dates
      // with points; inside quotes they stay as written.
      if (c == u'/')
        text = RegionalDateSeparator();
      else if (c == u':')
        text = RegionalTimeSeparator();
      else
        text = QString(c);
      tokens.append({Literal, 0, text});
      ++i;
      continue;
    }
    qsizetype j = i;
    // Upper and lower case count as the same letter, so "DD" and "dD" are both a run of two days.
    while (j < n && pattern[j].toLower() == lower)
      ++j;
    tokens.append({kind, int(j - i), QString()});
    i = j;
  }

  // "m" right after an hour, or right before seconds, means minutes.
  for (qsizetype k = 0; k < tokens.size(); ++k) {
    // Three or more letters ask for the name of the month and can never mean minutes.
    if (tokens[k].kind != Month || tokens[k].count > 2)
      continue;
    Kind before = Literal;
    // Separators are passed over to find the nearest real field. In "dd/mm/yyyy hh:mm" the first
    // "mm" stands between day and year and stays a month; the second follows the hour and becomes
    // minutes.
    for (qsizetype b = k - 1; b >= 0; --b)
      if (tokens[b].kind != Literal) {
        before = tokens[b].kind;
        break;
      }
    Kind after = Literal;
    for (qsizetype a = k + 1; a < tokens.size(); ++a)
      if (tokens[a].kind != Literal) {
        after = tokens[a].kind;
        break;
      }
    if (before == Hour || after == Second)
      tokens[k].kind = Minute;
  }

  auto literal = [](const QString &text) {
    QString out;
    for (QChar ch : text) {
      if (ch == u'\'')
        out += QStringLiteral("''");
      else if (ch.isLetter())
        out += u'\'' + QString(ch) + u'\'';
      else
        out += ch;
    }
    return out;
  };

  QString out;
  for (const Token &t : tokens) {
    switch (t.kind) {
    case Literal: out += literal(t.text); break;
    // One or two letters give a two-digit year, three or more the full one.
    case Year: out += t.count <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
    case Month: out += QString(std::min(t.count, 4), u'M'); break;
    case Day: out += QString(std::min(t.count, 4), u'd'); break;
    // Capital H always means the 24-hour clock in Qt, whereas a small h changes with an AM/PM
    // marker.
    case Hour: out += t.count == 1 ? QStringLiteral("H") : QStringLiteral("HH"); break;
    case Minute: out += t.count == 1 ? QStringLiteral("m") : QStringLiteral("mm"); break;
    case Second: out += t.count == 1 ? QStringLiteral("s") : QStringLiteral("ss"); break;
    case Milli: out += QStringLiteral("zzz"); break;
    // The regional patterns are already in Qt's syntax and are added directly; translating them
    // again would quote their field letters.
    case Regional: out += RegionalDatePattern() + u' ' + RegionalTimePattern(); break;
    }
  }
  return out;
}

QString FormatDateTime(const QString &pattern, const QDateTime &value)
{
  if (!value.isValid())
    return QString();
  // The pattern is in the program's own syntax, where "nn" is minutes, and must not be handed to
  // Qt untranslated.
  return ProgramLocale().toString(value, ProgramDateFormatToQt(pattern));
}

// ---------------------------------------------------------------------------
// Variant conversions

bool VariantIsNull(QVariant value) { return value.isValid() && value.isNull(); }

// Null and values without a text form both become the empty text; VariantCastToText throws in
// these cases.
QString VariantToText(QVariant value) { return TextOf(value).value_or(QString()); }

QDateTime VariantToDateTime(QVariant value)
{
  // Even a real date takes the way through its regional text, so the result holds only what the
  // regional patterns write.
  const std::optional<QString> text = TextOf(value);
  if (text) {
    const std::optional<QDateTime> read = ReadRegionalDateTime(*text);
    if (read && read->isValid())
      return *read;
  }
  // Null, empty and unreadable values all end here, so the result is always a valid moment, but
  // the caller cannot see that it was made up.
  return ClockNow();
}

int VariantToInt(QVariant value)
{
  if (VariantIsNull(value))
    return 0;
  // The fallback also covers unreadable text and numbers outside the int range, so a 0 does not
  // prove that the value was 0.
  return IntOf(value).value_or(0);
}

int VariantToIntOrMinus1(QVariant value)
{
  // Only null gives -1. An invalid variant passes this test and returns 0 from IntOf, and a value
  // that cannot be converted throws.
  if (VariantIsNull(value))
    return -1;
  const std::optional<int> v = IntOf(value);
  if (!v)
    throw ConversionError("Could not convert variant of type (" +
                          std::string(value.metaType().name() ? value.metaType().name() : "?") +
                          ") into type (Integer)");
  return *v;
}

bool VariantToBool(QVariant value, bool defaultValue)
{
  if (!value.isValid() || value.isNull())
    return defaultValue;
  // Only 0 and 1 decide, also when they come as text or as a number that rounds to them; 2 or
  // "abc" gives the caller's default.
  const std::optional<int> v = IntOf(value);
  if (!v)
    return defaultValue;
  if (*v == 0)
    return false;
  if (*v == 1)
    return true;
  return defaultValue;
}

QString VariantCastToText(QVariant value)
{
  const std::optional<QString> text = TextOf(value);
  // The two messages differ because a null variant still carries a type name that would hide the
  // real reason.
  if (!text) {
    if (VariantIsNull(value))
      throw ConversionError("Could not convert variant of type (Null) into type (String)");
    throw ConversionError("Could not convert variant of type (" +
                          std::string(value.metaType().name() ? value.metaType().name() : "?") +
                          ") into type (String)");
  }
  return *text;
}

// Unlike VariantCastToText, this does not throw: null and unconvertible values become 0.
int VariantCastToInt(QVariant value) { return IntOf(value).value_or(0); }

// ---------------------------------------------------------------------------
// Text and plain values

Currency StrParseCurrency(const QString &text)
{
  if (text.isEmpty())
    return Currency();
  const QString sep = LocaleGetDecimalSeparator();
  QString t = text;
  // Point and comma both become the decimal separator, so "12.50" and "12,50" read alike in every
  // region. Thousands separators are therefore not recognised as such.
  t.replace(QStringLiteral("."), sep);
  t.replace(QStringLiteral(","), sep);
  const std::optional<Currency> amount = Currency::Parse(t, sep);
  if (!amount)
    throw ConversionError("'" + text.left(64).toStdString() + "' is not a valid amount");
  return *amount;
}

bool StrKeepDigits(QString &text)
{
  QString digits;
  for (QChar c : text)
    if (c >= u'0' && c <= u'9')
      digits += c;
  // Without a digit the text stays unchanged and the result tells the caller so; "a1b2" becomes
  // "12".
  if (digits.isEmpty())
    return false;
  text = digits;
  return true;
}

int BoolToInt(bool value) { return value ? 1 : 0; }

bool IntToBool(int value) { return value != 0; }

// ---------------------------------------------------------------------------
// Dataset fields

bool FieldGetBool(const DatasetField &field)
{
  switch (field.dataType) {
  case ftSmallint:
  case ftInteger:
  case ftWord:
  case ftBCD:
  case ftLargeint: {
    if (!field.value.isValid() || field.value.isNull())
      return false;
    bool ok = false;
    const qlonglong whole = field.value.toLongLong(&ok);
    if (ok)
      return whole != 0;
    // Reached by text such as "0.7", which is no whole number: the fraction is cut off, leaving 0
    // and thus false, while "1.5" is true.
    const double d = field.value.toDouble(&ok);
    return ok && std::trunc(d) != 0;
  }
  case ftBoolean:
    if (!field.value.isValid() || field.value.isNull())
      return false;
    return field.value.toBool();
  // Types not listed, ftFloat and ftCurrency among them, give false whatever they hold.
  default:
    return false;
  }
}

bool FieldIsDateTime(const DatasetField &field)
{
  switch (field.dataType) {
  case ftDate:
  case ftTime:
  case ftDateTime:
  case ftTimeStamp:
    return true;
  default:
    return false;
  }
}

bool FieldIsText(const DatasetField &field)
{
  switch (field.dataType) {
  case ftString:
  case ftMemo:
  case ftFmtMemo:
  case ftFixedChar:
  case ftWideString:
  case ftGuid:
    return true;
  default:
    return false;
  }
}

bool FieldIsNumeric(const DatasetField &field)
{
  switch (field.dataType) {
  case ftSmallint:
  case ftInteger:
  case ftWord:
  // Booleans count as numeric here, although FieldApplyDisplayFormat centres them and gives them
  // their own display values.
  case ftBoolean:
  case ftFloat:
  case ftCurrency:
  case ftBCD:
  case ftAutoInc:
  case ftLargeint:
  case ftFMTBcd:
    return true;
  default:
    return false;
  }
}

void FieldApplyDisplayFormat(DatasetField &field)
{
  // A centred field keeps its alignment; others are set to the right so that the digits of a
  // column line up.
  auto rightUnlessCentred = [&field] {
    if (field.alignment != taCenter)
      field.alignment = taRightJustify;
  };
  switch (field.dataType) {
  case ftString:
  case ftFixedChar:
  case ftWideString:
  case ftGuid:
  case ftMemo:
  case ftFmtMemo:
    // Text fields get a width only; alignment and formats stay as the caller set them.
    field.displayWidth = 40;
    break;
  case ftSmallint:
  case ftInteger:
  case ftWord:
  case ftAutoInc:
  case ftLargeint:
    field.displayFormat = QStringLiteral("###,###,###,###,##0");
    field.editFormat = QStringLiteral("##############0");
    field.displayWidth = 16;
    rightUnlessCentred();
    break;
  case ftFloat:
  case ftCurrency:
  case ftBCD:
  case ftFMTBcd:
    field.displayFormat = QStringLiteral("###,###,###,###,##0.00");
    field.editFormat = QStringLiteral("##############0.00");
    field.displayWidth = 16;
    rightUnlessCentred();
    break;
  case ftBoolean:
    field.displayValues = QStringLiteral("S;N");
    field.displayWidth = 16;
    field.alignment = taCenter;
    break;
  case ftDate:
    field.displayFormat = QStringLiteral("dd/mm/yy");
    field.displayWidth = 16;
    field.alignment = taCenter;
    break;
  case ftTime:
    field.displayFormat = QStringLiteral("hh:mm");
    field.displayWidth = 16;
    field.alignment = taCenter;
    break;
  case ftDateTime:
  case ftTimeStamp:
    // "mm" appears in both meanings: ProgramDateFormatToQt reads the first as the month and the
    // second, behind the hour, as minutes.
    field.displayFormat = QStringLiteral("dd/mm/yy hh:mm");
    field.displayWidth = 24;
    field.alignment = taCenter;
    break;
  default:
    field.displayWidth = 16;
    field.alignment = taCenter;
    break;
  }
}

// ---------------------------------------------------------------------------
// SQL literals

QString SqlFormatDateTime(const QDateTime &value)
{
  if (!value.isValid())
    return QStringLiteral("NULL");
  // The C locale keeps digits and layout the same in every region. NULL above is returned without
  // quotes, because a quoted one would be ordinary text.
  return u'\'' + QLocale::c().toString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
}

QString SqlFormatDate(const QDateTime &value)
{
  if (!value.isValid())
    return QStringLiteral("NULL");
  // The clock of the value is dropped and midnight written in its place.
  return u'\'' + QLocale::c().toString(value.date(), QStringLiteral("yyyy-MM-dd")) +
         QStringLiteral(" 00:00:00'");
}

QString SqlFormatAccessDate(const QDateTime &value)
{
  if (!value.isValid())
    return QStringLiteral("NULL");
  // An invalid date returned earlier, so CVDATE never wraps a NULL.
  return QStringLiteral("CVDATE(") + SqlFormatDate(value) + u')';
}

QString SqlQuoteTextOrNull(const QString &text)
{
  // Empty text is stored as NULL here, whereas SqlQuoteTextExact writes it as an empty literal.
  if (text.isEmpty() || text.contains(QChar(u'\0')))
    return QStringLiteral("NULL");
  return QuoteLiteral(StrRemoveQuotes(text));
}

QString SqlQuoteTextExact(const QString &text)
{
  if (text.contains(QChar(u'\0')))
    return QStringLiteral("NULL");
  // Quotes in the text survive by being doubled: O'Neil becomes 'O''Neil'.
  return QuoteLiteral(text);
}

QString SqlFormatInteger(int value) { return QString::number(value); }

// The point is fixed, because a regional comma would separate two values in SQL.
QString SqlFormatCurrency(Currency value) { return value.ToText(u"."); }

bool SqlAppendChangedField(QString &setList, const QString &fieldName, const QString &oldText,
                           const QString &newText, bool numeric, bool emptyAsValue)
{
  if (!IsPlainSqlName(fieldName))
    throw std::invalid_argument("not a plain SQL column name");
  if (newText.contains(QChar(u'\0')))
    throw ConversionError("a value with a NUL character cannot be stored");
  // The cleaned text is used for the comparison as well as for the assignment, so a change is
  // judged by what would really be written.
  const QString cleaned = StrRemoveQuotes(newText);

  // Filled in whenever the field is numeric and the new text is not empty; the assignment below
  // dereferences it under exactly that condition.
  std::optional<Currency> newAmount;
  bool changed = false;
  if (!numeric) {
    changed = oldText != cleaned;
  } else if (oldText.isEmpty() && cleaned.isEmpty()) {
    changed = false;
  } else if (oldText.isEmpty() || cleaned.isEmpty()) {
    changed = true;
    if (!cleaned.isEmpty())
      newAmount = ReadAmount(cleaned);
  } else {
    const Currency oldAmount = ReadAmount(oldText);
    newAmount = ReadAmount(cleaned);
    // Numbers are compared as amounts, not as text, so "1.5" and "1.50" are no change. An
    // unreadable amount throws before the list has been touched.
    changed = oldAmount != *newAmount;
  }
  if (!changed)
    return false;

  QString assignment;
  if (!cleaned.isEmpty()) {
    assignment = numeric ? fieldName + u'=' + SqlFormatCurrency(*newAmount)
                         : fieldName + u'=' + QuoteLiteral(cleaned);
  } else if (!emptyAsValue) {
    assignment = fieldName + QStringLiteral("=NULL");
  } else if (!numeric) {
    assignment = fieldName + QStringLiteral("=''");
  } else {
    // An empty number is stored as 0 in this mode, so a field that already reads "0" needs no
    // assignment.
    if (oldText == QStringLiteral("0"))
      return false;
    assignment = fieldName + QStringLiteral("=0");
  }
  // The list is extended only at this point, after every check has passed: "A=1" followed by a
  // text x for B gives "A=1, B='x'".
  if (!setList.isEmpty())
    setList += QStringLiteral(", ");
  setList += assignment;
  return true;
}

bool StrParseDateTimeDmy(const QString &input, QDateTime &value)
{
  // A text that cannot be taken apart sets the current time and returns false. One that can, but
  // whose date is unusable, returns true with the fixed date of 6 June 2001, so callers must not
  // take true for "read as written".
  auto refuse = [&value] {
    value = ClockNow();
    return false;
  };
  // The shortest form accepted, such as "1/1/2024", has eight characters.
  if (input.size() < 8)
    return refuse();
  QString text = input;
  text.remove(u'\'');
  text.remove(u'"');

  // Slash, point and hyphen are tried in this order, and the one that yields a day must also stand
  // behind the month.
  QString sep = QStringLiteral("/");
  QString day = StrCopyBefore(text, sep);
  if (day.isEmpty()) {
    sep = QStringLiteral(".");
    day = StrCopyBefore(text, sep);
  }
  if (day.isEmpty()) {
    sep = QStringLiteral("-");
    day = StrCopyBefore(text, sep);
  }
  if (day.isEmpty())
    return refuse();
  QString rest = StrCopyAfterOrAll(text, sep);
  const QString month = StrCopyBefore(rest, sep);
  if (month.isEmpty())
    return refuse();
  rest = StrCopyAfterOrAll(rest, sep);

  QString year;
  QString time;
  // Exactly four characters left are a year without a time, which then counts as midnight. For
  // "05/03/2024 14:07:09" the rest is "2024 14:07:09" and is split at the blank.
  if (rest.size() == 4) {
    year = rest;
    time = QStringLiteral("00:00:00");
  } else {
    year = StrCopyBefore(rest, QStringLiteral(" "));
    if (year.isEmpty())
      return refuse();
    time = StrTrim(StrCopyAfterOrAll(rest, QStringLiteral(" ")));
  }
  const QString hour = StrCopyBefore(time, QStringLiteral(":"));
  if (hour.isEmpty())
    return refuse();
  time = StrCopyAfterOrAll(time, QStringLiteral(":"));
  const QString minute = StrCopyBefore(time, QStringLiteral(":"));
  if (minute.isEmpty())
    return refuse();
  time = StrCopyAfterOrAll(time, QStringLiteral(":"));
  if (time.size() < 2)
    return refuse();
  // Only two characters are read as seconds; what follows them, such as a fraction, is ignored.
  const QString second = time.left(2);

  // A part that is not a whole number makes the text unreadable.
  const std::optional<int> y = ReadDatePart(year), mo = ReadDatePart(month), d = ReadDatePart(day);
  const std::optional<int> h = ReadDatePart(hour), mi = ReadDatePart(minute), s = ReadDatePart(second);
  if (!y || !mo || !d || !h || !mi || !s)
    return refuse();

  const QDateTime floor = Fallback20010606();
  // The fixed date is set first, so each of the early returns below leaves a defined value behind.
  value = floor;
  if (*y < 1889)
    return true;
  int dd = *d;
  int mm = *mo;
  if (mm <= 12 && dd <= 31) {
  } else if (mm <= 31 && dd <= 12) {
    std::swap(dd, mm);
  } else {
    return true;
  }
  const int hh = *h > 24 ? 0 : *h;
  const int nn = *mi > 60 ? 0 : *mi;
  const int ss = *s > 60 ? 0 : *s;
  const QDate date(*y, mm, dd);
  const QTime clock(hh, nn, ss);
  // Catches days that the month does not have, such as 31 April, and an hour of 24 or a minute of
  // 60, which pass the limits above but are no clock time.
  if (*y > 9999 || !date.isValid() || !clock.isValid())
    return true;
  const QDateTime built(date, clock);
  // Dates before 6 June 2001 are raised to it, even if they were read correctly.
  if (!built.isValid() || built < floor)
    return true;
  value = built;
  return true;
}

QDateTime DateTimeAddSeconds(int seconds, const QDateTime &value)
{
  if (!value.isValid())
    return value;
  // Multiplied in 64 bits, since a large number of seconds times 1000 exceeds an int. A result
  // outside the years 1 to 9999 comes back invalid, and the value is then returned unmoved.
  const QDateTime moved = FromWallMs(WallMs(value) + qint64(seconds) * 1000, value);
  return moved.isValid() ? moved : value;
}

bool DateTimeIsWithinMs(int milliseconds, const QDateTime &first, const QDateTime &second)
{
  if (!first.isValid() || !second.isValid())
    return false;
  const qint64 gap = WallMs(first) - WallMs(second);
  // The order of the two moments does not matter and the limit itself still counts as within. A
  // negative limit never matches.
  return (gap < 0 ? -gap : gap) <= milliseconds;
}

QString DateTimeFormatFilePrefix()
{
  // 15 March 2024 gives "2024-0315-", so names with this prefix sort by date.
  return QLocale::c().toString(ClockNow().date(), QStringLiteral("yyyy-MMdd-"));
}

// "nn" means minutes in the program's pattern syntax, so this text belongs in FormatDateTime and
// not in a Qt function.
QString DateTimeGetDisplayFormat() { return QStringLiteral("dd/mm/yyyy hh:nn:ss"); }

QString DateTimeGetDumpFormat() { return QStringLiteral("dd/mm/yyyy hh:nn:ss"); }

QString LocaleGetCurrencySymbol()
{
  const QString symbol = ProgramLocale().currencySymbol();
  return symbol.isEmpty() ? QStringLiteral("R$") : symbol;
}

QString LocaleGetThousandSeparator()
{
  const QString sep = ProgramLocale().groupSeparator();
  return sep.size() == 1 ? sep : QStringLiteral(".");
}

QString LocaleGetDecimalSeparator()
{
  const QString sep = ProgramLocale().decimalPoint();
  // Only a single character is accepted; the fallback differs from that of the thousands
  // separator, so the two cannot both fall back to the same sign.
  return sep.size() == 1 ? sep : QStringLiteral(",");
}

// ---------------------------------------------------------------------------
// Small arithmetic, version text and key state

int MathMax(int a, int b) { return a > b ? a : b; }

int MathMin(int a, int b) { return a < b ? a : b; }

int MathRoundToInt(double value)
{
  if (value == 0.0 || std::isnan(value))
    return 0;
  // Halves go upwards: 2.5 becomes 3 and -2.5 becomes -2. Values outside the int range, infinities
  // included, are held at the nearest limit instead of failing.
  const long double r = std::floor(static_cast<long double>(value) + 0.5L);
  if (r <= std::numeric_limits<int>::min())
    return std::numeric_limits<int>::min();
  if (r >= std::numeric_limits<int>::max())
    return std::numeric_limits<int>::max();
  return static_cast<int>(r);
}

bool MathIsDivisible(int value, int divisor)
{
  // Must come before the remainder, which is undefined for 0; not even 0 counts as divisible by 0.
  if (divisor == 0)
    return false;
  if (divisor == -1)
    return true;  // INT_MIN % -1 would trap
  return value % divisor == 0;
}

int MathRandomInt(int minimum, int maximum, bool reseed)
{
  std::mt19937 &generator = RandomGenerator();
  // The seed has a resolution of one second, so two reseeding calls within the same second with
  // equal bounds return the same number.
  if (reseed)
    generator.seed(static_cast<std::mt19937::result_type>(ClockNow().toSecsSinceEpoch()));
  const int r = static_cast<int>(generator() >> 17);  // 0 .. 32767
  // For 1 to 6 and r = 16384, x is about 3.50008; its first decimal is 5, so the next line rounds
  // it up to 4. The subtraction is done in double because the distance between two ints may not
  // fit in an int.
  const double x = r / 32767.0 * (static_cast<double>(maximum) - minimum) + minimum;
  const double result = std::fmod(10.0 * x, 10.0) >= 5.0 ? std::ceil(x) : std::floor(x);
  // std::clamp needs its bounds in order; sorting them here lets the caller pass minimum and
  // maximum the wrong way round.
  const double low = std::min(minimum, maximum);
  const double high = std::max(minimum, maximum);
  return static_cast<int>(std::clamp(result, low, high));
}

int PixelsToPoints(int pixels)
{
  // 96 dots per inch is assumed when there is no GUI application or no screen to ask.
  int ppi = 96;
  if (qGuiApp) {
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
      const int logical = qRound(screen->logicalDotsPerInch());
      if (logical > 0)
        ppi = logical;
    }
  }
  // A point is 1/72 inch; the division cuts off the fraction, so at 96 dots per inch 10 pixels are
  // 7.5 and give 7. The 64-bit product keeps large values from overflowing.
  return static_cast<int>(static_cast<qint64>(pixels) * 72 / ppi);
}

bool SysIsKeyDown(int virtualKey)
{
  if (!qGuiApp)
    return false;
  // Asks for the keys held at this moment, not for the state at the last event Qt delivered. Only
  // Shift and Control are answered; other codes give false.
  const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
  switch (virtualKey) {
  case VK_SHIFT:
    return held.testFlag(Qt::ShiftModifier);
  case VK_CONTROL:
    return held.testFlag(Qt::ControlModifier);
  default:
    return false;
  }
}

QString VersionGetText(bool forDisplay)
{
  constexpr int versionMajor = 4;
  constexpr int versionMinor = 93;
  return QString::number(versionMajor) + u'.' + QString::number(versionMinor);
}
