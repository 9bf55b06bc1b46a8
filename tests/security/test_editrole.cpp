/*
 * Drives the TfrmEditRole dialog through its controls and checks what it writes to dbUserDatabase.
 * A test sets CreateMode and, for a change, the View fields, then shows the editor, makes its
 * choices and calls actSaveExecute. The fields must be set before show, which fills the controls
 * from them. A refused save leaves the dialog visible with its messages in the log, while a
 * successful one hides it, so tests read the outcome from visibility, messages and rows together.
 */
#include <QAction>
#include <QLabel>

#include "userrolestestdb.h"

using sectest::Backend;

namespace {

using EditRoleTest = sectest::UserRolesTest;

// The texts are compared whole and in order. A second view on the same thing gives one of the
// "atribuidos" texts; a narrower view under a wider one gives that text for the wider view,
// followed by the one about the whole project or group.
const QString kProjectTaken = QStringLiteral("O usuário já possui direitos atribuidos para o projeto");
const QString kWholeProject = QStringLiteral("O usuário já possui direitos para todo o projeto");
const QString kGroupTaken = QStringLiteral("O usuário já possui direitos atribuidos para o grupo");
const QString kWholeGroup = QStringLiteral("O usuário já possui direitos para todo o grupo do modelo");
const QString kModelTaken = QStringLiteral("O usuário já possui direitos atribuidos para o modelo");

TEST_P(EditRoleTest, ANewViewIsTheWholeProjectFromYesterdayTo2050WithNothingChosen)
{
  editor->CreateMode = true;
  editor->show();
  EXPECT_EQ(editor->windowTitle(), QStringLiteral(" C R I A R   V I S Ã O"));
  EXPECT_EQ(ComboItems(editor->cboUserID), (QStringList{"ana", "bia"}));
  EXPECT_EQ(editor->cboUserName->itemText(0), QStringLiteral("ana   |    Nome ana"));
  EXPECT_EQ(ComboItems(editor->cboProjectName), (QStringList{"Alfa", "Beta"}));
  // Index -1 means nothing is chosen, so a save cannot quietly take the first user or project in
  // the list.
  for (QComboBox *c : {editor->cboUserName, editor->cboProjectName, editor->cboGroupName, editor->cboModelName})
    EXPECT_EQ(c->currentIndex(), -1);
  EXPECT_TRUE(editor->cboUserName->isEnabled());
  EXPECT_TRUE(editor->rdbProject->isChecked());
  EXPECT_FALSE(editor->cboGroupName->isEnabled());
  EXPECT_FALSE(editor->cboModelName->isEnabled());
  // The fixture's day is 2026-03-15, so the start date offered is the day before it.
  EXPECT_EQ(editor->dtpSince->date(), QDate(2026, 3, 14));
  EXPECT_EQ(editor->dtpUntil->date(), QDate(2050, 1, 1));
  EXPECT_EQ(editor->ViewRightID, 0);
  editor->hide();

  // Without a user or a project nothing is written.
  for (const char *user : {"", "ana"}) {
    zorvtest::MessageLog().clear();
    editor->show();
    if (*user)
      ChooseUser(QString::fromUtf8(user));
    editor->actSaveExecute();
    // The user is checked before the project and the save stops at the first gap, so one message
    // appears even when both are missing.
    EXPECT_EQ(Texts(), QStringList{*user ? QStringLiteral("Favor selecionar um projeto")
                                         : QStringLiteral("Favor selecionar um usuário")});
    EXPECT_TRUE(editor->isVisible());
    editor->hide();
  }
  EXPECT_EQ(Views(), 0);

  AddView(3, "ana", "P1");
  AddView(8, "bia", "P1");
  editor->show();
  // The next ID is the highest one plus one: 3 and 8 give 9, not the row count and not a gap. An
  // empty table gave 0 above.
  EXPECT_EQ(editor->ViewRightID, 9);
  editor->hide();
}

TEST_P(EditRoleTest, GroupAndModelBoxesOfferTheChosenProjectsEntriesButNeverItsObjectsRepository)
{
  editor->CreateMode = true;
  editor->show();
  ChooseProject(QStringLiteral("P1"));
  // A click also emits clicked, which setChecked would not, so the dialog reacts as it does to a
  // user.
  editor->rdbGroup->click();
  EXPECT_TRUE(editor->GroupsLoaded);
  EXPECT_TRUE(editor->cboGroupName->isEnabled());
  EXPECT_FALSE(editor->cboModelName->isEnabled());
  EXPECT_EQ(ComboItems(editor->cboGroupName), (QStringList{"Sub-vendas", "Vendas"}));
  // The name and ID boxes run in parallel: Sub-vendas at index 0 belongs to G2. If their orders
  // differed, the choice of a name would save another group's ID.
  EXPECT_EQ(ComboItems(editor->cboGroupID), (QStringList{"G2", "G1"}));

  editor->rdbModel->click();
  EXPECT_TRUE(editor->cboModelName->isEnabled());
  EXPECT_FALSE(editor->cboGroupName->isEnabled());
  EXPECT_EQ(ComboItems(editor->cboModelID), (QStringList{"M1", "M0"}));
  ChooseModel(QStringLiteral("M1"));
  EXPECT_TRUE(editor->lblModelType->isVisible());
  EXPECT_EQ(editor->lblModelType->text(), kClassMethodology::GetBuiltInModelTypeName(20));

  // Another project: the scope returns to the whole project, its boxes reload.
  ChooseProject(QStringLiteral("P2"));
  EXPECT_TRUE(editor->rdbProject->isChecked());
  // The loaded groups belong to the former project. Resetting the flag makes the next click on the
  // group scope read again, here giving G3 alone.
  EXPECT_FALSE(editor->GroupsLoaded);
  EXPECT_FALSE(editor->lblModelType->isVisible());
  editor->rdbGroup->click();
  EXPECT_EQ(ComboItems(editor->cboGroupID), QStringList{"G3"});
  editor->hide();

  // Without a methodology the type stays unnamed.
  TfrmEditRole bare(&query2, nullptr);
  bare.CreateMode = false;
  // In change mode the View fields choose the scope: a model given without a group must check the
  // model button and select M1.
  bare.ViewDatabaseID = QStringLiteral("P1");
  bare.ViewModelID = QStringLiteral("M1");
  bare.show();
  EXPECT_TRUE(bare.rdbModel->isChecked());
  EXPECT_EQ(bare.GetSelectedModelID(), QStringLiteral("M1"));
  EXPECT_TRUE(bare.lblModelType->isVisible());
  EXPECT_EQ(bare.lblModelType->text(), QString());
  bare.hide();
}

TEST_P(EditRoleTest, TheEndDateMayBeTodayButNotBeforeTheStartOrToday)
{
  const QString beforeStart = QStringLiteral(
      "DATA FINAL INVÁLIDA \r\n\r\n A data final \r\n\r\nnão pode ser anterior \r\n\r\n à data inicial");
  const QString beforeToday = QStringLiteral(
      "DATA FINAL INVÁLIDA \r\n\r\n A data final \r\n\r\nnão pode ser anterior \r\n\r\n à data atual");
  // All three cases are set around 2026-03-15. The first ends today but starts tomorrow, so the
  // start check fires; the second ends after its start but yesterday, so the check against today
  // fires. The third ends today itself and is accepted.
  struct Case {
    QDate since, until;
    QString error;
  } cases[] = {{QDate(2026, 3, 16), QDate(2026, 3, 15), beforeStart},
               {QDate(2026, 3, 10), QDate(2026, 3, 14), beforeToday},
               {QDate(2026, 3, 10), QDate(2026, 3, 15), QString()}};
  for (const Case &c : cases) {
    zorvtest::MessageLog().clear();
    // Starting from an empty table makes the row checks below speak of this round alone.
    Exec(QStringLiteral("DELETE FROM dbUserDatabase"));
    editor->CreateMode = true;
    editor->show();
    ChooseUser(QStringLiteral("ana"));
    ChooseProject(QStringLiteral("P1"));
    editor->dtpSince->setDate(c.since);
    editor->dtpUntil->setDate(c.until);
    editor->actSaveExecute();
    if (c.error.isEmpty()) {
      EXPECT_TRUE(Texts().isEmpty());
      EXPECT_FALSE(editor->isVisible());
      EXPECT_EQ(ViewRow(0).value("DateUntil"), QStringLiteral("2026-03-15 00:00:00"));
    } else {
      ASSERT_EQ(zorvtest::MessageLog().size(), 1);
      EXPECT_EQ(zorvtest::MessageLog()[0].kind, MsgKind::Error);
      EXPECT_EQ(Texts()[0], c.error);
      EXPECT_TRUE(editor->isVisible());
      EXPECT_EQ(Views(), 0);
    }
    editor->hide();
  }
}

// A row inserted before a case runs. Empty group and model texts make it a view on the whole
// project.
struct ExistingView {
  int id;
  const char *user, *project, *group, *model;
};

TEST_P(EditRoleTest, ViewsOfOneUserOnOneProjectFollowTheUniquenessRules)
{
  // The cases spell out the rules for one user: no second view on the same project, group or
  // model, and nothing narrower beside a project view. M1 lies in G2, so a view on G2 blocks one
  // on M1, while a view on G1 above it does not. Group and model views do not block a later view
  // on the project.
  struct Case {
    const char *what;
    QList<ExistingView> existing;
    bool changeFirst;  // change the first existing view instead of creating one
    // The scope is a group or model ID, or empty for the whole project.
    const char *user, *project, *scope;
    // An empty list means that the save must succeed.
    QStringList messages;
  } cases[] = {
      {"second project view", {{0, "ana", "P1", "", ""}}, false, "ana", "P1", "", {kProjectTaken}},
      {"same project view changed", {{0, "ana", "P1", "", ""}}, true, "ana", "P1", "", {}},
      {"group under a project view", {{0, "ana", "P1", "", ""}}, false, "ana", "P1", "G1",
       {kProjectTaken, kWholeProject}},
      {"model under a project view", {{0, "ana", "P1", "", ""}}, false, "ana", "P1", "M1",
       {kProjectTaken, kWholeProject}},
      {"second view on a group", {{0, "ana", "P1", "G1", ""}}, false, "ana", "P1", "G1", {kGroupTaken}},
      {"model under its own group's view", {{0, "ana", "P1", "G2", ""}}, false, "ana", "P1", "M1",
       {kGroupTaken, kWholeGroup}},
      {"model under a view on a group above", {{0, "ana", "P1", "G1", ""}}, false, "ana", "P1", "M1", {}},
      {"second view on a model", {{0, "ana", "P1", "", "M1"}}, false, "ana", "P1", "M1", {kModelTaken}},
      {"same model view changed", {{0, "ana", "P1", "", "M1"}}, true, "ana", "P1", "M1", {}},
      {"project beside group and model views", {{0, "ana", "P1", "G1", ""}, {1, "ana", "P1", "", "M0"}}, false,
       "ana", "P1", "", {}},
      {"another project", {{0, "ana", "P2", "", ""}}, false, "ana", "P1", "G1", {}},
      {"another user", {{0, "bia", "P1", "", ""}}, false, "ana", "P1", "", {}},
      {"project view changed onto a taken group", {{0, "ana", "P1", "", ""}, {1, "ana", "P1", "G1", ""}}, true,
       "ana", "P1", "G1", {kGroupTaken}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    zorvtest::MessageLog().clear();
    Exec(QStringLiteral("DELETE FROM dbUserDatabase"));
    for (const ExistingView &v : c.existing)
      AddView(v.id, QString::fromUtf8(v.user), QString::fromUtf8(v.project), QString::fromUtf8(v.group),
              QString::fromUtf8(v.model));
    if (c.changeFirst) {
      // A view being changed must not be taken for its own duplicate, which the cases that save it
      // with the same scope check.
      const ExistingView &v = c.existing.first();
      editor->CreateMode = false;
      editor->ViewRightID = v.id;
      editor->ViewUserID = QString::fromUtf8(v.user);
      editor->ViewDatabaseID = QString::fromUtf8(v.project);
      editor->ViewGroupID = QString::fromUtf8(v.group);
      editor->ViewModelID = QString::fromUtf8(v.model);
      editor->ViewDateSince = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
      editor->ViewDateUntil = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
      editor->show();
      ChooseScope(QString::fromUtf8(c.scope));
      editor->actSaveExecute();
    } else {
      CreateView(QString::fromUtf8(c.user), QString::fromUtf8(c.project), QString::fromUtf8(c.scope));
    }
    EXPECT_EQ(Texts(), c.messages);
    const bool saved = c.messages.isEmpty();
    EXPECT_EQ(editor->isVisible(), !saved);
    // A successful creation adds one row; a change or a refusal adds none. The project beside two
    // narrower views ends at 2 + 1 = 3 rows, and the change onto a taken group stays at 2.
    EXPECT_EQ(Views(), c.existing.size() + (saved && !c.changeFirst ? 1 : 0));
    editor->hide();
  }
}

TEST_P(EditRoleTest, CreateWritesOneRowPerScopeWithoutAProfileUnderTheFirstId)
{
  // The quote and the backslash would break or alter SQL text that took the ID unescaped, so the
  // row must give it back unchanged.
  const QString quoted = QStringLiteral("O'Brien\\x");
  AddUserStored(quoted, QStringLiteral(""), QStringLiteral("Analista"));
  struct Case {
    QString user, scope, group, model;
  } cases[] = {{"bia", "", "", ""}, {"bia", "G1", "G1", ""}, {"bia", "M1", "", "M1"}, {quoted, "G2", "G2", ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.user.toStdString() + " " + c.scope.toStdString());
    zorvtest::MessageLog().clear();
    // With the table empty the first free ID is 0 again, which the row lookup below relies on.
    Exec(QStringLiteral("DELETE FROM dbUserDatabase"));
    CreateView(c.user, QStringLiteral("P1"), c.scope);
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->ViewRightID, 0);
    ASSERT_EQ(Views(), 1);
    const auto row = ViewRow(0);
    EXPECT_EQ(row.value("UserID"), c.user);
    EXPECT_EQ(row.value("DatabaseID"), QStringLiteral("P1"));
    EXPECT_EQ(row.value("GroupID"), c.group);
    EXPECT_EQ(row.value("ModelID"), c.model);
    // Checked through a separate column, because the text value alone would not tell NULL from an
    // empty string.
    EXPECT_EQ(row.value("UserProfileIsNull"), QStringLiteral("1"));
    EXPECT_EQ(row.value("DateSince"), QStringLiteral("2026-03-14 00:00:00"));
    EXPECT_EQ(row.value("DateUntil"), QStringLiteral("2050-01-01 00:00:00"));
  }
  // A group view changed to the whole project loses its group.
  zorvtest::MessageLog().clear();
  editor->CreateMode = false;
  // This is the row left by the last case, with the quoted user and group G2. The fields have to
  // describe it before show.
  editor->ViewRightID = 0;
  editor->ViewUserID = quoted;
  editor->ViewDatabaseID = QStringLiteral("P1");
  editor->ViewGroupID = QStringLiteral("G2");
  editor->ViewModelID.clear();
  editor->show();
  EXPECT_EQ(editor->GetSelectedGroupID(), QStringLiteral("G2"));
  editor->rdbProject->click();
  editor->actSaveExecute();
  EXPECT_TRUE(Texts().isEmpty());
  // Left in place, the old group would keep the row a view on G2 although the whole project was
  // chosen.
  EXPECT_EQ(ViewRow(0).value("GroupID"), QString());
  EXPECT_EQ(ViewRow(0).value("UserID"), quoted);
}

TEST_P(EditRoleTest, TwoClientsCreatingAtOnceNeverShareAnId)
{
  // A second connection to the same database, opened with the parameters of the first, plays the
  // other client.
  kAdoConnection other(QStringLiteral("roles_other"));
  kAdoConnectionParams p;
  QSqlDatabase db = connection.Database();
  p.Driver = db.driverName();
  p.HostName = db.hostName();
  p.Port = db.port();
  p.UserName = db.userName();
  p.Password = db.password();
  p.DatabaseName = db.databaseName();
  p.ConnectOptions = db.connectOptions();
  if (p.Driver == QLatin1String("QMYSQL"))
    p.SessionStatements = MariaDbSessionStatements();
  ASSERT_TRUE(other.Open(p));
  {
    // The block destroys the second editor and its query before their connection is closed below.
    kAdoQuery otherQuery(&other);
    TfrmEditRole second(&otherQuery, nullptr);
    // Both open on an empty table and count the same next id.
    editor->CreateMode = true;
    editor->show();
    second.CreateMode = true;
    second.show();
    EXPECT_EQ(editor->ViewRightID, 0);
    EXPECT_EQ(second.ViewRightID, 0);
    // The second editor saves first and gets 0. The first one had counted 0 as well when it
    // opened, so it must end with 1 instead of failing or overwriting that row.
    CreateView(QStringLiteral("ana"), QStringLiteral("P1"), QString(), &second);
    CreateView(QStringLiteral("bia"), QStringLiteral("P1"));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
    EXPECT_EQ(second.ViewRightID, 0);
    EXPECT_EQ(editor->ViewRightID, 1);
    second.hide();
  }
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT RightID) FROM dbUserDatabase")), 2);
  EXPECT_EQ(ViewRow(0).value("UserID"), QStringLiteral("ana"));
  EXPECT_EQ(ViewRow(1).value("UserID"), QStringLiteral("bia"));
  other.Close();
}

