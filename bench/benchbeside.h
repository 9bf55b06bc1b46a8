#pragma once
// A path and its limit timed in the same iteration, in turns first and
// second, so that load from outside the process falls on both alike. CPU
// time of the process (the database server's own work is not in it, for
// either); the ratios are the medians of the iterations' ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <string>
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

// path and limit answer "" or what failed. Each runs once before the
// timing, so that neither meets cold caches the other warmed.
inline void Run(benchmark::State &state, const std::function<std::string()> &path,
                const std::function<std::string()> &limit)
{
  std::string failed = path();
  if (failed.empty())
    failed = limit();
  std::vector<double> pathCpu, limitCpu, cpuRatio, wallRatio;
  bool pathFirst = true;
  for (auto _ : state) {
    double cpu[2] = {}, wall[2] = {};
    for (int turn = 0; turn < 2; ++turn) {
      const bool isPath = (turn == 0) == pathFirst;
      const double c0 = CpuMs(), w0 = WallMs();
      const std::string why = isPath ? path() : limit();
      cpu[isPath ? 0 : 1] = CpuMs() - c0;
      wall[isPath ? 0 : 1] = WallMs() - w0;
      if (failed.empty())
        failed = why;
    }
    pathFirst = !pathFirst;
    pathCpu.push_back(cpu[0]);
    limitCpu.push_back(cpu[1]);
    cpuRatio.push_back(cpu[0] / std::max(cpu[1], 1e-6));
    wallRatio.push_back(wall[0] / std::max(wall[1], 1e-6));
  }
  if (!failed.empty()) {
    static std::string message;
    message = failed;
    state.SkipWithError(message.c_str());
    return;
  }
  state.counters["path_cpu_ms"] = Median(pathCpu);
  state.counters["limit_cpu_ms"] = Median(limitCpu);
  state.counters["cpu_ratio"] = Median(cpuRatio);
  state.counters["wall_ratio"] = Median(wallRatio);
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
