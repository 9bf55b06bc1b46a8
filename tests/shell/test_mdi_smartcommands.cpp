// The main window's smart layout commands on the open model: flips, flow
// suggestions and spreading, each one undo step, none on a read-only model.
#include <QAction>
#include <QDateTime>
#include <QTreeWidget>
#include <QUuid>

#include "comtcxn.h"
#include "comtobj.h"
#include "explorerpanel.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "kmodelhost.h"
#include "mdimodelfixture.h"

using namespace shelltest;

namespace {

// Each test gets a freshly seeded model and opens it itself, so a test can still change the
// database row before the window loads it. Tests name objects by the occurrence ids kept below and
// read positions back through them.
class MdiSmartCommandsTest : public MdiCommandFixture {
 protected:
  void SetUp() override
  {
    // A fatal assertion inside a helper only leaves that helper; the wrapper ends SetUp as well,
    // so Seed never runs without a signed-in window.
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    Seed();
    // The tests count messages, so what sign-in and seeding logged must not be among them.
    zorvtest::MessageLog().clear();
  }

  // An EPC: start event, manual activity and end event in one column.
  void Seed()
  {
    AddProject(QStringLiteral("Leiaute"), QStringLiteral("Compras"));
    model = AddModelRow(QStringLiteral("Comprar d'Ávila"));
    start = AddObject(13, 80, 60, QStringLiteral("Pedido recebido"));
    task = AddObject(11, 80, 260, QStringLiteral("Conferir pedido"));
    end = AddObject(13, 80, 460, QStringLiteral("Pedido conferido"));
    AddConnector(start, task);
    AddConnector(task, end);
  }
  // Another user holds the model: it opens read-only.
  void LockByAnotherUser()
  {
    // Exactly one row must change, or the test would go on with an unlocked model.
    ASSERT_EQ(SqlExecute(M().qryMain,
                         QStringLiteral("UPDATE dbModel SET FlagOpen = 1, LastChangeUser = ?, LastChangeDate = ? "
                                        "WHERE ModelID = ?"),
                         {QStringLiteral("bia"), QDateTime::currentDateTime(), model}),
              1);
  }
  QPoint At(const QString &occ) { return QPoint(Obj(occ).Left, Obj(occ).Top); }
  QList<QPoint> Places() { return {At(start), At(task), At(end)}; }
  // QRect's right and bottom edges lie inside the rectangle, so two objects that merely touch do
  // not intersect.
  QRect Rect(const QString &occ) { return QRect(At(occ), QSize(Obj(occ).Width, Obj(occ).Height)); }
  // Writes the fields directly instead of running a command, so it only prepares a starting
  // layout.
  void Place(const QString &occ, QPoint p)
  {
    Obj(occ).Left = p.x();
    Obj(occ).Top = p.y();
  }

  QString start, task, end;
};

TEST_F(MdiSmartCommandsTest, FlipsMirrorTheEventsAroundTheActivityAndUndoInOneStep)
{
  OpenThroughExplorer();
  // The events up-left and down-right of the activity, at equal distances:
  // a mirror puts each in the other's place on the flipped axes.
  const QPoint upLeft(150, 100), middle(400, 300), downRight(650, 500);
  // Member pointers let the table name each action without a window; M() supplies the object when
  // the row is run.
  const struct {
    QAction *TfrmMDI::*action;
    QPoint startAfter, endAfter;
  } cases[] = {
      {&TfrmMDI::actAdjustFlipHorizontal, QPoint(650, 100), QPoint(150, 500)},
      {&TfrmMDI::actAdjustFlipVertical, QPoint(150, 500), QPoint(650, 100)},
      {&TfrmMDI::actAdjustFlipAll, downRight, upLeft},
  };
  for (const auto &c : cases) {
    QAction *action = M().*(c.action);
    SCOPED_TRACE(action->objectName().toStdString());
    // Each row starts from the same layout, so its expected points do not depend on the flip
    // before it. Horizontally, start is 250 left of the activity (400 - 150) and lands 250 right
    // of it, at 650, while its Top stays 100.
    Place(start, upLeft);
    Place(task, middle);
    Place(end, downRight);
    Select({start, task, end});
    // Cleared so that the later check can only be met by the flip itself.
    W().Modified = false;
    Run(action);
    EXPECT_EQ(At(start), c.startAfter);
    EXPECT_EQ(At(end), c.endAfter);
    EXPECT_EQ(At(task), middle);
    EXPECT_TRUE(W().Modified);
    EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
    // One undo takes the whole flip back.
    M().actEditUndoExecute();
    EXPECT_EQ(At(start), upLeft);
    EXPECT_EQ(At(end), downRight);
    EXPECT_EQ(At(task), middle);
  }
  // The loop ended with an undo, so one more flip is needed to have a step whose title can be
  // read.
  Select({start, task, end});
  Run(M().actAdjustFlipVertical);
  EXPECT_EQ(LastTitle(), QStringLiteral("Undo Smart action"));
  SaveScreenshot(M(), QStringLiteral("mdi_smart_flipped"));
}

TEST_F(MdiSmartCommandsTest, FlippingWithoutTheActivityAsksForItAndLeavesNoStep)
{
  OpenThroughExplorer();
  Select({start, end});
  const QList<QPoint> before = Places();
  Run(M().actAdjustFlipAll);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog()[0].text.contains(QStringLiteral("Favor selecionar pelo menos um objeto")));
  EXPECT_EQ(Places(), before);
  // A finished step leaves two entries on the stack, as the suggestion test checks, so one entry
  // may remain here but not a pair.
  EXPECT_LT(M().UndoStack.GetCount(), 2);
}

