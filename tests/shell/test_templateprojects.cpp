// The template-project dialogs on a default repository (SQLite and
// MariaDB) with the main window faked, then the two commands of the main
// window after a real sign-in: the project written, shown and announced,
// or nothing left behind when the repository refuses a row.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QUuid>
#include <optional>

#include "../seed/defaultrepositoryfixture.h"
#include "explorerpanel.h"
#include "formtemplatedimensions.h"
#include "formtemplategroups.h"
#include "kclassmethodology.h"
#include "kclassprojtemplate.h"
#include "kdbmidas_functions.h"
#include "mdibackend.h"
#include "newrows.h"
#include "templateprojecthost.h"

using defaultrepo::Backend;
using namespace shelltest;

namespace {

// Stands in for the main window. The dialogs read the repository and methodology through it, and
// the plan they hand over on save is kept for the test instead of being written. It holds
// references to both, so they must outlive it.
class FakeTemplateHost : public kTemplateProjectHost {
 public:
  FakeTemplateHost(defaultrepo::DefaultRepository &repo, const kClassMethodology &methodology)
      : repo_(repo), dimensionQuery_(&repo.connection), methodology_(methodology)
  {
  }
  kAdoQuery &PlanQuery() override { return repo_.query; }
  kAdoConnection *Connection() override { return &repo_.connection; }
  kAdoQuery &DimensionQuery() override { return dimensionQuery_; }
  const kClassMethodology *Methodology() override { return &methodology_; }
  // The two-line caption comes back in the window title: "Projeto\ngrupos" is expected as spaced
  // capitals, with the line break turned into a wider gap.
  QString CommandCaption(const QString &action) override
  {
    return action == QLatin1String("actProjectCreate_Groups") ? QStringLiteral("Projeto\ngrupos")
                                                              : QStringLiteral("Projeto\ndimensões");
  }
  // Answers true as a successful creation would, so the dialog reports Created() afterwards. No
  // row is written.
  bool CreateTemplateProject(int objectsPerRow, kClassProjTemplate plan) override
  {
    PerRow = objectsPerRow;
    Plan = std::move(plan);
    return true;
  }
  void OpenHelpTopic(int topic) override { Help = topic; }

  // Empty until a dialog saves. Tests reset it between steps, so a plan found later must come from
  // the step just made.
  std::optional<kClassProjTemplate> Plan;
  int PerRow = 0;
  // The start value -1 is neither of the topics the tests expect, so a key that asks for no help
  // is noticed.
  int Help = -1;

 private:
  defaultrepo::DefaultRepository &repo_;
  kAdoQuery dimensionQuery_;
  const kClassMethodology &methodology_;
};

class TemplateDialogsTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override
  {
    DEFAULTREPO_OPEN(repo, GetParam());
    // The model types must be in memory before a dialog asks the host for them. The host keeps a
    // reference, so a later reload reaches open dialogs without a new host.
    ASSERT_TRUE(methodology.LoadModelTypes(repo.query));
    host = std::make_unique<FakeTemplateHost>(repo, methodology);
  }
  // The methodology read while the model types are missing; the
  // repository keeps them.
  void WithoutModelTypes(const QString &codes)
  {
    // Returning false rolls the deletion back, while the methodology object keeps what it read
    // inside the transaction. Each call therefore starts from the full table, and missing types do
    // not add up from case to case.
    SqlInTransaction(repo.query, [&] {
      // The codes are pasted into the IN list as text, so one string such as "10, 150" can remove
      // several types.
      SqlExecute(repo.query, QStringLiteral("DELETE FROM dbModelType WHERE ModelType IN (%1)").arg(codes));
      methodology.LoadModelTypes(repo.query);
      return false;
    });
  }

  // Members are destroyed in reverse order: the host and its query go first, then the methodology,
  // and last the repository whose connection that query points to.
  defaultrepo::DefaultRepository repo{QStringLiteral("templatedialogs")};
  kClassMethodology methodology;
  std::unique_ptr<FakeTemplateHost> host;
};

