/*
 * Drives the window that lists user views, and the editor it opens, against a database the base
 * fixture fills. The tests store accounts and views, show the list, work its radio buttons, combo
 * boxes and actions, and then check the rows listed, the rows stored or the messages shown. A view
 * is known throughout by its RightID, which the helpers read from the list's row data. A test that
 * reaches the editor registers a callback with OnEditor before it runs the action, because the
 * callback does its checks and its save while the editor is open.
 */
#include <QAction>
#include <QHeaderView>
#include <QTableWidget>

#include "kzorv_functions.h"
#include "linkopener.h"
#include "userrolestestdb.h"

using sectest::Backend;

namespace {

// The scope and both filters keep their values until they are set again, so a test must reset what
// an earlier step chose.
class UserRolesListTest : public sectest::UserRolesTest {
 protected:
  // The RightIDs the list shows, in order.
  QList<int> Listed() const
  {
    QList<int> ids;
    for (const QVariantList &row : list->Rows())
      ids.append(row.at(7).toInt());
    return ids;
  }
  void FilterUser(const QString &id)
  {
    // The two user combos run in parallel: the id is looked up in cboUserID and its index selects
    // the entry in cboUsername. Index 0 stands for all users. An id that is not offered gives -1,
    // which clears the selection.
    list->cboUsername->setCurrentIndex(id.isEmpty() ? 0 : ComboItems(list->cboUserID).indexOf(id));
    // Called directly, so the list refreshes even when the index did not change and Qt sends no
    // change signal.
    list->cboUsernameChange();
  }
  void FilterProfile(const QString &profile)
  {
    list->cboProfile->setCurrentIndex(profile.isEmpty() ? 0 : ComboItems(list->cboProfile).indexOf(profile));
    // The same handler serves both filters, so a call applies the user and the profile together.
    list->cboUsernameChange();
  }
  // Any letter but 'g' and 'm' means the project scope. click() emits clicked() as a user's press
  // does; setChecked() would not.
  void Scope(char scope)
  {
    (scope == 'g' ? list->rdbGroup : scope == 'm' ? list->rdbModel : list->rdbProject)->click();
  }
  void SelectView(int rightId)
  {
    // The position in Listed() is used as the grid row, so the grid must keep the order of Rows().
    const int row = Listed().indexOf(rightId);
    // A failure here returns from this helper only; the calling test goes on with the row that was
    // current.
    ASSERT_GE(row, 0);
    list->dbGrid->selectRow(row);
  }
};

TEST_P(UserRolesListTest, EachScopeListsItsViewsThroughBothFiltersWithTheMasterUsersViews)
{
  // Views 0, 2 and 4 carry neither group nor model and belong to the project scope, 1 belongs to
  // the group scope, and 3 and 5 to the model scope.
  AddView(0, "ana", "P1");
  AddView(1, "ana", "P1", "G1");
  AddView(2, "bia", "P2");
  AddView(3, "bia", "P1", QString(), "M1");
  AddView(4, QLatin1String(kMasterUserId), "P1");
  AddView(5, "ana", "P2", QString(), "M2");
  list->show();
  // The filters never offer the master user; the list shows its views.
  EXPECT_EQ(ComboItems(list->cboUserID), (QStringList{"Todos os usuários", "ana", "bia"}));
  EXPECT_EQ(list->cboUsername->itemText(1), QStringLiteral("ana   |    Nome ana"));
  EXPECT_EQ(ComboItems(list->cboProfile), (QStringList{"Todos os perfis", "Analista", "Gestor", "Master"}));
  EXPECT_EQ(list->cboUsername->currentIndex(), 0);
  EXPECT_EQ(list->cboProfile->currentIndex(), 0);

  struct Case {
    char scope;
    const char *user, *profile;
    // The ids are compared in order. {5, 3} shows that rows do not follow RightID: ana's view
    // comes before bia's.
    QList<int> ids;
  } cases[] = {{'p', "", "", {0, 2, 4}},      {'p', "ana", "", {0}},         {'p', "", "Gestor", {2}},
               {'p', "ana", "Gestor", {}},    {'p', "", "Master", {4}},      {'g', "", "", {1}},
               {'g', "bia", "", {}},          {'m', "", "", {5, 3}},         {'m', "bia", "Gestor", {3}},
               {'m', "", "Analista", {5}}};
  for (const Case &c : cases) {
    Scope(c.scope);
    FilterUser(QString::fromUtf8(c.user));
    FilterProfile(QString::fromUtf8(c.profile));
    EXPECT_EQ(Listed(), c.ids) << c.scope << " " << c.user << " " << c.profile;
    EXPECT_EQ(list->actChange->isEnabled(), !c.ids.isEmpty());
    EXPECT_EQ(list->dbGrid->isColumnHidden(3), c.scope != 'g');
    EXPECT_EQ(list->dbGrid->isColumnHidden(4), c.scope != 'm');
    // In project scope columns 3 and 4 are both hidden and column 2 doubles from 166 to 332.
    EXPECT_EQ(list->dbGrid->columnWidth(2), c.scope == 'p' ? 332 : 166);
  }

  Scope('g');
  FilterUser("");
  FilterProfile("");
  ASSERT_EQ(list->dbGrid->rowCount(), 1);
  QStringList shown;
  for (int col = 0; col < 5; ++col)
    shown.append(list->dbGrid->item(0, col)->text());
  // The row is view 1, with P1 and G1 shown by name. Column 4 is hidden in this scope but still
  // filled, with "---" for the absent model.
  EXPECT_EQ(shown, (QStringList{"ana", "Analista", "Alfa", "Vendas", "---"}));
}

TEST_P(UserRolesListTest, FiltersFindQuotedUserIdsAndProfilesExactly)
{
  // A quote or backslash pasted into SQL text could end the literal early or be read as an escape,
  // so both values carry them.
  const QString profile = QStringLiteral("Ana's \\ perfil");
  const QString user = QStringLiteral("O'Brien\\x");
  AddProfile(profile, {});
  AddUserStored(user, QStringLiteral(""), profile);
  // An account whose profile differs only in case.
  AddUserStored(QStringLiteral("zeca"), QStringLiteral(""), QStringLiteral("ANA'S \\ PERFIL"));
  AddView(10, user, "P1");
  AddView(11, "zeca", "P2");
  AddView(12, "ana", "P1");
  list->show();
  FilterUser(user);
  EXPECT_EQ(Listed(), QList<int>{10});
  FilterUser("");
  // A comparison that ignores case would also list zeca's view 11.
  FilterProfile(profile);
  // Texts compare exactly on every database.
  EXPECT_EQ(Listed(), QList<int>{10});
}

TEST_P(UserRolesListTest, FiltersHoldWithinAnOpeningAndResetAtTheNextWhileTheScopeStays)
{
  AddView(0, "ana", "P1", "G1");
  AddView(1, "bia", "P1", "G2");
  list->show();
  Scope('g');
  FilterUser("bia");
  EXPECT_EQ(Listed(), QList<int>{1});
  // The callback does nothing, so the editor opens and closes without a save and only the refresh
  // of the list is tested.
  OnEditor([](TfrmEditRole &) {});
  list->actCreateExecute();
  EXPECT_EQ(editorOpenings, 1);
  EXPECT_EQ(list->GetFilterUserID(), QStringLiteral("bia"));
  EXPECT_EQ(Listed(), QList<int>{1});

  // Hiding and showing again counts as a new opening: both filters return to empty, while the
  // group button stays checked.
  list->hide();
  list->show();
  EXPECT_EQ(list->GetFilterUserID(), QString());
  EXPECT_EQ(list->GetFilterProfile(), QString());
  EXPECT_TRUE(list->rdbGroup->isChecked());
  EXPECT_EQ(Listed(), (QList<int>{0, 1}));
}

TEST_P(UserRolesListTest, DeleteRemovesTheCurrentViewAtOnceAndNothingOnAnEmptyList)
{
  AddView(0, "ana", "P1");
  AddView(1, "bia", "P2");
  AddView(2, "bia", "P1", "G1");
  list->show();
  // View 1 is on the second row, so deleting the first row by mistake would show.
  SelectView(1);
  list->actDeleteExecute();
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUserDatabase WHERE RightID = 1")), 0);
  EXPECT_EQ(Views(), 2);
  // View 2 still exists but has a group, so the project scope lists only view 0.
  EXPECT_EQ(Listed(), QList<int>{0});

  Scope('m');
  ASSERT_TRUE(Listed().isEmpty());
  list->actDeleteExecute();
  EXPECT_EQ(Views(), 2);
}

TEST_P(UserRolesListTest, AViewCreatedFromTheListIsListedAtOnce)
{
  list->show();
  EXPECT_FALSE(list->actChange->isEnabled());
  OnEditor([this](TfrmEditRole &e) {
    EXPECT_EQ(e.windowTitle(), QStringLiteral(" C R I A R   V I S Ã O"));
    ChooseUser(QStringLiteral("bia"));
    ChooseProject(QStringLiteral("P2"));
    e.actSaveExecute();
  });
  list->actCreateExecute();
  // The table was empty, so the new view gets RightID 0. With no group or model chosen it falls in
  // the project scope on show.
  EXPECT_EQ(Listed(), QList<int>{0});
  EXPECT_TRUE(list->actChange->isEnabled());
}

TEST_P(UserRolesListTest, ChangeRewritesTheViewAndLeavesItsProfile)
{
  AddView(7, "ana", "P1", QString(), QString(), QStringLiteral("Analista"));
  list->show();
  OnEditor([this](TfrmEditRole &e) {
    EXPECT_EQ(e.windowTitle(), QStringLiteral(" A L T E R A R   V I S Ã O"));
    EXPECT_EQ(e.GetSelectedUserID(), QStringLiteral("ana"));
    EXPECT_FALSE(e.cboUserName->isEnabled());
    EXPECT_EQ(e.GetSelectedDatabaseID(), QStringLiteral("P1"));
    EXPECT_TRUE(e.rdbProject->isChecked());
    EXPECT_EQ(e.dtpSince->date(), QDate(2026, 1, 1));
    EXPECT_EQ(e.dtpUntil->date(), QDate(2026, 12, 31));
    // Only the model and the end date are changed; the checks on the stored row below prove that
    // the other fields survive the save and that RightID 7 is kept.
    ChooseModel(QStringLiteral("M1"));
    e.dtpUntil->setDate(QDate(2027, 6, 30));
    e.actSaveExecute();
  });
  list->actChangeExecute();
  EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
  EXPECT_EQ(Views(), 1);
  const auto row = ViewRow(7);
  EXPECT_EQ(row.value("UserID"), QStringLiteral("ana"));
  EXPECT_EQ(row.value("DatabaseID"), QStringLiteral("P1"));
  EXPECT_EQ(row.value("GroupID"), QString());
  EXPECT_EQ(row.value("ModelID"), QStringLiteral("M1"));
  EXPECT_EQ(row.value("UserProfile"), QStringLiteral("Analista"));
  EXPECT_EQ(row.value("DateSince"), QStringLiteral("2026-01-01 00:00:00"));
  EXPECT_EQ(row.value("DateUntil"), QStringLiteral("2027-06-30 00:00:00"));
  // The view left the project scope the list shows.
  EXPECT_TRUE(Listed().isEmpty());
}

TEST_P(UserRolesListTest, TheMasterUsersViewIsListedButItsChangeAsksForAUser)
{
  AddView(4, QLatin1String(kMasterUserId), "P1");
  list->show();
  ASSERT_EQ(Listed(), QList<int>{4});
  OnEditor([this](TfrmEditRole &e) {
    EXPECT_FALSE(ComboItems(e.cboUserID).contains(QLatin1String(kMasterUserId)));
    // The editor does not offer the master user, so nothing is selected and the save stops at the
    // message with the window still open.
    EXPECT_EQ(e.cboUserName->currentIndex(), -1);
    // Differs from the stored 2026-12-31, so a save that went through would show in the row.
    e.dtpUntil->setDate(QDate(2027, 1, 1));
    e.actSaveExecute();
    EXPECT_TRUE(e.isVisible());
  });
  list->actChangeExecute();
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("Favor selecionar um usuário")});
  EXPECT_EQ(ViewRow(4).value("DateUntil"), QStringLiteral("2026-12-31 00:00:00"));
}

TEST_P(UserRolesListTest, F1OpensEachFormsOwnHelpTopic)
{
  QList<QUrl> opened;
  ScopedLinkOpener links([&](const QUrl &url) {
    opened.append(url);
    return true;
  });
  zorvtest::ShowForTest(*list);
  zorvtest::SendKey(*list, Qt::Key_F1);
  list->hide();
  editor->CreateMode = true;
  zorvtest::ShowForTest(*editor);
  zorvtest::SendKey(*editor, Qt::Key_F1);
  editor->hide();
  // Addresses are recorded in the order of the key presses: the list's topic 106, then the
  // editor's 107.
  EXPECT_EQ(opened, (QList<QUrl>{QUrl(HelpTopicAddress(106)), QUrl(HelpTopicAddress(107))}));
}

}  // namespace

// TEST_P bodies run only once the suite is instantiated with parameters, here the database
// backends.
SECURITY_BACKENDS(UserRolesListTest);
