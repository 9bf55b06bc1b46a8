/*
 * Drives the list of user accounts and the account editor it opens, and checks grid, messages and
 * stored rows for creating, changing and deleting accounts. List and editor are real dialogs: the
 * list holds a pointer to the editor and opens it modally, and a runner set by OnEditor plays the
 * user's part there. Tests of the editor alone go through OpenEditor instead. SignedInUserID
 * decides what a user may see and do, so the helpers set it before a dialog is shown. The column
 * Email of dbUser holds the name of the account's profile.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTableWidget>
#include <functional>
#include <memory>

#include "formeditaccount.h"
#include "formuseraccounts.h"
#include "kclassprofilerights.h"
#include "kzorv_functions.h"
#include "linkopener.h"
#include "passwordpolicy.h"
#include "securitydialogs.h"
#include "securitytestdb.h"
#include "securitytexts.h"

using sectest::Backend;

namespace {

const QString kAdmin = QString::fromLatin1(kMasterUserId);
const QString kMaster = QString::fromLatin1(kMasterProfile);

class UserAccountsTest : public sectest::RepositoryTest {
 protected:
  void SetUp() override
  {
    sectest::RepositoryTest::SetUp();
    if (IsSkipped())
      return;
    // The editor has a query of its own on the shared connection. It is built before the list
    // because the list keeps a pointer to it.
    editor = std::make_unique<TfrmEditAccount>(&query2);
    list = std::make_unique<TfrmUserAccounts>(&query, editor.get());
  }
  void TearDown() override
  {
    // The list goes first since it points to the editor, and query2 is closed before the base
    // fixture tears down. After a skipped setup the pointers are null and the resets do nothing.
    list.reset();
    editor.reset();
    query2.Close();
    sectest::RepositoryTest::TearDown();
  }

  // Answers the editor with `drive` when the list opens it.
  void OnEditor(std::function<void(TfrmEditAccount &)> drive)
  {
    // Without this line the new runner would be built before the assignment destroyed the old one,
    // whose restore would then undo the new installation.
    runner.reset();  // the old runner restores its predecessor when it goes
    // The function is captured by value because it runs later, when the list opens the editor and
    // OnEditor has long returned.
    runner = std::make_unique<zorvtest::ScopedModalRunner>([this, drive](QDialog &d) {
      editorOpenings++;
      // Hiding and resetting the result give the dialog a fresh start: an Accepted left from an
      // earlier opening cannot be returned when the driver does nothing.
      d.hide();
      d.setResult(QDialog::Rejected);
      zorvtest::ShowForTest(d);
      // The driver gets the fixture's editor and not the dialog passed in, so a runner is only fit
      // for tests where the editor is the dialog opened.
      drive(*editor);
      const int result = d.result();
      d.hide();
      return result;
    });
  }
  // The user is set between hiding and showing because the filling of the grid depends on it.
  // Unlike OpenEditor, this leaves the message log alone.
  void OpenList(const QString &signedIn)
  {
    list->hide();
    list->SignedInUserID = signedIn;
    list->show();
  }
  void OpenEditor(const QString &signedIn, const QString &changeId = QString())
  {
    editor->hide();
    editor->SignedInUserID = signedIn;
    // A null ID, the default, means a new account. Any other string opens the editor for changing,
    // even an empty one that is not null.
    editor->CreateMode = changeId.isNull();
    editor->EditUserID = changeId;
    zorvtest::ShowForTest(*editor);
    zorvtest::MessageLog().clear();
  }
  void Select(const QString &id)
  {
    // This reloads the grid for the user signed in at the moment, so the row must be visible to
    // that user. A failed ASSERT leaves only this helper, and the calling test goes on.
    list->LoadGrid(id);
    ASSERT_EQ(list->CurrentUserID(), id);
  }
  QStringList GridIds() const
  {
    QStringList ids;
    for (int r = 0; r < list->dbGrid->rowCount(); ++r)
      ids.append(list->dbGrid->item(r, 0)->text());
    return ids;
  }
  int Users(const QString &id) { return Count(QStringLiteral("SELECT COUNT(*) FROM dbUser WHERE UserID = ?"), {id}); }
  int AllUsers() { return Count(QStringLiteral("SELECT COUNT(*) FROM dbUser")); }
  QVariant Column(const QString &id, const QString &column)
  {
    // A placeholder cannot stand for a column name, so the column is joined into the statement,
    // while the ID is bound as a value.
    return Value(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM dbUser WHERE UserID = ?"), {id});
  }
  int ViewsOf(const QString &id)
  {
    return Count(QStringLiteral("SELECT COUNT(*) FROM dbUserDatabase WHERE UserID = ?"), {id});
  }
  // The usual repository: the administrator, two profiles and three accounts.
  void AddStandardAccounts()
  {
    // The create tests count on there being four accounts here in all.
    AddProfile(kMaster, {});
    AddProfile(QStringLiteral("Analista"), {});
    AddProfile(QStringLiteral("Gestor"), {{2, 1}});
    AddUser(kAdmin, QStringLiteral("Admin-2026"), kMaster);
    AddUser(QStringLiteral("ana"), QStringLiteral("Ana-senha-1"), QStringLiteral("Analista"));
    AddUser(QStringLiteral("bia"), QStringLiteral("Bia-senha-1"), QStringLiteral("Gestor"));
    AddUser(QStringLiteral("gil"), QStringLiteral("Gil-senha-1"), QStringLiteral("Gestor"));
  }
  void FillNewAccount(const QString &id, const QString &password, const QString &fullName, const QString &profile)
  {
    // The ID and the full name are set directly and so pass by the filter on typed keys; that is
    // how "O'Brien" can arrive with its apostrophe. The password has to be typed, because the box
    // itself only holds asterisks.
    editor->edtUserID->setText(id);
    sectest::TypeInto(*editor, editor->edtPassword, password);
    editor->edtFullName->setText(fullName);
    // An unknown profile gives index -1 from findText, which leaves nothing selected. The case of
    // the missing profile relies on this by passing an empty name.
    editor->cboProfile->setCurrentIndex(editor->cboProfile->findText(profile));
  }

  kAdoQuery query2{&connection};
  std::unique_ptr<TfrmEditAccount> editor;
  std::unique_ptr<TfrmUserAccounts> list;
  std::unique_ptr<zorvtest::ScopedModalRunner> runner;
  // Counts every modal opening in a test and is not reset by OnEditor.
  int editorOpenings = 0;
};

// ---------------------------------------------------------------- list

TEST_P(UserAccountsTest, OthersNeverSeeTheAdministratorNorTheirOwnAccount)
{
  AddStandardAccounts();
  OpenList(QStringLiteral("gil"));
  EXPECT_EQ(list->windowTitle(), QStringLiteral(" C O N T A S   D E   U S U Á R I O"));
  EXPECT_EQ(ComboItems(list->cboProfile),
            (QStringList{QStringLiteral("Todos os perfis"), QStringLiteral("Analista"), QStringLiteral("Gestor"), kMaster}));
  EXPECT_EQ(list->cboProfile->currentIndex(), 0);
  // Of the four accounts "gil" sees two: his own and the administrator's are left out.
  EXPECT_EQ(GridIds(), (QStringList{QStringLiteral("ana"), QStringLiteral("bia")}));
  list->cboProfile->setCurrentIndex(2);
  EXPECT_EQ(GridIds(), QStringList{QStringLiteral("bia")});
  // Entry 3 is "Master". Its only account is the administrator's, so the filter finds nothing this
  // user may see.
  list->cboProfile->setCurrentIndex(3);
  EXPECT_TRUE(GridIds().isEmpty());

  // A new opening starts again with every profile.
  OpenList(kAdmin);
  EXPECT_EQ(list->cboProfile->currentIndex(), 0);
  // The administrator sees all four accounts, including their own, in the order of the IDs.
  EXPECT_EQ(GridIds(), (QStringList{QStringLiteral("ana"), QStringLiteral("bia"), kAdmin, QStringLiteral("gil")}));
  list->cboProfile->setCurrentIndex(3);
  EXPECT_EQ(GridIds(), QStringList{kAdmin});
  list->hide();
}

TEST_P(UserAccountsTest, GridColumnsAndTheFilterWithoutProfiles)
{
  AddUserStored(QStringLiteral("ana"), QStringLiteral(""), QStringLiteral("Analista"), 0, 1);
  AddUserStored(QStringLiteral("bia"), QStringLiteral(""), QStringLiteral("Gestor"));
  OpenList(QStringLiteral("gil"));
  EXPECT_EQ(ComboItems(list->cboProfile), QStringList{QStringLiteral("Todos os perfis")});
  // With no profiles stored nothing is selected, not even the entry for all profiles, and the grid
  // still lists every account visible to the user.
  EXPECT_EQ(list->cboProfile->currentIndex(), -1);
  EXPECT_EQ(GridIds(), (QStringList{QStringLiteral("ana"), QStringLiteral("bia")}));
  EXPECT_EQ(list->lblProfile->text(), QStringLiteral("Perfil"));
  QStringList titles;
  for (int c = 0; c < list->dbGrid->columnCount(); ++c)
    titles.append(list->dbGrid->horizontalHeaderItem(c)->text());
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Usuário"), QStringLiteral("Nome completo"), QStringLiteral("Perfil"),
                                 QStringLiteral("Manual"), QStringLiteral("Forte")}));
  // The hidden column keeps its place, so the strong password flag is read at index 4.
  EXPECT_TRUE(list->dbGrid->isColumnHidden(3));
  EXPECT_EQ(list->dbGrid->item(0, 2)->text(), QStringLiteral("Analista"));
  EXPECT_EQ(list->dbGrid->item(0, 4)->text(), QStringLiteral("1"));
  list->hide();
}

TEST_P(UserAccountsTest, HelpOpensTheTopicsOfListAndEditor)
{
  QList<QUrl> opened;
  // The lambda refers to the list above, which is declared first and therefore outlives the
  // opener.
  ScopedLinkOpener links([&](const QUrl &url) {
    opened.append(url);
    return true;
  });
  list->actHelp->trigger();
  editor->actHelp->trigger();
  EXPECT_EQ(opened, (QList<QUrl>{QUrl(HelpTopicAddress(104)), QUrl(HelpTopicAddress(105))}));
}

// ---------------------------------------------------------------- delete

TEST_P(UserAccountsTest, DeleteRemovesTheAccountAndOnlyItsViews)
{
  AddStandardAccounts();
  AddView(1, QStringLiteral("ana"));
  AddView(2, QStringLiteral("ana"));
  AddView(3, QStringLiteral("bia"));
  OpenList(kAdmin);

  {
    // The answer 0 declines the confirmation. It holds only inside this block; the delete after it
    // gets the default answer, which confirms.
    zorvtest::ScopedMsgAnswers no([](const MsgRequest &) { return 0; });
    Select(QStringLiteral("ana"));
    list->actDeleteExecute();
  }
  EXPECT_EQ(Users(QStringLiteral("ana")), 1);
  EXPECT_EQ(ViewsOf(QStringLiteral("ana")), 2);
  zorvtest::MessageLog().clear();
  // Nothing is selected again: the declined delete has left "ana" as the current row. The log is
  // cleared so that only this second confirmation is compared.
  list->actDeleteExecute();
  EXPECT_EQ(Texts(), QStringList{QStringLiteral(" CONFIRMAÇÃO DO SISTEMA \r\n \r\n Você realmente deseja APAGAR \r\n "
                                                "\r\n a conta do usuário \r\n \r\n ana ?")});
  EXPECT_EQ(Users(QStringLiteral("ana")), 0);
  EXPECT_EQ(ViewsOf(QStringLiteral("ana")), 0);
  EXPECT_EQ(ViewsOf(QStringLiteral("bia")), 1);
  // After the delete the first row becomes current, so there is still an account selected.
  EXPECT_EQ(list->dbGrid->currentRow(), 0);

  // The filter keeps its choice through a delete.
  list->cboProfile->setCurrentIndex(list->cboProfile->findText(QStringLiteral("Gestor")));
  Select(QStringLiteral("bia"));
  list->actDeleteExecute();
  EXPECT_EQ(list->cboProfile->currentText(), QStringLiteral("Gestor"));
  EXPECT_EQ(GridIds(), QStringList{QStringLiteral("gil")});
  list->hide();
}

TEST_P(UserAccountsTest, ShortcutsReachTheActionsFirst)
{
  AddStandardAccounts();
  EXPECT_EQ(list->actCreate->toolTip(), QStringLiteral("Criar usuário"));
  EXPECT_EQ(list->actChange->toolTip(), QStringLiteral("Alterar usuário"));
  EXPECT_EQ(list->actDelete->toolTip(), QStringLiteral("Apagar usuário"));
  // The grid for "gil" starts with "ana", which is the account that Enter and Delete act on below.
  list->SignedInUserID = QStringLiteral("gil");
  zorvtest::ShowForTest(*list);
  OnEditor([](TfrmEditAccount &e) { EXPECT_TRUE(e.CreateMode); });
  zorvtest::SendKey(*list, Qt::Key_Insert);
  EXPECT_EQ(editorOpenings, 1);
  OnEditor([](TfrmEditAccount &e) { EXPECT_EQ(e.EditUserID, QStringLiteral("ana")); });
  // The closed editor hands the keys back to the list.
  zorvtest::ShowForTest(*list);
  // With the focus in the grid, Enter must still reach the change action and not be used up by the
  // table.
  list->dbGrid->setFocus();
  zorvtest::SendKey(*list, Qt::Key_Return);
  EXPECT_EQ(editorOpenings, 2);
  zorvtest::ScopedMsgAnswers no([](const MsgRequest &) { return 0; });
  zorvtest::ShowForTest(*list);
  zorvtest::SendKey(*list, Qt::Key_Delete);
  // The one message is the confirmation. It was declined, so the account stays.
  EXPECT_EQ(Texts().size(), 1);
  EXPECT_EQ(Users(QStringLiteral("ana")), 1);

  // F2 in the password box saves rather than typing.
  OpenEditor(QStringLiteral("gil"), QStringLiteral("ana"));
  editor->edtFullName->setText(QStringLiteral("Ana Atalho"));
  editor->edtPassword->setFocus();
  zorvtest::SendKey(*editor, Qt::Key_F2);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(Column(QStringLiteral("ana"), QStringLiteral("FullName")).toString(), QStringLiteral("Ana Atalho"));
  zorvtest::ShowForTest(*list);
  zorvtest::SendKey(*list, Qt::Key_Escape);
  EXPECT_FALSE(list->isVisible());
}

TEST_P(UserAccountsTest, DeleteRefusesTheAdministratorTheOwnAccountAndMasterAccountsOfOthers)
{
  AddStandardAccounts();
  AddUser(QStringLiteral("adm2"), QStringLiteral("Adm2-senha"), kMaster);
  OpenList(kAdmin);
  struct Case {
    QString signedIn, target, message;
    MsgKind kind;
  } cases[] = {
      {kAdmin, kAdmin, list->TextDeleteMaster, MsgKind::Info},
      {QStringLiteral("gil"), QStringLiteral("gil"), list->TextDeleteOwn, MsgKind::Warning},
      {QStringLiteral("gil"), QStringLiteral("adm2"), sectest::texts::MasterAccount, MsgKind::Warning},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.target.toStdString());
    zorvtest::MessageLog().clear();
    // Rows another user cannot see are reached through the administrator's grid.
    list->SignedInUserID = kAdmin;
    Select(c.target);
    // The user changes without a reload, so the chosen row stays selected. The refusal must
    // therefore come from the delete itself and not from the row being hidden.
    list->SignedInUserID = c.signedIn;
    list->actDeleteExecute();
    EXPECT_EQ(Texts(), QStringList{c.message});
    EXPECT_EQ(zorvtest::MessageLog()[0].kind, c.kind);
    EXPECT_EQ(Users(c.target), 1);
  }
  list->hide();
}

TEST_P(UserAccountsTest, TheLastMasterAccountStays)
{
  AddProfile(kMaster, {});
  AddUser(QStringLiteral("adm2"), QStringLiteral("Adm2-senha"), kMaster);
  // The signed-in administrator has no stored account yet, which makes "adm2" the only one with
  // the profile "Master".
  OpenList(kAdmin);
  Select(QStringLiteral("adm2"));
  list->actDeleteExecute();
  EXPECT_EQ(Texts(), QStringList{list->TextDeleteLastMaster});
  EXPECT_EQ(Users(QStringLiteral("adm2")), 1);

  // With a second "Master" account stored, the same delete goes through.
  AddUser(kAdmin, QStringLiteral("Admin-2026"), kMaster);
  zorvtest::MessageLog().clear();
  Select(QStringLiteral("adm2"));
  list->actDeleteExecute();
  EXPECT_EQ(Users(QStringLiteral("adm2")), 0);
  list->hide();
}

TEST_P(UserAccountsTest, AFailedDeleteKeepsTheAccountAndItsViews)
{
  AddStandardAccounts();
  AddView(1, QStringLiteral("ana"));
  OpenList(kAdmin);
  // The row is selected while the table still exists; after the rename the grid could not be
  // loaded again.
  Select(QStringLiteral("ana"));
  // The account's table is missing while the views go: both must stay.
  Exec(dialect == DialectMySql ? QStringLiteral("RENAME TABLE dbUser TO dbUserAway")
                               : QStringLiteral("ALTER TABLE dbUser RENAME TO dbUserAway"));
  // The views are deleted in the same operation as the account, so the failure on the account has
  // to undo their removal too.
  list->actDeleteExecute();
  Exec(dialect == DialectMySql ? QStringLiteral("RENAME TABLE dbUserAway TO dbUser")
                               : QStringLiteral("ALTER TABLE dbUserAway RENAME TO dbUser"));
  // Calling last() needs a non-empty list. The failure is the last text because the confirmation
  // is logged before it.
  ASSERT_FALSE(Texts().isEmpty());
  EXPECT_EQ(Texts().last(), list->TextDeleteFailed);
  EXPECT_EQ(Users(QStringLiteral("ana")), 1);
  EXPECT_EQ(ViewsOf(QStringLiteral("ana")), 1);
  list->hide();
}

// ---------------------------------------------------------------- create

TEST_P(UserAccountsTest, CreateStoresAHashAndTheChosenOptions)
{
  AddStandardAccounts();
  OpenList(QStringLiteral("gil"));
  // This runs inside actCreateExecute, while the list waits for the editor, so the checks see the
  // editor as it opens for a new account.
  OnEditor([this](TfrmEditAccount &e) {
    EXPECT_EQ(e.windowTitle(), QStringLiteral(" C R I A R   U S U Á R I O"));
    EXPECT_TRUE(e.ckbChangePassword->isChecked());
    EXPECT_FALSE(e.ckbStrongPassword->isChecked());
    EXPECT_TRUE(e.ckbDenyWinLogin->isChecked());
    EXPECT_FALSE(e.ckbDenyWinLogin->isEnabled());
    EXPECT_FALSE(e.btnWindowsUser->isVisible());
    // With two profiles on offer none is chosen in advance; a single one would be preselected.
    EXPECT_EQ(e.cboProfile->currentIndex(), -1);
    // Only the administrator may hand out the profile "Master".
    EXPECT_EQ(ComboItems(e.cboProfile), (QStringList{QStringLiteral("Analista"), QStringLiteral("Gestor")}));
    EXPECT_EQ(e.focusWidget(), e.edtUserID);
    FillNewAccount(QStringLiteral("caio"), QStringLiteral("Caio-senha-1"), QStringLiteral("Caio Prado"),
                   QStringLiteral("Analista"));
    e.actSave->trigger();
  });
  list->actCreateExecute();
  EXPECT_EQ(editorOpenings, 1);
  // Joining the messages into the failure output shows what was refused when the save did not go
  // through.
  EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
  ASSERT_EQ(Users(QStringLiteral("caio")), 1);
  EXPECT_TRUE(PasswordHashVerify(StoredPassword(QStringLiteral("caio")), QStringLiteral("Caio-senha-1")));
  EXPECT_EQ(Column(QStringLiteral("caio"), QStringLiteral("FullName")).toString(), QStringLiteral("Caio Prado"));
  // The profile's name is kept in the column Email.
  EXPECT_EQ(Column(QStringLiteral("caio"), QStringLiteral("Email")).toString(), QStringLiteral("Analista"));
  EXPECT_EQ(Column(QStringLiteral("caio"), QStringLiteral("OptionStrongPassword")).toInt(), 0);
  EXPECT_EQ(Column(QStringLiteral("caio"), QStringLiteral("OptionDenyWinLogin")).toInt(), 1);
  EXPECT_EQ(Column(QStringLiteral("caio"), QLatin1String(kPasswordChangeRequestedColumn)).toInt(), 1);
  // The typed password is gone once the editor has closed, although the editor object lives on for
  // the next opening.
  EXPECT_TRUE(editor->TypedPassword.isEmpty());
  // The list returns to its first row, here "ana", and does not move to the new account "caio".
  EXPECT_EQ(list->dbGrid->currentRow(), 0);
  list->hide();
}

TEST_P(UserAccountsTest, CreateChecksEachFieldAndKeepsTheEditorOpen)
{
  AddStandardAccounts();
  struct Case {
    const char *id, *password, *fullName, *profile;
    bool strong;
    QString message;  // empty: saved
  };
  // The limits show in pairs: "ab" and "Jo" are too short while "abc" and "Joa" pass, and
  // "1234567" fails where "12345678" is accepted. "abcdefgh" has the 8 characters needed but is
  // refused because the strong option is ticked.
  const Case cases[] = {
      {"ab", "Senha-boa-1", "Nome Certo", "Analista", false, sectest::texts::UserIDLength},
      {"bia", "Senha-boa-1", "Nome Certo", "Analista", false, sectest::texts::UserExists},
      {"abc", "", "Nome Certo", "Analista", false, sectest::texts::PasswordMinLength},
      {"abc", "1234567", "Nome Certo", "Analista", false, sectest::texts::PasswordMinLength},
      {"abc", "abcdefgh", "Nome Certo", "Analista", true, sectest::texts::PasswordNotStrong},
      {"abc", "Senha-boa-1", "Jo", "Analista", false, sectest::texts::FullNameLength},
      {"abc", "Senha-boa-1", "Nome Certo", "", false, sectest::texts::ProfileMissing},
      {"abc", "12345678", "Joa", "Gestor", false, QString()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id + std::string(" ") + c.password + " " + c.fullName);
    OpenEditor(QStringLiteral("gil"));
    editor->ckbStrongPassword->setChecked(c.strong);
    FillNewAccount(QString::fromUtf8(c.id), QString::fromUtf8(c.password), QString::fromUtf8(c.fullName),
                   QString::fromUtf8(c.profile));
    editor->actSaveExecute();
    EXPECT_EQ(Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    EXPECT_EQ(editor->isVisible(), !c.message.isEmpty());
    // Only the last case saves. It has to stay last, since every refused case expects the four
    // standard accounts to be unchanged.
    EXPECT_EQ(AllUsers(), c.message.isEmpty() ? 5 : 4);
  }
  editor->hide();
}

TEST_P(UserAccountsTest, AFailedInsertKeepsTheEditorOpenWithWhatWasTyped)
{
  AddStandardAccounts();
  OpenEditor(QStringLiteral("gil"));
  FillNewAccount(QStringLiteral("caio"), QStringLiteral("Caio-senha-1"), QStringLiteral("Caio Prado"),
                 QStringLiteral("Analista"));
  // Without its table the count passes and the insert itself fails.
  Exec(dialect == DialectMySql ? QStringLiteral("RENAME TABLE dbUser TO dbUserAway")
                               : QStringLiteral("ALTER TABLE dbUser RENAME TO dbUserAway"));
  editor->actSaveExecute();
  Exec(dialect == DialectMySql ? QStringLiteral("RENAME TABLE dbUserAway TO dbUser")
                               : QStringLiteral("ALTER TABLE dbUserAway RENAME TO dbUser"));
  // There is exactly one message, so the count that runs without its table raises none of its own.
  EXPECT_EQ(Texts(), QStringList{sectest::texts::InsertFailed});
  EXPECT_EQ(zorvtest::MessageLog()[0].kind, MsgKind::Error);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->edtUserID->text(), QStringLiteral("caio"));
  // The hidden password survives the failure together with the visible fields, so the second save
  // below works without typing it again.
  EXPECT_EQ(editor->TypedPassword, QStringLiteral("Caio-senha-1"));
  EXPECT_EQ(Users(QStringLiteral("caio")), 0);
  // Saved once the table is back.
  zorvtest::MessageLog().clear();
  editor->actSaveExecute();
  EXPECT_TRUE(Texts().isEmpty());
  EXPECT_EQ(Users(QStringLiteral("caio")), 1);
}

TEST_P(UserAccountsTest, ASingleProfileIsPreselectedAndMasterIsOfferedToTheAdministratorOnly)
{
  AddProfile(QStringLiteral("Analista"), {});
  OpenEditor(QStringLiteral("gil"));
  EXPECT_EQ(editor->GetSelectedProfile(), QStringLiteral("Analista"));
  AddProfile(kMaster, {});
  // "Master" is now stored but not offered to "gil". His list still has one entry, which is
  // preselected as before; the administrator gets two entries and no choice made in advance.
  OpenEditor(QStringLiteral("gil"));
  EXPECT_EQ(ComboItems(editor->cboProfile), QStringList{QStringLiteral("Analista")});
  EXPECT_EQ(editor->GetSelectedProfile(), QStringLiteral("Analista"));
  OpenEditor(kAdmin);
  EXPECT_EQ(ComboItems(editor->cboProfile), (QStringList{QStringLiteral("Analista"), kMaster}));
  EXPECT_EQ(editor->cboProfile->currentIndex(), -1);
  FillNewAccount(QStringLiteral("adm2"), QStringLiteral("Adm2-senha"), QStringLiteral("Segundo admin"), kMaster);
  editor->actSaveExecute();
  EXPECT_EQ(Column(QStringLiteral("adm2"), QStringLiteral("Email")).toString(), kMaster);
}

TEST_P(UserAccountsTest, OnlyTheAdministratorWritesTheProfileMaster)
{
  AddStandardAccounts();
  OpenEditor(QStringLiteral("gil"));
  // Whatever puts "Master" into the list, the save refuses it.
  editor->cboProfile->addItem(kMaster);
  FillNewAccount(QStringLiteral("caio"), QStringLiteral("Caio-senha-1"), QStringLiteral("Caio Prado"), kMaster);
  // The profile is already missing from this user's list, so the added entry tests the separate
  // check made when saving.
  editor->actSaveExecute();
  EXPECT_EQ(Texts(), QStringList{sectest::texts::MasterGrant});
  EXPECT_EQ(Users(QStringLiteral("caio")), 0);
  EXPECT_TRUE(editor->isVisible());

  OpenEditor(QStringLiteral("gil"), QStringLiteral("ana"));
  // The same rule holds when an existing account is changed: nothing is written and the old
  // profile stays.
  editor->cboProfile->addItem(kMaster);
  editor->cboProfile->setCurrentIndex(editor->cboProfile->findText(kMaster));
  editor->actSaveExecute();
  EXPECT_EQ(Texts(), QStringList{sectest::texts::MasterGrant});
  EXPECT_EQ(Column(QStringLiteral("ana"), QStringLiteral("Email")).toString(), QStringLiteral("Analista"));
  editor->hide();
}

TEST_P(UserAccountsTest, IdsDifferingInCaseOrAccentsAreOtherAccounts)
{
  AddProfile(QStringLiteral("Analista"), {});
  AddUser(QStringLiteral("jose"), QStringLiteral("Jose-senha-1"), QStringLiteral("Analista"));
  // Ids compare exactly on every database.
  for (const QString &id : {QStringLiteral("JOSE"), QStringLiteral("José")}) {
    SCOPED_TRACE(id.toStdString());
    OpenEditor(QStringLiteral("gil"));
    FillNewAccount(id, QStringLiteral("Outra-senha"), QStringLiteral("Outro José"), QStringLiteral("Analista"));
    editor->actSaveExecute();
    EXPECT_TRUE(Texts().isEmpty());
    EXPECT_EQ(Value(QStringLiteral("SELECT FullName FROM dbUser WHERE UserID = ?"), {id}).toString(),
              QStringLiteral("Outro José"));
  }
  EXPECT_EQ(AllUsers(), 3);
  editor->hide();
}

TEST_P(UserAccountsTest, QuotesAndBackslashesAreStoredAndFoundExactly)
{
  // The profile name contains a whole SQL statement and the full name ends in a backslash. Both
  // must travel as values only, or they would change the statement or its string limits.
  const QString profile = QStringLiteral("x'); DELETE FROM dbUser; --");
  const QString id = QStringLiteral("O'Brien");
  const QString fullName = QStringLiteral("C:\\x\\");
  AddProfile(QStringLiteral("Analista"), {});
  AddProfile(profile, {});
  AddUser(QStringLiteral("ana"), QStringLiteral("Ana-senha-1"), QStringLiteral("Analista"));
  OpenEditor(QStringLiteral("gil"));
  // This password box keeps the apostrophe, whereas the password change dialog drops it.
  FillNewAccount(id, QStringLiteral("Senha'com\\barra"), fullName, profile);
  editor->actSaveExecute();
  EXPECT_TRUE(Texts().isEmpty());
  // Two accounts, "ana" and the new one: the DELETE inside the profile name was stored as text and
  // did not run.
  EXPECT_EQ(AllUsers(), 2);
  EXPECT_EQ(Column(id, QStringLiteral("FullName")).toString(), fullName);
  EXPECT_EQ(Column(id, QStringLiteral("Email")).toString(), profile);
  EXPECT_TRUE(PasswordHashVerify(StoredPassword(id), QStringLiteral("Senha'com\\barra")));

  OpenList(QStringLiteral("gil"));
  list->cboProfile->setCurrentIndex(list->cboProfile->findText(profile));
  EXPECT_EQ(GridIds(), QStringList{id});
  OpenEditor(QStringLiteral("gil"), id);
  EXPECT_EQ(editor->edtFullName->text(), fullName);
  EXPECT_EQ(editor->GetSelectedProfile(), profile);
  editor->edtFullName->setText(fullName + u'\'');
  editor->actSaveExecute();
  EXPECT_EQ(Column(id, QStringLiteral("FullName")).toString(), fullName + u'\'');
  // A signed-in user with a quote in the id hides only that account.
  list->SignedInUserID = id;
  // Choosing another entry reloads the grid, which now hides the account with the quote in its ID
  // because that user is signed in.
  list->cboProfile->setCurrentIndex(0);
  EXPECT_EQ(GridIds(), QStringList{QStringLiteral("ana")});
  list->SignedInUserID = kAdmin;
  // The account is hidden from its own user, so it is selected as the administrator.
  Select(id);
  list->actDeleteExecute();
  EXPECT_EQ(Users(id), 0);
  EXPECT_EQ(AllUsers(), 1);

  // A typed apostrophe never enters the id or the name.
  OpenEditor(QStringLiteral("gil"));
  sectest::TypeInto(*editor, editor->edtUserID, QStringLiteral("O'Neil"));
  sectest::TypeInto(*editor, editor->edtFullName, QStringLiteral("d'Ávila"));
  EXPECT_EQ(editor->edtUserID->text(), QStringLiteral("ONeil"));
  EXPECT_EQ(editor->edtFullName->text(), QStringLiteral("dÁvila"));
  list->hide();
  editor->hide();
}

// ---------------------------------------------------------------- change

TEST_P(UserAccountsTest, ChangeKeepsThePasswordUnlessANewOneIsTyped)
{
  AddStandardAccounts();
  Exec(QStringLiteral("UPDATE dbUser SET OptionStrongPassword = 1 WHERE UserID = 'ana'"));
  // Hashes are salted, so writing even the same password again would give a different text. An
  // equal text later proves that the column was left alone.
  const QString before = StoredPassword(QStringLiteral("ana"));
  OpenList(QStringLiteral("gil"));
  Select(QStringLiteral("ana"));
  OnEditor([this](TfrmEditAccount &e) {
    EXPECT_EQ(e.windowTitle(), QStringLiteral(" A L T E R A R   U S U Á R I O"));
    EXPECT_TRUE(e.edtPassword->text().isEmpty());
    EXPECT_TRUE(e.TypedPassword.isEmpty());
    EXPECT_FALSE(e.ckbChangePassword->isChecked());
    EXPECT_TRUE(e.ckbStrongPassword->isChecked());
    EXPECT_EQ(e.GetSelectedProfile(), QStringLiteral("Analista"));
    e.edtFullName->setText(QStringLiteral("Ana Maria"));
    e.ckbChangePassword->setChecked(true);
    e.actSaveExecute();
  });
  list->actChangeExecute();
  EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
  EXPECT_EQ(StoredPassword(QStringLiteral("ana")), before);
  EXPECT_EQ(Column(QStringLiteral("ana"), QStringLiteral("FullName")).toString(), QStringLiteral("Ana Maria"));
  EXPECT_EQ(Column(QStringLiteral("ana"), QLatin1String(kPasswordChangeRequestedColumn)).toInt(), 1);
  EXPECT_EQ(list->CurrentUserID(), QStringLiteral("ana"));

  // Reopened, the request shows; a typed password follows the account's policy.
  OnEditor([this](TfrmEditAccount &e) {
    EXPECT_TRUE(e.ckbChangePassword->isChecked());
    // Twelve characters with a special one, but no upper case letter and no digit, so the strong
    // option stored for this account refuses it.
    sectest::TypeInto(e, e.edtPassword, QStringLiteral("curta-demais"));
    e.actSaveExecute();
    EXPECT_EQ(Texts(), QStringList{sectest::texts::PasswordNotStrong});
    // A typed full stop empties the password box, so the refused password does not become the
    // start of the next one.
    sectest::TypeInto(e, e.edtPassword, QStringLiteral("."));
    sectest::TypeInto(e, e.edtPassword, QStringLiteral("Nova'Senha#2026"));
    e.ckbChangePassword->setChecked(false);
    e.actSaveExecute();
  });
  zorvtest::MessageLog().clear();
  list->actChangeExecute();
  // The apostrophe is part of the password saved, and clearing the tick takes back the request for
  // a password change.
  const QString after = StoredPassword(QStringLiteral("ana"));
  EXPECT_NE(after, before);
  EXPECT_TRUE(PasswordHashVerify(after, QStringLiteral("Nova'Senha#2026")));
  EXPECT_EQ(Column(QStringLiteral("ana"), QLatin1String(kPasswordChangeRequestedColumn)).toInt(), 0);
  EXPECT_TRUE(editor->TypedPassword.isEmpty());
  list->hide();
}

TEST_P(UserAccountsTest, TheUserIdIsLockedWhileTheAccountHasViews)
{
  AddStandardAccounts();
  AddView(1, QStringLiteral("ana"));
  OpenEditor(QStringLiteral("gil"), QStringLiteral("ana"));
  EXPECT_FALSE(editor->edtUserID->isEnabled());
  EXPECT_EQ(editor->focusWidget(), editor->edtPassword);
  // Setting the text by code works even on a disabled edit. The save succeeds but keeps the stored
  // ID, so the views still belong to an existing account.
  editor->edtUserID->setText(QStringLiteral("anabela"));
  editor->actSaveExecute();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(Users(QStringLiteral("ana")), 1);
  EXPECT_EQ(Users(QStringLiteral("anabela")), 0);

  // Without views it changes, keyed by the loaded id; onto a taken one it fails.
  OpenEditor(QStringLiteral("gil"), QStringLiteral("bia"));
  EXPECT_TRUE(editor->edtUserID->isEnabled());
  // While changing an account, a taken ID is reported as a failed update, not by the message about
  // an existing user that creating gives.
  editor->edtUserID->setText(QStringLiteral("ana"));
  editor->actSaveExecute();
  EXPECT_EQ(Texts(), QStringList{sectest::texts::UpdateFailed});
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->edtUserID->text(), QStringLiteral("ana"));
  EXPECT_EQ(Users(QStringLiteral("bia")), 1);
  // The failed attempt has not altered the key: this second save in the same showing still finds
  // the row by "bia" and renames it.
  editor->edtUserID->setText(QStringLiteral("beatriz"));
  editor->actSaveExecute();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(Users(QStringLiteral("bia")), 0);
  EXPECT_EQ(Column(QStringLiteral("beatriz"), QStringLiteral("Email")).toString(), QStringLiteral("Gestor"));
}

TEST_P(UserAccountsTest, AnAccountGoneMeanwhileIsNotWrittenAgain)
{
  AddStandardAccounts();
  OpenEditor(QStringLiteral("gil"), QStringLiteral("ana"));
  // The account vanishes while the editor is open. The update then matches no row, which must
  // count as a failure and must not insert the account again.
  Exec(QStringLiteral("DELETE FROM dbUser WHERE UserID = 'ana'"));
  editor->actSaveExecute();
  EXPECT_EQ(Texts(), QStringList{sectest::texts::UpdateFailed});
  EXPECT_EQ(Users(QStringLiteral("ana")), 0);

  OpenEditor(QStringLiteral("gil"), QStringLiteral("ninguem"));
  // No account was loaded for this ID, so the fields are filled by hand to get past the checks and
  // reach the update.
  editor->edtUserID->setText(QStringLiteral("ninguem"));
  editor->edtFullName->setText(QStringLiteral("Ninguém"));
  editor->cboProfile->setCurrentIndex(0);
  editor->actSaveExecute();
  EXPECT_EQ(Texts(), QStringList{sectest::texts::UpdateFailed});
  EXPECT_EQ(Users(QStringLiteral("ninguem")), 0);
  editor->hide();
}

TEST_P(UserAccountsTest, OnlyTheAdministratorChangesMasterAccounts)
{
  AddStandardAccounts();
  AddUser(QStringLiteral("adm2"), QStringLiteral("Adm2-senha"), kMaster);
  const QString before = StoredPassword(QStringLiteral("adm2"));
  OpenList(QStringLiteral("gil"));
  // The account "adm2" is listed for "gil", unlike the administrator's own, so the refusal has to
  // come from the action.
  Select(QStringLiteral("adm2"));
  // The driver does nothing; it is installed so that an opening would be counted. Zero openings
  // show that the list refuses before the editor appears.
  OnEditor([](TfrmEditAccount &) {});
  list->actChangeExecute();
  EXPECT_EQ(editorOpenings, 0);
  EXPECT_EQ(Texts(), QStringList{sectest::texts::MasterAccount});

  // The editor refuses it too, so its password cannot be reset.
  OpenEditor(QStringLiteral("gil"), QStringLiteral("adm2"));
  sectest::TypeInto(*editor, editor->edtPassword, QStringLiteral("Tomada-2026"));
  // Another profile is chosen, yet the refusal remains: what counts is the stored profile of the
  // account, not the one selected in the editor.
  editor->cboProfile->setCurrentIndex(0);
  editor->actSaveExecute();
  EXPECT_EQ(Texts(), QStringList{sectest::texts::MasterAccount});
  EXPECT_EQ(StoredPassword(QStringLiteral("adm2")), before);
  EXPECT_EQ(Column(QStringLiteral("adm2"), QStringLiteral("Email")).toString(), kMaster);

  OpenList(kAdmin);
  Select(QStringLiteral("adm2"));
  OnEditor([](TfrmEditAccount &e) {
    EXPECT_EQ(e.GetSelectedProfile(), QString::fromLatin1(kMasterProfile));
    e.edtFullName->setText(QStringLiteral("Administração"));
    e.actSaveExecute();
  });
  list->actChangeExecute();
  EXPECT_EQ(editorOpenings, 1);
  EXPECT_EQ(Column(QStringLiteral("adm2"), QStringLiteral("FullName")).toString(), QStringLiteral("Administração"));
  editor->hide();
  list->hide();
}

TEST_P(UserAccountsTest, TheAdministratorsOwnAccountKeepsItsIdAndProfile)
{
  AddStandardAccounts();
  // Even a stored account that lost its profile is written back as "Master".
  Exec(QStringLiteral("UPDATE dbUser SET Email = 'Analista' WHERE UserID = ?"), {kAdmin});
  // The administrator's ID, profile and both options shown here are locked, which leaves the
  // password as the first edit able to take the focus.
  OpenEditor(kAdmin, kAdmin);
  EXPECT_FALSE(editor->edtUserID->isEnabled());
  EXPECT_FALSE(editor->cboProfile->isEnabled());
  EXPECT_FALSE(editor->ckbChangePassword->isEnabled());
  EXPECT_FALSE(editor->ckbDenyWinLogin->isEnabled());
  EXPECT_TRUE(editor->ckbDenyWinLogin->isChecked());
  EXPECT_EQ(editor->focusWidget(), editor->edtPassword);
  editor->edtFullName->setText(QStringLiteral("Administrador"));
  editor->actSaveExecute();
  EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
  // The save writes "Master" over the stored "Analista", although the profile box was disabled and
  // nobody chose it.
  EXPECT_EQ(Column(kAdmin, QStringLiteral("Email")).toString(), kMaster);
  EXPECT_EQ(Column(kAdmin, QStringLiteral("FullName")).toString(), QStringLiteral("Administrador"));
  // No password was typed, so the old one still holds.
  EXPECT_TRUE(PasswordHashVerify(StoredPassword(kAdmin), QStringLiteral("Admin-2026")));
}

// ---------------------------------------------------------------- password box

TEST_P(UserAccountsTest, PasswordBoxKeys)
{
  struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
  };
  const auto typed = [](const QString &text) {
    QList<Key> keys;
    // For plain letters the Qt key code equals the upper case character, so "a" is sent as 0x41,
    // Qt::Key_A, with the text "a". Characters beyond ASCII would be sent with key 0 and only
    // their text.
    for (const QChar c : text)
      keys.append({c.toUpper().unicode() < 0x80 ? c.toUpper().unicode() : 0, Qt::NoModifier, QString(c)});
    return keys;
  };
  const Key backspace{Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")};
  const Key ctrlL{Qt::Key_L, Qt::ControlModifier, QString(QChar(12))};
  const Key paste{Qt::Key_V, Qt::ControlModifier, QString(QChar(22))};
  const Key del{Qt::Key_Delete, Qt::NoModifier, QString()};
  // Character 27 is sent with key 0, so only the filter on unprintable text is tested; as
  // Qt::Key_Escape it would close the dialog.
  const Key escapeChar{0, Qt::NoModifier, QString(QChar(27))};
  struct Case {
    const char *name;
    QList<Key> keys;
    QString hidden;
  };
  // The expected value is the password held behind the asterisks. A full stop clears and is not
  // kept itself, so "ab.c" leaves "c". Twenty characters fit, and the next one, "u", discards them
  // and starts a new password.
  const Case cases[] = {
      {"plain", typed(QStringLiteral("abc")), QStringLiteral("abc")},
      {"apostrophe kept", typed(QStringLiteral("a'b")), QStringLiteral("a'b")},
      {"full stop clears", typed(QStringLiteral("ab.c")), QStringLiteral("c")},
      {"backspace clears", typed(QStringLiteral("ab")) << backspace << typed(QStringLiteral("x")), QStringLiteral("x")},
      {"ctrl l clears", typed(QStringLiteral("ab")) << ctrlL, QString()},
      {"paste clears", typed(QStringLiteral("ab")) << paste, QString()},
      {"unprintable dropped", typed(QStringLiteral("ab")) << del << escapeChar, QStringLiteral("ab")},
      {"twenty fit", typed(QStringLiteral("abcdefghijklmnopqrst")), QStringLiteral("abcdefghijklmnopqrst")},
      {"21st restarts", typed(QStringLiteral("abcdefghijklmnopqrstu")), QStringLiteral("u")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Opening hides the editor first, which wipes the password of the previous case.
    OpenEditor(QStringLiteral("gil"));
    editor->edtPassword->setFocus();
    for (const Key &k : c.keys)
      zorvtest::SendKey(*editor, k.key, k.modifiers, k.text);
    EXPECT_EQ(editor->TypedPassword, c.hidden);
    // One asterisk stands for each hidden character, so the box and TypedPassword must always
    // agree in length.
    EXPECT_EQ(editor->edtPassword->text(), QString(c.hidden.size(), u'*'));
    EXPECT_EQ(editor->focusWidget(), editor->edtPassword);
  }
  // Enter moves on to the full name and does not save.
  zorvtest::SendKey(*editor, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(editor->focusWidget(), editor->edtFullName);
  // Hiding the editor wipes what was typed.
  editor->hide();
  EXPECT_TRUE(editor->TypedPassword.isEmpty());
  EXPECT_TRUE(editor->edtPassword->text().isEmpty());
}

}  // namespace

SECURITY_BACKENDS(UserAccountsTest);