INSTANTIATE_TEST_SUITE_P(Backends, TemplateDialogsTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

TEST_P(TemplateDialogsTest, TheNotationChoiceFallsBackInItsOrderOrStays)
{
  // One dialog serves all the cases, so each case also begins with the buttons as the previous one
  // left them.
  TfrmTemplateGroups dialog(host.get());
  struct Case {
    const char *missing;
    int chosen;    // 0 VAC, 1 BPMN, 2 EPC
    int expected;  // the choice after activation
  };
  // The fallback is the first notation still present in the order VAC, BPMN, EPC. With 150
  // missing, BPMN moves to VAC (1 to 0); with 10 gone as well, it moves to EPC (1 to 2). With all
  // three missing, the choice stays where it was.
  const Case cases[] = {
      {"10", 0, 1}, {"10, 150", 0, 2}, {"150", 1, 0}, {"150, 10", 1, 2},
      {"233", 2, 0}, {"233, 10", 2, 1}, {"10, 150, 233", 0, 0}, {"0", 1, 1},
  };
  // The order must match the numbers used in the cases, since chosen and expected index this
  // array.
  QRadioButton *buttons[] = {dialog.rdbModVAC, dialog.rdbModBPMN, dialog.rdbModEPC};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.missing) + " chosen " + std::to_string(c.chosen));
    WithoutModelTypes(QLatin1String(c.missing));
    // setChecked also works on a button that an earlier case left disabled, where a click would do
    // nothing.
    buttons[c.chosen]->setChecked(true);
    dialog.EnableAvailableOptions();
    EXPECT_TRUE(buttons[c.expected]->isChecked());
    // The chosen one is offered, or enabled again when nothing is.
    EXPECT_TRUE(buttons[c.expected]->isEnabled());
    // Saving stays possible even when no notation is found, because one button is still checked.
    EXPECT_TRUE(dialog.actSave->isEnabled());
  }
  methodology.LoadModelTypes(repo.query);
}

TEST_P(TemplateDialogsTest, ANotationOrDimensionNotOfferedIsShownOffAndUnchecked)
{
  TfrmTemplateDimensions dialog(host.get());
  // Both boxes are ticked beforehand, so finding them unticked later shows that the activation
  // cleared them.
  dialog.ckbModFT->setChecked(true);
  dialog.ckbDim_INFR->setChecked(true);
  WithoutModelTypes(QStringLiteral("30"));
  // A dimension no rule offers an object type of.
  SqlInTransaction(repo.query, [&] {
    // The object types themselves stay; what goes are the rows that allow them in a model. The
    // dimension then exists but has nothing to offer.
    SqlExecute(repo.query, QStringLiteral("DELETE FROM dbModelObject WHERE ObjectType IN "
                                          "(SELECT ObjectType FROM dbObjectType WHERE DimensionType = 90)"));
    // Must run inside the transaction, while the rows are gone. The boxes keep their new state
    // after the rollback.
    dialog.EnableAvailableOptions();
    return false;
  });
  EXPECT_FALSE(dialog.ckbModFT->isEnabled());
  EXPECT_FALSE(dialog.ckbModFT->isChecked());
  EXPECT_FALSE(dialog.ckbDim_INFR->isEnabled());
  EXPECT_FALSE(dialog.ckbDim_INFR->isChecked());
  EXPECT_TRUE(dialog.ckbModVAC->isEnabled());
  EXPECT_TRUE(dialog.ckbDim_ORGZ->isEnabled());
  // The rollback has already restored the tables, but the methodology in memory still lacks type
  // 30 until it is read again.
  methodology.LoadModelTypes(repo.query);
  dialog.EnableAvailableOptions();
  EXPECT_TRUE(dialog.ckbModFT->isEnabled());
  EXPECT_TRUE(dialog.ckbDim_INFR->isEnabled());
  // Being offered again enables the box but does not bring back the tick that was cleared.
  EXPECT_FALSE(dialog.ckbModFT->isChecked());
}

