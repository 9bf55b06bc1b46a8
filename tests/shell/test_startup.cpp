// The program's start-up as a user meets it: first start, login, the main
// window, a second start, and the ways a start can fail.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>
#include <QStackedWidget>

#include "formadonative_login.h"
#include "formcertifyuser.h"
#include "formexportmanualkvarn.h"
#include "formexportmanualmarivel.h"
#include "formexportmanualoxbel.h"
#include "formexportmanualtrevan.h"
#include "formexportpowerpoint.h"
#include "formexportvisio.h"
#include "formexportword.h"
#include "formexportxpdl.h"
#include "formimportmodel.h"
#include "programforms.h"
#include "shelltestsupport.h"
#include "dialectwords.h"
#include "repositorysettings.h"
#include "zodov_functions_settings.h"

using namespace shelltest;

namespace {

// No program is started here, because the start is what these tests examine; each test builds its
// own. Only the message log, which is shared between tests, is emptied.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override { zorvtest::MessageLog().clear(); }
};

// The order of the log is kept, so first() is the earliest message. Tests also join the list into
// a failure text, which shows what the program said when a start went wrong.
QStringList MessageTexts()
{
  QStringList texts;
  for (const MsgRequest &r : zorvtest::MessageLog())
    texts.append(r.text);
  return texts;
}

const QStringList &CommandsWithoutAUser()
{
  // Built once, on first use, and sorted because it is compared as one joined string with
  // EnabledActions, which sorts its result as well.
  static const QStringList names = [] {
    QStringList n{"actFileExit",        "actSupportReleaseNotes", "actSupportHelpAbout", "actSupportHelpIndex",
                  "actSupportTraining", "actSupportFeedback",     "actSupportSupport"};
    n.sort();
    return n;
  }();
  return names;
}

// The enabled commands of the window, sorted.
QStringList EnabledActions(TfrmMDI &m)
{
  QStringList names;
  // A command is known here by its object name, so the names in CommandsWithoutAUser must match
  // those set on the actions.
  for (const QAction *a : m.AllActions())
    if (a->isEnabled())
      names.append(a->objectName());
  names.sort();
  return names;
}

// The commands behind the enabled ribbon and favourites controls, sorted; an
// option box without a command counts as "option box" (the page scroll
// arrows are no commands).
QStringList EnabledControls(TfrmMDI &m)
{
  QStringList names;
  for (QWidget *area : {static_cast<QWidget *>(m.pagSubmenu), static_cast<QWidget *>(m.pnlMenu_FavToolbar)})
    for (QAbstractButton *b : area->findChildren<QAbstractButton *>()) {
      if (!b->isEnabled())
        continue;
      const auto *tool = qobject_cast<QToolButton *>(b);
      // A tool button gives its command through its default action. Other buttons carry it as an
      // object pointer in the dynamic property "action"; where that property is missing the value
      // is null, and the button counts as having no command.
      const QObject *command = tool && tool->defaultAction() ? tool->defaultAction()
                                                             : b->property("action").value<QObject *>();
      // The command's name comes first, then the fixed text for a check box without a command.
      // What remains gets an empty name and is left out below.
      const QString name = command                    ? command->objectName()
                           : qobject_cast<QCheckBox *>(b) ? QStringLiteral("option box")
                                                          : QString();
      // A command can have a control in both areas, and several boxes share the name "option box";
      // each name is listed once.
      if (!name.isEmpty() && !names.contains(name))
        names.append(name);
    }
  names.sort();
  return names;
}

// What of the list is not among the commands that need no user.
QString NeedingAUser(const QStringList &names)
{
  // An empty result means the list passes. Returning the names instead of a bool makes a failed
  // comparison show which commands were enabled too early.
  QStringList outside;
  for (const QString &n : names)
    if (!CommandsWithoutAUser().contains(n))
      outside.append(n);
  return outside.join(QLatin1Char(' '));
}

}  // namespace

