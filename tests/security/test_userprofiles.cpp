/*
 * Tests the user profile list and its profile editor by running their save and delete actions and
 * then reading the database tables, the grid and the logged messages. Cases that start from the
 * list install a modal runner first, so that the dialog the list opens is filled in and answered
 * by a callback. Other cases set the mode and profile name on the editor, show it and save
 * directly. List and editor are rebuilt for each case and share one connection, but each has its
 * own query. A last plain case checks the wording of the cascade warning without a fixture.
 */
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>
#include <functional>
#include <memory>

#include "formuserprofiles.h"
#include "kclassprofilerights.h"
#include "securitydialogs.h"
#include "securitytestdb.h"

using sectest::Backend;

namespace {

class UserProfilesTest : public sectest::RepositoryTest {
 protected:
  void SetUp() override
  {
    sectest::RepositoryTest::SetUp();
    // A skip raised in the base SetUp does not leave this function by itself. Without this return
    // the forms would be built on a fixture that was not fully prepared.
    if (IsSkipped())
      return;
    // The editor has to exist first, because the list is given a raw pointer to it.
    editor = std::make_unique<TfrmEditProfile>(&query2);
    list = std::make_unique<TfrmUserProfiles>(&query, editor.get());
  }
  void TearDown() override
  {
    // Reverse order of SetUp: the list goes before the editor it points to, and query2 is closed
    // before the base class tears down. After a skipped SetUp both pointers are null and the
    // resets do nothing.
    list.reset();
    editor.reset();
    query2.Close();
    sectest::RepositoryTest::TearDown();
  }

  // Opens the list, and answers the editor with `drive` when it opens.
  void OnEditor(std::function<void(TfrmEditProfile &)> drive)
  {
    // The lambda copies `drive`, since it is called long after OnEditor has returned. The runner
    // is kept in a member so that it stays installed until the test ends or another call replaces
    // it.
    runner = std::make_unique<zorvtest::ScopedModalRunner>([this, drive](QDialog &d) {
      editorOpenings++;
      // Starting from Rejected means that a `drive` which never saves counts as a cancel, not as a
      // result left over from an earlier opening.
      d.setResult(QDialog::Rejected);
      // The dialog is shown before `drive` runs, because the callbacks read the title and the
      // loaded fields.
      d.show();
      drive(*editor);
      const int result = d.result();
      d.hide();
      return result;
    });
  }
  void SelectProfile(const QString &name)
  {
    // ASSERT_EQ needs a void function, and when it fails it leaves only this helper, so the
    // calling test carries on.
    list->LoadGrid(name);
    ASSERT_EQ(list->CurrentProfile(), name);
  }
  int Right(const QString &profile, int n)
  {
    // A column name cannot be bound as a parameter, so the number is formatted into the text with
    // two digits: 3 gives Right03 and 42 gives Right42. Count then returns the stored value of
    // that column, not a number of rows.
    return Count(QStringLiteral("SELECT Right%1 FROM dbUserProfile WHERE UserProfile = ?").arg(n, 2, 10, QLatin1Char('0')),
                 {profile});
  }
  int Profiles(const QString &name)
  {
    return Count(QStringLiteral("SELECT COUNT(*) FROM dbUserProfile WHERE UserProfile = ?"), {name});
  }