TEST_P(TemplateDialogsTest, SaveNeedsAnOptionAndHandsOnThePlanOfTheChoices)
{
  TfrmTemplateDimensions dialog(host.get());
  dialog.EnableAvailableOptions();
  // The name prefixes pick the notation and dimension boxes and leave out the others, such as
  // ckbProcessCreateObjects. click() is used because it emits clicked as a user's click does, and
  // as it toggles, boxes already off must be passed over.
  for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
    if (box->objectName().startsWith(QLatin1String("ckbMod")) || box->objectName().startsWith(QLatin1String("ckbDim_")))
      if (box->isChecked())
        box->click();
  EXPECT_FALSE(dialog.actSave->isEnabled());
  EXPECT_FALSE(dialog.ckbProcessCreateObjects->isEnabled());
  // With one process notation as the sole choice, the process settings open up while those for the
  // other dimensions stay closed.
  dialog.ckbModBPMN->click();
  EXPECT_TRUE(dialog.actSave->isEnabled());
  EXPECT_TRUE(dialog.cboProcessQuantObjects->isEnabled());
  EXPECT_FALSE(dialog.ckbOtherCreateObjects->isEnabled());

  EXPECT_EQ(dialog.edtProjectName->maxLength(), 30);
  // One letter is left after trimming, which is too short for a name, so the plan is expected to
  // carry the default "_Template Dimensões".
  dialog.edtProjectName->setText(QStringLiteral(" x "));
  dialog.cboProcessQuantObjects->setCurrentIndex(7);  // "16"
  dialog.actSaveExecute();
  ASSERT_TRUE(host->Plan);
  EXPECT_TRUE(dialog.Created());
  EXPECT_EQ(host->PerRow, 4);
  EXPECT_EQ(host->Plan->ProjectName, QStringLiteral("_Template Dimensões"));
  // The plan is filled from the ticked notations: BPMN, being the only one, takes the first slot
  // of the first group and the number 01.1.
  EXPECT_EQ(host->Plan->ModelName[0][0], QStringLiteral("01.1 Processos com padrão BPMN"));
  EXPECT_EQ(host->Plan->ObjectCount[0][0], 16);
  // No dimension box is ticked, so the second group has nothing to hold and is switched off.
  EXPECT_FALSE(host->Plan->GroupEnabled[1]);

  // Without objects the count list does not matter.
  host->Plan.reset();
  // The click switches object creation off. The count list still stands at "16", yet the plan must
  // say 0.
  dialog.ckbProcessCreateObjects->click();
  EXPECT_FALSE(dialog.cboProcessQuantObjects->isEnabled());
  dialog.actSaveExecute();
  ASSERT_TRUE(host->Plan);
  EXPECT_EQ(host->Plan->ObjectCount[0][0], 0);
}

