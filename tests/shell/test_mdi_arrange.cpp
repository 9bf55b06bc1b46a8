// The main window's selection, arranging and format painter commands on the
// open model: their undo steps, their messages and the rows they leave.
#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QStackedWidget>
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
#include "modelarrange.h"
#include "ribbonwidgets.h"
#include "mdimodelfixture.h"
#include "zodov_functions_text.h"

using namespace shelltest;

namespace {

// Each test starts from its own signed-in session and one stored model with three objects in a
// column. The members hold occurrence ids, which lead both to the live item on the canvas and to
// its row, so a test can compare the two sides before and after a save.
class MdiArrangeTest : public MdiCommandFixture {
 protected:
  void SetUp() override
  {
    // A fatal assertion only leaves the function it stands in. The wrapper makes SetUp stop here
    // too, before Seed writes rows through a session that never started.
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    Seed();
    // Emptied last, so that the tests can count the message boxes from zero.
    zorvtest::MessageLog().clear();
  }

  // Start event, a task and an end event joined by two connectors.
  void Seed()
  {
    AddProject(QStringLiteral("Arranjos"), QStringLiteral("Vendas"));
    model = AddModelRow(QStringLiteral("Faturar"));
    // The objects share x 80 and lie 200 model units apart in y. The space test adds its offsets
    // to 260 and 460, so changing these places changes its expected values. The connectors come
    // last because they need the ids that AddObject returns.
    start = AddObject(13, 80, 60, QStringLiteral("Pedido recebido"));
    task = AddObject(11, 80, 260, QStringLiteral("Emitir nota"));
    end = AddObject(13, 80, 460, QStringLiteral("Pedido faturado"));
    first = AddConnector(start, task);
    second = AddConnector(task, end);
  }
  // The lookup result is dereferenced unchecked, so the id must belong to a connector of the open
  // window.
  comTCxn &Cxn(const QString &occ) { return *W().FindConnectorByOccId(occ); }
  // Reads a single value from the database and not from the window. A change on the canvas shows
  // up here only after the model has been saved, which is why the tests run actModelSave first.
  QVariant Stored(const QString &column, const QString &table, const QString &key, const QString &id)
  {
    return SqlSelectValue(M().qryAux2, column, table, {key + QStringLiteral(" = ?"), {id}});
  }
  int StoredX(const QString &occ)
  {
    return Stored(QStringLiteral("PositionX"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), occ)
        .toInt();
  }
  QString PasteCaption()
  {
    // The label is found by its object name, and findChild gives null when no child carries it, so
    // the name in the form and the one here must stay the same.
    return M().pagSubmenu->findChild<QLabel *>(QStringLiteral("lblMenuAdjust_60"))->text();
  }