TEST_P(EditRoleTest, AFailedUpdateKeepsTheEditorOpenWithItsMessage)
{
  AddView(3, "ana", "P1", "G1");
  editor->CreateMode = false;
  editor->ViewRightID = 3;
  editor->ViewUserID = QStringLiteral("ana");
  editor->ViewDatabaseID = QStringLiteral("P1");
  editor->ViewGroupID = QStringLiteral("G1");
  editor->ViewModelID.clear();
  editor->ViewDateSince = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
  editor->ViewDateUntil = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
  editor->show();
  EXPECT_TRUE(editor->rdbGroup->isChecked());
  EXPECT_EQ(editor->GetSelectedGroupID(), QStringLiteral("G1"));
  // The row vanishes after the editor has loaded it. An UPDATE that matches no row is no error to
  // the database, so the editor has to notice it and report the failure itself.
  Exec(QStringLiteral("DELETE FROM dbUserDatabase"));
  editor->actSaveExecute();
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("Erro ao atualizar direito para grupo")});
  EXPECT_TRUE(editor->isVisible());
  // The failed change must not fall back to inserting the view again.
  EXPECT_EQ(Views(), 0);
  editor->hide();
}

TEST_P(EditRoleTest, EscapeAndF2InABoxCloseAndSave)
{
  editor->CreateMode = true;
  zorvtest::ShowForTest(*editor);
  // The focus goes to a box first, so the test covers keys that arrive at a child control and not
  // at the dialog itself.
  editor->cboUserName->setFocus();
  zorvtest::SendKey(*editor, Qt::Key_Escape);
  EXPECT_FALSE(editor->isVisible());

  zorvtest::ShowForTest(*editor);
  ChooseUser(QStringLiteral("ana"));
  ChooseProject(QStringLiteral("P1"));
  editor->cboProjectName->setFocus();
  zorvtest::SendKey(*editor, Qt::Key_F2);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(Views(), 1);
}

}  // namespace

SECURITY_BACKENDS(EditRoleTest);