TEST_P(TemplateDialogsTest, GroupsAreNumberedWithTheNameInOneCapital)
{
  // Names are trimmed and lowered, then the first character is raised: "ÉRICA d'ÁVILA" gives
  // "Érica d'ávila", with no second capital after the apostrophe. Fewer than two characters give
  // "Grupo". An emoji in front takes the place of the capital, so "Norte" behind it becomes
  // "norte".
  const struct {
    QString typed, expected;
  } names[] = {
      {"VENDAS", "Vendas"},       {"vendas", "Vendas"},      {" ab ", "Ab"},
      {"a", "Grupo"},             {"   ", "Grupo"},           {"ÉRICA d'ÁVILA", "Érica d'ávila"},
      {"😀 Norte", "😀 norte"},   {"ñandu \\ X", "Ñandu \\ x"},
  };
  for (const auto &n : names)
    EXPECT_EQ(TfrmTemplateGroups::GetGroupName(n.typed), n.expected) << n.typed.toStdString();

  TfrmTemplateGroups dialog(host.get());
  dialog.EnableAvailableOptions();
  EXPECT_EQ(dialog.edtGroupName->maxLength(), 16);
  EXPECT_EQ(dialog.cboGroupQuant->currentText(), QStringLiteral(" 4"));
  // Switches off the three dimensions beside the processes, which the plan must show as disabled
  // models in slots 1 to 3.
  for (QCheckBox *box : {dialog.ckbDim_ORGZ, dialog.ckbDim_SYST, dialog.ckbDim_DATA})
    box->click();
  // Radio buttons always hold a choice.
  EXPECT_TRUE(dialog.actSave->isEnabled());
  // The list starts at one group, so index 11 means 12 groups.
  dialog.cboGroupQuant->setCurrentIndex(11);
  dialog.edtGroupName->setText(QStringLiteral(" ab "));
  dialog.rdbModEPC->setChecked(true);
  dialog.actSaveExecute();
  ASSERT_TRUE(host->Plan);
  const kClassProjTemplate &plan = *host->Plan;
  EXPECT_TRUE(plan.GroupsMode);
  EXPECT_EQ(plan.ProjectName, QStringLiteral("_Template Grupos"));
  ASSERT_EQ(plan.GroupCount, 12);
  // A group name is built from a two-digit number, the cleaned name and a letter counting along: "
  // ab " gives "01. Ab A" for the first and "12. Ab L" for the twelfth.
  EXPECT_EQ(plan.GroupName[0], QStringLiteral("01. Ab A"));
  EXPECT_EQ(plan.GroupName[11], QStringLiteral("12. Ab L"));
  // The code of the chosen EPC notation; the first slot of a group holds its process model.
  EXPECT_EQ(plan.ModelTypeCode[0][0], 233);
  EXPECT_TRUE(plan.ModelEnabled[0][0]);
  // The sixth group is checked to show that the dimension choices reach beyond the first one.
  for (int s = 1; s <= 3; ++s)
    EXPECT_FALSE(plan.ModelEnabled[5][size_t(s)]) << s;
  // Object counts must stay within kObjects, the plan's own limit per model.
  for (int s = 0; s < kClassProjTemplate::kModels; ++s)
    EXPECT_LE(plan.ObjectCount[0][size_t(s)], kClassProjTemplate::kObjects);
}