  // Declared before the editor so that it outlives it, as members are destroyed in reverse order.
  kAdoQuery query2{&connection};
  std::unique_ptr<TfrmEditProfile> editor;
  std::unique_ptr<TfrmUserProfiles> list;
  std::unique_ptr<zorvtest::ScopedModalRunner> runner;
  int editorOpenings = 0;
};

// Numbers of the rights that follow the content rule. 41 is among them, while 42 is not, because
// it is the switch that turns them all on.
const int kContentTypes[18] = {3, 5, 4, 41, 31, 21, 22, 6, 8, 7, 9, 11, 10, 12, 27, 29, 32, 33};

TEST_P(UserProfilesTest, CreateWritesTrimmedNameRightsAndZeroesTheLastThree)
{
  OnEditor([](TfrmEditProfile &e) {
    EXPECT_EQ(e.windowTitle(), QStringLiteral(" C R I A R   P E R F I L"));
    e.edtProfile->setText(QStringLiteral("  Analista  "));
    e.edtDescription->setText(QStringLiteral(" Analistas de processo "));
    // Only right 1 is ticked here. Right 3 is still expected as 1 below, because a new profile
    // opens with its content rights on, while 2 and 42 stay 0.
    e.Box(1)->setChecked(true);
    e.actSaveExecute();
  });
  list->actCreateExecute();
  EXPECT_EQ(editorOpenings, 1);
  EXPECT_EQ(Profiles(QStringLiteral("Analista")), 1);
  EXPECT_EQ(Value(QStringLiteral("SELECT Description FROM dbUserProfile WHERE UserProfile = 'Analista'")).toString(),
            QStringLiteral("Analistas de processo"));
  EXPECT_EQ(Right(QStringLiteral("Analista"), 1), 1);
  EXPECT_EQ(Right(QStringLiteral("Analista"), 2), 0);
  EXPECT_EQ(Right(QStringLiteral("Analista"), 3), 1);
  EXPECT_EQ(Right(QStringLiteral("Analista"), 42), 0);
  for (int n : {43, 44, 45})
    EXPECT_EQ(Right(QStringLiteral("Analista"), n), 0);
  EXPECT_EQ(list->dbGrid->currentRow(), 0);
}

TEST_P(UserProfilesTest, ShortNamesAndDescriptionsAreRefused)
{
  // The minimum of four characters applies after trimming: "  abc  " has seven characters but
  // counts as three, while " abcd " passes. Name and description are each held to it.
  struct Case {
    const char *name, *description;
    bool saved;
  } cases[] = {{"abc", "descrição", false}, {"  abc  ", "descrição", false}, {"abcd", " abc ", false},
               {" abcd ", " abcd ", true}};
  for (const Case &c : cases) {
    zorvtest::MessageLog().clear();
    // Emptying the table makes the expected count 0 or 1 for each case on its own.
    Exec(QStringLiteral("DELETE FROM dbUserProfile"));
    editor->CreateMode = true;
    editor->show();
    editor->edtProfile->setText(QString::fromUtf8(c.name));
    editor->edtDescription->setText(QString::fromUtf8(c.description));
    editor->actSaveExecute();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUserProfile")), c.saved ? 1 : 0) << c.name;
    EXPECT_EQ(editor->isVisible(), !c.saved) << c.name;
    if (!c.saved) {
      ASSERT_EQ(zorvtest::MessageLog().size(), 1);
      EXPECT_TRUE(zorvtest::MessageLog()[0].text.contains(QStringLiteral("Tamanho mínimo do campo")));
    }
    // A refused editor is still visible. Hiding it makes the next show() a real opening again.
    editor->hide();
  }
}

TEST_P(UserProfilesTest, DuplicateNameIsRefusedAndTheEditorStaysOpen)
{
  AddProfile(QStringLiteral("Analista"), {});
  editor->CreateMode = true;
  editor->show();
  editor->edtProfile->setText(QStringLiteral("Analista"));
  editor->edtDescription->setText(QStringLiteral("outro"));
  editor->actSaveExecute();
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(Texts(), QStringList{QStringLiteral(
                         " PERFIL DE USUÁRIO \r\n \r\n Perfil de usuário já existente \r\n \r\n Favor tentar outro ")});
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUserProfile")), 1);

  // The database compares the names exactly, on every database.
  zorvtest::MessageLog().clear();
  // The editor is still open after the refusal, so only the name changes and the description
  // "outro" is reused. Differing in case alone is enough for a second row.
  editor->edtProfile->setText(QStringLiteral("ANALISTA"));
  editor->actSaveExecute();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUserProfile")), 2);
  editor->hide();
}

TEST_P(UserProfilesTest, NamesWithQuotesAndBackslashesAreStoredAsPasted)
{
  const QString name = QStringLiteral("O'Neil \\ \"x\"");
  const QString description = QStringLiteral("a'b\\c -- ;");
  editor->CreateMode = true;
  editor->show();
  // setText bypasses key handling, as a paste would, so the quotes reach the database. TypeInto
  // below sends the text as typing, where the apostrophe is dropped.
  editor->edtProfile->setText(name);
  editor->edtDescription->setText(description);
  editor->actSaveExecute();
  EXPECT_EQ(Profiles(name), 1);
  EXPECT_EQ(Value(QStringLiteral("SELECT Description FROM dbUserProfile WHERE UserProfile = ?"), {name}).toString(),
            description);
  // A typed apostrophe never enters the edit.
  editor->CreateMode = true;
  editor->show();
  sectest::TypeInto(*editor, editor->edtProfile, QStringLiteral("ab'cd"));
  EXPECT_EQ(editor->edtProfile->text(), QStringLiteral("abcd"));
  editor->hide();
}

TEST_P(UserProfilesTest, ChangeAppliesTheContentRuleKeepsNameAndLastThreeAndReselectsTheRow)
{
  AddProfile(QStringLiteral("Aaaa"), {});
  // Right 3 is stored as 1 although 42 is not granted, so the editor shows it unticked and saving
  // writes 0. Right 14 is not a content right and survives. 43 and 45 keep their 1 on a change,
  // whereas creating a profile sets them to 0.
  AddProfile(QStringLiteral("Consulta"), {{3, 1}, {14, 1}, {43, 1}, {45, 1}});
  SelectProfile(QStringLiteral("Consulta"));
  OnEditor([](TfrmEditProfile &e) {
    EXPECT_EQ(e.windowTitle(), QStringLiteral(" A L T E R A R   P E R F I L"));
    EXPECT_FALSE(e.edtProfile->isEnabled());
    EXPECT_EQ(e.edtProfile->text(), QStringLiteral("Consulta"));
    EXPECT_FALSE(e.Box(3)->isChecked());
    EXPECT_TRUE(e.Box(14)->isChecked());
    e.edtDescription->setText(QStringLiteral("Só consulta"));
    e.actSaveExecute();
  });
  list->actChangeExecute();
  EXPECT_EQ(Right(QStringLiteral("Consulta"), 3), 0);
  EXPECT_EQ(Right(QStringLiteral("Consulta"), 14), 1);
  EXPECT_EQ(Right(QStringLiteral("Consulta"), 43), 1);
  EXPECT_EQ(Right(QStringLiteral("Consulta"), 45), 1);
  EXPECT_EQ(Value(QStringLiteral("SELECT Description FROM dbUserProfile WHERE UserProfile = 'Consulta'")).toString(),
            QStringLiteral("Só consulta"));
  EXPECT_EQ(list->CurrentProfile(), QStringLiteral("Consulta"));
}

TEST_P(UserProfilesTest, ContentRuleFollowsRights41And42AndDoesNotCarryOver)
{
  editor->CreateMode = true;
  editor->show();
  EXPECT_TRUE(editor->Box(41)->isChecked());
  // click() acts like the user and has no effect on a disabled box, so the check on box 3 below
  // holds whether the box is disabled or cleared again.
  editor->Box(41)->click();  // off, with 42 off: every content right goes
  for (int n : kContentTypes)
    EXPECT_FALSE(editor->Box(n)->isChecked()) << n;
  editor->Box(3)->click();
  EXPECT_FALSE(editor->Box(3)->isChecked());
  editor->Box(42)->click();
  for (int n : kContentTypes)
    EXPECT_TRUE(editor->Box(n)->isChecked()) << n;
  editor->hide();

  AddProfile(QStringLiteral("Todos"), {{42, 1}});
  AddProfile(QStringLiteral("Autorizado"), {{41, 1}});
  editor->CreateMode = false;
  editor->EditProfileName = QStringLiteral("Todos");
  editor->show();
  EXPECT_TRUE(editor->Box(3)->isChecked());
  editor->hide();
  editor->EditProfileName = QStringLiteral("Autorizado");
  editor->show();
  EXPECT_FALSE(editor->Box(3)->isChecked());
  EXPECT_TRUE(editor->Box(41)->isChecked());
  editor->hide();
}

TEST_P(UserProfilesTest, AFailedUpdateKeepsTheEditorOpenWithAWarning)
{
  AddProfile(QStringLiteral("Sumido"), {});
  editor->CreateMode = false;
  editor->EditProfileName = QStringLiteral("Sumido");
  editor->show();
  // The row is removed only after show() has loaded it, so the update finds nothing to change. The
  // final count of 0 shows that saving does not insert the row again.
  Exec(QStringLiteral("DELETE FROM dbUserProfile"));
  editor->edtDescription->setText(QStringLiteral("nova descrição"));
  editor->actSaveExecute();
  EXPECT_TRUE(editor->isVisible());
  ASSERT_EQ(Texts().size(), 1);
  EXPECT_TRUE(Texts()[0].startsWith(QStringLiteral("Alteração de perfil não foi realizada.")));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUserProfile")), 0);
  editor->hide();
}

TEST_P(UserProfilesTest, AnUnusedProfileIsDeletedWithoutAQuestion)
{
  AddProfile(QStringLiteral("Livre"), {});
  SelectProfile(QStringLiteral("Livre"));
  list->actDeleteExecute();
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(Profiles(QStringLiteral("Livre")), 0);
}

TEST_P(UserProfilesTest, CascadeDeleteAsksTwiceAndRemovesOnlyThatProfilesAccountsAndViews)
{
  AddProfile(QStringLiteral("Analista"), {});
  AddProfile(QStringLiteral("Outro"), {});
  // Analista has two accounts with three views (1 and 2 for ana, 3 for bia), which gives the 2 and
  // 3 in the warning. The account caio and view 4 belong to Outro and must remain.
  AddUserStored(QStringLiteral("ana"), QStringLiteral(""), QStringLiteral("Analista"));
  AddUserStored(QStringLiteral("bia"), QStringLiteral(""), QStringLiteral("Analista"));
  AddUserStored(QStringLiteral("caio"), QStringLiteral(""), QStringLiteral("Outro"));
  AddView(1, QStringLiteral("ana"));
  AddView(2, QStringLiteral("ana"));
  AddView(3, QStringLiteral("bia"));
  AddView(4, QStringLiteral("caio"));

  for (int refuseAt : {1, 2}) {
    zorvtest::MessageLog().clear();
    int asked = 0;
    // Answers 0 at question number refuseAt and 1 before it. With 1 the first question ends the
    // deletion, with 2 the first is accepted and the second refused. Neither may delete anything.
    zorvtest::ScopedMsgAnswers answers([&](const MsgRequest &) { return ++asked == refuseAt ? 0 : 1; });
    SelectProfile(QStringLiteral("Analista"));
    list->actDeleteExecute();
    EXPECT_EQ(asked, refuseAt);
    EXPECT_EQ(Profiles(QStringLiteral("Analista")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUserDatabase")), 4);
    EXPECT_EQ(list->dbGrid->currentRow(), 0);
  }

  // The scripted answers ended with the loop, so this deletion runs on the default answers, which
  // accept both questions.
  zorvtest::MessageLog().clear();
  SelectProfile(QStringLiteral("Analista"));
  list->actDeleteExecute();
  ASSERT_EQ(Texts().size(), 2);
  EXPECT_EQ(Texts()[0], QStringLiteral(" CONFIRMAÇÃO DO SISTEMA \r\n \r\n Você realmente deseja APAGAR \r\n \r\n o perfil "
                                       "de usuário Analista ?"));
  EXPECT_EQ(Texts()[1], TfrmUserProfiles::BuildCascadeWarning(QStringLiteral("Analista"), 2, 3));
  EXPECT_EQ(Profiles(QStringLiteral("Analista")), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUser WHERE Email = 'Analista'")), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUser")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUserDatabase")), 1);
}

TEST_P(UserProfilesTest, MasterAndTheSignedInUsersProfileAreNeverDeleted)
{
  AddProfile(QLatin1String(kMasterProfile), {});
  AddProfile(QStringLiteral("Gestor"), {});
  AddUserStored(QLatin1String(kMasterUserId), QStringLiteral(""), QLatin1String(kMasterProfile));
  AddUserStored(QStringLiteral("gil"), QStringLiteral(""), QStringLiteral("Gestor"));
  // The signed-in user has the profile Gestor, so the refusal for the master profile cannot come
  // from the signed-in check. A single message each time shows that the two cascade questions were
  // not reached.
  list->SignedInUserID = QStringLiteral("gil");
  list->SignedInProfile = QStringLiteral("Gestor");
  for (const QString &p : {QString::fromLatin1(kMasterProfile), QStringLiteral("Gestor")}) {
    zorvtest::MessageLog().clear();
    SelectProfile(p);
    list->actDeleteExecute();
    EXPECT_EQ(Profiles(p), 1) << p.toStdString();
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts()[0].contains(QStringLiteral("não pode ser apagado")));
  }
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUser")), 2);
}

TEST(UserProfilesWarning, CascadeWarningCountsUsersAndViews)
{
  const QString head = QStringLiteral("MENSAGEM IMPORTANTE\r\n\r\nO perfil P está relacionado com\r\n\r\no registro de ");
  const QString one = QStringLiteral(",\r\n\r\no qual será também apagado pelo sistema.\r\n\r\n\r\n");
  const QString many = QStringLiteral(",\r\n\r\nos quais serão também apagados pelo sistema.\r\n\r\n\r\n");
  const QString tail = QStringLiteral("DESEJA REALMENTE APAGAR O PERFIL?");
  // Each noun follows its own count and a zero part is left out together with the " e ". The
  // closing sentence is singular only when the total is one, so 1 and 1 takes the plural.
  struct Case {
    int users, views;
    QString middle;
  } cases[] = {{1, 0, QStringLiteral("1 usuário") + one},
               {0, 1, QStringLiteral("1 visão") + one},
               {2, 3, QStringLiteral("2 usuários e 3 visões") + many},
               {2, 1, QStringLiteral("2 usuários e 1 visão") + many},
               {1, 1, QStringLiteral("1 usuário e 1 visão") + many}};
  for (const Case &c : cases)
    EXPECT_EQ(TfrmUserProfiles::BuildCascadeWarning(QStringLiteral("P"), c.users, c.views), head + c.middle + tail)
        << c.users << " " << c.views;
}

}  // namespace

// TEST_P cases run only once their suite is instantiated, which happens here. The plain TEST above
// does not depend on it.
SECURITY_BACKENDS(UserProfilesTest);
