// Commands that write several rows, refused by the database part way, on a
// real model window: nothing is written, the window is as it was before
// the command, and the user is told.
#include <QSqlError>

#include "../model/modeltestsupport.h"
#include "kclassundostack.h"
#include "kclipboard.h"
#include "kmodelwindowadapter.h"
#include "kpaste.h"
#include "pastetesthost.h"
#include "ktemplatebuilder.h"
#include "ktemplatehost.h"

using namespace modeltest;

namespace {

// Stands in for the application when a template is built: identity and methodology come from the
// wrapped FakeHost, the type defaults and spacing are fixed, and calls that would touch the
// surrounding user interface do nothing.
class TemplateHost : public kTemplateHost {
 public:
  explicit TemplateHost(FakeHost &host) : host_(host) {}
  kClassMethodology &Methodology() override { return host_.methodology; }
  int SpacingLevel() const override { return 3; }
  void MoveNameAwayFromConnectors(comTObj &, bool) override {}
  void UpdateActionStates() override {}
  bool LaneCommandEnabled(bool) const override { return false; }
  void RunLaneCommand(bool) override {}
  // The argument is ignored, so a chain built without an explicit type gets type 11 whatever it
  // follows.
  std::uint8_t DefaultActivityType(std::uint8_t) const override { return 11; }
  std::uint8_t DefaultProcessType(std::uint8_t) const override { return 10; }
  std::uint8_t DefaultTaskType() const override { return 11; }
  bool UseTemplates() const override { return true; }
  QString UserName() const override { return host_.user; }
  QString MachineName() const override { return host_.machine; }
  void ShowStatus(const QString &) override {}
  QString ExplorerGroupId() const override { return host_.group; }
  void AddSubLevelNode(const QString &, const QString &, std::uint8_t) override {}
  QString ProjectId() const override { return host_.project; }
  bool Editable() const override { return true; }