TEST_P(TemplateDialogsTest, KeysAskForHelpSaveAndClose)
{
  if (GetParam() != Backend::Sqlite)
    return;  // keys are the same on both
  TfrmTemplateGroups groups(host.get());
  zorvtest::ShowForTest(groups);
  EXPECT_EQ(groups.windowTitle(), QStringLiteral("   P R O J E T O   G R U P O S"));
  zorvtest::SendKey(groups, Qt::Key_F1);
  EXPECT_EQ(host->Help, 141);
  // Ctrl+S takes the whole way of a save: the plan reaches the host and the dialog closes itself.
  zorvtest::SendKey(groups, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(host->Plan);
  EXPECT_TRUE(zorvtest::WaitUntilHidden(groups));

  // Both dialogs share the host, so the first plan must go before Escape can be shown to hand over
  // none.
  host->Plan.reset();
  TfrmTemplateDimensions dimensions(host.get());
  zorvtest::ShowForTest(dimensions);
  zorvtest::SendKey(dimensions, Qt::Key_F1);
  EXPECT_EQ(host->Help, 140);
  zorvtest::SendKey(dimensions, Qt::Key_Escape);
  EXPECT_TRUE(zorvtest::WaitUntilHidden(dimensions));
  EXPECT_FALSE(host->Plan);
  EXPECT_FALSE(dimensions.Created());
}

TEST_P(TemplateDialogsTest, ATemplateProjectGivesItsCreatorTheViewProfileButNotAMasterView)
{
  // A fresh tag of eight hex digits keeps the user and project names apart from rows of other
  // runs.
  const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
  const QString user = QStringLiteral("tpl") + tag;
  QString currentName = QStringLiteral("Atual ") + tag;
  // The project the user is working in. The right in it decides which view the creator gets in the
  // new project.
  const QString current =
      CreateProjectRow(repo.query, currentName, QString(), {"u", "m"}, QStringLiteral("duruv"), QString());
  ASSERT_NE(current, QStringLiteral("0"));
  struct Case {
    const char *profile;
    bool kept;  // the new project gets a view of that profile
  };
  // An Editor right is carried over to the new project. A Master right must not be, or creating a
  // project would hand out a master view.
  const Case cases[] = {{"Editor", true}, {"Master", false}};
  // The first id used lies between 700001 and 790000, and ++id gives the second case another one.
  int id = 700000 + int(QUuid::createUuid().data1 % 90000);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.profile);
    // Clears the user's rights from the previous case, in the new project as well as the current
    // one. Deleting no row is fine in the first case, so 0 is accepted.
    ASSERT_GE(SqlExecute(repo.query, QStringLiteral("DELETE FROM dbUserDatabase WHERE UserID = ?"), {user}), 0);
    ASSERT_EQ(SqlInsertRow(repo.query, "dbUserDatabase",
                           {{"RightID", ++id},
                            {"UserID", user},
                            {"UserProfile", QLatin1String(c.profile)},
                            {"DatabaseID", current},
                            {"DateSince", QDate::currentDate().addDays(-3)},
                            {"DateUntil", QDate::currentDate().addDays(3)}}),
              1);
    kClassProjTemplate plan;
    plan.ProjectName = QStringLiteral("Plano ") + tag;
    // A plan with one group and no model enabled is enough here, as the test looks only at the
    // rights.
    plan.GroupCount = 1;
    plan.GroupName[0] = QStringLiteral("01. Grupo A");
    plan.GroupEnabled[0] = true;
    QString name;
    // The project id is returned, with "0" meaning failure.
    const QString project = CreateTemplateProjectRows(repo.query, methodology, plan, 4, 3, {user, "m"}, user,
                                                      current, name);
    ASSERT_NE(project, QStringLiteral("0"));
    kAdoQuery q(&repo.connection);
    ASSERT_TRUE(SqlOpenQuery(q, QStringLiteral("SELECT UserProfile FROM dbUserDatabase WHERE UserID = ? AND DatabaseID = ?"),
                             {user, project}));
    QStringList profiles;
    for (; !q.Eof(); q.Next())
      profiles << q.Field(0).toString();
    EXPECT_FALSE(profiles.contains(QStringLiteral("Master")));
    // For Editor exactly one row is required. For Master the new project may have no row or one of
    // another profile, so only the number is limited here.
    if (c.kept)
      EXPECT_EQ(profiles, QStringList({QLatin1String(c.profile)}));
    else
      EXPECT_LE(profiles.size(), 1);
  }
}

// ---------------------------------------------------------------- main window

class TemplateProjectsTest : public MdiBackendTest {
 protected:
  void SetUp() override
  {
    StartOn(QStringLiteral("zorv_mdi_templates"));
    // A skip or fatal failure inside StartOn leaves only that function, so it has to be checked
    // here before going on without a started window.
    if (IsSkipped() || HasFatalFailure())
      return;
    // Modal dialogs are passed to Answer instead of waiting for a user, which lets the commands of
    // the main window run to their end.
    runner = std::make_unique<zorvtest::ScopedModalRunner>([this](QDialog &d) { return Answer(d); });
    // Message boxes are recorded in order and answered at once with 1, so none of them blocks the
    // test.
    answers = std::make_unique<zorvtest::ScopedMsgAnswers>([this](const MsgRequest &r) {
      asked.append(r);
      return 1;
    });
  }
  void TearDown() override
  {
    // The trigger must go while the window and its connection still exist, so before the base
    // class cleans up. This also runs after a failed assertion; an empty name means that no
    // trigger was made.
    if (!trigger.isEmpty())
      SqlExecute(M().qryAux2, QStringLiteral("DROP TRIGGER ") + trigger);
    MdiBackendTest::TearDown();
  }

