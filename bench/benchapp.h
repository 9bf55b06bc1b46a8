#pragma once
// Benchmarks of windows and fonts: one offscreen application, and the
// process's peak memory.
#include <QApplication>
#include <QFile>

namespace benchapp {

inline void EnsureGuiApp()
{
  if (QCoreApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "zorv_bench";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// A size /proc/self/status gives ("VmHWM:", "VmRSS:") in MB.
inline double StatusMegabytes(const char *field)
{
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

// The high-water mark of the resident set in MB; it only grows, so the
// order of the runs matters.
inline double PeakMegabytes() { return StatusMegabytes("VmHWM:"); }

// The resident set now in MB.
inline double ResidentMegabytes() { return StatusMegabytes("VmRSS:"); }

// Starts the high-water mark afresh at the current resident set, so a
// benchmark's peak is its own (Linux: clear_refs 5).
inline void ResetPeak()
{
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly))
    f.write("5");
}

}  // namespace benchapp
