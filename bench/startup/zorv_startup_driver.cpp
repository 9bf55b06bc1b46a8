// One start of the program in a process of its own, for the start-up
// benchmark, which times it from outside:
//   zorv_startup_driver program ROOT  starts the program on the folders
//     below ROOT as its entry does, signs the benchmark's user in (on a first
//     start the local repository is made and the password set), prints
//     "ready" once the main window is shown and signed in, then closes it;
//   zorv_startup_driver limit ROOT  starts the bare Qt application, opens
//     the local repository file below ROOT, reads the user's stored hash,
//     checks the password against it once (one Argon2id check, as any
//     sign-in must), shows a bare main window, prints "ready".
// Exit code 0 when the start got there.
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>

#include "../startupsession.h"
#include "formmdi.h"
#include "instanceguard.h"
#include "passwordhash.h"
#include "programforms.h"
#include "repositorysettings.h"

namespace {

void Ready()
{
  QTextStream(stdout) << "ready" << Qt::endl;
}

int StartProgram(const QString &root)
{
  QApplication::setApplicationName(QStringLiteral("ZORV"));
  kInstanceGuard instance(root + QStringLiteral("/zorv.lock"));
  if (!instance.Acquire())
    return 3;
  startupsession::AnswerDialogs();
  bool ok = false;
  {
    kProgramForms forms(startupsession::Services(root));
    TfrmMDI &m = forms.Main();
    m.show();
    m.tmrLoginTimer();
    QApplication::processEvents();
    ok = m.isVisible() && m.CurrentUserID == startupsession::kUser;
    if (ok)
      Ready();
    m.close();
  }
  startupsession::StopAnswering();
  return ok ? 0 : 4;
}

int OpenRepositoryFile(const QString &root)
{
  QApplication::setApplicationName(QStringLiteral("ZORV"));
  ApplyShellFolders(startupsession::Services(root));
  const QString file = LocalRepositoryFile();
  if (!QFile::exists(file))
    return 5;
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("limit"));
    db.setDatabaseName(file);
    QSqlQuery q(db);
    ok = db.open() && q.prepare(QStringLiteral("SELECT UserPassword FROM dbUser WHERE UserID = ?"));
    q.addBindValue(startupsession::kUser);
    ok = ok && q.exec() && q.next() && PasswordHashVerify(q.value(0).toString(), startupsession::kPassword);
  }
  QSqlDatabase::removeDatabase(QStringLiteral("limit"));
  QMainWindow window;
  window.show();
  QApplication::processEvents();
  ok = ok && window.isVisible();
  if (ok)
    Ready();
  return ok ? 0 : 6;
}

}  // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList words = QCoreApplication::arguments();
  if (words.size() != 3)
    return 2;
  if (words[1] == QLatin1String("program"))
    return StartProgram(words[2]);
  if (words[1] == QLatin1String("limit"))
    return OpenRepositoryFile(words[2]);
  return 2;
}