  // The dialog as a user answers it: shown, the test's changes, Save.
  int Answer(QDialog &d)
  {
    // Recorded before the type is checked, so an unexpected dialog shows up in the list even
    // though it is then rejected.
    dialogs.append(QString::fromLatin1(d.metaObject()->className()));
    auto *form = qobject_cast<kTemplateProjectDialog *>(&d);
    if (!form)
      return QDialog::Rejected;
    zorvtest::ShowForTest(*form);
    // Runs on the shown dialog just before saving, so the plan is built from the test's choices.
    if (change)
      change(*form);
    // Screenshots and the search for cut texts are made on one backend only.
    if (GetParam() == MdiBackend::Sqlite) {
      SaveScreenshot(*form, form->objectName());
      const QStringList cut = zorvtest::TextsThatDoNotFit(*form);
      EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
    form->actSaveExecute();
    return form->result();
  }
  // Returns the first column of each row, numbers as text. A query that fails gives an empty list,
  // which differs from an expected "0". It uses a query of its own and leaves those of the window
  // alone.
  QStringList Names(const QString &sql, const QVariantList &values)
  {
    QStringList names;
    kAdoQuery q(&M().RepositoryConnection);
    if (SqlOpenQuery(q, sql, values))
      for (; !q.Eof(); q.Next())
        names.append(q.Field(0).toString());
    return names;
  }
  // An empty result means that no project has this name; the tests use it to check both that a
  // project exists and that it does not.
  QString ProjectId(const QString &name)
  {
    return SqlSelectValue(M().qryAux2, QStringLiteral("DatabaseID"), QStringLiteral("dbDatabase"),
                          {QStringLiteral("Name = ?"), {name}});
  }
  QStringList Infos() const
  {
    QStringList texts;
    for (const MsgRequest &r : asked)
      if (r.kind == MsgKind::Info)
        texts.append(r.text);
    return texts;
  }

  // Stays in force until it is replaced, so it also applies to dialogs opened by later commands of
  // the same test.
  std::function<void(kTemplateProjectDialog &)> change;
  QString trigger;
};

INSTANTIATE_TEST_SUITE_P(Backends, TemplateProjectsTest, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

TEST_P(TemplateProjectsTest, TemplateProjectsAreWrittenShownAndAnnounced)
{
  // Index 1 stands for two groups. The cast is needed because this list belongs to the groups
  // dialog.
  change = [](kTemplateProjectDialog &d) {
    if (auto *groups = qobject_cast<TfrmTemplateGroups *>(&d))
      groups->cboGroupQuant->setCurrentIndex(1);
  };
  M().actProjectCreate_GroupsExecute();
  ASSERT_EQ(dialogs, QStringList({"TfrmTemplateGroups"}));
  const QString groups = ProjectId(QStringLiteral("_Template Grupos"));
  ASSERT_FALSE(groups.isEmpty());
  EXPECT_EQ(Names("SELECT Name FROM dbGroup WHERE DatabaseID = ? ORDER BY Name", {groups}),
            QStringList({"01. Grupo A", "02. Grupo B", "ZORV_Objects_Repository"}));
  // Level 1 leaves out sub-level models: two groups with four models each give the eight names.
  EXPECT_EQ(Names("SELECT m.Name FROM dbModel m INNER JOIN dbGroup g ON g.GroupID = m.GroupID WHERE g.DatabaseID = ? "
                  "AND m.ModelLevel = 1 ORDER BY m.Name",
                  {groups}),
            QStringList({"01.1 Processos (Grupo A)", "01.2 Organização (Grupo A)", "01.3 Sistemas (Grupo A)",
                         "01.4 Informações (Grupo A)", "02.1 Processos (Grupo B)", "02.2 Organização (Grupo B)",
                         "02.3 Sistemas (Grupo B)", "02.4 Informações (Grupo B)"}));
  // Every definition lies in the repository group, every occurrence in a model of the numbered groups.
  EXPECT_EQ(Names("SELECT COUNT(*) FROM dbObject o INNER JOIN dbGroup g ON g.GroupID = o.GroupID "
                  "WHERE g.DatabaseID = ? AND g.Name <> 'ZORV_Objects_Repository'",
                  {groups}),
            QStringList({"0"}));
  EXPECT_EQ(Names("SELECT COUNT(*) FROM dbObjectOcc s INNER JOIN dbObject o ON o.ObjectID = s.ObjectID "
                  "INNER JOIN dbGroup g ON g.GroupID = o.GroupID WHERE g.DatabaseID = ? AND o.Name = 'Processo A 01'",
                  {groups}),
            QStringList({"1"}));
  // The master user gets no view row.
  EXPECT_EQ(Names("SELECT COUNT(*) FROM dbUserDatabase WHERE DatabaseID = ?", {groups}), QStringList({"0"}));
  // The new project must already be in the tree and be the current node, without a reload by the
  // test.
  ASSERT_TRUE(Panel().Explorer().FindNodeById(groups));
  EXPECT_EQ(Panel().Explorer().CurrentNode, Panel().Explorer().FindNodeById(groups));
  EXPECT_TRUE(M().StatusPanelText(4).contains(QStringLiteral("Projeto criado (Template Grupos): _Template Grupos")));
  // Two messages are expected in this order: the announcement with the project name, then the
  // instructions for use.
  ASSERT_EQ(Infos().size(), 2);
  EXPECT_EQ(Infos()[0], QStringLiteral("Projeto criado (Template Grupos)\r\n\r\n_Template Grupos"));
  EXPECT_TRUE(Infos()[1].startsWith(QStringLiteral("COMO UTILIZAR O NOVO PROJETO")));

  // Infos() gathers from the whole list, so the old messages must go before index 0 can mean the
  // next project.
  asked.clear();
  change = [](kTemplateProjectDialog &d) {
    d.ckbProcessCreateIdentifier->setChecked(true);
    d.ckbProcessCreateSublevel->setChecked(true);
  };
  M().actProjectCreate_DimensionsExecute();
  const QString dimensions = ProjectId(QStringLiteral("_Template Dimensões"));
  ASSERT_FALSE(dimensions.isEmpty());
  EXPECT_EQ(Names("SELECT Name FROM dbGroup WHERE DatabaseID = ? ORDER BY Name", {dimensions}),
            QStringList({"Dimensão 01: Processos de Negócio", "Dimensão 02: Organização e Pessoas",
                         "Dimensão 03: Sistemas", "Dimensão 04: Informações", "ZORV_Objects_Repository"}));
  // Eight process objects with their numbers as identifiers, each with a
  // sub-level model of its name.
  EXPECT_EQ(Names("SELECT o.Identifier FROM dbObject o INNER JOIN dbGroup g ON g.GroupID = o.GroupID "
                  "WHERE g.DatabaseID = ? AND o.Name LIKE 'Processo VAC %' ORDER BY o.Name",
                  {dimensions}),
            QStringList({"01", "02", "03", "04", "05", "06", "07", "08"}));
  // Eight names at level 2 match the eight process objects, one sub-level model each.
  EXPECT_EQ(Names("SELECT m.Name FROM dbModel m INNER JOIN dbGroup g ON g.GroupID = m.GroupID "
                  "WHERE g.DatabaseID = ? AND m.ModelLevel = 2 ORDER BY m.Name",
                  {dimensions})
                .size(),
            8);
  EXPECT_TRUE(M().StatusPanelText(4).contains(QStringLiteral("Projeto criado (Template Dimensões): _Template Dimensões")));
  ASSERT_FALSE(Infos().isEmpty());
  EXPECT_EQ(Infos()[0], QStringLiteral("Projeto criado (Template Dimensões)\r\n\r\n_Template Dimensões"));

  // The same template again: a name of its own.
  M().actProjectCreate_GroupsExecute();
  // The change set for the dimensions is still active and sets no name, so the default is asked
  // for again. As it is taken, the new project gets the suffix " #01".
  EXPECT_FALSE(ProjectId(QStringLiteral("_Template Grupos #01")).isEmpty());

  // Quotes, backslashes and characters outside the basic plane are kept
  // exactly; the group name takes one capital.
  change = [](kTemplateProjectDialog &d) {
    d.edtProjectName->setText(QStringLiteral("Plano d'Ávila \\ 😀"));
    if (auto *groups = qobject_cast<TfrmTemplateGroups *>(&d)) {
      // Index 0 gives a single group, so "01. Norte 😀 A" is the only numbered one expected.
      groups->cboGroupQuant->setCurrentIndex(0);
      groups->edtGroupName->setText(QStringLiteral("NORTE 😀"));
    }
  };
  M().actProjectCreate_GroupsExecute();
  const QString special = ProjectId(QStringLiteral("Plano d'Ávila \\ 😀"));
  ASSERT_FALSE(special.isEmpty());
  EXPECT_EQ(Names("SELECT Name FROM dbGroup WHERE DatabaseID = ? ORDER BY Name", {special}),
            QStringList({"01. Norte 😀 A", "ZORV_Objects_Repository"}));
  Panel().Tree()->expandAll();
  if (GetParam() == MdiBackend::Sqlite)
    SaveScreenshot(M(), QStringLiteral("mdi_template_projects"));
}

TEST_P(TemplateProjectsTest, ARefusedRowLeavesNoProjectAndNoSuccessMessage)
{
  // Set before the trigger is created, so that TearDown drops it whatever happens afterwards.
  trigger = QStringLiteral("trg_refuse_occ_tpl");
  // Each database has its own way to refuse a row: MariaDB raises an error with SIGNAL, SQLite
  // aborts the insert with RAISE. The refusal hits the occurrences, which refer to objects, so
  // rows written earlier have to be taken back.
  const QString sql =
      M().ZorvDatabase.Dialect == DialectMySql
          ? QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON dbObjectOcc FOR EACH ROW SIGNAL SQLSTATE '45000' "
                           "SET MESSAGE_TEXT = 'refused'")
          : QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON dbObjectOcc BEGIN SELECT RAISE(ABORT, 'refused'); END");
  ASSERT_GE(SqlExecute(M().qryAux2, sql.arg(trigger)), 0);
  // Counted beforehand and compared afterwards, so projects already in the repository do not
  // matter and one left under another name would be noticed.
  const int projects = Names("SELECT COUNT(*) FROM dbDatabase", {}).value(0).toInt();
  M().actProjectCreate_GroupsExecute();
  EXPECT_TRUE(ProjectId(QStringLiteral("_Template Grupos")).isEmpty());
  EXPECT_EQ(Names("SELECT COUNT(*) FROM dbDatabase", {}).value(0).toInt(), projects);
  // Looks for the group by name, since a group row left without its project would not show in the
  // project count.
  EXPECT_EQ(Names("SELECT COUNT(*) FROM dbGroup WHERE Name = '01. Grupo A'", {}), QStringList({"0"}));
  EXPECT_TRUE(Infos().isEmpty());
  ASSERT_FALSE(asked.isEmpty());
  // The error must come last, so no later message can suggest that the command went on.
  EXPECT_EQ(asked.last().kind, MsgKind::Error);
  EXPECT_TRUE(asked.last().text.startsWith(QStringLiteral("Sistema não pôde criar um projeto.")));
  EXPECT_FALSE(M().StatusPanelText(4).contains(QStringLiteral("Projeto criado")));
}

}  // namespace
