#pragma once
// Timing a reader of an outside file on a hostile file: each run its time,
// the reader's own peak resident memory (peak_MB, from a reset high-water
// mark) and whether the file was refused, with the reason as the label.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <functional>

#include <malloc.h>

#include "benchapp.h"
#include "messageseam.h"

namespace benchhostile {

// What one run reads: prepared untimed, then the read alone timed. The read
// says why it refused; without a reason of its own, the last line of the
// first box it showed is the label.
using Read = std::function<bool(QString &why)>;

inline void TimeRead(benchmark::State &state, const QString &path, const std::function<Read()> &prepare)
{
  benchapp::EnsureGuiApp();
  if (path.isEmpty()) {
    state.SkipWithError("the file could not be written");
    return;
  }
  static QString box;
  box.clear();
  SetMsgAnswerer([](const MsgRequest &r) {
    if (box.isEmpty())
      box = r.text;
    return 0;
  });
  bool passed = false;
  double peak = 0;
  QString why;
  for (auto _ : state) {
    state.PauseTiming();
    const Read read = prepare();
    why.clear();
    // Freed memory goes back first, so the reader's own peak shows.
    malloc_trim(0);
    benchapp::ResetPeak();
    const double before = benchapp::PeakMegabytes();
    state.ResumeTiming();
    passed = read(why);
    state.PauseTiming();
    peak = std::max(peak, benchapp::PeakMegabytes() - before);
    state.ResumeTiming();
  }
  SetMsgAnswerer({});
  state.counters["file_KB"] = double(QFileInfo(path).size()) / 1024.0;
  state.counters["peak_MB"] = peak;
  state.counters["refused"] = passed ? 0 : 1;
  const QString label = why.isEmpty() ? box.section(QStringLiteral("\r\n"), -1) : why;
  state.SetLabel(label.simplified().right(110).toStdString());
}

}  // namespace benchhostile