// Before the login, behind the login dialog and after a cancelled one only
// exit and the support commands run; once somebody signs in the rights
// decide, and without a user again the commands wait once more.
TEST_F(StartupTest, CommandsWaitForALoginAndThenFollowTheRights)
{
  {
    DialogScript cancel;
    // The script closes the login dialog, so Start returns false, yet the window still exists and
    // its commands can be examined.
    cancel.closeLogin = true;
    Program p(StartedFolders(), cancel);
    EXPECT_FALSE(p.Start());
    EXPECT_EQ(NeedingAUser(EnabledActions(p.Main())), QString());
    EXPECT_EQ(NeedingAUser(EnabledControls(p.Main())), QString());
    // NeedingAUser finds only commands that should not be enabled. This comparison also fails when
    // one of the seven that should be enabled is not.
    EXPECT_EQ(EnabledActions(p.Main()).join(u' '), CommandsWithoutAUser().join(u' '));
  }
  DialogScript script;
  // The script has to exist before the program that takes it, so the callback captures this
  // pointer by reference. It is filled in before Start, which is when the login dialog opens and
  // the callback runs.
  TfrmMDI *main = nullptr;
  QStringList actionsAtLogin, controlsAtLogin;
  script.whileLoginOpen = [&] {
    // The states are only recorded here and checked after Start, when the login has already
    // changed the window.
    actionsAtLogin = EnabledActions(*main);
    controlsAtLogin = EnabledControls(*main);
    main->resize(1440, 860);
    SaveScreenshot(*main, QStringLiteral("startup_before_login"));
  };
  Program p(StartedFolders(), script);
  main = &p.Main();
  // Checked before Start as well: a newly built window must not offer more than the commands that
  // need no user.
  EXPECT_EQ(NeedingAUser(EnabledActions(p.Main())), QString());
  ASSERT_TRUE(p.Start());
  EXPECT_EQ(NeedingAUser(actionsAtLogin), QString());
  EXPECT_EQ(actionsAtLogin.join(u' '), CommandsWithoutAUser().join(u' '));
  EXPECT_EQ(NeedingAUser(controlsAtLogin), QString());
  EXPECT_TRUE(controlsAtLogin.contains(QStringLiteral("actFileExit")));

  TfrmMDI &m = p.Main();
  // A sample from different areas of the program, not the full list; the boxes and the ribbon
  // controls are checked separately because they have an enabled state of their own.
  for (QAction *a : {m.actProjectCreate_Empty, m.actBackupRestore, m.actSecurityUsers, m.actMzorvMethodology,
                     m.actPasswordChange, m.actSpacing_Image, m.actOptionsSnapBig, m.actViewPageBreaks})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  for (QCheckBox *box : {m.ckbOptionsSnapConnect, m.ckbViewPageBreaks, m.ckbViewFavToolbar})
    EXPECT_TRUE(box->isEnabled());
  EXPECT_TRUE(EnabledControls(m).contains(QStringLiteral("actProjectCreate_Empty")));
  EXPECT_TRUE(EnabledControls(m).contains(QStringLiteral("option box")));
  // The rights table decides, whenever the states are evaluated.
  kClassCertifyUser &user = frmCertifyUser->CertifyUser;
  // Right 3 governs creating a project and restoring a backup, so both go off together, on the
  // ribbon too, while the command for the users stays on. UpdateActionStates has to run after the
  // change for the window to follow it.
  user.SetRight(3, false);
  m.UpdateActionStates();
  EXPECT_FALSE(m.actProjectCreate_Empty->isEnabled());
  EXPECT_FALSE(m.actBackupRestore->isEnabled());
  EXPECT_FALSE(EnabledControls(m).contains(QStringLiteral("actProjectCreate_Empty")));
  EXPECT_TRUE(m.actSecurityUsers->isEnabled());
  // Nobody signed in any more: the commands wait again.
  user.LoggedIn = false;
  m.UpdateActionStates();
  EXPECT_EQ(NeedingAUser(EnabledActions(m)), QString());
  EXPECT_EQ(NeedingAUser(EnabledControls(m)), QString());
  EXPECT_EQ(EnabledActions(m).join(u' '), CommandsWithoutAUser().join(u' '));
  // Both changes are undone so that the program shuts down in the state its login produced.
  user.LoggedIn = true;
  user.SetRight(3, true);
}

