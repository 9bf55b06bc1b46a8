#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include "formmdi.h"
#include "programforms.h"
#include "startupsession.h"

// From launching the program to its main window shown and signed in, on the
// local SQLite repository: the first start (which creates the repository)
// and a later start on the same folders. Dialogs are answered through the
// seams; the password is typed and checked as a user's would be. A later
// start runs in a fresh process, as a user's does, so it pays what a
// process pays once (the stored decoy read, fonts, the driver's loading);
// beside it the bare Qt process that opens the repository file, checks the
// password once and shows a main window of the same widgets.

namespace {

using startupsession::Services;

void EnsureApplication()
{
  if (QCoreApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "zorv_bench";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("ZORV"));
  QApplication::setApplicationName(QStringLiteral("ZORV"));
}

// One launch: the forms, the window shown, the login; then the close, which
// is not timed.
bool Launch(benchmark::State &state, const QString &root)
{
  bool ok = false;
  {
    kProgramForms forms(Services(root));
    TfrmMDI &m = forms.Main();
    m.show();
    m.tmrLoginTimer();
    QApplication::processEvents();
    ok = m.isVisible() && m.CurrentUserID == startupsession::kUser;
    state.PauseTiming();
    m.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("zorv-repository"));
  state.ResumeTiming();
  return ok;
}

void BM_StartupFirst(benchmark::State &state)
{
  EnsureApplication();
  startupsession::AnswerDialogs();
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir root;
    state.ResumeTiming();
    if (!Launch(state, root.path())) {
      state.SkipWithError("first start did not reach the main window");
      break;
    }
  }
  startupsession::StopAnswering();
}
BENCHMARK(BM_StartupFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

// A later start in the process of the first: what it pays once is not
// paid again (beside the fresh-process start below, it shows how much).
void BM_StartupLaterSameProcess(benchmark::State &state)
{
  EnsureApplication();
  startupsession::AnswerDialogs();
  QTemporaryDir root;
  {
    kProgramForms forms(Services(root.path()));
    forms.Main().show();
    forms.Main().tmrLoginTimer();
    forms.Main().close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("zorv-repository"));
  for (auto _ : state) {
    if (!Launch(state, root.path())) {
      state.SkipWithError("later start did not reach the main window");
      break;
    }
  }
  startupsession::StopAnswering();
}
BENCHMARK(BM_StartupLaterSameProcess)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- Starts in a process of their own

QString DriverPath()
{
  return QCoreApplication::applicationDirPath() + QStringLiteral("/zorv_startup_driver");
}

// Runs the driver; the milliseconds until it said "ready" (the process's end
// is not counted), or -1 when it never did.
double TimedStart(const QString &mode, const QString &root, double *toExitMs = nullptr)
{
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer clock;
  clock.start();
  p.start(DriverPath(), {mode, root});
  double ready = -1;
  QByteArray out;
  while (ready < 0 && p.waitForReadyRead(60000)) {
    out += p.readAllStandardOutput();
    if (out.contains("ready\n"))
      ready = double(clock.nsecsElapsed()) / 1e6;
  }
  p.waitForFinished(60000);
  if (toExitMs)
    *toExitMs = double(clock.nsecsElapsed()) / 1e6;
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return -1;
  return ready;
}

// The folders after a first start, made once per run by the driver.
QString PreparedRoot()
{
  static QTemporaryDir root;
  static bool made = false;
  if (!made) {
    made = true;
    if (TimedStart(QStringLiteral("program"), root.path()) < 0)
      qWarning("zorv_startup_driver: the first start failed");
  }
  return root.path();
}

void RunStarts(benchmark::State &state, const QString &mode)
{
  EnsureApplication();
  if (!QFile::exists(DriverPath())) {
    state.SkipWithError("zorv_startup_driver not built beside zorv_bench");
    return;
  }
  const QString root = PreparedRoot();
  double toExit = 0;
  for (auto _ : state) {
    const double ms = TimedStart(mode, root, &toExit);
    if (ms < 0) {
      state.SkipWithError("the start did not get there");
      break;
    }
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["to_exit_ms"] = toExit;
}

void BM_StartupLater(benchmark::State &state) { RunStarts(state, QStringLiteral("program")); }
BENCHMARK(BM_StartupLater)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The limit: the bare Qt process start, the repository file opened, the
// password checked once against the stored hash and a main window of the
// same widgets as the program's (plain Qt ones, by the count the program's
// start wrote) shown. It reads no methodology and draws no glyphs.
void BM_StartupLaterLimitQtProcessOpeningTheRepository(benchmark::State &state)
{
  RunStarts(state, QStringLiteral("limit"));
}
BENCHMARK(BM_StartupLaterLimitQtProcessOpeningTheRepository)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

// The same with an empty main window: the floor of any start.
void BM_StartupLaterBareQtProcess(benchmark::State &state) { RunStarts(state, QStringLiteral("bare")); }
BENCHMARK(BM_StartupLaterBareQtProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
