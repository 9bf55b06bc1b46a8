/*
 * Drives two dialogs over a seeded repository on SQLite and MariaDB and judges them by reading the
 * rule and type tables back with plain SQL. A base fixture holds the repository, the case's
 * transaction and an optional trigger that refuses a statement; one derived fixture per dialog
 * builds the form on the same connection, so the form sees uncommitted rows. The usual path is to
 * change seeded rows, load with FormShow, click or call an action, then compare rows, widget
 * states and the message log. Refusing triggers have to be created while no transaction is open.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QProgressBar>
#include <QToolButton>

#include "methodologysession.h"
#include "../seed/defaultrepositoryfixture.h"
#include "adotransaction.h"
#include "formcockpitprocess.h"
#include "formmethodobject.h"
#include "formmethodsizecolor.h"
#include "kclasscertifyuser.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "maintenancehost.h"
#include "methodologyhost.h"
#include "methodsampleshape.h"
#include "testsupport.h"
#include "zodov_functions_colors.h"

// The methodology cockpit and the methodology form's pages that change the
// methodology as a whole, over the seeded default methodology. Every case
// runs inside a transaction rolled back at its end, so the shared MariaDB
// schema stays as seeded.

using defaultrepo::Backend;

namespace {

using FakeSession = kTestMethodologySession;

// Stands in for the main window and counts what the form asks of it. ReopenOpenModel counts the
// call even when modelOpen is false, so a count of zero proves that the form did not ask at all.
class CockpitHost : public kMethodologyHost {
 public:
  void ReloadMethodology() override { ++reloads; }
  void RebuildExplorer() override {}
  void LayOutAgain() override {}
  void HideWaitNotice() override {}
  bool HasOpenModel() override { return modelOpen; }
  bool ReopenOpenModel() override
  {
    ++reopens;
    return modelOpen;
  }
  bool modelOpen = false;
  int reloads = 0, reopens = 0;
};

// Boxes that must read as off when the BPMN model types have no rules. They are looked up by exact
// string, so the spellings have to stay the same as the form's box names.
const char *const kBpmnOptionNames[] = {
    "ckbBpmnLaneHorz",      "ckbBpmnLaneVert",       "ckbBpmnTaskNone",         "ckbBpmnTaskService",
    "ckbBpmnTaskSend",      "ckbBpmnTaskReceive",    "ckbBpmnTaskUser",         "ckbBpmnTaskManual",
    "ckbBpmnTaskRule",      "ckbBpmnTaskScript",     "ckbBpmnGatewayGeneric",   "ckbBpmnGatewayAnd",
    "ckbBpmnGatewayOr",     "ckbBpmnGatewayXor",     "ckbBpmnGatewayEvent",     "ckbBpmnGatewayComplex",
    "ckbBpmnProcessStart",  "ckbBpmnProcessChevron", "ckbBpmnData",             "ckbBpmnMessage",
    "ckbBpmnRepository",    "ckbBpmnGroup",          "ckbBpmnEventNone",        "ckbBpmnEventMessage",
    "ckbBpmnEventTimer",    "ckbBpmnEventConditional", "ckbBpmnEventSignal",    "ckbBpmnEventMultiple",
    "ckbBpmnEventParellel", "ckbBpmnEventScallation", "ckbBpmnEventLink",       "ckbBpmnEventCancel",
    "ckbBpmnEventError",    "ckbBpmnEventCompensation", "ckbBpmnEventTerminate"};

// Base for both dialogs' fixtures. It opens the repository but leaves Begin to the case, because a
// case with a trigger must create that trigger first.
class MethodologyWideTest : public testing::TestWithParam<Backend> {
 public:
  void SetUp() override
  {
    DEFAULTREPO_OPEN(repo, GetParam());
    // The log is shared between cases; without the clearing, Errors and Infos would count messages
    // of an earlier one.
    zorvtest::MessageLog().clear();
  }
  void TearDown() override
  {
    // Rollback comes before DROP TRIGGER: on MariaDB a DDL statement commits the open transaction
    // implicitly, which would keep the case's changes in the shared schema.
    tx.reset();
    if (!trigger.isEmpty())
      SqlExecute(repo.query, QStringLiteral("DROP TRIGGER ") + trigger);
  }
  // Everything the case writes is undone at its end.
  void Begin()
  {
    // A caller that already holds a transaction must reset tx first, since make_unique starts the
    // new one before the assignment destroys the old one.
    tx = std::make_unique<kAdoTransaction>(repo.connection.Database());
    ASSERT_TRUE(tx->Started()) << tx->LastError().toStdString();
  }
  void Exec(const QString &sql)
  {
    // A negative result means the statement failed; zero affected rows is accepted. ASSERT in a
    // helper leaves the helper alone, so the calling case runs on with the failure recorded.
    ASSERT_GE(SqlExecute(repo.query, sql), 0) << sql.toStdString() << ": " << repo.query.LastError().toStdString();
  }
  QVariant Scalar(const QString &sql)
  {
    EXPECT_TRUE(SqlOpenQuery(repo.query, sql)) << sql.toStdString() << ": " << repo.query.LastError().toStdString();
    // No row gives an invalid QVariant, which toInt turns into 0. The value is copied out before
    // Close because repo.query is shared by the helpers.
    const QVariant v = repo.query.Eof() ? QVariant() : repo.query.Field(0);
    repo.query.Close();
    return v;
  }
  // The condition goes into the SQL as it stands: Count("ModelType = 30") runs SELECT COUNT(*)
  // FROM dbModelObject WHERE ModelType = 30.
  int Count(const QString &where, const char *table = "dbModelObject")
  {
    return Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table) + QStringLiteral(" WHERE ") + where)
        .toInt();
  }
  // A trigger that refuses the statement kind on the table for rows that
  // match the condition (on OLD or NEW).
  void Refuse(const char *when, const char *table, const QString &condition)
  {
    // The name is kept so that TearDown can drop the trigger. It is one fixed name, so a case can
    // have one refusal at a time.
    trigger = QStringLiteral("trg_refuse_methodology");
    // SQLite's RAISE(ABORT) undoes the refused statement but leaves the transaction open, so
    // undoing the earlier statements is left to the code under test. MariaDB has no WHEN clause on
    // triggers, hence the IF, and 45000 is its SQLSTATE for user-defined errors.
    const QString sql =
        repo.dialect == DialectSqlite
            ? QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
            : QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW BEGIN IF %4 THEN "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END");
    // The four-argument arg replaces all places in one pass, so a percent sign inside the
    // condition would not be taken for a placeholder.
    Exec(sql.arg(trigger, QLatin1String(when), QLatin1String(table), condition));
  }
  int Errors() const
  {
    int n = 0;
    for (const MsgRequest &m : zorvtest::MessageLog())
      n += m.kind == MsgKind::Error ? 1 : 0;
    return n;
  }
  // A fingerprint of the rule tables and the type colours.
  QString RulesAndColours()
  {
    // Counts and sums are joined with slashes, so one string comparison covers rows removed, flags
    // changed and colours changed. SUM passes over NULL, so a Color going from 0 to NULL would not
    // show in its sum; the last count catches that.
    QStringList parts;
    for (const char *sql :
         {"SELECT COUNT(*) FROM dbModelObject", "SELECT COUNT(*) FROM dbModelConnector",
          "SELECT COUNT(*) FROM dbObjectTypeAlternative", "SELECT SUM(AvailableOnToolbar) FROM dbModelObject",
          "SELECT SUM(CanCreateObjectDef) FROM dbModelObject", "SELECT SUM(AvailableSinceLevelOne) FROM dbModelType",
          "SELECT SUM(Color) FROM dbObjectType", "SELECT SUM(BorderColor) FROM dbObjectType",
          "SELECT COUNT(*) FROM dbObjectType WHERE Color IS NULL"})
      parts << Scalar(QLatin1String(sql)).toString();
    return parts.join(u'/');
  }

  // Declared first and so destroyed last: the transaction below runs on this repository's
  // connection.
  defaultrepo::DefaultRepository repo{QStringLiteral("cockpit")};
  std::unique_ptr<kAdoTransaction> tx;
  QString trigger;
};

class CockpitTest : public MethodologyWideTest {
 public:
  void SetUp() override
  {
    MethodologyWideTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // tested here before the connection is used.
    if (IsSkipped() || HasFatalFailure())
      return;
    form = std::make_unique<TfrmCockpitProcess>();
    ASSERT_TRUE(form->AttachConnection(&repo.connection, &cockpitQuery));
  }
  void TearDown() override
  {
    // The form goes before the base closes the transaction, as it works through cockpitQuery on
    // the repository's connection.
    form.reset();
    MethodologyWideTest::TearDown();
  }
  QCheckBox *B(const char *name) const
  {
    QCheckBox *b = form->Box(QLatin1String(name));
    EXPECT_TRUE(b) << name;
    return b;
  }
  // QAbstractButton::click does nothing on a disabled button, so a box that loading left disabled
  // keeps its state and a later check on Save would show it.
  void Click(const char *name) { B(name)->click(); }

  kAdoQuery cockpitQuery;
  std::unique_ptr<TfrmCockpitProcess> form;
};

TEST_P(CockpitTest, HoldsTheNinetyNineBoxesAndReadsTheDefaultMethodologyAllOn)
{
  EXPECT_EQ(form->BoxCount(), 99);
  form->FormShow();
  for (const char *name : {"ckbModelVAC", "ckbModelBPMN", "ckbModelEEPC", "ckbBpmnTaskService", "ckbDimOrganization",
                           "ckbOrgPerson", "ckbInfoRepository", "ckbEpcDecision"}) {
    EXPECT_TRUE(B(name)->isChecked()) << name;
    EXPECT_TRUE(B(name)->isEnabled()) << name;
  }
  // Loading sets many boxes by code; none of that may count as an edit.
  EXPECT_FALSE(form->actSave->isEnabled());
  EXPECT_FALSE(form->ChangesSaved);
  ASSERT_EQ(form->LoadedStates.size(), 99u);
}

// Each case changes the seeded rule tables, loads, and checks the boxes.
struct LoadCase {
  const char *name;
  std::vector<const char *> statements;
  std::function<void(CockpitTest &)> check;
};

// One form serves all the cases, so each load must also clear what the case before left in the
// boxes. The rollback at the end of the loop body brings the seeded rules back for the next case.
TEST_P(CockpitTest, LoadReadsEachFamilyFromTheRuleTables)
{
  const std::vector<LoadCase> cases = {
      {"BPMN types without rules",
       {"DELETE FROM dbModelObject WHERE ModelType IN (150, 235, 236)"},
       [](CockpitTest &t) {
         // With no rule for 150, 235 and 236 the main box is off and cannot be switched on again,
         // and the options under it are cleared as well as blocked by their panel.
         EXPECT_FALSE(t.B("ckbModelBPMN")->isChecked());
         EXPECT_FALSE(t.B("ckbModelBPMN")->isEnabled());
         EXPECT_FALSE(t.form->Panel(QStringLiteral("pnlBPMN"))->isEnabled());
         for (const char *name : kBpmnOptionNames)
           EXPECT_FALSE(t.B(name)->isChecked()) << name;
       }},
      {"only type 234 of the EPC types in use",
       {"DELETE FROM dbModelObject WHERE ModelType = 233", "UPDATE dbModelObject SET ModelType = 234 WHERE ModelType = 20"},
       [](CockpitTest &t) {
         // Type 233 loses its rules and those of type 20 move to 234, so 234 alone remains of the
         // three. One of the two extended types is enough for ckbModelEEPC, and the panel stays
         // usable although ckbModelEPC is off.
         EXPECT_FALSE(t.B("ckbModelEPC")->isChecked());
         EXPECT_TRUE(t.B("ckbModelEEPC")->isChecked());
         EXPECT_TRUE(t.form->Panel(QStringLiteral("pnlEPC"))->isEnabled());
       }},
      {"a task off the toolbar in all three BPMN types",
       {"UPDATE dbModelObject SET AvailableOnToolbar = 0 WHERE ObjectType = 191 AND ModelType IN (150, 235, 236)"},
       [](CockpitTest &t) {
         // The rule rows still exist here; being off the toolbar in all three types is enough to
         // read as off. The neighbouring task shows that the effect stays with type 191.
         EXPECT_FALSE(t.B("ckbBpmnTaskService")->isChecked());
         EXPECT_FALSE(t.B("ckbBpmnTaskService")->isEnabled());
         EXPECT_TRUE(t.B("ckbBpmnTaskSend")->isEnabled());
       }},
      {"a dimension whose samples have no rule in the probed model types",
       {"DELETE FROM dbModelObject WHERE ObjectType IN (121, 122) AND ModelType IN (10, 231, 20, 238, 21)",
        "UPDATE dbModelObject SET CanCreateObjectDef = 1 WHERE ObjectType IN (121, 122)"},
       [](CockpitTest &t) {
         // This box has the opposite sense: it is on when no creation is allowed. The rows left
         // for 121 and 122 all allow creation but lie outside the five model types deleted above,
         // so they must not count.
         EXPECT_TRUE(t.B("ckbOrganized_Infra")->isChecked());
         EXPECT_TRUE(t.B("ckbOrganized_Infra")->isEnabled());
         EXPECT_FALSE(t.form->CanCreateDimensionObjects(90));
       }},
      {"a dimension allowed in one probed model type",
       {"UPDATE dbModelObject SET CanCreateObjectDef = 0 WHERE ObjectType IN (20, 21)",
        "UPDATE dbModelObject SET CanCreateObjectDef = 1 WHERE ObjectType = 21 AND ModelType = 21"},
       [](CockpitTest &t) { EXPECT_FALSE(t.B("ckbOrganized_Organization")->isChecked()); }},
      {"a dimension without any rule",
       {"DELETE FROM dbModelObject WHERE ObjectType IN (SELECT ObjectType FROM dbObjectType WHERE DimensionType = 20)"},
       [](CockpitTest &t) {
         // Removing the rules of one dimension reaches into another family: the BPMN horizontal
         // lane goes off too, since it rests on an object type of this dimension. The creation box
         // stays on because no rule allows creation.
         EXPECT_FALSE(t.B("ckbDimOrganization")->isChecked());
         EXPECT_FALSE(t.form->Panel(QStringLiteral("pnlOrganization"))->isEnabled());
         EXPECT_FALSE(t.B("ckbOrgPerson")->isChecked());
         EXPECT_FALSE(t.B("ckbBpmnLaneHorz")->isChecked());
         EXPECT_TRUE(t.B("ckbOrganized_Organization")->isChecked());
       }},
      {"empty rule tables",
       {"DELETE FROM dbModelObject"},
       [](CockpitTest &t) {
         // With no rules at all, states 0 to 87 read as off, while the eleven from 88 to 98 read
         // as on, because absence of a permission is what they stand for.
         for (int i = 0; i < 88; ++i)
           EXPECT_FALSE(t.form->LoadedStates[size_t(i)]) << i;
         for (int i = 88; i < 99; ++i)
           EXPECT_TRUE(t.form->LoadedStates[size_t(i)]) << i;
       }},
  };
  for (const LoadCase &c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    for (const char *sql : c.statements)
      Exec(QLatin1String(sql));
    form->FormShow();
    c.check(*this);
    // Save compares with the loaded states, not with the default methodology, so even a heavily
    // changed repository loads with nothing to save.
    EXPECT_FALSE(form->actSave->isEnabled());
    tx.reset();
  }
}

// The second click returns the box to its loaded state and Save goes off again, so Save follows a
// comparison of states and not a flag set by the first click.
TEST_P(CockpitTest, TogglingTwiceLeavesSaveOffAndAForcedCreationBoxTurnsItOn)
{
  form->FormShow();
  Click("ckbModelFT");
  EXPECT_TRUE(form->actSave->isEnabled());
  Click("ckbModelFT");
  EXPECT_FALSE(form->actSave->isEnabled());
  Click("ckbOrganized_System");
  EXPECT_TRUE(form->actSave->isEnabled());
}

TEST_P(CockpitTest, HelpOpensTopic123AndEscapeClosesWithoutSaving)
{
  int topic = 0;
  // The hook takes the place of the real help viewer and records the topic asked for.
  form->HelpOpener = [&topic](int t) { topic = t; };
  form->findChild<QToolButton *>(QStringLiteral("btnHelp"))->click();
  EXPECT_EQ(topic, 123);
  zorvtest::ShowForTest(*form);
  Click("ckbModelFT");
  zorvtest::SendKey(*form, Qt::Key_Escape);
  EXPECT_TRUE(zorvtest::WaitUntilHidden(*form));
  EXPECT_FALSE(form->ChangesSaved);
  // Model type 30 belongs to ckbModelFT; its rows still being there shows that the unsaved click
  // was dropped on Escape.
  EXPECT_GT(Count(QStringLiteral("ModelType = 30")), 0);
}

// Each case switches boxes off, saves and checks the rule rows.
struct SaveCase {
  const char *name;
  std::vector<const char *> boxes;
  // Runs after the load and before the clicks, to note counts that must survive the save. It is
  // null where a case needs none, so the loop tests it first.
  std::function<void(CockpitTest &)> before;
  std::function<void(CockpitTest &)> after;
};

TEST_P(CockpitTest, SaveTurnsEachSwitchedOffBoxIntoItsRuleChanges)
{
  // Both suffixes begin with AND so that they can be appended to a condition, which limits a check
  // to one family of model types.
  const QString bpmn = QStringLiteral(" AND ModelType IN (150, 235, 236)");
  const QString epc = QStringLiteral(" AND ModelType IN (233, 20, 234)");
  // Filled by a case's before step and read by its after step, through a reference captured by
  // both lambdas.
  int kept = 0;
  const std::vector<SaveCase> cases = {
      {"Extended EPC model types",
       {"ckbModelEEPC"},
       nullptr,
       [](CockpitTest &t) {
         EXPECT_EQ(t.Count(QStringLiteral("ModelType IN (20, 234)")), 0);
         EXPECT_EQ(t.Count(QStringLiteral("ModelType IN (20, 234)"), "dbModelConnector"), 0);
         EXPECT_EQ(t.Count(QStringLiteral("ModelType IN (20, 234) AND AvailableSinceLevelOne <> 0"), "dbModelType"), 0);
         EXPECT_FALSE(t.B("ckbModelEEPC")->isEnabled());
       }},
      {"abstract task only hidden",
       {"ckbBpmnTaskNone"},
       [&](CockpitTest &t) { kept = t.Count(QStringLiteral("ObjectType IN (190, 130)") + bpmn); },
       [&](CockpitTest &t) {
         // Without this check, zero rows before and after would pass as kept. This box hides the
         // task from the toolbar and leaves its rules in place.
         EXPECT_GT(kept, 0);
         EXPECT_EQ(t.Count(QStringLiteral("ObjectType IN (190, 130)") + bpmn), kept);
         EXPECT_EQ(t.Count(QStringLiteral("ObjectType IN (190, 130) AND AvailableOnToolbar <> 0") + bpmn), 0);
         EXPECT_FALSE(t.B("ckbBpmnTaskNone")->isChecked());
         EXPECT_FALSE(t.B("ckbBpmnTaskNone")->isEnabled());
       }},
      {"horizontal lanes of BPMN",
       {"ckbBpmnLaneHorz"},
       [&](CockpitTest &t) { kept = t.Count(QStringLiteral("ObjectType = 20 AND ObjOccType = 148") + bpmn); },
       [&](CockpitTest &t) {
         EXPECT_EQ(t.Count(QStringLiteral("ObjectType = 20 AND ObjOccType = 146") + bpmn), 0);
         EXPECT_EQ(t.Count(QStringLiteral("ObjectType = 20 AND ObjOccType = 148") + bpmn), kept);
         // The parentheses are needed because AND binds tighter than OR: without them, connectors
         // starting at 146 in any model type would be counted.
         EXPECT_EQ(t.Count(QStringLiteral("(ObjectTypeOrigin = 146 OR ObjectTypeDestiny = 146)") + bpmn,
                           "dbModelConnector"),
                   0);
         // The same lane type is used in the EPC model types, where its rules must survive a
         // change made for BPMN.
         EXPECT_GT(t.Count(QStringLiteral("ObjectType = 20 AND ObjOccType = 146") + epc), 0);
       }},
      {"message events remove one type more",
       {"ckbBpmnEventMessage"},
       nullptr,
       [&](CockpitTest &t) {
         EXPECT_EQ(t.Count(QStringLiteral("ObjectType IN (161, 171, 181, 214)") + bpmn), 0);
       }},
      {"the BPMN repository only in BPMN",
       {"ckbBpmnRepository"},
       [&](CockpitTest &t) { kept = t.Count(QStringLiteral("ObjectType = 144 AND ModelType NOT IN (150, 235, 236)")); },
       [&](CockpitTest &t) {
         // Object type 144 is governed by two boxes: this one removes it from the three BPMN types
         // alone, while ckbInfoRepository in the next case removes it from every model type.
         EXPECT_EQ(t.Count(QStringLiteral("ObjectType = 144") + bpmn), 0);
         EXPECT_EQ(t.Count(QStringLiteral("ObjectType = 144 AND ModelType NOT IN (150, 235, 236)")), kept);
       }},
      {"the data repository everywhere",
       {"ckbInfoRepository"},
       nullptr,
       [](CockpitTest &t) { EXPECT_EQ(t.Count(QStringLiteral("ObjectType = 144")), 0); }},
      {"a dimension and one of its objects",
       {"ckbDimOrganization", "ckbOrgPerson"},
       nullptr,
       [](CockpitTest &t) {
         EXPECT_EQ(t.Count(QStringLiteral(
                       "ObjectType IN (SELECT ObjectType FROM dbObjectType WHERE DimensionType = 20)")),
                   0);
         EXPECT_TRUE(t.B("ckbOrganized_Organization")->isChecked());
         EXPECT_FALSE(t.form->Panel(QStringLiteral("pnlOrganization"))->isEnabled());
       }},
      {"forced creation of the systems",
       {"ckbOrganized_System"},
       nullptr,
       [&](CockpitTest &t) {
         const QString systems =
             QStringLiteral("ObjectType IN (SELECT ObjectType FROM dbObjectType WHERE DimensionType = 30) AND "
                            "ModelType IN (10, 231, 233, 20, 150, 21, 238, 30, 232, 234, 235, 236, 237)");
         // Makes sure there are rows to test, as the zero expected next would also come from an
         // empty selection.
         EXPECT_GT(t.Count(systems), 0);
         EXPECT_EQ(t.Count(systems + QStringLiteral(" AND CanCreateObjectDef <> 0")), 0);
         EXPECT_EQ(t.Count(QStringLiteral("ObjectType = 144 AND CanCreateObjectDef <> 1") + bpmn), 0);
         EXPECT_EQ(t.Count(QStringLiteral("ObjectType IN (SELECT ObjectType FROM dbObjectType WHERE DimensionType = "
                                          "10) AND CanCreateObjectDef <> 1 AND ModelType IN (30, 150, 233, 20, 234, "
                                          "235, 236)")),
                   0);
         EXPECT_TRUE(t.B("ckbOrganized_System")->isChecked());
       }},
  };
  for (const SaveCase &c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    form->FormShow();
    if (c.before)
      c.before(*this);
    for (const char *box : c.boxes)
      Click(box);
    // Stops the case if the clicks changed nothing, since the checks after the save would then say
    // nothing about it.
    ASSERT_TRUE(form->actSave->isEnabled());
    form->actSave->trigger();
    EXPECT_TRUE(form->ChangesSaved);
    // After a save the stored states become the new point of comparison, so nothing is left to
    // save.
    EXPECT_FALSE(form->actSave->isEnabled());
    EXPECT_EQ(Errors(), 0);
    c.after(*this);
    tx.reset();
  }
}

TEST_P(CockpitTest, AFailedSaveLeavesEveryRuleRowAsItWasAndSaysSo)
{
  // The dimension removal comes last; the model types and the forced
  // creation before it must be undone too.
  Refuse("DELETE", "dbModelObject", QStringLiteral("OLD.ObjectType = 121"));
  // No case transaction is opened here, so it is the save's own undoing that must bring the rows
  // back.
  form->FormShow();
  const QString before = RulesAndColours();
  Click("ckbModelFT");
  Click("ckbOrganized_System");
  Click("ckbDimInfra");
  form->actSave->trigger();
  EXPECT_EQ(Errors(), 1);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(form->ChangesSaved);
  // The clicks are still pending after the failure, so Save stays on and the user can try again.
  EXPECT_TRUE(form->actSave->isEnabled());
  EXPECT_EQ(RulesAndColours(), before);
  EXPECT_GT(Count(QStringLiteral("ModelType = 30")), 0);
}

TEST_P(CockpitTest, ScreenshotOfTheCockpitLoadedFromAFixture)
{
  Begin();
  // The three statements give the picture different kinds of loaded state: a model type without
  // rules, object types off the toolbar and a dimension without rules.
  Exec(QStringLiteral("DELETE FROM dbModelObject WHERE ModelType IN (233)"));
  Exec(QStringLiteral("UPDATE dbModelObject SET AvailableOnToolbar = 0 WHERE ObjectType IN (191, 155)"));
  Exec(QStringLiteral("DELETE FROM dbModelObject WHERE ObjectType IN (SELECT ObjectType FROM dbObjectType WHERE "
                      "DimensionType = 62)"));
  zorvtest::ShowForTest(*form);
  Click("ckbModelFAD");
  // The name differs by backend so that the second run does not overwrite the first one's picture.
  EXPECT_TRUE(zorvtest::SaveScreenshot(
      *form, GetParam() == Backend::Sqlite ? QStringLiteral("frmCockpitProcess") : QStringLiteral("frmCockpitProcess-mariadb")));
  form->hide();
}

INSTANTIATE_TEST_SUITE_P(Backends, CockpitTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

// The methodology form's system, theme and synchronisation pages.
class MethodSystemTest : public MethodologyWideTest {
 protected:
  void SetUp() override
  {
    MethodologyWideTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    session = std::make_unique<FakeSession>(repo.query);
    form = std::make_unique<TfrmMethodObject>(*session, host);
    // Begin comes before FormShow, so the load and everything the case does afterwards fall inside
    // the transaction.
    Begin();
    form->FormShow();
  }
  void TearDown() override
  {
    form.reset();
    // The picker is static and would otherwise stay in force for later cases.
    TfrmMethodSizeColor::SetColorPicker(nullptr);
    MethodologyWideTest::TearDown();
  }
  // A NULL column comes back as 0 through toInt, so checks for NULL have to go through Count
  // instead.
  int TypeColumn(int type, const char *column)
  {
    return Scalar(QStringLiteral("SELECT %1 FROM dbObjectType WHERE ObjectType = %2").arg(QLatin1String(column)).arg(type))
        .toInt();
  }
  int Infos() const
  {
    int n = 0;
    for (const MsgRequest &m : zorvtest::MessageLog())
      n += m.kind == MsgKind::Info ? 1 : 0;
    return n;
  }

  std::unique_ptr<FakeSession> session;
  CockpitHost host;
  // Declared after session and host, and so destroyed before them, because the form is built on
  // both.
  std::unique_ptr<TfrmMethodObject> form;
};

TEST_P(MethodSystemTest, BlueFillsBothSamplesAndAppliesTheTwoColourThemeAtOnce)
{
  host.modelOpen = true;
  form->findChild<QAction *>(QStringLiteral("actApplyTheme_Mono_Blue"))->trigger();
  const int fill = ColorFromRgb(202, 225, 255), border = ColorFromRgb(108, 123, 139);
  for (kSampleShape *shape : {form->shpProcess, form->shpDimensions}) {
    EXPECT_EQ(shape->FillColor(), fill);
    EXPECT_EQ(shape->BorderColor(), border);
  }
  for (QCheckBox *box : {form->ckbProcess_3D, form->ckbProcess_Shadow, form->ckbDimensions_3D, form->ckbDimensions_Shadow})
    EXPECT_TRUE(box->isChecked());
  // A process type and a type of another dimension.
  for (int type : {191, 22}) {
    EXPECT_EQ(TypeColumn(type, "Color"), fill) << type;
    EXPECT_EQ(TypeColumn(type, "BorderColor"), border) << type;
    EXPECT_EQ(TypeColumn(type, "Draw3D"), 1) << type;
  }
  EXPECT_TRUE(form->ThemeApplied);
  EXPECT_EQ(Infos(), 1);
  EXPECT_EQ(host.reopens, 1);
  // The bar ran to full before it was put away.
  EXPECT_EQ(form->proExecution->value(), form->proExecution->maximum());
  EXPECT_FALSE(form->proExecution->isVisible());
}

TEST_P(MethodSystemTest, ACancelledColourDialogKeepsTheSampleColour)
{
  const int before = form->shpProcess->FillColor();
  // An empty optional stands for a cancelled dialog. The second picker returns a colour, to show
  // that a choice does reach the sample it was made for and leaves the other one alone.
  TfrmMethodSizeColor::SetColorPicker([](int, QWidget *) { return std::optional<int>(); });
  form->actConfigProcess_ObjectColorExecute();
  EXPECT_EQ(form->shpProcess->FillColor(), before);
  TfrmMethodSizeColor::SetColorPicker([](int, QWidget *) { return std::optional<int>(ColorFromRgb(1, 2, 3)); });
  form->actConfigDimensions_BorderColorExecute();
  EXPECT_EQ(form->shpDimensions->BorderColor(), ColorFromRgb(1, 2, 3));
  EXPECT_EQ(form->shpProcess->FillColor(), before);
}

TEST_P(MethodSystemTest, ThemesDropPendingEditsAndSynchronisingSavesThem)
{
  // Writing into the form's rows directly imitates an edit not yet saved, so MethodologyEdited has
  // to be set by hand. With a stored width of 100, the pending 116 must vanish when the theme is
  // applied, and the later 132 must be stored by the synchronisation.
  auto &types = form->TypeData();
  ASSERT_FALSE(types.empty());
  const int type = types.front().ObjectType;
  const int width = TypeColumn(type, "SizeX");
  types.front().SizeX = width + 16;
  form->MethodologyEdited = true;
  form->actApplyTheme_Zorv_LegacyExecute();
  EXPECT_EQ(TypeColumn(type, "SizeX"), width);
  // The edit must be gone from memory as well as absent from the table, or a later save would
  // still write it.
  EXPECT_EQ(form->TypeData().front().SizeX, width);
  EXPECT_FALSE(form->MethodologyEdited);
  // No model open: nothing is reopened.
  EXPECT_EQ(host.reopens, 0);

  form->TypeData().front().SizeX = width + 32;
  form->MethodologyEdited = true;
  form->actSyncronize_AllModelsExecute();
  EXPECT_EQ(TypeColumn(type, "SizeX"), width + 32);
  EXPECT_EQ(Errors(), 0);
  EXPECT_EQ(Infos(), 2);
}

TEST_P(MethodSystemTest, AFailedThemeKeepsEveryColourAndSaysSo)
{
  // SetUp has already opened a transaction. It is closed before the trigger is created, because
  // MariaDB would commit it implicitly and on SQLite a rollback would take the trigger away with
  // it.
  tx.reset();
  Refuse("UPDATE", "dbObjectType", QStringLiteral("OLD.ObjectType = 22"));
  Begin();
  const QString before = RulesAndColours();
  form->actApplyTheme_Other_BizagiExecute();
  EXPECT_EQ(RulesAndColours(), before);
  EXPECT_EQ(Errors(), 1);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(form->ThemeApplied);
}

TEST_P(MethodSystemTest, RestoreAsksFirstThenWritesTheDefaultsInTheme)
{
  Exec(QStringLiteral("DELETE FROM dbModelObject WHERE ModelType = 30"));
  Exec(QStringLiteral("UPDATE dbObjectType SET Color = NULL WHERE ObjectType = 22"));
  {
    // Answer 0 declines the question. The block ends the refusal, so the second call below is
    // expected to go ahead.
    zorvtest::ScopedMsgAnswers no([](const MsgRequest &) { return 0; });
    EXPECT_FALSE(form->RestoreSystemMethodology(0));
  }
  // ASSERT is used because front on an empty log would be undefined.
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().front().kind, MsgKind::YesNo);
  EXPECT_EQ(Count(QStringLiteral("ModelType = 30")), 0);

  host.modelOpen = true;
  EXPECT_TRUE(form->RestoreSystemMethodology(0));
  EXPECT_GT(Count(QStringLiteral("ModelType = 30")), 0);
  EXPECT_EQ(Count(QStringLiteral("Color IS NULL OR BorderColor IS NULL"), "dbObjectType"), 0);
  EXPECT_TRUE(form->ThemeApplied);
  EXPECT_EQ(host.reopens, 1);
  EXPECT_EQ(Errors(), 0);
}

TEST_P(MethodSystemTest, AFailedRestoreLeavesTheMethodologyAndColoursAsBefore)
{
  tx.reset();
  // The theme after the restore fails: the restore goes too.
  Refuse("UPDATE", "dbObjectType", QStringLiteral("NEW.BorderColor IS NOT NULL AND OLD.ObjectType = 22"));
  Begin();
  Exec(QStringLiteral("DELETE FROM dbModelObject WHERE ModelType = 30"));
  // Taken after the deletion, so a restore that was not undone would show up as a higher rule
  // count.
  const QString before = RulesAndColours();
  EXPECT_FALSE(form->RestoreSystemMethodology(0));
  EXPECT_EQ(RulesAndColours(), before);
  EXPECT_EQ(Errors(), 1);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(form->ThemeApplied);
}

TEST_P(MethodSystemTest, RestoreWithCodeThreeWritesTheEnglishTexts)
{
  ASSERT_TRUE(form->RestoreSystemMethodology(1));
  const QString english = Scalar(QStringLiteral("SELECT Description FROM dbObjectType WHERE ObjectType = 22")).toString();
  // Writing code 0 in between changes the text, so the match after code 3 cannot be a leftover of
  // code 1.
  ASSERT_TRUE(form->RestoreSystemMethodology(0));
  ASSERT_NE(Scalar(QStringLiteral("SELECT Description FROM dbObjectType WHERE ObjectType = 22")).toString(), english);
  ASSERT_TRUE(form->RestoreSystemMethodology(3));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Description FROM dbObjectType WHERE ObjectType = 22")).toString(), english);
  EXPECT_FALSE(form->findChild<QAction *>(QStringLiteral("actMethodSystem_RecoverENG"))->isVisible());
  EXPECT_TRUE(form->findChild<QAction *>(QStringLiteral("actMethodSystem_RecoverPTB"))->isVisible());
}

TEST_P(MethodSystemTest, CustomizeSavesPendingEditsOpensTheCockpitAndReloadsAfterASave)
{
  auto &types = form->TypeData();
  const int type = types.front().ObjectType;
  const int width = TypeColumn(type, "SizeX");
  types.front().SizeX = width + 16;
  form->MethodologyEdited = true;
  const int reloads = host.reloads;
  // The runner handles the cockpit in place of a user and must live until the action returns. Its
  // result is 0, which is QDialog::Rejected, so the reload expected below cannot depend on the
  // dialog being accepted.
  zorvtest::ScopedModalRunner runner([this](QDialog &dialog) {
    auto *cockpit = qobject_cast<TfrmCockpitProcess *>(&dialog);
    EXPECT_TRUE(cockpit);
    // EXPECT does not stop the lambda, and ASSERT cannot be used in one that returns a value, so a
    // wrong dialog is left by hand.
    if (!cockpit)
      return 0;
    cockpit->FormShow();
    cockpit->Box(QStringLiteral("ckbModelFT"))->click();
    cockpit->actSave->trigger();
    return 0;
  });
  form->actMethodSystem_CustomizeExecute();
  EXPECT_EQ(TypeColumn(type, "SizeX"), width + 16);
  EXPECT_EQ(Count(QStringLiteral("ModelType = 30")), 0);
  EXPECT_GT(host.reloads, reloads);
  EXPECT_EQ(Infos(), 1);
}

TEST_P(MethodSystemTest, ScreenshotsOfTheNewPages)
{
  zorvtest::ShowForTest(*form);
  // Indexed by page number; page 1 has no picture, so its entry is null and the loop leaves it
  // out.
  const char *const names[] = {"frmMethodObject-methodology", nullptr, "frmMethodObject-themes",
                               "frmMethodObject-twocolors", "frmMethodObject-synchronize"};
  for (int page : {0, 2, 3, 4}) {
    form->SelectPage(page);
    EXPECT_TRUE(zorvtest::SaveScreenshot(
        *form, QLatin1String(names[page]) + (GetParam() == Backend::Sqlite ? QString() : QStringLiteral("-mariadb"))));
  }
  form->hide();
}

INSTANTIATE_TEST_SUITE_P(Backends, MethodSystemTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