TEST_F(StartupTest, FirstStartCreatesTheRepositoryAndALaterStartOpensIt)
{
  // These folders hold no repository yet, unlike those from StartedFolders, which the tests of
  // later starts use. The assertion below makes sure of it, since otherwise nothing would be
  // created.
  const Folders f = NewFolders();
  const QString file = RepositoryFileOf(f);
  ASSERT_FALSE(QFileInfo::exists(file));
  const QString home = zorvtest::MakeTempDir(QStringLiteral("home"));
  const QByteArray oldHome = qgetenv("HOME");
  // HOME points to an empty temporary folder during the start, so whatever the program makes below
  // the home folder can be found there and the real one is left alone.
  qputenv("HOME", home.toUtf8());
  {
    // The program of this block is destroyed at its end, so the second start further down does not
    // share the file with a first program that is still running.
    DialogScript script;
    script.screenshotPrefix = QStringLiteral("startup_first");
    Program p(f, script);
    ASSERT_TRUE(p.Start()) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
    qputenv("HOME", oldHome);
    // No folder is made for files nothing has written or read yet.
    for (const QString &root : {home, f.data}) {
      // The search goes through all levels, so a folder with one of the three names is found
      // however deep it lies.
      QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        EXPECT_FALSE(name == QStringLiteral("Backup") || name == QStringLiteral("Bpmn") ||
                     name == QStringLiteral("Xpdl"))
            << it.filePath().toStdString();
      }
    }
    // A first start asks for a password to be set and then for the login, one dialog each; the
    // second start below expects 0 and 1.
    EXPECT_EQ(script.passwordDialogs, 1);
    EXPECT_EQ(script.loginDialogs, 1);
    EXPECT_TRUE(MessageTexts().first().startsWith(QStringLiteral("PRIMEIRO USO DO ZORV")));
    EXPECT_TRUE(QFileInfo::exists(file));
    // The finished repository must not leave a companion file with this ending beside it.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".creating")));
    TfrmMDI &m = p.Main();
    EXPECT_EQ(m.CurrentUserID, QStringLiteral("duruv"));
    EXPECT_EQ(m.ChangeUserName, QStringLiteral("duruv"));
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(m.windowTitle(), QStringLiteral("  Z O R V   B P M N ++   M O D E L E R   /   duruv"));
    EXPECT_EQ(m.StatusPanelText(4), QStringLiteral("  Login no sistema: usuário duruv"));
    EXPECT_EQ(m.StatusPanelText(2), QStringLiteral("Português BR"));
    // The session row exists while the program runs.
    EXPECT_EQ(CountRows(file, QStringLiteral("SELECT COUNT(*) FROM dbUserWorking WHERE UserID = 'duruv'")), 1);
    // The default methodology and the administrator are there.
    EXPECT_GT(CountRows(file, QStringLiteral("SELECT COUNT(*) FROM dbObjectType")), 100);
    // Exactly one, so a profile written twice would fail as well as a missing one.
    EXPECT_EQ(CountRows(file, QStringLiteral("SELECT COUNT(*) FROM dbUserProfile WHERE UserProfile = 'Master'")), 1);
    m.resize(1440, 860);
    SaveScreenshot(m, QStringLiteral("startup_main_window"));
    // Closing asks, ends the session and saves the options.
    m.close();
    EXPECT_FALSE(m.isVisible());
    EXPECT_TRUE(MessageTexts().contains(m.TextCloseQuestion));
    // p still exists at this point, so it is the close that removed the session row and not the
    // destructor.
    EXPECT_EQ(CountRows(file, QStringLiteral("SELECT COUNT(*) FROM dbUserWorking")), 0);
  }
  // The second start opens the same file: no password to set, only the login.
  const QDateTime created = QFileInfo(file).birthTime();
  DialogScript script;
  Program p(f, script);
  ASSERT_TRUE(p.Start()) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(script.passwordDialogs, 0);
  EXPECT_EQ(script.loginDialogs, 1);
  // An unchanged birth time shows that the second start opened the file and did not put a new one
  // in its place.
  EXPECT_EQ(QFileInfo(file).birthTime(), created);
  EXPECT_EQ(p.Main().CurrentUserID, QStringLiteral("duruv"));
}

