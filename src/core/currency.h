#pragma once
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

// A money amount: a signed 64-bit count of ten-thousandths (four decimal
// places), exact in sums and comparisons where a double would drift.
class Currency {
 public:
  static constexpr std::int64_t Scale = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(std::int64_t tenThousandths) { return Currency(tenThousandths); }

  constexpr std::int64_t Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / Scale; }

  // Reads an optional sign, digits and at most one decimal separator with
  // digits after it; blanks around the number are allowed. No digit
  // grouping, no exponent. Decimals beyond the fourth round half to even.
  // Empty when the text is not such a number or the amount does not fit.
  static std::optional<Currency> Parse(QStringView text, QStringView decimalSeparator);

  // The shortest decimal text: no grouping, up to four decimals, trailing
  // zeros dropped ("1234.5", "-0.0001", "7").
  QString ToText(QStringView decimalSeparator = u".") const;

  friend constexpr auto operator<=>(Currency, Currency) = default;

 private:
  constexpr explicit Currency(std::int64_t raw) : raw_(raw) {}
  std::int64_t raw_ = 0;
};

Q_DECLARE_METATYPE(Currency)
