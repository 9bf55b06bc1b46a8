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

// The high-water mark of the resident set in MB; it only grows, so the
// order of the runs matters.
inline double PeakMegabytes()
{
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

}  // namespace benchapp