TEST_F(MdiSmartCommandsTest, SuggestionLaysTheFlowOutFromTheOneSelectedObject)
{
  OpenThroughExplorer();
  // None or two selected: nothing at all.
  for (const QStringList &selection : {QStringList(), QStringList{start, task}}) {
    Select(selection);
    const QList<QPoint> before = Places();
    // Calling the handlers directly tests their own check of the selection, whatever state the
    // actions are in.
    M().actSuggestHorizontalExecute();
    M().actSuggestVerticalExecute();
    EXPECT_EQ(Places(), before);
    EXPECT_EQ(M().UndoStack.GetCount(), 0);
    EXPECT_FALSE(W().Modified);
  }
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());

  // From the start event rightwards, at the main window's spacing level.
  Select({start});
  const QList<QPoint> before = Places();
  // Multiplying before dividing matters in integers: 75 / 100 first would give 0. Each spacing
  // level adds 12, so level 2 gives 75 * 32 / 100 = 24.
  const int gap = 75 * (M().ModelHost().SpacingLevel() * 16) / 100;
  Run(M().actSuggestHorizontal);
  EXPECT_EQ(At(start), before[0]);
  // The gap runs from the right edge of one object to the left edge of the next, and the whole row
  // takes the start event's Top.
  EXPECT_EQ(At(task), QPoint(Obj(start).FGetcRight() + gap, Obj(start).Top));
  EXPECT_EQ(At(end), QPoint(Obj(task).FGetcRight() + gap, Obj(start).Top));
  EXPECT_TRUE(W().Modified);
  EXPECT_TRUE(M().SmartModel.Visited.isEmpty());
  EXPECT_EQ(M().UndoStack.GetCount(), 2);
  M().actEditUndoExecute();
  EXPECT_EQ(Places(), before);

  // A second run places the flow again: the visited list was emptied.
  Select({start});
  Run(M().actSuggestVertical);
  EXPECT_EQ(At(task), QPoint(Obj(start).Left, Obj(start).FGetcBottom() + gap));
  EXPECT_EQ(LastTitle(), QStringLiteral("Undo Smart action"));
}

TEST_F(MdiSmartCommandsTest, AvoidingOverlapMovesTheLessConnectedObjectOffAnother)
{
  OpenThroughExplorer();
  // The end event has one connector and the activity two, so the event has to give way although
  // the activity is the one selected.
  Place(end, At(task));
  const QPoint taskAt = At(task), startAt = At(start);
  Select({task});
  Run(M().actAdjustObjectOverlap);
  EXPECT_EQ(At(task), taskAt);
  EXPECT_EQ(At(start), startAt);
  EXPECT_FALSE(Rect(end).intersects(Rect(task)));
  EXPECT_TRUE(W().Modified);
  EXPECT_EQ(M().UndoStack.GetCount(), 2);
  // Undo returns the event to the overlapping place, since that was the layout when the command
  // began.
  M().actEditUndoExecute();
  EXPECT_EQ(At(end), taskAt);
}

TEST_F(MdiSmartCommandsTest, ReadOnlyModelIsLeftAsItIs)
{
  // The lock must be in the database before the model is opened; the assertion on Editable
  // confirms that the window took it up.
  LockByAnotherUser();
  OpenThroughExplorer();
  ASSERT_FALSE(W().Editable);
  zorvtest::MessageLog().clear();
  // Without a real overlap the last command would have nothing to move, and unchanged positions
  // would prove nothing about read-only mode.
  Place(end, At(task));
  W().Modified = false;
  const QList<QPoint> before = Places();
  const struct {
    QAction *TfrmMDI::*action;
    void (TfrmMDI::*execute)();
    // Each selection is one its command acts on in an editable model, so a refusal comes from the
    // read-only state and not from a wrong selection.
    QStringList selection;
  } commands[] = {
      {&TfrmMDI::actAdjustFlipHorizontal, &TfrmMDI::actAdjustFlipHorizontalExecute, {start, task, end}},
      {&TfrmMDI::actAdjustFlipVertical, &TfrmMDI::actAdjustFlipVerticalExecute, {start, task, end}},
      {&TfrmMDI::actAdjustFlipAll, &TfrmMDI::actAdjustFlipAllExecute, {start, task, end}},
      {&TfrmMDI::actSuggestHorizontal, &TfrmMDI::actSuggestHorizontalExecute, {start}},
      {&TfrmMDI::actSuggestVertical, &TfrmMDI::actSuggestVerticalExecute, {start}},
      {&TfrmMDI::actAdjustObjectOverlap, &TfrmMDI::actAdjustObjectOverlapExecute, {start, task, end}},
  };
  for (const auto &c : commands) {
    SCOPED_TRACE((M().*(c.action))->objectName().toStdString());
    Select(c.selection);
    EXPECT_FALSE((M().*(c.action))->isEnabled());
    // As a shortcut that got through would run it.
    (M().*(c.execute))();
    EXPECT_EQ(Places(), before);
  }
  // Checked once after the loop, because an entry, a change mark or a message from a single
  // command would still be there.
  EXPECT_EQ(M().UndoStack.GetCount(), 0);
  EXPECT_FALSE(W().Modified);
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
}

}  // namespace