TEST_F(StartupTest, ACancelledFirstStartLeavesNothingAndCanRunAgain)
{
  const Folders f = NewFolders();
  const QString file = RepositoryFileOf(f);
  {
    DialogScript script;
    // The first start stops at the password dialog, so the login dialog must not appear at all and
    // the program is left terminating.
    script.cancelPassword = true;
    Program p(f, script);
    EXPECT_FALSE(p.Start());
    EXPECT_TRUE(p.Main().Terminating);
    EXPECT_EQ(script.loginDialogs, 0);
  }
  EXPECT_FALSE(QFileInfo::exists(file));
  // Neither the repository nor the file with the .creating ending may stay behind, because the
  // next start must find the same situation as a first one.
  EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".creating")));
  EXPECT_TRUE(MessageTexts().join(QString()).contains(QStringLiteral("O repositório local não pôde ser criado")));
  DialogScript again;
  // The same folders are used again with a fresh script that does not cancel. Success here shows
  // that the cancelled attempt left nothing in the way.
  Program p(f, again);
  EXPECT_TRUE(p.Start());
  EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(StartupTest, TheLoginSequenceRunsOnceWhenItsTimerFiresTwice)
{
  const Folders f = StartedFolders();
  DialogScript script;
  Program p(f, script);
  ASSERT_TRUE(p.Start());
  // Start has already run the login, so this call plays the late second timer event. LoginPending
  // is down by then, and the count of dialogs has to stay at 1.
  p.Main().tmrLoginTimer();
  EXPECT_EQ(script.loginDialogs, 1);
  EXPECT_FALSE(p.Main().LoginPending);
}

TEST_F(StartupTest, ClosingTheLoginDialogEndsTheProgram)
{
  const Folders f = StartedFolders();
  DialogScript script;
  script.closeLogin = true;
  Program p(f, script);
  EXPECT_FALSE(p.Start());
  EXPECT_TRUE(p.Main().Terminating);
  // "0" is the ID while nobody is signed in. With no user there must be no session row either, or
  // it would stand for a session that never began.
  EXPECT_EQ(p.Main().CurrentUserID, QStringLiteral("0"));
  EXPECT_EQ(CountRows(RepositoryFileOf(f), QStringLiteral("SELECT COUNT(*) FROM dbUserWorking")), 0);
}

TEST_F(StartupTest, AWrongPasswordSignsNobodyIn)
{
  const Folders f = StartedFolders();
  DialogScript script;
  // The repository is in order and only the password differs, so the failed start comes from the
  // login alone.
  script.password = QStringLiteral("errada-1234");
  Program p(f, script);
  EXPECT_FALSE(p.Start());
  EXPECT_EQ(p.Main().CurrentUserID, QStringLiteral("0"));
}

