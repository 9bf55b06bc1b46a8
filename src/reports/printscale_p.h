#pragma once
// Small numeric pieces the printable records share; not for other areas.
#include <cmath>
#include <limits>

namespace printscale {

// Truncated toward zero and held inside a range where sums of pixel values
// cannot overflow; not-a-number gives 0.
inline int TruncClamped(long double v)
{
  constexpr long double kLimit = 1 << 28;
  if (std::isnan(static_cast<double>(v)))
    return 0;
  if (v > kLimit)
    return static_cast<int>(kLimit);
  if (v < -kLimit)
    return static_cast<int>(-kLimit);
  return static_cast<int>(std::trunc(v));
}

// A model coordinate or size held where outlines and sums stay inside int.
inline int ClampModel(int v)
{
  constexpr int kLimit = 1 << 26;
  return v > kLimit ? kLimit : (v < -kLimit ? -kLimit : v);
}

}  // namespace printscale
