#pragma once
// A path and its limit timed in the same iteration, in turns first and
// second, so that load from outside the process falls on both alike. CPU
// time of the process; where the database server's process can be seen
// (a MariaDB server on this machine) its CPU over each turn is taken too,
// as a server does part of the work for one side and part for the other.
// The ratios are the medians of the iterations' ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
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

// The CPU ms all threads of process pid have run, from the scheduler's
// nanosecond counters (the tick counts of /proc/pid/stat are too coarse for
// turns of a few ms); -1 when the process cannot be seen.
inline double ProcessCpuMsOf(long pid)
{
  std::error_code ec;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  double ns = 0;
  bool any = false;
  for (const auto &task : std::filesystem::directory_iterator(tasks, ec)) {
    if (FILE *f = std::fopen((task.path() / "schedstat").c_str(), "r")) {
      unsigned long long run = 0;
      if (std::fscanf(f, "%llu", &run) == 1) {
        ns += double(run);
        any = true;
      }
      std::fclose(f);
    }
  }
  return any ? ns / 1e6 : -1;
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
  // The CPU ms the database server has run so far; empty where it cannot
  // be seen. Read outside the client's timing.
  std::function<double()> serverCpuMs;
};

// The medians of what the iterations took; failed "" or the first failure.
struct Figures {
  double pathCpu = 0, limitCpu = 0, cpuRatio = 0, wallRatio = 0;
  // The path without what it counted apart.
  double ownCpu = 0, ownCpuRatio = 0;
  // With a server clock: the server's CPU over each side's turn, and the
  // client's and server's together beside the limit's.
  double pathServerCpu = 0, limitServerCpu = 0, totalCpuRatio = 0;
  bool server = false;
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
  std::vector<double> pathServer, limitServer, totalRatio;
  f.server = options.serverCpuMs && options.serverCpuMs() >= 0;
  bool pathFirst = true;
  for (auto _ : state) {
    double cpu[2] = {}, wall[2] = {}, server[2] = {}, apart = 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool isPath = (turn == 0) == pathFirst;
      if (isPath && options.beforePath)
        options.beforePath();
      const double s0 = f.server ? options.serverCpuMs() : 0;
      const double c0 = cpuMs(), w0 = WallMs();
      const std::string why = isPath ? path() : limit();
      cpu[isPath ? 0 : 1] = cpuMs() - c0;
      wall[isPath ? 0 : 1] = WallMs() - w0;
      if (f.server)
        server[isPath ? 0 : 1] = options.serverCpuMs() - s0;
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
    pathServer.push_back(server[0]);
    limitServer.push_back(server[1]);
    totalRatio.push_back((cpu[0] + server[0]) / std::max(cpu[1] + server[1], 1e-6));
  }
  f.pathCpu = Median(pathCpu);
  f.limitCpu = Median(limitCpu);
  f.cpuRatio = Median(cpuRatio);
  f.wallRatio = Median(wallRatio);
  f.ownCpu = Median(ownCpu);
  f.ownCpuRatio = Median(ownRatio);
  if (f.server) {
    f.pathServerCpu = Median(pathServer);
    f.limitServerCpu = Median(limitServer);
    f.totalCpuRatio = Median(totalRatio);
  }
  return f;
}

// The turns with the figures as counters; a failure skips the benchmark.
inline void Run(benchmark::State &state, const std::function<std::string()> &path,
                const std::function<std::string()> &limit, const Options &options = {})
{
  const Figures f = Turns(state, path, limit, options);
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
  if (f.server) {
    state.counters["server_path_cpu_ms"] = f.pathServerCpu;
    state.counters["server_limit_cpu_ms"] = f.limitServerCpu;
    state.counters["total_cpu_ratio"] = f.totalCpuRatio;
  }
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
