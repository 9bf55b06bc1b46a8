#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include "formcertifyuser.h"
#include "formmdi.h"
#include "formpasswordchange.h"
#include "messageseam.h"
#include "programforms.h"

// From launching the program to its main window shown and signed in, on the
// local SQLite repository: the first start (which creates the repository)
// and a later start on the same folders. Dialogs are answered through the
// seams; the password is typed and checked as a user's would be.

namespace {

const QString kPassword = QStringLiteral("Bench-Senha-2026");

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

void Type(QLineEdit *edit, const QString &text)
{
  edit->setFocus();
  for (const QChar c : text) {
    const int key = c.toUpper().unicode() < 0x80 ? c.toUpper().unicode() : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &release);
  }
}

int Answer(QDialog &d)
{
  int result = QDialog::Rejected;
  if (auto *change = qobject_cast<TfrmPasswordChange *>(&d)) {
    change->show();
    Type(change->edtPassTyped, kPassword);
    Type(change->edtPassRetyped, kPassword);
    change->actSaveExecute();
    result = change->result();
  } else if (auto *login = qobject_cast<TfrmCertifyUser *>(&d)) {
    login->show();
    Type(login->edtUsername, QStringLiteral("duruv"));
    Type(login->edtPassword, kPassword);
    login->actValidateExecute();
    result = login->result();
  }
  d.hide();
  return result;
}

kShellServices Services(const QString &root)
{
  kShellServices s;
  s.ConfigFolder = root + QStringLiteral("/config");
  s.DataFolder = root + QStringLiteral("/data");
  s.RunTimers = false;
  return s;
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
    ok = m.isVisible() && m.CurrentUserID == QStringLiteral("duruv");
    state.PauseTiming();
    m.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("zorv-repository"));
  state.ResumeTiming();
  return ok;
}

void Prepare()
{
  EnsureApplication();
  SetModalRunner(Answer);
  SetMsgAnswerer([](const MsgRequest &r) { return r.kind == MsgKind::YesNo ? 1 : 0; });
}

void BM_StartupFirst(benchmark::State &state)
{
  Prepare();
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir root;
    state.ResumeTiming();
    if (!Launch(state, root.path())) {
      state.SkipWithError("first start did not reach the main window");
      break;
    }
  }
  SetModalRunner({});
  SetMsgAnswerer({});
}
BENCHMARK(BM_StartupFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartupLater(benchmark::State &state)
{
  Prepare();
  QTemporaryDir root;
  {
    // The first start is preparation here.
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
  SetModalRunner({});
  SetMsgAnswerer({});
}
BENCHMARK(BM_StartupLater)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
