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

inline double ThreadCpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Options {
  // The calling thread's CPU instead of the process's: for a path whose
  // own threads (file dialogs listing folders) are no part of its work.
  bool threadCpu = false;
  // Each side once before the timing, so that neither meets cold caches
  // the other warmed; off where the caller has run both already.
  bool warmUp = true;
  // Untimed, before each turn of the path.
  std::function<void()> beforePath;
  // After each turn of the path: the CPU ms of it that is counted apart
  // (a stand-in for work the limit has no part in).
  std::function<double()> pathApartMs;
};

// The medians of what the iterations took; failed "" or the first failure.
struct Figures {
  double pathCpu = 0, limitCpu = 0, cpuRatio = 0, wallRatio = 0;
  // The path without what it counted apart.
  double ownCpu = 0, ownCpuRatio = 0;
  std::string failed;
};

// path and limit answer "" or what failed.
inline Figures Turns(benchmark::State &state, const std::function<std::string()> &path,
                     const std::function<std::string()> &limit, const Options &options = {})
{
  Figures f;
  if (options.warmUp) {
    if (options.beforePath)
      options.beforePath();
    f.failed = path();
    if (f.failed.empty())
      f.failed = limit();
  }
  const auto cpuMs = options.threadCpu ? ThreadCpuMs : CpuMs;
  std::vector<double> pathCpu, limitCpu, ownCpu, cpuRatio, wallRatio, ownRatio;
  bool pathFirst = true;
  for (auto _ : state) {
    double cpu[2] = {}, wall[2] = {}, apart = 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool isPath = (turn == 0) == pathFirst;
      if (isPath && options.beforePath)
        options.beforePath();
      const double c0 = cpuMs(), w0 = WallMs();
      const std::string why = isPath ? path() : limit();
      cpu[isPath ? 0 : 1] = cpuMs() - c0;
      wall[isPath ? 0 : 1] = WallMs() - w0;
      if (isPath && options.pathApartMs)
        apart = options.pathApartMs();
      if (f.failed.empty())
        f.failed = why;
    }
    pathFirst = !pathFirst;
    pathCpu.push_back(cpu[0]);
    limitCpu.push_back(cpu[1]);
    ownCpu.push_back(cpu[0] - apart);
    cpuRatio.push_back(cpu[0] / std::max(cpu[1], 1e-6));
    wallRatio.push_back(wall[0] / std::max(wall[1], 1e-6));
    ownRatio.push_back((cpu[0] - apart) / std::max(cpu[1], 1e-6));
  }
  f.pathCpu = Median(pathCpu);
  f.limitCpu = Median(limitCpu);
  f.cpuRatio = Median(cpuRatio);
  f.wallRatio = Median(wallRatio);
  f.ownCpu = Median(ownCpu);
  f.ownCpuRatio = Median(ownRatio);
  return f;
}

// The turns with the figures as counters; a failure skips the benchmark.
inline void Run(benchmark::State &state, const std::function<std::string()> &path,
                const std::function<std::string()> &limit)
{
  const Figures f = Turns(state, path, limit);
  if (!f.failed.empty()) {
    static std::string message;
    message = f.failed;
    state.SkipWithError(message.c_str());
    return;
  }
  state.counters["path_cpu_ms"] = f.pathCpu;
  state.counters["limit_cpu_ms"] = f.limitCpu;
  state.counters["cpu_ratio"] = f.cpuRatio;
  state.counters["wall_ratio"] = f.wallRatio;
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