  // Occurrence ids. The id of the object behind an occurrence comes from objectOf.
  QString start, task, end, first, second;
};

TEST_F(MdiArrangeTest, SelectionCommandsSetObjectsAndConnectors)
{
  OpenThroughExplorer();
  // The order of the steps matters, as each starts from the selection the one before left.
  // Inverting follows the connectors-only step, so objects go from false to true and connectors
  // from true to false. After a select-all it would have to expect nothing selected.
  const struct {
    QAction *TfrmMDI::*action;
    bool objects, connectors;
  } steps[] = {
      {&TfrmMDI::actEditSelectAllObj, true, false},
      {&TfrmMDI::actEditSelectAllCxn, false, true},
      {&TfrmMDI::actEditSelectInvert, true, false},
      {&TfrmMDI::actEditSelectAll, true, true},
  };
  for (const auto &s : steps) {
    QAction *action = M().*(s.action);
    SCOPED_TRACE(action->objectName().toStdString());
    Run(action);
    for (const QString &occ : {start, task, end})
      EXPECT_EQ(Obj(occ).cSelected, s.objects);
    for (const QString &occ : {first, second})
      EXPECT_EQ(Cxn(occ).cSelected, s.connectors);
    // One object carries the first-selected mark whenever objects are selected.
    int marked = 0;
    for (const QString &occ : {start, task, end})
      marked += Obj(occ).cFirstSelected;
    EXPECT_EQ(marked, s.objects ? 1 : 0);
    EXPECT_EQ(M().StatusPanelText(4).trimmed(), StrNormalizeBlanks(action->toolTip()).trimmed());
  }
  // Nothing of this is an undo step.
  EXPECT_EQ(M().UndoStack.GetCount(), 0);
}

TEST_F(MdiArrangeTest, AlignAndSpaceAreOneUndoStepEachWithTheirTitles)
{
  OpenThroughExplorer();
  // Pushed out of line first, so that the alignment has something to move.
  Obj(task).Left += 120;
  Select({start, task, end});
  Run(M().actToolsAlignLeft);
  EXPECT_EQ(Obj(task).Left, Obj(start).Left);
  EXPECT_TRUE(W().Modified);
  Obj(end).Left += 40;
  Run(M().actToolsAlignRight);
  EXPECT_EQ(LastTitle(), QStringLiteral("Undo Align Right"));
  // The start event is the fixed end of the column: distributing and spacing must both leave its
  // top where it is here.
  const int top = Obj(start).Top;
  Obj(task).Top += 30;
  Run(M().actToolsDistributeVertically);
  EXPECT_EQ(LastTitle(), QStringLiteral("Undo Distribute Vertically"));
  // Both commands use the same title, so only the gaps measured below tell the spacing apart from
  // the distribution.
  Run(M().actToolsSpaceVertically);
  EXPECT_EQ(LastTitle(), QStringLiteral("Undo Distribute Vertically"));
  // Level 3 at 75 %: 36 pixels between the objects.
  EXPECT_EQ(Obj(start).Top, top);
  EXPECT_EQ(Obj(task).Top, Obj(start).FGetcBottom() + 36);
  EXPECT_EQ(Obj(end).Top, Obj(task).FGetcBottom() + 36);
  M().SelectMenuTab(M().MenuTitlePanels.value(2));
  SaveScreenshot(M(), QStringLiteral("mdi_arrange_spaced"));
  Run(M().actToolsAlignMiddle);
  EXPECT_EQ(LastTitle(), QStringLiteral("Undo Align Middle"));
  // One undo takes back the whole centring, another the spacing.
  const int spacedTop = Obj(task).Top;
  M().actEditUndoExecute();
  M().actEditUndoExecute();
  EXPECT_NE(Obj(task).Top, spacedTop);
  // Saved positions reach the rows.
  Run(M().actModelSave);
  // The alignments lie deeper in the stack than the two steps undone, so task and start still
  // share their left edge when saved.
  EXPECT_EQ(StoredX(task), StoredX(start));
}

TEST_F(MdiArrangeTest, SpacingOneObjectWarnsAndLeavesNoAfterSnapshot)
{
  OpenThroughExplorer();
  // A valid alignment comes first, so the stack already holds entries and the count below is
  // compared with a real baseline.
  Select({task, end});
  Run(M().actToolsAlignLeft);
  const int count = M().UndoStack.GetCount();
  Select({task});
  const QPoint place(Obj(task).Left, Obj(task).Top);
  // Disabled on its button; the command itself still refuses.
  EXPECT_FALSE(M().actToolsSpaceHorizontally->isEnabled());
  // QAction::trigger does nothing on a disabled action, so the slot is called directly to reach
  // the command's own check.
  M().actToolsSpaceHorizontallyExecute();
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog()[0].text.contains(QStringLiteral("Favor selecionar")));
  // A snapshot pushed before the refusal would show here as a count one higher.
  EXPECT_EQ(M().UndoStack.GetCount(), count);
  EXPECT_EQ(QPoint(Obj(task).Left, Obj(task).Top), place);
}