 private:
  // Held by reference, so the FakeHost must outlive this object. The fixture's host does, since
  // the TemplateHost is a local of the test.
  FakeHost &host_;
};

// The tests share one pattern: prepare a selection or an undo step, install a trigger with Refuse,
// take State, run the command and compare State again. Two objects joined by one connector are
// enough to make a command write to several tables.
class ModelWindowFailures : public ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("windowfailures"); }
  void SetUp() override
  {
    ModelRepoTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // The paste asks which objects the model may hold.
    ASSERT_GT(host.methodology.LoadModelObjectRules(repo->query), 0);
    a = AddObject(modelId, 11, 100, 100, 128, 80, 0, QStringLiteral("Conferir"));
    b = AddObject(modelId, 11, 400, 100, 128, 80, 0, QStringLiteral("Aprovar"));
    cxn = AddConnector(modelId, a, b, 1);
    // Opened after the rows are written. The counts asserted next make sure a later "unchanged"
    // result is not just an empty window compared with itself.
    w = OpenAtOrigin();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->CountObjects(), 2);
    ASSERT_EQ(w->ConnectorList().size(), 1u);
    adapter = std::make_unique<kModelWindowAdapter>(*w, opener.get());
  }
  void TearDown() override
  {
    // The MariaDB schema is shared by the binary's tests.
    if (repo && !trigger.isEmpty())
      QSqlQuery(repo->connection.Database()).exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger);
    adapter.reset();
    ModelRepoTest::TearDown();
  }
  // A trigger that refuses every row of the event on the table.
  void Refuse(const char *event, const char *table)
  {
    // Kept in the member so that TearDown can drop the trigger even when an assertion ends the
    // test early.
    trigger = QStringLiteral("zorv_refuse_window");
    QSqlQuery raw(repo->connection.Database());
    // A trigger of this name may be left from an interrupted run in the shared schema, and CREATE
    // TRIGGER would then fail.
    raw.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger);
    // The two databases refuse a row differently: SQLite through RAISE(ABORT), MariaDB through
    // SIGNAL with SQLSTATE 45000. %1 is the trigger, %2 the event and %3 the table.
    const QString sql =
        Sqlite() ? QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                 : QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                                  "MESSAGE_TEXT = 'refused'");
    ASSERT_TRUE(raw.exec(sql.arg(trigger, QLatin1String(event), QLatin1String(table))))
        << raw.lastError().text().toStdString();
    // Messages from the setup are dropped, so what ExpectToldThat finds comes from the command
    // under test.
    zorvtest::MessageLog().clear();
  }
  int Rows(const char *table)
  {
    kAdoQuery q(&repo->connection);
    // A count that can't be read gives -1, which no table can have, so it stands out in the State
    // text.
    if (!SqlOpenQuery(q, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table), {}) || q.Eof())
      return -1;
    return q.Field(0).toInt();
  }
  // Every table the commands write, counted, and the window's elements.
  QString State()
  {
    // The result is one line of text, so a failed comparison prints the difference. A selected
    // object at Left 100 and Top 50 adds its occurrence id followed by "@100,50*"; unselected ones
    // lack the star.
    QStringList s;
    for (const char *t : {"dbObject", "dbObjectOcc", "dbConnector", "dbConnectorOcc", "dbModel"})
      s << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(Rows(t));
    for (const auto &o : w->ObjectList())
      s << o->cObjectOccID + QStringLiteral("@%1,%2%3").arg(o->Left).arg(o->Top).arg(o->cSelected ? "*" : "");
    for (const auto &c : w->ConnectorList())
      s << c->cConnectorOccID + (c->cSelected ? QStringLiteral("*") : QString());
    return s.join(QLatin1Char(' '));
  }
  void ExpectToldThat(const char *part)
  {
    // Asserted first because last() must not be called on an empty list.
    ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
    EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QString::fromUtf8(part)))
        << zorvtest::MessageLog().last().text.toStdString();
  }

  QString a, b, cxn, trigger;
  TfrmModel *w = nullptr;
  std::unique_ptr<kModelWindowAdapter> adapter;
};

TEST_P(ModelWindowFailures, ARefusedDeleteLeavesRowsAndWindowAsTheyWere)
{
  // Selected before State is taken, since the selection is part of that text. The connector hangs
  // on this object, so its rows must survive the refused deletion too.
  w->FindObjectByOccId(a)->FSetcSelected(true);
  Refuse("DELETE", "dbObjectOcc");
  const QString before = State();
  EXPECT_FALSE(w->DeleteSelection());
  EXPECT_EQ(State(), before);
  ExpectToldThat("apagar os elementos selecionados");
}

TEST_P(ModelWindowFailures, ARefusedPasteLeavesRowsAndWindowAsTheyWere)
{
  // Both ends and the connector itself are selected, so that the connector is copied along with
  // the objects.
  for (comTObj *o : adapter->Objects())
    o->FSetcSelected(true);
  for (comTCxn *c : adapter->Connectors())
    c->SetcSelected(true);
  kClassCopyBuffer buffer;
  buffer.CopySelection(*adapter, host.project);
  // Leaves a mixed selection after the copy: a is selected, b is not. A failed paste that altered
  // the selection would then show in State.
  w->FindObjectByOccId(b)->FSetcSelected(false);
  // Without a copied connector the trigger below would have no row to refuse and the paste would
  // succeed.
  ASSERT_EQ(buffer.CxnData.size(), 1u);
  // The connector's occurrence is refused after the objects went in.
  Refuse("INSERT", "dbConnectorOcc");
  const QString before = State();
  PasteHost pasteHost(host);
  kClassPaste paste(buffer, *adapter, pasteHost);
  kClassUndoStack undo;
  const kPasteResult result = paste.PasteCopiedElements(ePasteStructure, QPoint(300, 400), &undo);
  EXPECT_EQ(result.Result, kPasteResult::Failed);
  EXPECT_EQ(State(), before);
  ExpectToldThat("Nada foi colado");
}

