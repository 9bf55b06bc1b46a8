#pragma once
// Timing a path beside its limit in the same process: CPU and wall time,
// with medians of the iterations' ratios.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace benchbeside {

inline double CpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double WallMs()
{
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One side's figures over the iterations.
struct Side {
  std::vector<double> cpu, wall;
};

// A turn of one side: its figures taken around the work.
template <typename Work>
void Take(Side &side, Work &&work)
{
  const double c0 = CpuMs(), w0 = WallMs();
  work();
  side.cpu.push_back(CpuMs() - c0);
  side.wall.push_back(WallMs() - w0);
}

inline double MedianRatio(const std::vector<double> &a, const std::vector<double> &b)
{
  std::vector<double> r;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (b[i] > 0)
      r.push_back(a[i] / b[i]);
  return Median(r);
}

}  // namespace benchbeside
