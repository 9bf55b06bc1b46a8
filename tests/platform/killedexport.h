#pragma once
// A real export run in a process of its own (this test program again), caught
// in the middle of writing its document: stopped there, it is a live run
// holding its temporaries; killed there, it leaves them as a killed program
// does. Shared by the test programs of the areas that sweep them.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <memory>

#include "machineidentity.h"
#include "pptxdocument.h"

namespace zorvtest {

inline constexpr char kKilledExportTarget[] = "ZORV_KILLED_EXPORT_TARGET";
inline constexpr char kKilledExportData[] = "ZORV_KILLED_EXPORT_DATA";
// Set: the child runs as if on the machine of that machine id.
inline constexpr char kKilledExportMachine[] = "ZORV_KILLED_EXPORT_MACHINE";

// In the child: saves a presentation with a large picture over the target
// again and again, until killed (a minute at most).
inline bool ExportUntilKilled()
{
  const QString target = qEnvironmentVariable(kKilledExportTarget);
  if (target.isEmpty())
    return false;
  // The test's main gave this process a data folder of its own: the parent's
  // is where a start looks for the folders a run wrote in.
  qputenv("XDG_DATA_HOME", qgetenv(kKilledExportData));
  const QByteArray machine = qgetenv(kKilledExportMachine);
  if (!machine.isEmpty()) {
    MachineFacts facts;
    facts.machineId = [machine] { return machine; };
    SetMachineFacts(facts);
  }
  QByteArray bytes(16 * 1024 * 1024, Qt::Uninitialized);
  quint32 seed = 12345;
  for (char &c : bytes) {
    seed = seed * 1664525u + 1013904223u;
    c = char(seed >> 24);
  }
  QString why;
  auto picture = std::make_shared<kPptxPicture>();
  picture->name = QStringLiteral("Modelo");
  picture->extension = QStringLiteral("png");
  picture->file = kSpooledFile::Keep(bytes, why);
  if (!picture->file)
    return false;
  auto slide = std::make_shared<kPptxSlide>();
  slide->title = QStringLiteral("Processo");
  slide->pictures.push_back(picture);
  kPptxPresentation presentation;
  presentation.Reset();
  presentation.slides.push_back(slide);
  QElapsedTimer running;
  running.start();
  while (running.elapsed() < 60000)
    presentation.Save(target, why);
  return true;
}

struct CaughtExport {
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  // Its temporaries beside the target, while it writes.
  QStringList temporaries;
  void Kill()
  {
    process->kill();
    process->waitForFinished(10000);
  }
  CaughtExport() = default;
  CaughtExport(CaughtExport &&) = default;
  ~CaughtExport()
  {
    if (process && process->state() != QProcess::NotRunning)
      Kill();
  }
};

namespace killedexport_detail {

inline bool Stopped(qint64 pid)
{
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return false;
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  return close > 0 && line.size() > close + 2 && line.at(close + 2) == 'T';
}

}  // namespace killedexport_detail

// Runs childTest (which calls ExportUntilKilled) writing target, and stops it
// (SIGSTOP) at a moment the save is under way: the zip library's temporary
// is beside the target. Temporary files of its own go to tempFolder. Empty
// temporaries when it was not caught within 30 s. A machine id makes the
// child write as another machine would (a folder on a share).
inline CaughtExport StartAndStopMidWrite(const QString &childTest, const QString &target, const QString &tempFolder,
                                         const QByteArray &machineId = QByteArray())
{
  CaughtExport c;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QLatin1String(kKilledExportTarget), target);
  env.insert(QLatin1String(kKilledExportData), qEnvironmentVariable("XDG_DATA_HOME"));
  env.insert(QStringLiteral("TMPDIR"), tempFolder);
  if (!machineId.isEmpty())
    env.insert(QLatin1String(kKilledExportMachine), QString::fromLatin1(machineId));
  c.process->setProcessEnvironment(env);
  c.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  c.process->start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + childTest});
  if (!c.process->waitForStarted(10000))
    return c;
  const qint64 pid = c.process->processId();
  const QFileInfo info(target);
  // Its mark names the machine it writes as, and its process id.
  const QString start = QLatin1Char('.') + info.completeBaseName() + QStringLiteral(".zorv-");
  const QString own = QRegularExpression::escape(start) + QStringLiteral("[0-9a-f]{8}-%1-[A-Za-z0-9]{6}").arg(pid);
  const QRegularExpression ours(QLatin1Char('^') + own);
  const QRegularExpression zipOwn(QLatin1Char('^') + own + QStringLiteral("\\.tmp\\.[A-Za-z0-9]{6}$"));
  const auto mine = [&] {
    QStringList names;
    for (const QString &n : QDir(info.absolutePath()).entryList({start + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
      if (ours.match(n).hasMatch())
        names << info.absolutePath() + QLatin1Char('/') + n;
    return names;
  };
  const auto writing = [&](const QStringList &names) {
    for (const QString &n : names)
      if (zipOwn.match(QFileInfo(n).fileName()).hasMatch())
        return true;
    return false;
  };
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 30000 && c.process->state() == QProcess::Running) {
    if (writing(mine())) {
      ::kill(pid_t(pid), SIGSTOP);
      QElapsedTimer stopping;
      stopping.start();
      while (!killedexport_detail::Stopped(pid) && stopping.elapsed() < 5000)
        QThread::usleep(200);
      const QStringList names = mine();
      if (writing(names)) {
        c.temporaries = names;
        return c;
      }
      ::kill(pid_t(pid), SIGCONT);
    }
    QThread::usleep(300);
  }
  return c;
}

}  // namespace zorvtest
