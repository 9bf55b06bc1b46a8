// The signed-in session: keep-alive, autosave, reconnection, the action log,
// the close path and the commands that open the security forms.
#include <QAction>
#include <QCheckBox>
#include <QFile>

#include <QLabel>

#include "autosavestep.h"
#include "formabout.h"
#include "formuserprofiles.h"
#include "shelltestsupport.h"
#include "zodov_functions_settings.h"

using namespace shelltest;

namespace {

// An open model as the autosave and the close path see it.
class FakeModel : public kMdiOpenModel {
 public:
  // The defaults describe an editable, unchanged model with an idle user and working saves, so a
  // test sets only the flags that differ.
  bool editable = true, modified = false, userActive = false, saveWorks = true;
  int stamps = 0, saves = 0, closes = 0, discards = 0;
  bool Editable() const override { return editable; }
  bool Modified() const override { return modified; }
  // Reading the flag also clears it: one burst of activity holds back one tick, and a second call
  // without new activity returns false.
  bool TakeUserActive() override
  {
    const bool was = userActive;
    userActive = false;
    return was;
  }
  bool TouchLastChange() override
  {
    ++stamps;
    return true;
  }
  // An attempt is counted before its outcome is decided, so a failed save still shows in saves
  // while modified stays set. closes grows only when the caller asked to close as well, which
  // tells an autosave from the save of the close path.
  bool SaveAndClose(bool close) override
  {
    ++saves;
    if (!saveWorks)
      return false;
    modified = false;
    closes += close ? 1 : 0;
    return true;
  }
  void CloseWithoutSaving() override { ++discards; }
};

// Each test gets its own started program with a user signed in. program is built on folders,
// script and the address of waits, so it is declared after them and destroyed before them.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // The message log outlives a single test; entries left by an earlier one would upset the
    // checks that it is empty or that read its first entry.
    zorvtest::MessageLog().clear();
    folders = StartedFolders();
    file = RepositoryFileOf(folders);
    program = std::make_unique<Program>(folders, script, &waits);
    // A fatal failure here makes GoogleTest skip the test body, so no test works with a program
    // that did not start.
    ASSERT_TRUE(program->Start());
  }
  void TearDown() override { program.reset(); }
  TfrmMDI &M() { return program->Main(); }
  // Counts in the repository file itself, so the result does not depend on what the program
  // believes about its session.
  int SessionRows() { return CountRows(file, QStringLiteral("SELECT COUNT(*) FROM dbUserWorking")); }

  Folders folders;
  QString file;
  DialogScript script;
  int waits = 0;
  std::unique_ptr<Program> program;
};

}  // namespace

TEST(AutosaveStep, WhatOneTickDoesWithTheOpenModel)
{
  struct Case {
    bool editable, modified, active, saveWorks;
    kAutosaveStep step;
    int stamps, saves;
  };
  const Case cases[] = {
      // A read-only window is never stamped nor saved.
      {false, false, false, true, kAutosaveStep::ReadOnly, 0, 0},
      {false, true, false, true, kAutosaveStep::ReadOnly, 0, 0},
      // An editable one is stamped on every tick.
      {true, false, false, true, kAutosaveStep::Stamped, 1, 0},
      // Changed while the user works: stamped, saved later.
      {true, true, true, true, kAutosaveStep::Deferred, 1, 0},
      {true, true, false, true, kAutosaveStep::Saved, 1, 1},
      {true, true, false, false, kAutosaveStep::SaveFailed, 1, 1},
  };
  // A fresh model per case keeps the counters to a single tick. In the last row the tick stamps
  // once, tries one save, gets false back and reports SaveFailed, hence 1 and 1.
  for (const Case &c : cases) {
    FakeModel m;
    m.editable = c.editable;
    m.modified = c.modified;
    m.userActive = c.active;
    m.saveWorks = c.saveWorks;
    EXPECT_EQ(RunAutosaveStep(&m), c.step);
    EXPECT_EQ(m.stamps, c.stamps);
    EXPECT_EQ(m.saves, c.saves);
  }
  // A null pointer is ordinary input here: it means that no model is open.
  EXPECT_EQ(RunAutosaveStep(nullptr), kAutosaveStep::NoModel);
}