TEST_F(MdiArrangeTest, OpeningSpaceMovesObjectsPastTheCursorAndSavesThem)
{
  OpenThroughExplorer();
  const int startX = StoredX(start), taskX = StoredX(task), endX = StoredX(end);
  // The cursor just above the task's left edge, below the start event.
  QCursor::setPos(W().viewport()->mapToGlobal(QPoint(Obj(task).Left - 1, Obj(task).Top - 10)));
  Run(M().actInsertSpaceVertical);
  // The first command on an empty stack stores the state before and the state after, hence two
  // entries for one step.
  EXPECT_EQ(M().UndoStack.GetCount(), 2);
  // 84 + 36 pixels at 75 % with level 3: 160 model units.
  Run(M().actModelSave);
  // At 75 % the 120 pixels are 120 / 0.75 = 160 units, so the task goes from 260 to 420 and the
  // end event from 460 to 620. The start event keeps its place.
  EXPECT_EQ(StoredX(start), startX);
  EXPECT_EQ(Stored(QStringLiteral("PositionY"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), task)
                .toInt(),
            260 + 160);
  EXPECT_EQ(Stored(QStringLiteral("PositionY"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), end)
                .toInt(),
            460 + 160);
  // Horizontally: every object's left edge lies right of x 10; 138 + 36
  // pixels, 232 model units.
  QCursor::setPos(W().viewport()->mapToGlobal(QPoint(10, 10)));
  Run(M().actInsertSpaceHorizontal);
  EXPECT_EQ(LastTitle(), QStringLiteral("Open Space"));
  Run(M().actModelSave);
  // 138 + 36 = 174 pixels, and 174 / 0.75 = 232 units, added to the x of all three objects.
  EXPECT_EQ(StoredX(start), startX + 232);
  EXPECT_EQ(StoredX(task), taskX + 232);
  EXPECT_EQ(StoredX(end), endX + 232);
  // Left of the window: the hint naming the shortcut, nothing moves.
  const int count = M().UndoStack.GetCount();
  QCursor::setPos(W().viewport()->mapToGlobal(QPoint(-40, 100)));
  Run(M().actInsertSpaceHorizontal);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog()[0].text, M().TextShortcutUsage + QStringLiteral(" Shift+H"));
  EXPECT_EQ(M().UndoStack.GetCount(), count);
  // The save above cleared the flag, and a refused command must not set it again.
  EXPECT_FALSE(W().Modified);
}

TEST_F(MdiArrangeTest, ConsolidationMergesRowsWithoutAnUndoStep)
{
  OpenThroughExplorer();
  Select({start, end});
  // The mark decides which object survives, so it is set by hand: start is kept and end is merged
  // into it.
  Obj(start).cFirstSelected = true;
  Obj(end).cFirstSelected = false;
  Run(M().actObjConsolidate);
  // The command logs two boxes, and the outcome is in the second one.
  ASSERT_EQ(zorvtest::MessageLog().size(), 2);
  EXPECT_EQ(zorvtest::MessageLog()[1].text,
            QStringLiteral(" CONSOLIDAR OBJETOS \r\n \r\n Os dois objetos foram consolidados"));
  const QString startObj = objectOf.value(start);
  EXPECT_EQ(Stored(QStringLiteral("ObjectID"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), end)
                .toString(),
            startObj);
  EXPECT_EQ(SqlCountRows(M().qryAux2, QStringLiteral("dbObject"),
                         {QStringLiteral("ObjectID = ?"), {objectOf.value(end)}}),
            0);
  // The test knows only the connector's occurrence, so the lookup goes from the occurrence to the
  // connector row. That row must now point to the surviving object, since the old target row is
  // gone.
  const QString secondCxn =
      Stored(QStringLiteral("ConnectorID"), QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), second)
          .toString();
  EXPECT_EQ(Stored(QStringLiteral("ObjectIDDestiny"), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"),
                   secondCxn)
                .toString(),
            startObj);
  EXPECT_EQ(Obj(end).cName, QStringLiteral("Pedido recebido"));
  EXPECT_EQ(M().UndoStack.GetCount(), 0);
}