TEST_P(ModelWindowFailures, ARefusedUndoRestoreLeavesRowsAndWindowAsTheyWere)
{
  kClassUndoStack undo;
  w->FindObjectByOccId(b)->FSetcSelected(true);
  // DeleteSelection is called directly here, so the test records the state before and after it by
  // hand to form one step.
  undo.PushBeforeEdit(*adapter, QStringLiteral("Delete objects and connectors"));
  ASSERT_TRUE(w->DeleteSelection());
  undo.PushAfterEdit(*adapter);
  ASSERT_EQ(w->CountObjects(), 1);
  // The undo has to bring back b and its connector. Refusing just the connector's row shows that b
  // does not return alone.
  Refuse("INSERT", "dbConnectorOcc");
  const QString before = State();
  const int current = undo.GetCurrent();
  EXPECT_EQ(undo.Undo(adapter.get()), kClassUndoStack::StepResult::Failed);
  EXPECT_EQ(State(), before);
  EXPECT_FALSE(zorvtest::MessageLog().isEmpty());
  // The step is still there to undo once the database takes it.
  EXPECT_EQ(undo.GetCurrent(), current);
  QSqlQuery(repo->connection.Database()).exec(QStringLiteral("DROP TRIGGER ") + trigger);
  EXPECT_EQ(undo.Undo(adapter.get()), kClassUndoStack::StepResult::Restored);
  EXPECT_EQ(w->CountObjects(), 2);
  EXPECT_EQ(w->ConnectorList().size(), 1u);
}

TEST_P(ModelWindowFailures, ARefusedTemplateGroupTakesAllOfItAway)
{
  kClassUndoStack undo;
  TemplateHost templateHost(host);
  kTemplateBuilder builder(*adapter, templateHost, undo);
  // Set before the chain is built, as the builder takes no position argument.
  builder.TemplatePoint = QPoint(200, 400);
  // The third object of the group is refused.
  trigger = QStringLiteral("zorv_refuse_window");
  QSqlQuery raw(repo->connection.Database());
  raw.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger);
  // The trigger counts the rows before each insert. With 2 rows present the limit is 4: the first
  // insert sees 2, the second 3, and the third sees 4 and is refused.
  const QString limit = QString::number(Rows("dbObjectOcc") + 2);
  ASSERT_TRUE(raw.exec(
      Sqlite() ? QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON dbObjectOcc WHEN (SELECT COUNT(*) FROM "
                                "dbObjectOcc) >= %2 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(trigger, limit)
               : QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON dbObjectOcc FOR EACH ROW BEGIN IF (SELECT "
                                "COUNT(*) FROM dbObjectOcc) >= %2 THEN SIGNAL SQLSTATE '45000'; END IF; END")
                     .arg(trigger, limit)))
      << raw.lastError().text().toStdString();
  zorvtest::MessageLog().clear();
  const QString before = State();
  EXPECT_FALSE(builder.BuildObjectChain(4, false, 11, true));
  EXPECT_EQ(State(), before);
  ExpectToldThat("Nada foi inserido");
  EXPECT_LE(undo.GetCount(), 2);
  // Without the refusal the same command inserts the whole group as one step.
  raw.exec(QStringLiteral("DROP TRIGGER ") + trigger);
  // A new stack and builder keep the entries of the refused attempt out of the count checked
  // below.
  kClassUndoStack fresh;
  kTemplateBuilder again(*adapter, templateHost, fresh);
  again.TemplatePoint = QPoint(200, 400);
  EXPECT_TRUE(again.BuildObjectChain(4, false, 11, true));
  // The two objects of the fixture plus the four of the chain.
  EXPECT_EQ(w->CountObjects(), 6);
  // One step is two entries, the state before the command and the state after it.
  EXPECT_EQ(fresh.GetCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Repos, ModelWindowFailures,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