TEST_F(SessionTest, AnEditedModelIsSavedOnTheFirstQuietTick)
{
  FakeModel model;
  model.modified = true;
  model.userActive = true;
  M().OpenModelSession = &model;
  // The first tick takes the activity flag and defers the save, leaving 1 stamp and 0 saves. The
  // flag is now down and the model still modified, so the second tick stamps again and saves: 2
  // and 1.
  M().tmrAutosaveTimer();
  EXPECT_EQ(model.saves, 0);
  EXPECT_EQ(model.stamps, 1);
  M().tmrAutosaveTimer();
  EXPECT_EQ(model.saves, 1);
  EXPECT_EQ(model.stamps, 2);
  // TearDown runs after this local model is gone, so the program must let go of the pointer first.
  M().OpenModelSession = nullptr;
}

TEST_F(SessionTest, NobodySignedInMakesTheTickDoNothing)
{
  FakeModel model;
  M().OpenModelSession = &model;
  // An ID other than "0" can also count as nobody signed in. The model is editable, so a tick that
  // went on would have stamped it.
  M().CurrentUserID = QStringLiteral("ab");
  M().tmrAutosaveTimer();
  EXPECT_EQ(model.stamps, 0);
  M().CurrentUserID = QStringLiteral("duruv");
  M().OpenModelSession = nullptr;
}

TEST_F(SessionTest, KeepAliveStartsTheSessionAgainWhenAnotherProgramSweptIt)
{
  FakeModel model;
  M().OpenModelSession = &model;
  // The row vanishes behind the program's back while its connection stays open. The same tick has
  // to write it again and still go on to stamp the model; no wait and no message show that this is
  // not handled as a lost connection.
  ASSERT_TRUE(ExecSql(file, QStringLiteral("DELETE FROM dbUserWorking")));
  M().tmrAutosaveTimer();
  EXPECT_EQ(SessionRows(), 1);
  EXPECT_EQ(model.stamps, 1);
  EXPECT_EQ(waits, 0);
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  M().OpenModelSession = nullptr;
}

TEST_F(SessionTest, ALostConnectionComesBackSilentlyWhenTheRepositoryIsBackInTime)
{
  // The connection breaks and the file is away for the first attempt only.
  M().RepositoryConnection.Close();
  // With the connection closed and the file moved, reconnecting can succeed only once the file is
  // back under its own name.
  ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away")));
  M().Services();
  int waitsSeen = 0;
  // Services() hands out a const reference; the cast lets the test replace Wait in the object the
  // program itself uses. The new function returns the file during the first pause, so the next
  // attempt finds it.
  kShellServices &services = const_cast<kShellServices &>(M().Services());
  services.Wait = [&](int ms) {
    EXPECT_EQ(ms, 1000);
    ++waitsSeen;
    QFile::rename(file + QStringLiteral(".away"), file);
  };
  M().tmrAutosaveTimer();
  EXPECT_EQ(waitsSeen, 1);
  EXPECT_TRUE(M().RepositoryConnection.Connected());
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  EXPECT_FALSE(M().Terminating);
}