TEST_F(StartupTest, AStaleSessionOfACrashedRunDoesNotBlockTheLogin)
{
  const Folders f = StartedFolders();
  const QString file = RepositoryFileOf(f);
  // A session row whose program stopped an hour ago.
  ASSERT_TRUE(ExecSql(file, QStringLiteral("INSERT INTO dbUserWorking (UserID, DateStart, DateLast, ClientComputer, "
                                           "ClientHID) VALUES ('duruv', '2020-01-01 10:00:00', "
                                           "'2020-01-01 10:00:00', 'x', 'y')")));
  DialogScript script;
  Program p(f, script);
  // The row has the same user, but its DateLast lies in 2020, so it no longer counts as a running
  // session. A row stamped with the current time is refused, as
  // AUserSignedInElsewhereCannotStartASecondSession shows.
  EXPECT_TRUE(p.Start()) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(StartupTest, AFileThatIsNoRepositoryEndsTheStartAndStaysAsItWas)
{
  const Folders f = StartedFolders();
  const QString file = RepositoryFileOf(f);
  QFile garbage(file);
  // Truncate throws away the repository that StartedFolders prepared, so nothing but the text is
  // left under the expected name.
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
  garbage.write("this is not a database, just text that must stay as it is");
  garbage.close();
  // The content is read back from disk before the start, so the comparison at the end is between
  // two states of the file and not with the literal.
  const QByteArray before = [&] {
    QFile r(file);
    r.open(QIODevice::ReadOnly);
    return r.readAll();
  }();
  DialogScript script;
  Program p(f, script);
  EXPECT_FALSE(p.Start());
  EXPECT_TRUE(p.Main().Terminating);
  // The file exists, so the program must not create a repository over it; it shows the connection
  // dialog once and then gives up.
  EXPECT_EQ(script.connectionDialogs, 1);
  QFile r(file);
  ASSERT_TRUE(r.open(QIODevice::ReadOnly));
  EXPECT_EQ(r.readAll(), before);
}

TEST_F(StartupTest, ASettingsFileWithGarbageStillStarts)
{
  const Folders f = StartedFolders();
  const QString ini = SettingsFileOf(f);
  QFile file(ini);
  // Appending keeps the valid settings that are already there and puts the bad lines after them: a
  // word for a colour, control characters, a line without an equals sign, and "yes" for an option
  // that is stored as 1 or 0.
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("\n[Application]\nSkinColor_Last=banana\n\x01\x02 garbage without equals\n[Options for user duruv]\n"
             "Edit_Option_01=yes\n");
  file.close();
  DialogScript script;
  Program p(f, script);
  ASSERT_TRUE(p.Start());
  // Bad values must not stop the start: it ends with skin 2 and with the option box unchecked.
  EXPECT_EQ(p.Main().AppSkin.CurrentSkin, 2);
  EXPECT_FALSE(p.Main().ckbOptionsSuggestCxn->isChecked());
}

TEST_F(StartupTest, ARepositoryOfALaterSchemaIsRefusedUntouched)
{
  const Folders f = StartedFolders();
  const QString file = RepositoryFileOf(f);
  // Version 9 with release 99 stands for a schema later than the one this program knows.
  ASSERT_TRUE(ExecSql(file, QStringLiteral("UPDATE dbSoftware SET SoftwareVersion = 9, SoftwareRelease = 99")));
  DialogScript script;
  Program p(f, script);
  EXPECT_FALSE(p.Start());
  EXPECT_TRUE(p.Main().Terminating);
  EXPECT_EQ(script.loginDialogs, 0);
  // The refusal comes before the login, and the version is still 9, so the start has not written
  // its own number over it.
  EXPECT_EQ(CountRows(file, QStringLiteral("SELECT SoftwareVersion FROM dbSoftware")), 9);
}

TEST_F(StartupTest, AnEmptyMariaDbSchemaBecomesARepositoryOnceTheUserAgrees)
{
  const auto server = zorvtest::TestMariaDb();
  // Without a test server the case is skipped, not failed, so the other tests can run on a machine
  // that has none.
  if (!server)
    GTEST_SKIP() << "no MariaDB test server";
  const QString schema = QStringLiteral("zorv_shell_empty");
  // The schema is emptied and the connection closed within one statement. The temporary connection
  // object is gone by the next line, as Qt wants no object in use when removeDatabase drops the
  // name.
  zorvtest::OpenFreshMariaDbSchema(QStringLiteral("shell-empty-setup"), schema).close();
  QSqlDatabase::removeDatabase(QStringLiteral("shell-empty-setup"));
  const Folders f = NewFolders();
  SettingsFileOf(f);  // the folders become current for the writes below
  // The type and the stored connection have to be in the settings before the program starts,
  // because the start takes from them which repository to open.
  ASSERT_TRUE(IniWriteString(QStringLiteral("Repository"), QStringLiteral("TypeCode"), QStringLiteral("51")));
  ASSERT_TRUE(WriteStoredConnection(QStringLiteral("MySQL"),
                                    kStoredConnection{QStringLiteral("MSDASQL"), server->user, server->password,
                                                      server->host, schema, QString::number(server->port)}));
  {
    // Declined: nothing is created and the program ends.
    zorvtest::ScopedMsgAnswers no([](const MsgRequest &r) {
      // The handler logs the request itself; the check after this block reads it from there.
      zorvtest::MessageLog().append(r);
      return 0;
    });
    DialogScript script;
    Program p(f, script);
    EXPECT_FALSE(p.Start());
    // The question comes before any password is asked for, so declining leaves that count at 0.
    EXPECT_EQ(script.passwordDialogs, 0);
  }
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().first().text.startsWith(QStringLiteral("REPOSITÓRIO ZORV NÃO ENCONTRADO")));
  // The handler that answered No is gone with its block, so this run gets the usual answers and
  // goes on to create the repository. The schema must still be empty from the declined run, which
  // is why a password has to be set now.
  DialogScript script;
  Program p(f, script);
  ASSERT_TRUE(p.Start()) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(script.passwordDialogs, 1);
  EXPECT_EQ(p.Main().CurrentUserID, QStringLiteral("duruv"));
  // This shows that the start worked on the server and did not fall back to a local file in the
  // same folders.
  EXPECT_EQ(p.Main().ZorvDatabase.Dialect, DialectMySql);
}

