/*
 * Runs the functions that create project, group and model rows, and the three edit dialogs,
 * against a repository database on SQLite and on MariaDB. The fixture opens the repository, loads
 * the methodology and hands both to a fake main window, whose log shows what the dialogs asked of
 * it. Tests prepare a dialog with PrepareForNode, type into its widgets, call actSaveExecute
 * directly and read the stored rows back with SQL. Messages are read from a shared log, which must
 * be cleared before they are counted. Refused writes come from a trigger that TearDown drops.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUuid>

#include "../seed/defaultrepositoryfixture.h"
#include "formeditgroup.h"
#include "formeditmodel.h"
#include "formeditproject.h"
#include "kclassmethodology.h"
#include "kclassprojtemplate.h"
#include "kdbmidas_functions_names.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "newrows.h"
#include "testsupport.h"

using defaultrepo::Backend;

namespace {

// The main window as the dialogs see it: records what they ask of it.
class FakeHost : public kProjectTreeHost {
 public:
  // Both arguments are borrowed, so the query and the methodology must outlive the host.
  explicit FakeHost(kAdoQuery &query, const kClassMethodology *methodology) : query_(query), methodology_(methodology) {}
  kAdoQuery &Query() override { return query_; }
  QString CurrentUserID() override { return UserId; }
  QString ChangeUserName() override { return UserId; }
  QString ComputerName() override { return QStringLiteral("pc"); }
  QString CurrentProjectId() override { return CurrentProject; }
  const kClassMethodology *Methodology() override { return methodology_; }
  void AddExplorerNode(int kind, const QString &parentId, const QString &id, const QString &text) override
  {
    // The id is left out of the log because it is not known beforehand; LastAdded keeps it
    // instead. Passing parent and text in one arg call fills both places at once, so a "%1" inside
    // a name is not replaced again.
    Log << QStringLiteral("add %1 %2 %3").arg(kind).arg(parentId, text);
    LastAdded = id;
  }
  void RenameExplorerNode(const QString &, const QString &text) override { Log << "rename " + text; }
  // An id equal to the last added one is logged as "new", which lets a test compare the log with
  // fixed strings. Before a first add LastAdded is empty, so an empty id would be logged as "new"
  // too.
  void SelectExplorerNodeById(const QString &id) override { Log << "select " + (id == LastAdded ? "new" : id); }
  void ClearStatus() override { Log << "clear status"; }
  void ReloadRights() override { Log << "reload rights"; }
  void OpenModel(const QString &id) override { Log << "open " + (id == LastAdded ? "new" : id); }
  bool UseTemplates() override { return Templates; }
  bool CopyTemplateModelContents(const QString &, const QString &, const QString &templateId) override
  {
    Log << "copy " + templateId;
    // Setting CopyResult to false plays a failed template copy; the request is logged either way.
    return CopyResult;
  }
  void OpenHelpTopic(int topic) override { Log << QStringLiteral("help %1").arg(topic); }

  QString UserId = QStringLiteral("ana");
  QString CurrentProject;
  QString LastAdded;
  bool Templates = false;
  bool CopyResult = true;
  QStringList Log;

 private:
  kAdoQuery &query_;
  const kClassMethodology *methodology_;
};

class ProjectDialogsTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override
  {
    // The log outlives a single test, so messages left by an earlier one would spoil the counts.
    zorvtest::MessageLog().clear();
    if (!repo.Open(GetParam())) {
      // A missing MariaDB server skips the test, while a repository that fails to open for another
      // reason fails it. Both macros return from SetUp, and GoogleTest then leaves out the test
      // body but still runs TearDown.
      if (GetParam() == Backend::MariaDb && !zorvtest::TestMariaDb())
        GTEST_SKIP() << "no MariaDB test server";
      FAIL() << repo.Error.toStdString();
    }
    methodology.LoadDimensionTypes(repo.query);
    methodology.LoadModelTypes(repo.query);
    // The first eight hex digits of a random UUID. Names built with it do not meet rows that other
    // tests left in the same repository, which would otherwise add a number such as " #01".
    tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    host = std::make_unique<FakeHost>(repo.query, &methodology);
  }
  void TearDown() override
  {
    // A trigger is stored in the database itself, so one left behind would go on refusing writes
    // in later tests.
    if (!trigger.isEmpty())
      SqlExecute(repo.query, QStringLiteral("DROP TRIGGER ") + trigger);
  }
  QString Project(const QString &name)
  {
    // CreateProjectRow takes the name by reference and may add a number to it. This helper drops
    // the changed name, so a test that needs it must call the function itself.
    QString n = name;
    return CreateProjectRow(repo.query, n, QString(), {"u", "m"}, QStringLiteral("duruv"), QString());
  }
  QString Value(const QString &sql, const QVariantList &values)
  {
    kAdoQuery q(&repo.connection);
    if (!SqlOpenQuery(q, sql, values) || q.Eof())
      return QStringLiteral("<none>");
    return q.Field(0).toString();
  }
  // A write on the table that the database refuses.
  void Refuse(const QString &when, const QString &table)
  {
    // The name is stored before the trigger exists, so TearDown also tries the drop when the
    // creation failed. It depends on the tag alone, so a test can hold one refusal at a time.
    trigger = QStringLiteral("trg_refuse_") + tag.left(6);
    // Each backend has its own way to raise an error from a trigger. Both undo the refused
    // statement but not the earlier ones of an open transaction, so cleaning those up is left to
    // the code under test.
    const QString sql =
        repo.dialect == DialectSqlite
            ? QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
            : QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    // A statement that creates a trigger changes no rows, so 0 counts as success here and a
    // negative result as failure.
    ASSERT_GE(SqlExecute(repo.query, sql.arg(trigger, when, table)), 0) << repo.query.LastError().toStdString();
  }
  QString Shot(QWidget &w, const QString &name)
  {
    w.adjustSize();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    w.grab().save(dir + "/" + name + ".png");
    return dir;
  }

  defaultrepo::DefaultRepository repo{QStringLiteral("projectdialogs")};
  kClassMethodology methodology;
  // Declared after repo and methodology, and therefore destroyed before them, because the host
  // keeps a reference to the query and a pointer to the methodology.
  std::unique_ptr<FakeHost> host;
  QString tag;
  // Empty as long as the test has refused nothing; TearDown then has nothing to drop.
  QString trigger;
};

INSTANTIATE_TEST_SUITE_P(Backends, ProjectDialogsTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

TEST_P(ProjectDialogsTest, NewRowsMakeNamesUniqueInTheirScope)
{
  const QString name = "Vendas " + tag;
  const QString p1 = Project(name);
  QString second = name;
  // Called directly instead of through Project(), because the test needs the name as the function
  // changed it.
  const QString p2 = CreateProjectRow(repo.query, second, QString(), {"u", "m"}, "duruv", QString());
  // An id of "0" is how the creating functions report failure.
  ASSERT_NE(p2, "0");
  EXPECT_EQ(second, name + " #01");
  // Creating a project also creates its repository group, exactly one, under this fixed name.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM dbGroup WHERE DatabaseID = ? AND Name = 'ZORV_Objects_Repository'", {p2}), "1");
  // Three variables, since each call may rewrite its own. Group names are unique within a project:
  // the second "Compras" in p1 becomes "Compras #01", while the first one in p2 stays as it is.
  QString g1 = "Compras", g2 = "Compras", g3 = "Compras";
  const QString group = CreateGroupRow(repo.query, p1, g1, QString(), {"u", "m"});
  CreateGroupRow(repo.query, p1, g2, QString(), {"u", "m"});
  CreateGroupRow(repo.query, p2, g3, QString(), {"u", "m"});
  EXPECT_EQ(g1, "Compras");
  EXPECT_EQ(g2, "Compras #01");
  EXPECT_EQ(g3, "Compras");
  QString m1 = "Fluxo", m2 = "Fluxo", m3 = "Fluxo";
  ASSERT_NE(CreateModelRow(repo.query, p1, group, m1, QString(), 20, {"u", "m"}), "0");
  ASSERT_NE(CreateModelRow(repo.query, p1, group, m2, QString(), 20, {"u", "m"}), "0");
  // Same group and same name but type 21 instead of 20, so the name stays free of a number. Model
  // names clash within their type.
  ASSERT_NE(CreateModelRow(repo.query, p1, group, m3, QString(), 21, {"u", "m"}), "0");
  EXPECT_EQ(m2, "Fluxo #01");
  EXPECT_EQ(m3, "Fluxo");
}

// The new project's right is modelled on the one the user holds in the current project. An
// "Editor" there, valid from three days ago to three days ahead, becomes an "Editor" of the new
// project.
TEST_P(ProjectDialogsTest, TheCreatorGetsAViewThroughTheProfileChoiceButTheMasterUserNone)
{
  const QString user = "ana" + tag;
  const QString current = Project("Atual " + tag);
  ASSERT_EQ(SqlInsertRow(repo.query, "dbUserDatabase",
                         {{"RightID", 900000 + int(QUuid::createUuid().data1 % 90000)},
                          {"UserID", user},
                          {"UserProfile", "Editor"},
                          {"DatabaseID", current},
                          {"DateSince", QDate::currentDate().addDays(-3)},
                          {"DateUntil", QDate::currentDate().addDays(3)}}),
            1);
  QString name = "Novo " + tag;
  const QString id = CreateProjectRow(repo.query, name, QString(), {user, "m"}, user, current);
  ASSERT_NE(id, "0");
  EXPECT_EQ(Value("SELECT UserProfile FROM dbUserDatabase WHERE UserID = ? AND DatabaseID = ?", {user, id}), "Editor");
  QString other = "Mestre " + tag;
  const QString master = CreateProjectRow(repo.query, other, QString(), {"duruv", "m"}, "duruv", current);
  ASSERT_NE(master, "0");
  // The count covers the whole project, not just the master user, so it also shows that no right
  // was written for somebody else.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM dbUserDatabase WHERE DatabaseID = ?", {master}), "0");
}

// The project row is written before the right is granted. When the grant is refused, the creation
// has to take the project back and return "0".
TEST_P(ProjectDialogsTest, AFailedGrantLeavesNoProjectBehind)
{
  const QString user = "bia" + tag;
  const QString current = Project("Atual " + tag);
  ASSERT_EQ(SqlInsertRow(repo.query, "dbUserDatabase",
                         {{"RightID", 800000 + int(QUuid::createUuid().data1 % 90000)},
                          {"UserID", user},
                          {"UserProfile", "Editor"},
                          {"DatabaseID", current},
                          {"DateSince", QDate::currentDate().addDays(-3)},
                          {"DateUntil", QDate::currentDate().addDays(3)}}),
            1);
  // Must follow the insert above, because the trigger would refuse the user's own right as well,
  // and without that right there would be no profile to pass on.
  Refuse("INSERT", "dbUserDatabase");
  QString name = "Falho " + tag;
  EXPECT_EQ(CreateProjectRow(repo.query, name, QString(), {user, "m"}, user, current), "0");
  // The trailing % also finds a project that was stored under a numbered name.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM dbDatabase WHERE Name LIKE ?", {QString("Falho " + tag + "%")}), "0");
}

TEST_P(ProjectDialogsTest, GroupNamesNeedTwoCharactersAndLoseTheirQuotes)
{
  const QString project = Project("P " + tag);
  TfrmEditGroup dialog(host.get());
  struct Case {
    // The stored text is compared only when the name is accepted; refused cases leave it empty.
    QString typed;
    bool accepted;
    QString stored;
  };
  // Quotes and outer blanks go before the length is judged, so "  ' " is left with nothing and
  // refused. A backslash stays, and a line break becomes one blank. An emoji takes two UTF-16
  // units, so "😀😀" is two characters in four units.
  const std::vector<Case> cases{
      {"A", false, ""},
      {"  ' ", false, ""},
      {"Ab", true, "Ab"},
      {"O'Brien \"Dept\" \\ x", true, "OBrien Dept \\ x"},
      {"linha\r\nquebrada", true, "linha quebrada"},
      {QString::fromUtf8("Grupo 😀 Ñ"), true, QString::fromUtf8("Grupo 😀 Ñ")},
      {QString::fromUtf8("😀😀"), true, QString::fromUtf8("😀😀")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    zorvtest::MessageLog().clear();
    // The node is given as id and name, followed by those of its parents. Here it is the project
    // that receives the group; for a rename it is the group itself. The last argument is true to
    // create and false to rename.
    ASSERT_TRUE(dialog.PrepareForNode({project, "P", "", "", ""}, true, true));
    dialog.NameEdit()->setText(c.typed);
    dialog.actSaveExecute();
    EXPECT_EQ(dialog.Created(), c.accepted);
    if (!c.accepted) {
      // Asserted rather than expected, because the next line reads the first entry and must not
      // run on an empty log.
      ASSERT_EQ(zorvtest::MessageLog().size(), 1);
      EXPECT_TRUE(zorvtest::MessageLog()[0].text.contains("dois caracteres"));
      continue;
    }
    EXPECT_EQ(Value("SELECT Name FROM dbGroup WHERE GroupID = ?", {dialog.RowId()}), c.stored);
    // TypedName returns the raw text, unlike the row: "O'Brien" is still typed with its quote
    // although "OBrien" is stored.
    EXPECT_EQ(dialog.TypedName(), c.typed);
  }
}

TEST_P(ProjectDialogsTest, RenamesKeepTheOldNameWhenEmptiedAndFailuresAreNotSaves)
{
  const QString project = Project("P " + tag);
  QString gname = "Grupo";
  const QString group = CreateGroupRow(repo.query, project, gname, "desc", {"u", "m"});
  QString other = "Outro";
  CreateGroupRow(repo.query, project, other, QString(), {"u", "m"});
  TfrmEditGroup dialog(host.get());
  ASSERT_TRUE(dialog.PrepareForNode({group, gname, project, "P", ""}, true, false));
  // Blanks alone count as no name. The save still succeeds, keeps "Grupo" and stores the cleared
  // description as NULL rather than as an empty string.
  dialog.NameEdit()->setText("   ");
  dialog.DescriptionEdit()->clear();
  dialog.actSaveExecute();
  EXPECT_TRUE(dialog.Saved());
  EXPECT_EQ(Value("SELECT Name FROM dbGroup WHERE GroupID = ?", {group}), "Grupo");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM dbGroup WHERE GroupID = ? AND Description IS NULL", {group}), "1");

  ASSERT_TRUE(dialog.PrepareForNode({group, gname, project, "P", ""}, true, false));
  // Another group of the project has this name, so the rename goes through with a number added
  // instead of being refused.
  dialog.NameEdit()->setText("Outro");
  dialog.actSaveExecute();
  EXPECT_EQ(Value("SELECT Name FROM dbGroup WHERE GroupID = ?", {group}), "Outro #01");

  // Placed after the two successful saves, since from here on the database refuses updates of
  // dbGroup.
  Refuse("UPDATE", "dbGroup");
  zorvtest::MessageLog().clear();
  ASSERT_TRUE(dialog.PrepareForNode({group, gname, project, "P", ""}, true, false));
  dialog.NameEdit()->setText("Terceiro");
  dialog.actSaveExecute();
  // The same dialog reported a save before, so this also shows that the earlier result does not
  // linger after a new PrepareForNode.
  EXPECT_FALSE(dialog.Saved());
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog()[0].text.contains(QString::fromUtf8("salvar suas alterações")));
  EXPECT_EQ(Value("SELECT Name FROM dbGroup WHERE GroupID = ?", {group}), "Outro #01");

  // A project rename that fails keeps the dialog open.
  TfrmEditDatabase pdlg(host.get());
  ASSERT_TRUE(pdlg.PrepareForNode({project, "P", "", "", ""}, true, false));
  // An emptied project name is treated differently from an emptied group name: the group kept its
  // old one and counted as saved, the project is not saved.
  pdlg.NameEdit()->setText("");
  pdlg.actSaveExecute();
  EXPECT_FALSE(pdlg.Saved());
}

// A model held by an editor keeps its claim when another user renames it
// or changes its description; a free model takes the stamps of the change.
TEST_P(ProjectDialogsTest, ARenameByAnotherUserNeverTakesTheModelsClaim)
{
  const QString project = Project("P " + tag);
  QString gname = "Vendas", mname = "Processo";
  const QString group = CreateGroupRow(repo.query, project, gname, QString(), {"u", "m"});
  const QString model = CreateModelRow(repo.query, project, group, mname, QString(), 233, {"u", "m"});
  ASSERT_NE(model, "0");
  // Joins flag, user and day into one text, such as "1 bruno 2020-01-01". Cutting the date to ten
  // characters leaves out the time of day.
  const auto claim = [&]() -> QString {
    return Value("SELECT FlagOpen FROM dbModel WHERE ModelID = ?", {model}) + " " +
           Value("SELECT LastChangeUser FROM dbModel WHERE ModelID = ?", {model}) + " " +
           Value("SELECT LastChangeDate FROM dbModel WHERE ModelID = ?", {model}).left(10);
  };
  // Plays a model opened by another user long ago. The host's user is "ana", so a stamp taken by
  // the rename would change both the user and the day.
  ASSERT_GE(SqlExecute(repo.query,
                       QStringLiteral("UPDATE dbModel SET FlagOpen = 1, LastChangeUser = 'bruno', "
                                      "LastChangeDate = '2020-01-01 10:00:00' WHERE ModelID = ?"),
                       {model}),
            1);
  const QString held = claim();
  TfrmEditModel dialog(host.get());
  ASSERT_TRUE(dialog.PrepareForNode({model, mname, group, gname, project}, true, false));
  dialog.NameEdit()->setText("Processo renomeado");
  dialog.DescriptionEdit()->setPlainText("Outra descrição");
  dialog.actSaveExecute();
  EXPECT_TRUE(dialog.Saved());
  EXPECT_EQ(Value("SELECT Name FROM dbModel WHERE ModelID = ?", {model}), "Processo renomeado");
  EXPECT_EQ(claim(), held);
  // Released, the model takes the renaming user's stamp (the flag stays clear).
  ASSERT_GE(SqlExecute(repo.query, QStringLiteral("UPDATE dbModel SET FlagOpen = 0 WHERE ModelID = ?"), {model}), 1);
  ASSERT_TRUE(dialog.PrepareForNode({model, "Processo renomeado", group, gname, project}, true, false));
  dialog.NameEdit()->setText("Processo final");
  dialog.actSaveExecute();
  EXPECT_EQ(Value("SELECT Name FROM dbModel WHERE ModelID = ?", {model}), "Processo final");
  // The day is left out of the comparison because it depends on when the test runs; the full claim
  // is printed on failure.
  EXPECT_TRUE(claim().startsWith("0 ana ")) << claim().toStdString();
}

TEST_P(ProjectDialogsTest, TheModelDialogOffersTypesByGroupAndOpensTheNewModel)
{
  const QString project = Project("P " + tag);
  QString tname = "_Templates", gname = "Vendas";
  const QString templates = CreateGroupRow(repo.query, project, tname, QString(), {"u", "m"});
  const QString group = CreateGroupRow(repo.query, project, gname, QString(), {"u", "m"});
  std::vector<std::uint8_t> all, levelOne;
  methodology.GetModelTypes(all);
  methodology.GetLevelOneModelTypes(levelOne);
  // If both lists had the same length, the two counts below could not tell a template group from
  // an ordinary one.
  ASSERT_LT(levelOne.size(), all.size());

  TfrmEditModel dialog(host.get());
  ASSERT_TRUE(dialog.PrepareForNode({templates, "_Templates", project, "P", ""}, true, true));
  EXPECT_EQ(dialog.TypeCombo()->count(), int(all.size()));
  // The dialog is prepared a second time without being rebuilt, so the type list has to be
  // refilled, not extended.
  ASSERT_TRUE(dialog.PrepareForNode({group, "Vendas", project, "P", ""}, true, true));
  EXPECT_EQ(dialog.TypeCombo()->count(), int(levelOne.size()));
  // No type is chosen in advance; the save below relies on this to reach the message about the
  // missing type.
  EXPECT_EQ(dialog.TypeCombo()->currentIndex(), -1);

  zorvtest::MessageLog().clear();
  dialog.NameEdit()->setText("Processo");
  dialog.actSaveExecute();
  EXPECT_FALSE(dialog.Created());
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog()[0].text.contains("tipo de modelo"));

  dialog.TypeCombo()->setCurrentIndex(0);
  dialog.NameEdit()->setText("P");
  dialog.actSaveExecute();
  EXPECT_FALSE(dialog.Created());

  // After a refused save the same dialog can be corrected and saved again without a new
  // PrepareForNode.
  dialog.NameEdit()->setText("Processo");
  host->Log.clear();
  dialog.actSaveExecute();
  ASSERT_TRUE(dialog.Created());
  // The tree kind of a model is its type number plus 2. The order matters too: the node is added
  // first, then the model is opened, and last the node is selected.
  EXPECT_EQ(host->Log, QStringList({QStringLiteral("add %1 %2 Processo").arg(int(levelOne[0]) + 2).arg(group),
                                    "open new", "select new"}));

  // A template copy that fails leaves no model and says so.
  host->Templates = true;
  host->CopyResult = false;
  QString tm = "Modelo base";
  // The template has the type that stands first in the combo box, so choosing index 0 below gives
  // the dialog a template to copy from.
  const QString templateModel = CreateModelRow(repo.query, project, templates, tm, QString(), levelOne[0], {"u", "m"});
  ASSERT_NE(templateModel, "0");
  zorvtest::MessageLog().clear();
  ASSERT_TRUE(dialog.PrepareForNode({group, "Vendas", project, "P", ""}, true, true));
  dialog.TypeCombo()->setCurrentIndex(0);
  dialog.NameEdit()->setText("Com modelo");
  dialog.actSaveExecute();
  EXPECT_FALSE(dialog.Created());
  // The id falls back to "0" once the model is taken back, so a caller cannot go on with a deleted
  // row.
  EXPECT_EQ(dialog.RowId(), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM dbModel WHERE GroupID = ? AND Name = ?", {group, "Com modelo"}), "0");
  EXPECT_EQ(zorvtest::MessageLog().size(), 1);
}

TEST_P(ProjectDialogsTest, Screenshots)
{
  if (GetParam() != Backend::Sqlite)
    return;  // pictures from one backend
  const QString project = Project("Projeto " + tag);
  TfrmEditDatabase pdlg(host.get());
  ASSERT_TRUE(pdlg.PrepareForNode({project, "P", "", "", ""}, true, false));
  pdlg.DescriptionEdit()->setPlainText(QString::fromUtf8("Processos de vendas e compras"));
  zorvtest::ShowForTest(pdlg);
  EXPECT_TRUE(zorvtest::SaveScreenshot(pdlg, "frmEditDatabase_rename"));
  EXPECT_TRUE(zorvtest::TextsThatDoNotFit(pdlg).isEmpty()) << zorvtest::TextsThatDoNotFit(pdlg).join("\n").toStdString();
  pdlg.hide();
  TfrmEditGroup gdlg(host.get());
  ASSERT_TRUE(gdlg.PrepareForNode({project, "P", "", "", ""}, true, true));
  gdlg.NameEdit()->setText("Compras");
  zorvtest::ShowForTest(gdlg);
  // Lets the pending focus events run first, because gaining focus could still select the text.
  // The cursor is then expected behind the seven letters of "Compras".
  QCoreApplication::processEvents();
  EXPECT_FALSE(gdlg.NameEdit()->hasSelectedText());
  EXPECT_EQ(gdlg.NameEdit()->cursorPosition(), 7);
  EXPECT_TRUE(zorvtest::SaveScreenshot(gdlg, "frmEditGroup_create"));
  gdlg.hide();
  TfrmEditModel mdlg(host.get());
  // The project's id stands in for a group here. That is enough for a picture, as the dialog is
  // not saved.
  ASSERT_TRUE(mdlg.PrepareForNode({project, "Vendas", project, "P", ""}, true, true));
  mdlg.NameEdit()->setText("Processo de vendas");
  mdlg.TypeCombo()->setCurrentIndex(0);
  zorvtest::ShowForTest(mdlg);
  EXPECT_TRUE(zorvtest::SaveScreenshot(mdlg, "frmEditModel_create"));
  EXPECT_TRUE(zorvtest::TextsThatDoNotFit(mdlg).isEmpty()) << zorvtest::TextsThatDoNotFit(mdlg).join("\n").toStdString();
  mdlg.hide();
}

}  // namespace

namespace {

TEST_P(ProjectDialogsTest, ATemplatePlanIsLaidOutInRowsAndNeverReadsPastItsSlots)
{
  std::vector<std::uint8_t> levelOne;
  // SetUp loads dimension and model types only. Object sizes and the rules for what a model may
  // hold have to be loaded before they are asked for below.
  methodology.LoadObjectTypes(repo.query);
  methodology.LoadModelObjectRules(repo.query);
  methodology.LoadModelConnectorRules(repo.query);
  ASSERT_TRUE(methodology.GetLevelOneModelTypes(levelOne));
  // A level-one model type and an object type it allows.
  std::uint8_t modelType = 0, objectType = 0;
  // Takes the first pair that fits. An objectType of 0 means none found yet, which ends the inner
  // loop on a hit and moves on to the next model type otherwise. The counter is an int because an
  // 8-bit one would wrap at 255 and not end.
  for (std::uint8_t m : levelOne) {
    for (int o = 1; o < 256 && !objectType; ++o)
      if (methodology.IsObjectAllowedInModel(m, std::uint8_t(o)))
        objectType = std::uint8_t(o);
    if (objectType) {
      modelType = m;
      break;
    }
  }
  ASSERT_NE(objectType, 0);
  kClassProjTemplate plan;
  plan.ProjectName = "Plano " + tag;
  plan.GroupCount = 1;
  plan.GroupName[0] = "01 Grupo";
  plan.GroupEnabled[0] = true;
  plan.ModelCount[0] = 1;
  plan.ModelName[0][0] = "Modelo";
  plan.ModelTypeCode[0][0] = modelType;
  plan.ModelEnabled[0][0] = true;
  plan.ObjectCount[0][0] = 20;  // more than the slots
  for (int k = 0; k < kClassProjTemplate::kObjects; ++k) {
    plan.ObjectTypeCode[0][0][size_t(k)] = objectType;
    plan.ObjectOccType[0][0][size_t(k)] = objectType;
    // Two digits keep the order by name equal to the slot order: "Objeto 02" sorts before "Objeto
    // 10", which "Objeto 2" would not.
    plan.ObjectName[0][0][size_t(k)] = QStringLiteral("Objeto %1").arg(k + 1, 2, 10, QLatin1Char('0'));
  }
  QString name;
  // The 4 is the number of objects in a row, as the positions checked below show.
  const QString id = CreateTemplateProjectRows(repo.query, methodology, plan, 4, 3, {"u", "m"}, "duruv", QString(), name);
  ASSERT_NE(id, "0");
  EXPECT_EQ(name, "Plano " + tag);
  const QSize size = methodology.GetObjectTypeSize(objectType);
  kAdoQuery q(&repo.connection);
  ASSERT_TRUE(SqlOpenQuery(q,
                           "SELECT o.PositionX, o.PositionY, d.GroupID FROM dbObjectOcc o "
                           "INNER JOIN dbObject d ON d.ObjectID = o.ObjectID INNER JOIN dbModel m ON m.ModelID = o.ModelID "
                           "INNER JOIN dbGroup g ON g.GroupID = m.GroupID WHERE g.DatabaseID = ? ORDER BY d.Name",
                           {id}));
  QString repositoryGroup;
  // Looked up through repo.query, so the open result in q is kept for the loop.
  ASSERT_TRUE(SqlGetRepositoryGroupId(repo.query, id, repositoryGroup));
  int n = 0;
  for (; !q.Eof(); q.Next(), ++n) {
    // Columns start at 80 and rows at 60, with a gap of 48 between objects. For a type 100 wide
    // and 60 high, n = 5 is column 1 of row 1 and lies at x = 80 + 148 = 228 and y = 60 + 108 =
    // 168.
    EXPECT_EQ(q.Field(0).toInt(), 80 + (n % 4) * (size.width() + 48)) << n;
    EXPECT_EQ(q.Field(1).toInt(), 60 + (n / 4) * (size.height() + 48)) << n;
    // The model lies in "01 Grupo", but its objects belong to the project's repository group.
    EXPECT_EQ(q.Field(2).toString(), repositoryGroup);
  }
  // The plan claims 20 objects, yet only as many occurrences are created as there are slots.
  EXPECT_EQ(n, kClassProjTemplate::kObjects);
}

}  // namespace