TEST_F(SessionTest, AfterThreeFailedAttemptsTheUserIsAskedUntilTheConnectionIsBack)
{
  M().RepositoryConnection.Close();
  ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away")));
  int questions = 0;
  // This handler logs each request itself, because the text check below reads the first entry of
  // the log.
  zorvtest::ScopedMsgAnswers answers([&](const MsgRequest &r) {
    zorvtest::MessageLog().append(r);
    ++questions;
    // The second question finds the server back.
    if (questions == 2)
      QFile::rename(file + QStringLiteral(".away"), file);
    // Answering 1 means try again; the next test answers 0 and ends the program.
    return 1;
  });
  M().tmrAutosaveTimer();
  // Three attempts have two pauses between them, so waits is 2, and the attempts that follow a
  // question add none.
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(questions, 2);
  EXPECT_TRUE(zorvtest::MessageLog().first().text.startsWith(
      QStringLiteral("Sua conexão com a base de dados do ZORV foi interrompida.")));
  EXPECT_TRUE(M().RepositoryConnection.Connected());
  EXPECT_FALSE(M().Terminating);
}

TEST_F(SessionTest, AnsweringNoToTheConnectionQuestionEndsTheProgram)
{
  M().RepositoryConnection.Close();
  ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away")));
  zorvtest::ScopedMsgAnswers answers([](const MsgRequest &r) {
    zorvtest::MessageLog().append(r);
    return 0;
  });
  M().tmrAutosaveTimer();
  EXPECT_TRUE(M().Terminating);
  EXPECT_FALSE(M().StartupOk);
  QFile::rename(file + QStringLiteral(".away"), file);
}

TEST_F(SessionTest, ActionLogRowsKeepTheirTextExactlyAndCount)
{
  // Quote, semicolon, dashes and backslash all mean something in SQL or its strings. The query
  // below doubles the apostrophe only as SQL spelling; the stored text has one.
  const QString text = QStringLiteral("Nota d'Ávila; -- \\ fim");
  M().WriteActionLog(text);
  // The title is cut to 250 characters, so 300 go in and 250 come back.
  M().WriteActionLog(QString(300, u'x'));
  M().WriteActionLog(QString());
  EXPECT_EQ(CountRows(file, QStringLiteral("SELECT COUNT(*) FROM dbActionLog WHERE ActionUser = 'duruv' AND "
                                           "ActionTitle = 'Nota d''Ávila; -- \\ fim'")),
            1);
  EXPECT_EQ(CountRows(file, QStringLiteral("SELECT LENGTH(ActionTitle) FROM dbActionLog WHERE ActionTitle LIKE 'xxx%'")),
            250);
  EXPECT_EQ(CountRows(file, QStringLiteral("SELECT COUNT(*) FROM dbActionLog WHERE Description LIKE '% #2'")), 1);
  // The null text counts as an entry too, so three calls give 3.
  EXPECT_EQ(M().ActionLogCounter, 3);
  // The status bar shows one line with two leading blanks; it logs nothing.
  M().ShowStatus(QStringLiteral("linha um\r\n  linha   dois "));
  // The line break and each run of blanks become one blank, and the blank at the end is dropped.
  EXPECT_EQ(M().StatusPanelText(4), QStringLiteral("  linha um linha dois"));
}

TEST_F(SessionTest, TheLogNamesTheSystemUserBeforeSignIn)
{
  // With the ID at "0" the log row takes its user from ChangeUserName.
  M().CurrentUserID = QStringLiteral("0");
  M().ChangeUserName = QStringLiteral("maria.silva");
  M().WriteActionLog(QStringLiteral("antes do login"));
  EXPECT_EQ(CountRows(file, QStringLiteral("SELECT COUNT(*) FROM dbActionLog WHERE ActionUser = 'maria.silva'")), 1);
  M().CurrentUserID = QStringLiteral("duruv");
}

TEST_F(SessionTest, AFailedModelSaveKeepsTheProgramOpen)
{
  FakeModel model;
  model.modified = true;
  model.saveWorks = false;
  M().OpenModelSession = &model;
  M().close();
  EXPECT_TRUE(M().isVisible());
  EXPECT_EQ(model.saves, 1);
  // The refused close must leave the session row in place, since the user goes on working. It is
  // removed only when the second close succeeds.
  EXPECT_EQ(SessionRows(), 1);
  model.saveWorks = true;
  M().close();
  EXPECT_FALSE(M().isVisible());
  EXPECT_EQ(model.closes, 1);
  EXPECT_EQ(SessionRows(), 0);
}

