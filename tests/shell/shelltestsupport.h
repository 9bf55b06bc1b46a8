#pragma once
// Runs the program's real start-up on folders of its own: the settings and
// data folders of each test are fresh copies of a repository made once by a
// first start, so tests do not pay for seeding the methodology each time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <memory>

#include "../security/securitydialogs.h"
#include "formadonative_login.h"
#include "formcertifyuser.h"
#include "formmdi.h"
#include "formpasswordchange.h"
#include "programforms.h"
#include "repositorysettings.h"
#include "settingslocation.h"
#include <QFileInfo>
#include "testsupport.h"

namespace shelltest {

inline const QString &AdminPassword()
{
  static const QString p = QStringLiteral("Primeira-Senha-1");
  return p;
}

// Where the tests leave their pictures: build/screenshots beside the test
// executable.
inline QString ScreenshotPath(const QString &name)
{
  const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

inline void SaveScreenshot(QWidget &window, const QString &name)
{
  QApplication::processEvents();
  window.grab().save(ScreenshotPath(name));
}

struct Folders {
  QString config;
  QString data;
};

inline Folders NewFolders()
{
  const QString root = zorvtest::MakeTempDir(QStringLiteral("shell"));
  return {root + QStringLiteral("/config"), root + QStringLiteral("/data")};
}

inline kShellServices ServicesFor(const Folders &f, int *waits = nullptr)
{
  kShellServices s;
  s.DataFolder = f.data;
  s.RunTimers = false;
  s.FitToScreen = false;
  s.Wait = [waits](int) {
    if (waits)
      ++*waits;
  };
  s.ConfigFolder = f.config;
  return s;
}

// The program's own paths for the folders (the folders become current).
inline QString RepositoryFileOf(const Folders &f)
{
  ApplyShellFolders(ServicesFor(f));
  return LocalRepositoryFile();
}
inline QString SettingsFileOf(const Folders &f)
{
  ApplyShellFolders(ServicesFor(f));
  return SettingsFilePath();
}

// Answers the program's dialogs as a user would: the first administrator's
// password, then the login with the given account.
struct DialogScript {
  QString user = QStringLiteral("duruv");
  QString password = AdminPassword();
  bool cancelPassword = false;
  bool closeLogin = false;
  QString screenshotPrefix;  // non-empty: pictures of the dialogs
  std::function<void()> whileLoginOpen;  // runs while the login dialog shows
  int passwordDialogs = 0;
  int loginDialogs = 0;
  int connectionDialogs = 0;
  QStringList others;

  int Run(QDialog &d)
  {
    const int result = Answer(d);
    if (d.isVisible())
      d.hide();
    return result;
  }
  int Answer(QDialog &d)
  {
    if (auto *change = qobject_cast<TfrmPasswordChange *>(&d)) {
      ++passwordDialogs;
      zorvtest::ShowForTest(*change);
      if (cancelPassword) {
        change->actCloseExecute();
        return change->result();
      }
      sectest::TypeInto(*change, change->edtPassTyped, password);
      sectest::TypeInto(*change, change->edtPassRetyped, password);
      if (!screenshotPrefix.isEmpty())
        SaveScreenshot(*change, screenshotPrefix + QStringLiteral("_password"));
      change->actSaveExecute();
      return change->result();
    }
    if (auto *login = qobject_cast<TfrmCertifyUser *>(&d)) {
      ++loginDialogs;
      zorvtest::ShowForTest(*login);
      if (whileLoginOpen)
        whileLoginOpen();
      if (closeLogin) {
        login->actCloseExecute();
        return login->result();
      }
      sectest::TypeInto(*login, login->edtUsername, user);
      sectest::TypeInto(*login, login->edtPassword, password);
      if (!screenshotPrefix.isEmpty())
        SaveScreenshot(*login, screenshotPrefix + QStringLiteral("_login"));
      login->actValidateExecute();
      return login->result();
    }
    others.append(QString::fromLatin1(d.metaObject()->className()));
    if (!screenshotPrefix.isEmpty()) {
      zorvtest::ShowForTest(d);
      SaveScreenshot(d, screenshotPrefix + QLatin1Char('_') + QString::fromLatin1(d.metaObject()->className()));
    }
    return QDialog::Rejected;
  }
};

// A started program: the forms of the creation table and the login run.
class Program {
 public:
  Program(const Folders &f, DialogScript &script, int *waits = nullptr)
      : runner_([&script](QDialog &d) { return script.Run(d); })
  {
    // The connection dialog asks for settings a test never gives.
    SetLoginDialogRunner([&script](TfrmAdoNative_Login &) {
      ++script.connectionDialogs;
      return int(QDialog::Rejected);
    });
    forms_ = std::make_unique<kProgramForms>(ServicesFor(f, waits));
  }
  ~Program()
  {
    // Ends the session as a confirmed close does, without the question.
    if (Main().isVisible() && !Main().Terminating)
      Main().FormClose();
    Main().Terminating = true;
    Main().close();
    forms_.reset();
    SetLoginDialogRunner({});
    QSqlDatabase::removeDatabase(QStringLiteral("zorv-repository"));
  }
  TfrmMDI &Main() { return forms_->Main(); }
  // Shows the window and runs the login sequence as its timer would.
  bool Start()
  {
    Main().show();
    Main().tmrLoginTimer();
    QApplication::processEvents();
    return !Main().Terminating && Main().CurrentUserID != QStringLiteral("0");
  }
  kProgramForms &Forms() { return *forms_; }

 private:
  zorvtest::ScopedModalRunner runner_;
  std::unique_ptr<kProgramForms> forms_;
};

// A copy of the repository and settings a first start made once per run.
inline Folders StartedFolders()
{
  static Folders tmpl;
  static bool made = false;
  if (!made) {
    made = true;
    tmpl = NewFolders();
    DialogScript script;
    Program p(tmpl, script);
    p.Start();
  }
  Folders f = NewFolders();
  const QString ini = SettingsFileOf(tmpl), repo = RepositoryFileOf(tmpl);
  const QString ini2 = SettingsFileOf(f), repo2 = RepositoryFileOf(f);
  QDir().mkpath(QFileInfo(ini2).path());
  QDir().mkpath(QFileInfo(repo2).path());
  QFile::copy(ini, ini2);
  QFile::copy(repo, repo2);
  return f;
}

// The program started on a copy of the started repository and signed in,
// its main window at a fixed size.
inline void StartProgramSignedIn(Folders &folders, DialogScript &script, std::unique_ptr<Program> &program)
{
  folders = StartedFolders();
  program = std::make_unique<Program>(folders, script);
  ASSERT_TRUE(program->Start());
  program->Main().resize(1440, 860);
}

// The main window on fresh folders without a repository, nobody signed in;
// SignIn puts a started program's signed-in window in its place.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    folders = NewFolders();
    window = std::make_unique<TfrmMDI>(ServicesFor(folders));
    window->resize(1440, 860);
  }
  void TearDown() override
  {
    window.reset();
    program.reset();
  }
  TfrmMDI &M() { return program ? program->Main() : *window; }
  void SignIn()
  {
    window.reset();
    StartProgramSignedIn(folders, script, program);
  }
  Folders folders;
  std::unique_ptr<TfrmMDI> window;
  DialogScript script;
  std::unique_ptr<Program> program;
};

// Plain reads of the repository file, beside the program's connection.
inline int CountRows(const QString &file, const QString &sql)
{
  int n = -1;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shelltest-peek"));
    db.setDatabaseName(file);
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(sql) && q.next())
        n = q.value(0).toInt();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("shelltest-peek"));
  return n;
}

inline bool ExecSql(const QString &file, const QString &sql)
{
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shelltest-write"));
    db.setDatabaseName(file);
    if (db.open()) {
      QSqlQuery q(db);
      ok = q.exec(sql);
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("shelltest-write"));
  return ok;
}

}  // namespace shelltest