TEST_F(StartupTest, ARepositoryThatCannotBeReadShowsTheRequirementBox)
{
  const Folders f = StartedFolders();
  // One missing row is enough: the start needs this record, cannot read it and must stop before
  // the login.
  ASSERT_TRUE(ExecSql(RepositoryFileOf(f), QStringLiteral("DELETE FROM dbDimensionType WHERE DimensionType = 10")));
  DialogScript script;
  Program p(f, script);
  EXPECT_FALSE(p.Start());
  EXPECT_TRUE(p.Main().Terminating);
  EXPECT_EQ(script.loginDialogs, 0);
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  // The box must be the last message, with nothing shown after it, and of the plain kind. The text
  // is compared whole, line breaks included.
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Plain);
  EXPECT_EQ(zorvtest::MessageLog().last().text,
            QStringLiteral("REQUISITO DO SISTEMA NÃO ATENDIDO\r\n\r\nDESCRIÇÃO DO PROBLEMA\r\nO sistema falhou ao tentar "
                           "ler um registro da base de dados.\r\n\r\nSOLUÇÃO SUGERIDA\r\nAlterar os direitos de acesso "
                           "do usuário do ZORV na base de\r\ndados de modo a permitir a execução do comando SELECT.\r\n"
                           "Requisite o suporte do seu DBA para alterar o direito de acesso."));
}

TEST_F(StartupTest, AUserSignedInElsewhereCannotStartASecondSession)
{
  const Folders f = StartedFolders();
  // Both dates are the current local time in the format the table uses, so the row looks like a
  // session that is alive at this moment on another computer.
  ASSERT_TRUE(ExecSql(RepositoryFileOf(f),
                      QStringLiteral("INSERT INTO dbUserWorking (UserID, DateStart, DateLast, ClientComputer, ClientHID) "
                                     "VALUES ('duruv', strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'), "
                                     "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'), 'outro', 'x')")));
  DialogScript script;
  Program p(f, script);
  EXPECT_FALSE(p.Start());
  EXPECT_TRUE(p.Main().Terminating);
  // Only a part of the message is compared, so the rest of its wording may change.
  EXPECT_TRUE(MessageTexts().join(QString()).contains(QStringLiteral("já está conectado")));
  // The other program's session is left as it was.
  EXPECT_EQ(CountRows(RepositoryFileOf(f),
                      QStringLiteral("SELECT COUNT(*) FROM dbUserWorking WHERE ClientComputer = 'outro'")),
            1);
}