TEST_F(SessionTest, OptionsAreSavedFirstAndReadAtTheNextStart)
{
  M().ckbOptionsSnapChange->setChecked(true);
  // One box goes on and the other off, so both stored forms, 1 and 0, are checked.
  M().ckbViewFavToolbar->setChecked(false);
  zorvtest::ScopedMsgAnswers no([](const MsgRequest &) { return 0; });
  M().close();  // the question is answered No: the options are saved anyway
  EXPECT_TRUE(M().isVisible());
  EXPECT_EQ(IniReadString(QStringLiteral("Options for user duruv"), QStringLiteral("Edit_Option_03")),
            QStringLiteral("1"));
  EXPECT_EQ(IniReadString(QStringLiteral("Options for user duruv"), QStringLiteral("View_Option_04")),
            QStringLiteral("0"));
}

TEST_F(SessionTest, SecurityCommandsCheckTheUsersRights)
{
  // Signed in with every right, the profiles form opens.
  zorvtest::ModalLog().clear();
  script.others.clear();
  M().actSecurityProfiles->trigger();
  EXPECT_EQ(script.others, QStringList{QStringLiteral("TfrmUserProfiles")});
  // Without right 01 it does not, and says why.
  frmCertifyUser->CertifyUser.Right01 = false;
  script.others.clear();
  // The slot is called directly, so the rights check inside it is tested whether or not the action
  // is enabled.
  M().actSecurityProfilesExecute();
  EXPECT_TRUE(script.others.isEmpty());
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  frmCertifyUser->CertifyUser.Right02 = false;
  frmCertifyUser->CertifyUser.Right39 = false;
  M().actSecurityUsersExecute();
  M().actSecurityViewsExecute();
  EXPECT_TRUE(script.others.isEmpty());
  // The password change is every signed-in user's.
  M().actPasswordChangeExecute();
  // Rights 01, 02 and 39 are all off by now, and the dialog still opens.
  EXPECT_EQ(script.passwordDialogs, 1);
  // The about form tells the repository in use.
  script.screenshotPrefix = QStringLiteral("session");
  M().actSupportHelpAboutExecute();
  EXPECT_EQ(script.others, QStringList{QStringLiteral("TfrmAbout")});
  EXPECT_EQ(frmAbout->pnlData_ValueA->text(), QStringLiteral("   SQLite (arquivo local)"));
  EXPECT_EQ(frmAbout->pnlData_ValueB->text(), QStringLiteral("   ZORV-Database-Local.sqlite"));
}

TEST_F(SessionTest, ClosingWithoutAConnectionAsksBeforeDroppingEdits)
{
  FakeModel model;
  model.modified = true;
  M().OpenModelSession = &model;
  M().RepositoryConnection.Close();
  ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away")));
  int asked = 0;
  {
    // First the close itself (Yes), then keeping the edits (No).
    zorvtest::ScopedMsgAnswers answers([&](const MsgRequest &r) {
      ++asked;
      // Only the question about discarding gets No; the two answers together must leave the window
      // open and the edits kept.
      return r.text.contains(QStringLiteral("descartar")) ? 0 : 1;
    });
    M().close();
  }
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(M().isVisible());
  EXPECT_EQ(model.discards, 0);
  // Back in reach: the close reconnects and saves.
  ASSERT_TRUE(QFile::rename(file + QStringLiteral(".away"), file));
  // The connection is closed once more so that this close has to reconnect by itself before it can
  // save.
  M().RepositoryConnection.Close();
  M().close();
  EXPECT_FALSE(M().isVisible());
  EXPECT_EQ(model.closes, 1);
  EXPECT_EQ(model.discards, 0);
}
