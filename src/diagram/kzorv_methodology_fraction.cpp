/*
 * Multiplies lengths by fractions in long double and cuts the result toward zero, saturating at
 * the limits of the integer types.
 */
#include "kzorv_methodology_fraction.h"

#include <cmath>
#include <limits>

namespace {

std::int64_t TruncToInt64(long double value)
{
  // Lengths are 32-bit, so products stay far inside the 64-bit range; the
  // guard only keeps a NaN or an absurd factor from being undefined.
  constexpr long double lo = static_cast<long double>(std::numeric_limits<std::int64_t>::min());
  constexpr long double hi = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
  // NaN has to be caught first: it fails both comparisons below and would reach the cast, whose
  // result is then undefined.
  if (std::isnan(value))
    return 0;
  if (value <= lo)
    return std::numeric_limits<std::int64_t>::min();
  if (value >= hi)
    return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(truncl(value));
}

}  // namespace

std::int64_t NotationFracTrunc(double fraction, std::int64_t length)
{
  const long double product = static_cast<long double>(fraction) * static_cast<long double>(length);
  return TruncToInt64(product);
}

std::int64_t NotationFracTruncPlus(double fraction, std::int64_t length, std::int64_t addend)
{
  // Adding first matters when the signs differ: 0.5 x 5 - 4 is -1.5 and gives -1, while truncating
  // the product first would give -2.
  const long double product = static_cast<long double>(fraction) * static_cast<long double>(length);
  return TruncToInt64(product + static_cast<long double>(addend));
}

std::int32_t NotationClampCoord(std::int64_t value)
{
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}