namespace {

// A file dialog as its user meets it. Not its folder: each form sets that
// before it runs the dialog, and a folder that does not exist leaves the
// one Qt last visited in any file dialog.
QString DescribeFileDialog(QFileDialog &d)
{
  // One line per dialog lets a single comparison cover all these properties and shows them side by
  // side on failure. The enum values appear as numbers: "1 | 0" is a save dialog that accepts any
  // file name, "0 | 1" an open dialog that wants an existing file. The options follow in
  // hexadecimal.
  return QStringList{d.objectName(),
                     QString::number(int(d.acceptMode())),
                     QString::number(int(d.fileMode())),
                     QString::number(int(d.options()), 16),
                     d.windowTitle(),
                     d.nameFilters().join(u';'),
                     d.defaultSuffix(),
                     d.isSizeGripEnabled() ? QStringLiteral("grip") : QStringLiteral("no grip")}
      .join(QStringLiteral(" | "));
}

int FileDialogsMade()
{
  int n = 0;
  // allWidgets lists hidden widgets and those without a parent too, so a dialog counts as soon as
  // it exists, even if it was never shown.
  for (QWidget *w : QApplication::allWidgets())
    n += qobject_cast<QFileDialog *>(w) ? 1 : 0;
  return n;
}

}  // namespace

// A start makes none of its forms' file dialogs (each builds a file model,
// a watcher thread and icons); one is made when its form first asks for it,
// the same dialog as when the form made it itself.
TEST_F(StartupTest, TheFormsFileDialogsAreMadeWhenFirstAskedForAsTheyWere)
{
  using Dialog = std::function<QFileDialog &(TfrmMDI &)>;
  // Each row holds a function and not the dialog, because reaching for the dialog is what makes
  // it. Most rows go through the global form pointers, so they may be called only once the program
  // has started; the PowerPoint, Word and Visio forms are asked of the main window.
  const struct {
    const char *form;
    Dialog dialog;
    const char *expected;
  } cases[] = {
      {"XPDL export", [](TfrmMDI &) -> QFileDialog & { return *frmExportXPDL->dlgSave; }, "dlgSave | 1 | 0 | 8 |     D E F I N I R   N O M E   D O   A R Q U I V O   X P D L | Arquivos XPDL (*.xpdl) | xpdl | grip"},
      {"XPDL import", [](TfrmMDI &) -> QFileDialog & { return *frmImportXPDL->dlgOpen; }, "dlgOpen | 0 | 1 | 8 |     D E F I N I R   A R Q U I V O   X P D L | Arquivos XPDL (*.xpdl) |  | no grip"},
      {"BPMN import", [](TfrmMDI &) -> QFileDialog & { return *frmImportBPMN->dlgOpen; }, "dlgOpen | 0 | 1 | 8 |     D E F I N I R   A R Q U I V O   B P M N | Arquivos BPMN (*.bpmn) |  | no grip"},
      {"PowerPoint", [](TfrmMDI &m) -> QFileDialog & { return *m.ExportPowerpointForm().dlgSave; }, "dlgSave | 1 | 0 | 8 |    A L T E R A R   A R Q U I V O   A   S E R   C R I A D O | Apresentação Powerpoint (*.pptx) | pptx | no grip"},
      {"PowerPoint master", [](TfrmMDI &m) -> QFileDialog & { return *m.ExportPowerpointForm().dlgTemplate; }, "dlgTemplate | 0 | 1 | 8 |    S E L E C I O N A R   A P R E S E N T A Ç Ã O   E X I S T E N T E | Apresentação Powerpoint (*.pptx) | pptx | no grip"},
      {"Word", [](TfrmMDI &m) -> QFileDialog & { return *m.ExportWordForm().dlgSave; }, "dlgSave | 1 | 0 | 8 |    D E F I N I R   A R Q U I V O   A   S E R   C R I A D O | Documento Word (*.docx) | docx | no grip"},
      {"Visio", [](TfrmMDI &m) -> QFileDialog & { return *m.ExportVisioForm().dlgSave; }, "dlgSave | 1 | 0 | 8 |    A L T E R A R   A R Q U I V O   A   S E R   C R I A D O | Desenho Visio (*.vsdx) | vsdx | no grip"},
      {"Visio master", [](TfrmMDI &m) -> QFileDialog & { return *m.ExportVisioForm().dlgTemplate; }, "dlgTemplate | 0 | 1 | 8 |    S E L E C I O N A R   A R Q U I V O   V I S I O | Desenho Visio (*.vsdx) | vsdx | no grip"},
      {"Kvarn", [](TfrmMDI &) -> QFileDialog & { return *frmExportManualKvarn->dlgSave; }, "dlgSave | 1 | 0 | 8 |    D E F I N I R   A R Q U I V O   D E S T I N O | Documento Word (*.docx) | docx | no grip"},
      {"Oxbel", [](TfrmMDI &) -> QFileDialog & { return *frmExportManualOxbel->dlgSave; }, "dlgSave | 1 | 0 | 8 |    D E F I N I R   A R Q U I V O   D E S T I N O | Documento Word (*.docx) | docx | no grip"},
      {"Marivel", [](TfrmMDI &) -> QFileDialog & { return *frmExportManualMarivel->dlgSave; }, "dlgSave | 1 | 0 | 8 |    D E F I N I R   A R Q U I V O   D E S T I N O | Documento Word (*.docx) | docx | no grip"},
      {"Trevan", [](TfrmMDI &) -> QFileDialog & { return *frmExportManualTrevan->dlgSave; }, "dlgSave | 1 | 0 | 8 |    D E F I N I R   A R Q U I V O   D E S T I N O | Documento Word (*.docx) | docx | no grip"},
      {"connection", [](TfrmMDI &) -> QFileDialog & { return *frmAdoNative_Login->dlgChangeAccess; }, "QFileDialog | 0 | 1 | 0 | Selecionar arquivo de banco de dados | Banco de dados ZORV (*.sqlite) | sqlite | grip"},
  };
  Folders f = StartedFolders();
  DialogScript script;
  Program p(f, script);
  ASSERT_TRUE(p.Start());
  // Must come before the loop, as the first call of a row's function already makes a dialog.
  EXPECT_EQ(FileDialogsMade(), 0);
  int made = 0;
  for (const auto &c : cases) {
    QFileDialog &d = c.dialog(p.Main());
    // The count has to rise by exactly one per row, from 1 to 13. A form with two dialogs, such as
    // PowerPoint, must therefore not make its second when the first is asked for, and no dialog
    // may be listed twice.
    EXPECT_EQ(FileDialogsMade(), ++made) << c.form;
    // The expected texts hold accented letters, so they are read as UTF-8.
    EXPECT_EQ(DescribeFileDialog(d), QString::fromUtf8(c.expected)) << c.form;
    // Asked again, it is the same dialog.
    EXPECT_EQ(&c.dialog(p.Main()), &d) << c.form;
  }
}