TEST_F(MdiArrangeTest, FormatPainterCopiesPastesAndResets)
{
  OpenThroughExplorer();
  EXPECT_EQ(PasteCaption(), QString::fromUtf8("Aplicar formato padrão nos objetos selecionados"));
  // This alignment only serves to put entries on the undo stack. On an empty stack the later paste
  // would add two snapshots and not one.
  Select({start, end});
  Obj(end).Left += 40;
  Run(M().actToolsAlignLeft);
  // The colour of an untouched object, which the reset at the end must bring back.
  const std::int32_t ownColor = Obj(start).cColor;
  Obj(task).cColor = 0x123456;
  Select({task});
  Run(M().actObjFormatCopy);
  EXPECT_TRUE(M().ObjectFormat.Copied);
  // Copying clears the selection, as pasting does further down, so the test selects again before
  // each command.
  EXPECT_FALSE(Obj(task).cSelected);
  EXPECT_EQ(PasteCaption(), QStringLiteral("Aplicar formato copiado nos objetos selecionados"));
  Select({start});
  Run(M().actFormatPaste_Color);
  EXPECT_EQ(Obj(start).cColor, 0x123456);
  EXPECT_FALSE(Obj(start).cSelected);
  EXPECT_EQ(LastTitle(), QStringLiteral("Paste object format"));
  Run(M().actModelSave);
  EXPECT_EQ(Stored(QStringLiteral("Color"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), start)
                .toInt(),
            0x123456);

  // Two objects: the box, and the next paste resets to the defaults.
  Select({start, end});
  EXPECT_FALSE(M().actObjFormatCopy->isEnabled());
  M().actObjFormatCopyExecute();
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog()[0].text, QStringLiteral("Select one object before copy its format"));
  EXPECT_FALSE(Obj(start).cSelected || Obj(end).cSelected);
  // The refused copy switches the next paste to the standard format while the caption keeps its
  // text. The caption changes back only with actFormatCopy_Standard below.
  EXPECT_TRUE(M().ObjectFormat.UseStandardFormat);
  EXPECT_EQ(PasteCaption(), QStringLiteral("Aplicar formato copiado nos objetos selecionados"));
  Select({start});
  const int count = M().UndoStack.GetCount();
  Run(M().actFormatPaste_Color);
  EXPECT_EQ(Obj(start).cColor, ownColor);
  // After-snapshots only.
  EXPECT_EQ(M().UndoStack.GetCount(), count + 1);
  // Slots count from zero, so the old count is the index of the entry just added: with 3 entries
  // before, the new one is slot 3.
  EXPECT_EQ(M().UndoStack.Slot(count).Description, QStringLiteral("Last model"));
  Run(M().actFormatCopy_Standard);
  EXPECT_EQ(PasteCaption(), QString::fromUtf8("Aplicar formato padrão nos objetos selecionados"));
}

TEST_F(MdiArrangeTest, ResettingOnAnEmptyStackKeepsTheStateBefore)
{
  OpenThroughExplorer();
  const std::int32_t ownColor = Obj(start).cColor;
  // Set directly on the object, so no undo entry knows this colour. The undo below can bring it
  // back only if the reset stores the state before it runs.
  Obj(start).cColor = 0x00FF00;
  Select({start});
  Run(M().actFormatPaste_Color);
  EXPECT_EQ(Obj(start).cColor, ownColor);
  ASSERT_EQ(M().UndoStack.GetCount(), 2);
  M().actEditUndoExecute();
  EXPECT_EQ(Obj(start).cColor, 0x00FF00);
}

TEST_F(MdiArrangeTest, DockResetCentresTheSelectedConnectorsEnds)
{
  OpenThroughExplorer();
  Select({start, task});
  Obj(task).Left += 40;
  Run(M().actToolsAlignLeft);
  // The alignment needed selected objects, but the dock reset is to act on one connector alone, so
  // the selection is cleared in between.
  W().UnselectAll();
  Cxn(first).cOriginDock = eDockBottomRight;
  Cxn(first).cDestinyDock = eDockTopLeft;
  // The second connector stays unselected as a control: its off-centre dock must survive the
  // command.
  Cxn(second).cOriginDock = eDockBottomRight;
  Cxn(first).SetcSelected(true);
  Run(M().actObjFormatResetDockpoints);
  // The side is kept and only the place along it changes: bottom right becomes bottom centre, top
  // left becomes top centre.
  EXPECT_EQ(Cxn(first).cOriginDock, eDockBottomCenter);
  EXPECT_EQ(Cxn(first).cDestinyDock, eDockTopCenter);
  EXPECT_EQ(Cxn(second).cOriginDock, eDockBottomRight);
  EXPECT_EQ(LastTitle(), QStringLiteral("Undo Smart action"));
  Run(M().actModelSave);
  EXPECT_EQ(Stored(QStringLiteral("DockOrigin"), QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"),
                   first)
                .toInt(),
            int(eDockBottomCenter));
}

}  // namespace
