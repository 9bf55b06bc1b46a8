#pragma once
#include <cstdint>

// Fractions of a length in the notation geometry (outlines, marks, hit zones,
// captions, icons): the double nearest to the decimal, widened to extended
// precision, multiplied by the integer length and truncated toward zero.
// So 0.3 x 10 gives 2 and 0.09 x 100 gives 8, as the drawings have always
// been laid out; plain double or an extended literal (0.3L) would give 3 and 9.
// Pass the decimal as a double (or a float factor, widened exactly); the
// parameter type keeps extended literals out.
//
// Connector routing does not use this rule: it has extended constants of its
// own, and the two must stay apart.
std::int64_t NotationFracTrunc(double fraction, std::int64_t length);

// trunc(fraction x length + addend), the sum formed before the truncation.
std::int64_t NotationFracTruncPlus(double fraction, std::int64_t length, std::int64_t addend);

// A coordinate worked out in 64 bits, brought back to the 32-bit range of a
// stored point (only absurd sizes ever reach the limits).
std::int32_t NotationClampCoord(std::int64_t value);