// Qt's own dialogs and questions speak the program's language once its
// translations are loaded with the program locale.
TEST(QtTranslations, QtsOwnDialogsSpeakTheProgramsLanguage)
{
  ASSERT_TRUE(InstallQtTranslations(QLocale(QLocale::Portuguese, QLocale::Brazil)))
      << "Qt's Portuguese translations (qt6-translations-l10n) are missing";
  // Qt finds a translation by context and source text together, so both must be spelled exactly as
  // Qt's own code has them.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
  const char *overwrite = "%1 already exists.\nDo you want to overwrite it?";
  // Checks only that the text differs from the English one, so the exact wording of the
  // translation is left open. Without a translation Qt returns the source text unchanged.
  EXPECT_NE(QCoreApplication::translate("QPrintDialog", overwrite), QString::fromLatin1(overwrite));
  {
    QFileDialog dialog(nullptr, QStringLiteral("Definir arquivo XPDL"));
    // A dialog of the platform has no Qt buttons to look through; Qt's own has, and it takes its
    // texts from the loaded translations.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    zorvtest::ShowForTest(dialog);
    QStringList buttons;
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
      buttons << b->text().remove(u'&');
    // The ampersands that mark keyboard shortcuts were removed above, so a button text such as
    // "&Cancelar" matches as well.
    EXPECT_TRUE(buttons.contains(QStringLiteral("Cancelar"))) << buttons.join(u',').toStdString();
    zorvtest::SaveScreenshot(dialog, QStringLiteral("qt-file-dialog-portuguese"));
    dialog.hide();
  }
  // Another language replaces it: one translation at a time.
  InstallQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
  // With the Portuguese texts gone the English source text comes back. Ending on English also
  // keeps the translations out of tests that run later in the same process.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}
