/*
 * Converts between text and a money amount held as a signed count of ten-thousandths. Parse trims
 * the text, takes the sign off, splits at the first separator and pushes the digits into one
 * unsigned number, which it rounds at the fourth decimal and signs last; ToText splits that number
 * again. Both work on the unsigned magnitude, because the lowest amount is one further from zero
 * than the highest.
 */
#include "currency.h"

#include <limits>

std::optional<Currency> Currency::Parse(QStringView text, QStringView decimalSeparator)
{
  QStringView t = text.trimmed();
  if (t.isEmpty())
    return std::nullopt;
  bool negative = false;
  if (t.front() == u'-' || t.front() == u'+') {
    negative = t.front() == u'-';
    // Blanks were trimmed before the sign came off, so "- 5" keeps its blank and fails the digit
    // check.
    t = t.mid(1);
  }
  QStringView whole = t;
  QStringView fraction;
  bool hasSeparator = false;
  if (!decimalSeparator.isEmpty()) {
    // Only the first separator splits: "1.2.3" leaves "2.3" as the fraction, which the digit check
    // refuses.
    const qsizetype at = t.indexOf(decimalSeparator);
    if (at >= 0) {
      hasSeparator = true;
      whole = t.left(at);
      fraction = t.mid(at + decimalSeparator.size());
    }
  }
  if (whole.isEmpty() && fraction.isEmpty())
    return std::nullopt;
  if (hasSeparator && fraction.isEmpty() && whole.isEmpty())
    return std::nullopt;
  auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  for (QChar c : whole)
    if (!isDigit(c))
      return std::nullopt;
  for (QChar c : fraction)
    if (!isDigit(c))
      return std::nullopt;

  // Accumulate in unsigned 64 bits with an overflow check, as a positive
  // count of ten-thousandths; the sign is applied at the end.
  constexpr std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
  std::uint64_t value = 0;
  auto push = [&](int digit) {
    // Tests before multiplying, so nothing wraps: at 922337203685477580 a digit 8 still fits and
    // reaches limit, a 9 is refused.
    if (value > (limit - digit) / 10)
      return false;
    value = value * 10 + digit;
    return true;
  };
  for (QChar c : whole)
    if (!push(c.unicode() - u'0'))
      return std::nullopt;
  // Pushes exactly four decimals, zeros for absent ones: "1.5" becomes 15000.
  for (int i = 0; i < 4; ++i)
    if (!push(i < fraction.size() ? fraction[i].unicode() - u'0' : 0))
      return std::nullopt;
  if (fraction.size() > 4) {
    const int next = fraction[4].unicode() - u'0';
    bool restNonZero = false;
    for (qsizetype i = 5; i < fraction.size(); ++i)
      restNonZero = restNonZero || fraction[i] != u'0';
    // A tie goes to the even neighbour: "0.00005" gives 0, "0.00015" gives 2, while "0.000051" is
    // past the tie and gives 1.
    const bool up = next > 5 || (next == 5 && (restNonZero || (value % 2) == 1));
    if (up) {
      if (value >= limit)
        return std::nullopt;
      ++value;
    }
  }
  // A magnitude equal to limit is valid only with a minus sign.
  if (!negative && value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return std::nullopt;
  if (value > limit)
    return std::nullopt;
  const std::int64_t raw = negative ? static_cast<std::int64_t>(0 - value)
                                    : static_cast<std::int64_t>(value);
  return FromRaw(raw);
}

QString Currency::ToText(QStringView decimalSeparator) const
{
  const bool negative = raw_ < 0;
  // Work on the magnitude in unsigned arithmetic so the lowest amount keeps its sign.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw_)
                                           : static_cast<std::uint64_t>(raw_);
  QString out;
  if (negative)
    out += u'-';
  out += QString::number(magnitude / Scale);
  std::uint64_t fraction = magnitude % Scale;
  if (fraction != 0) {
    // The padding keeps leading zeros: a fraction of 5 must read "0005", not "5".
    QString digits = QString::number(fraction).rightJustified(4, u'0');
    while (digits.endsWith(u'0'))
      digits.chop(1);
    out += decimalSeparator;
    out += digits;
  }
  return out;
}
