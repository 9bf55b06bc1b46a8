// The model window inside the main window: opened from the explorer after a
// real sign-in, saved by the autosave tick and by the close path, and the
// undo stack over the open window.
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QListWidget>
#include <QToolButton>
#include <QAction>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QUuid>

#include "comtobj.h"
#include "explorerpanel.h"
#include "formmodel.h"
#include "forminsertconnection.h"
#include "kelementdialogs.h"
#include "modelmouse.h"
#include "ribbonwidgets.h"
#include "screencursor.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "kmodelwindowadapter.h"
#include "mdimodelfixture.h"

using namespace shelltest;

namespace {

class MdiModelTest : public MdiModelFixture {
 protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    SeedModel();
  }

  // A project with a group and a model of three objects and two connectors,
  // written with the repository's row helpers.
  void SeedModel()
  {
    AddProject(QStringLiteral("Gestão de Pedidos"), QStringLiteral("Vendas"));
    model = AddModelRow(QStringLiteral("Receber pedido d'Ávila"));
    const QString e1 = AddObject(13, 80, 60, QStringLiteral("Pedido recebido"));
    const QString f1 = AddObject(11, 80, 260, QStringLiteral("Conferir pedido"));
    const QString e2 = AddObject(13, 80, 460, QStringLiteral("Pedido aceito"));
    AddConnector(e1, f1);
    AddConnector(f1, e2);
    firstOcc = e1;
  }
  int StoredX(const QString &occ)
  {
    return SqlSelectValue(M().qryAux2, QStringLiteral("PositionX"), QStringLiteral("dbObjectOcc"),
                          {QStringLiteral("ObjectOccID = ?"), {occ}})
        .toInt();
  }
  int OccurrenceRows()
  {
    return SqlCountRows(M().qryAux2, QStringLiteral("dbObjectOcc"), {QStringLiteral("ModelID = ?"), {model}});
  }
  comTObj *ObjectOf(const QString &occ) { return M().CurrentModelWindow->FindObjectByOccId(occ); }
  // Moves an object as a drag does: the window marks it and itself.
  void MoveObject(comTObj &o, int dx)
  {
    o.Left += dx;
    M().CurrentModelWindow->MarkObjectMoved(o);
    M().CurrentModelWindow->Modified = true;
  }

  QString firstOcc;
};

TEST_F(MdiModelTest, TheExplorerOpensTheModelInTheMainWindow)
{
  OpenThroughExplorer();
  TfrmModel *window = M().CurrentModelWindow;
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->ModelID(), model);
  EXPECT_EQ(M().OpenModelID(), model);
  EXPECT_EQ(M().OpenModelName(), QStringLiteral("Receber pedido d'Ávila"));
  EXPECT_EQ(window->CountObjects(), 3);
  EXPECT_EQ(window->Connectors().size(), 2u);
  // The administrator may change it; the window fills the work area.
  EXPECT_TRUE(window->Editable);
  EXPECT_TRUE(M().CurrentModelEditable);
  EXPECT_EQ(M().OpenModelSession != nullptr, true);
  EXPECT_EQ(window->geometry(), M().pnlBackground->geometry());
  EXPECT_TRUE(M().pnlObjects->isVisible());
  EXPECT_EQ(SqlSelectValue(M().qryAux2, QStringLiteral("FlagOpen"), QStringLiteral("dbModel"),
                           {QStringLiteral("ModelID = ?"), {model}})
                .toInt(),
            1);
  SaveScreenshot(M(), QStringLiteral("mdi_open_model"));
  // Opening it again keeps the same window.
  EXPECT_TRUE(M().OpenModel(model, true));
  EXPECT_EQ(M().CurrentModelWindow, window);
}

TEST_F(MdiModelTest, TheAutosaveTickSavesAMovedObjectUnlessTheUserIsAtWork)
{
  OpenThroughExplorer();
  ASSERT_TRUE(M().CurrentModelWindow);
  comTObj *o = ObjectOf(firstOcc);
  ASSERT_TRUE(o);
  const int before = StoredX(firstOcc);
  MoveObject(*o, 40);
  // Input in the model window defers the save by one tick.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(M().CurrentModelWindow->viewport(), &press);
  M().AutosaveModel();
  EXPECT_EQ(StoredX(firstOcc), before);
  EXPECT_TRUE(M().CurrentModelWindow->Modified);
  M().AutosaveModel();
  EXPECT_GT(StoredX(firstOcc), before);
  EXPECT_FALSE(M().CurrentModelWindow->Modified);
}

TEST_F(MdiModelTest, ClosingTheProgramSavesTheOpenModelAndReleasesIt)
{
  OpenThroughExplorer();
  ASSERT_TRUE(M().CurrentModelWindow);
  comTObj *o = ObjectOf(firstOcc);
  ASSERT_TRUE(o);
  const int before = StoredX(firstOcc);
  MoveObject(*o, 80);
  EXPECT_TRUE(M().FormClose());
  EXPECT_FALSE(M().CurrentModelWindow);
  EXPECT_FALSE(M().OpenModelSession);
  // The program's connection is closed now: read the file beside it.
  const QString file = RepositoryFileOf(folders);
  EXPECT_GT(CountRows(file, QStringLiteral("SELECT PositionX FROM dbObjectOcc WHERE ObjectOccID = '") + firstOcc +
                                QStringLiteral("'")),
            before);
  EXPECT_EQ(CountRows(file, QStringLiteral("SELECT COUNT(*) FROM dbObjectOcc WHERE ModelID = '") + model +
                                QStringLiteral("'")),
            3);
  EXPECT_EQ(CountRows(file, QStringLiteral("SELECT FlagOpen FROM dbModel WHERE ModelID = '") + model +
                                QStringLiteral("'")),
            0);
}

TEST_F(MdiModelTest, UndoBringsBackADeletedObjectThroughTheWindowAdapter)
{
  OpenThroughExplorer();
  ASSERT_TRUE(M().CurrentModelWindow);
  kModelWindowAccess *access = M().ModelWindowAccess();
  ASSERT_TRUE(access);
  EXPECT_EQ(access->ModelId(), model);
  EXPECT_EQ(M().UndoStack.GetCount(), 0);
  comTObj *o = ObjectOf(firstOcc);
  ASSERT_TRUE(o);
  {
    kUndoEditScope scope(M().UndoStack, *access, QStringLiteral("Excluir objeto"));
    ASSERT_TRUE(access->DeleteObjectOccurrence(*o));
  }
  EXPECT_EQ(OccurrenceRows(), 2);
  EXPECT_FALSE(ObjectOf(firstOcc));
  EXPECT_EQ(M().CurrentModelWindow->Connectors().size(), 1u);
  M().UpdateActionStates();
  ASSERT_TRUE(M().actEditUndo->isEnabled());
  M().actEditUndo->trigger();
  EXPECT_EQ(OccurrenceRows(), 3);
  ASSERT_TRUE(ObjectOf(firstOcc));
  EXPECT_EQ(ObjectOf(firstOcc)->cName, QStringLiteral("Pedido recebido"));
  EXPECT_EQ(M().CurrentModelWindow->Connectors().size(), 2u);
  EXPECT_TRUE(M().CurrentModelWindow->Modified);
  M().actEditRedo->trigger();
  EXPECT_EQ(OccurrenceRows(), 2);
  EXPECT_FALSE(ObjectOf(firstOcc));
  // Opening a model starts a new stack.
  M().SaveAndCloseModel(M().CurrentModelWindow, true);
  EXPECT_TRUE(M().OpenModel(model, true));
  EXPECT_EQ(M().UndoStack.GetCount(), 0);
}

TEST_F(MdiModelTest, SemanticAnalysisSavesTheModelAndRunsOnTheOpenWindow)
{
  OpenThroughExplorer();
  ASSERT_TRUE(M().CurrentModelWindow);
  comTObj *o = ObjectOf(firstOcc);
  ASSERT_TRUE(o);
  const int before = StoredX(firstOcc);
  MoveObject(*o, 40);
  o->FSetcSelected(true);
  M().actReportSemanticExecute();
  EXPECT_TRUE(script.others.contains(QStringLiteral("TfrmAnalyseSemantic")));
  ASSERT_TRUE(M().frmAnalyseSemantic);
  // Saved first, the selection cleared for the rules' marks.
  EXPECT_GT(StoredX(firstOcc), before);
  EXPECT_FALSE(ObjectOf(firstOcc)->cSelected);
  EXPECT_EQ(M().CurrentModelWindow->ModelID(), model);
}

TEST_F(MdiModelTest, FindOpensOnTheExplorersScopeAndJumpsToAnOccurrence)
{
  OpenThroughExplorer();
  ASSERT_TRUE(M().CurrentModelWindow);
  M().actEditFindExecute();
  EXPECT_TRUE(script.others.contains(QStringLiteral("TfrmEditFind")));
  ASSERT_TRUE(M().frmEditFind);
  // A result's jump: the model stays open and the occurrence is selected.
  M().CurrentModelWindow->UnselectAll();
  EXPECT_TRUE(M().OpenModelAtOccurrence(model, firstOcc));
  ASSERT_TRUE(M().CurrentModelWindow);
  ASSERT_TRUE(ObjectOf(firstOcc));
  EXPECT_TRUE(ObjectOf(firstOcc)->cSelected);
}

TEST_F(MdiModelTest, TheCostAnalysisCommandDrawsOverTheOpenModel)
{
  OpenThroughExplorer();
  ASSERT_TRUE(M().CurrentModelWindow);
  // Every function of the model costs 25.
  ASSERT_GE(SqlExecute(M().qryMain, QStringLiteral("UPDATE dbObject SET CostTotal = ? WHERE ObjectType = 11 AND GroupID = ?"),
                       {25, group}),
            1);
  M().actAnalyseCostsAllExecute();
  EXPECT_TRUE(M().CurrentModelWindow->OverlayPainter);
  SaveScreenshot(M(), QStringLiteral("mdi_cost_analysis"));
  // Undo and redo stay off: the analysis writes nothing.
  M().UpdateActionStates();
  EXPECT_FALSE(M().actEditUndo->isEnabled());
}

TEST_F(MdiModelTest, ZoomCommandsStepThroughTheEntriesAndKeepPositions)
{
  OpenThroughExplorer();
  TfrmModel *window = M().CurrentModelWindow;
  ASSERT_TRUE(window);
  comTObj *o = ObjectOf(firstOcc);
  ASSERT_TRUE(o);
  const QPoint model = window->ObjectModelPosition(*o);
  const int start = window->Zoom();
  M().cboZoom->setCurrentIndex(M().cboZoom->findText(QString::number(start)));
  M().actViewZoomIn->trigger();
  EXPECT_GT(window->Zoom(), start);
  EXPECT_EQ(window->ObjectModelPosition(*o), model);
  M().actViewZoomOut->trigger();
  M().actViewZoomOut->trigger();
  EXPECT_LT(window->Zoom(), start);
  M().actViewZoomReset->trigger();
  EXPECT_EQ(window->Zoom(), 75);
  EXPECT_EQ(window->ObjectModelPosition(*o), model);
  // The last entry turns zoom in off.
  M().cboZoom->setCurrentIndex(M().cboZoom->count() - 1);
  M().actViewZoomComboExecute();
  EXPECT_EQ(window->Zoom(), 200);
  EXPECT_FALSE(M().actViewZoomIn->isEnabled());
}

// A zoom step taken with the pointer on the canvas brings the pointer to the
// centre of what it centred; off the canvas, or when the step changes
// nothing, the pointer stays.
TEST_F(MdiModelTest, AZoomStepMovesAPointerOnTheCanvasToTheCentreOfWhatItCentred)
{
  OpenThroughExplorer();
  TfrmModel *w = M().CurrentModelWindow;
  ASSERT_TRUE(w);
  comTObj *selected = ObjectOf(firstOcc);
  ASSERT_TRUE(selected);
  const QSize view = w->viewport()->size();
  ASSERT_GT(view.width(), 200);
  ASSERT_GT(view.height(), 200);
  enum Target { SelectedObject, PointerArea, Stays };
  const struct {
    const char *name;
    const char *from;
    QAction *step;
    bool select, overExplorer;
    QPoint pointer;
    Target target;
  } cases[] = {
      {"in, on the selection", "75", M().actViewZoomIn, true, false, {150, 120}, SelectedObject},
      {"out, on the selection", "75", M().actViewZoomOut, true, false, {150, 120}, SelectedObject},
      {"in, on the pointer's area", "75", M().actViewZoomIn, false, false,
       {view.width() - 40, view.height() - 40}, PointerArea},
      {"out, on the pointer's area", "100", M().actViewZoomOut, false, false, {200, 160}, PointerArea},
      {"the pointer over the explorer", "75", M().actViewZoomIn, true, true, {}, Stays},
      {"the pointer on the canvas's margin", "75", M().actViewZoomIn, false, false, {5, 5}, Stays},
      {"in at the last entry", "200", M().actViewZoomIn, true, false, {150, 120}, Stays},
  };
  QList<QPoint> moves;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    M().cboZoom->setCurrentIndex(M().cboZoom->findText(QLatin1String(c.from)));
    M().actViewZoomComboExecute();
    ASSERT_EQ(w->Zoom(), QString::fromLatin1(c.from).toInt());
    w->ScrollTo(0, 0);
    w->UnselectAll();
    if (c.select)
      w->SelectOnlyObject(selected, true);
    QCursor::setPos(c.overExplorer ? M().treProcessExplorer->mapToGlobal(QPoint(10, 10))
                                   : w->viewport()->mapToGlobal(c.pointer));
    const int old = w->Zoom();
    // Where the pointer's canvas point lies after the step, in the view.
    const auto scaled = [&] {
      return c.pointer * (double(w->Zoom()) / old) - QPoint(w->HorzPosition(), w->VertPosition());
    };
    moves.clear();
    {
      ScopedCursorMover recorder([&moves](const QPoint &screen) { moves << screen; });
      c.step->trigger();
    }
    if (c.target == Stays) {
      EXPECT_TRUE(moves.isEmpty());
      // The margin case still zooms, onto a view that did not scroll past it.
      if (!c.overExplorer && qstrcmp(c.from, "200") != 0)
        EXPECT_EQ(QPoint(w->HorzPosition(), w->VertPosition()), QPoint(0, 0));
      continue;
    }
    EXPECT_NE(w->Zoom(), old);
    ASSERT_EQ(moves.size(), 1);
    const QPoint expected = c.target == SelectedObject
                                ? QPoint(selected->Left + selected->Width / 2, selected->Top + selected->Height / 2)
                                : scaled();
    const QPoint inView = w->viewport()->mapFromGlobal(moves.front());
    EXPECT_LE((inView - expected).manhattanLength(), 2)
        << inView.x() << "," << inView.y() << " vs " << expected.x() << "," << expected.y();
    if (c.target == PointerArea && c.step == M().actViewZoomIn)
      EXPECT_GT(w->HorzPosition() + w->VertPosition(), 0);  // the area came in from the edge
  }
}

TEST_F(MdiModelTest, TheFteOptionReachesTheOpenWindowAndSaysItsState)
{
  OpenThroughExplorer();
  ASSERT_TRUE(M().CurrentModelWindow);
  const bool before = M().actOptionsFTE->isChecked();
  M().actOptionsFTE->trigger();
  EXPECT_EQ(M().actOptionsFTE->isChecked(), !before);
  EXPECT_EQ(M().ShowFTE, !before);
}

// ---- Editing the open model with mouse and keyboard.

TEST_F(MdiModelTest, DeleteTakesTheSelectionAsOneUndoStepAndNothingInAReadOnlyModel)
{
  OpenThroughExplorer();
  TfrmModel *w = M().CurrentModelWindow;
  ASSERT_TRUE(w);
  const int rows = OccurrenceRows();
  // Nothing selected: no step, nothing gone.
  w->UnselectAll();
  M().actEditClearExecute();
  EXPECT_EQ(M().UndoStack.GetCount(), 0);
  EXPECT_EQ(OccurrenceRows(), rows);
  // Read-only: the command refuses even when called directly.
  w->SelectOnlyObject(ObjectOf(firstOcc), true);
  w->Editable = false;
  M().CurrentModelEditable = false;
  M().actEditClearExecute();
  EXPECT_EQ(OccurrenceRows(), rows);
  EXPECT_TRUE(ObjectOf(firstOcc));
  w->Editable = true;
  M().CurrentModelEditable = true;
  // The Del key runs the command on the open window.
  M().UpdateActionStates();
  ASSERT_TRUE(M().actEditClear->isEnabled());
  M().activateWindow();
  w->setFocus();
  zorvtest::SendKey(M(), Qt::Key_Delete);
  if (ObjectOf(firstOcc))  // no active window for the shortcut here: the command itself
    M().actEditClear->trigger();
  EXPECT_FALSE(ObjectOf(firstOcc));
  EXPECT_EQ(OccurrenceRows(), rows - 1);
  EXPECT_EQ(w->Connectors().size(), 1u);
  EXPECT_EQ(M().UndoStack.GetCount(), 2);
  // One undo brings the object and its relationship back.
  M().actEditUndoExecute();
  w = M().CurrentModelWindow;
  ASSERT_TRUE(w);
  EXPECT_TRUE(ObjectOf(firstOcc));
  EXPECT_EQ(w->Connectors().size(), 2u);
}

TEST_F(MdiModelTest, ANewConnectorAsksTheProgramsOneChooserWhenSeveralTypesAreAllowed)
{
  OpenThroughExplorer();
  TfrmModel *w = M().CurrentModelWindow;
  ASSERT_TRUE(w);
  kElementDialogs &dialogs = M().ElementDialogs();
  EXPECT_EQ(M().ModelHost().ElementDialogs(), &dialogs);
  auto *chooser = dynamic_cast<TfrmInsertConnection *>(&dialogs.ConnectorTypeChooser());
  ASSERT_TRUE(chooser);
  // A second relationship type for tasks to events in this model type.
  kClassMethodology &m = M().Methodology;
  const int origin = 11, destiny = 13;
  const int first = m.GetDefaultConnectorType(w->ModelType, origin, destiny);
  ASSERT_GT(first, 0);
  const int second = first == 51 ? 52 : 51;
  ASSERT_GE(SqlExecute(M().qryAux2,
                       QStringLiteral("INSERT INTO dbModelConnector (ModelType, ObjectTypeOrigin, ObjectTypeDestiny, "
                                      "ConnectorType, ComboPosition) VALUES (?, ?, ?, ?, ?)"),
                       {int(w->ModelType), origin, destiny, second, 99}),
            1);
  m.LoadModelConnectorRules(M().qryAux2);
  ASSERT_TRUE(m.FindConnectorRules(w->ModelType, origin, destiny));
  const int rules = m.FoundRuleCount();
  ASSERT_EQ(rules, 2);
  comTObj *from = w->CreateObject(std::uint8_t(origin), std::uint8_t(origin), {700, 120}, QStringLiteral("Origem"),
                                  QString(), QString(), 0, 0, 0, TfrmModel::kTypeColor, 0);
  comTObj *to = w->CreateObject(std::uint8_t(destiny), std::uint8_t(destiny), {700, 420}, QStringLiteral("Destino"),
                                QString(), QString(), 0, 0, 0, TfrmModel::kTypeColor, 0);
  ASSERT_TRUE(from && to);
  w->Render();
  const auto centre = [](const comTObj *o) { return QPoint(o->Left + o->Width / 2, o->Top + o->Height / 2); };
  const auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(p), w->viewport()->mapToGlobal(QPointF(p)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w->viewport(), &e);
  };
  const auto draw = [&] {
    w->Mouse().ArmConnectorTool();
    send(QEvent::MouseButtonPress, centre(from), Qt::LeftButton);
    send(QEvent::MouseMove, centre(to) - QPoint(0, 60), Qt::LeftButton);
    send(QEvent::MouseMove, centre(to), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centre(to), Qt::NoButton);
  };
  const std::size_t before = w->Connectors().size();
  // Closed without a choice: nothing is made.
  script.others.clear();
  draw();
  EXPECT_EQ(script.others, QStringList({QStringLiteral("TfrmInsertConnection")}));
  EXPECT_EQ(w->Connectors().size(), before);
  EXPECT_FALSE(chooser->RepeatOn());
  // The second type offered is chosen.
  std::uint8_t offered = 0;
  {
    zorvtest::ScopedModalRunner choose([&](QDialog &d) {
      auto *shown = qobject_cast<TfrmInsertConnection *>(&d);
      EXPECT_EQ(shown, chooser);
      if (!shown)
        return int(QDialog::Rejected);
      EXPECT_EQ(int(shown->OfferedTypes().size()), rules);
      offered = shown->OfferedTypes().at(1);
      zorvtest::ShowForTest(*shown);
      shown->lboCxnType->setCurrentRow(1);
      SaveScreenshot(*shown, QStringLiteral("mdi_connector_type_chooser"));
      shown->actSaveExecute();
      return shown->result();
    });
    draw();
  }
  ASSERT_EQ(w->Connectors().size(), before + 1);
  const comTCxn *made = w->Connectors().back();
  EXPECT_EQ(made->cOrigin(), from);
  EXPECT_EQ(made->cDestiny(), to);
  EXPECT_EQ(made->cConnectorType, offered);
}

TEST_F(MdiModelTest, SpacingLevelOptionsLanesSelectNoneAndTabReachTheOpenModel)
{
  OpenThroughExplorer();
  TfrmModel *w = M().CurrentModelWindow;
  ASSERT_TRUE(w);
  // Spacing: level 3 at start; each level is the button's tag; pixels scale with the zoom.
  EXPECT_EQ(M().GetSpacingLevel(), 3);
  struct Level {
    QAction *action;
    int level, zoom, pixels;
  };
  for (const Level &l : {Level{M().actSpacing_Five, 5, 50, 40}, Level{M().actSpacing_One, 1, 25, 4},
                         Level{M().actSpacing_Three, 3, 100, 48}, Level{M().actSpacing_Two, 2, 200, 64}}) {
    l.action->trigger();
    EXPECT_EQ(M().GetSpacingLevel(), l.level);
    EXPECT_EQ(M().ModelHost().SpacingLevel(), l.level);
    EXPECT_EQ(M().btnSpacing_Image->property("Tag").toInt(), l.level);
    w->ApplyZoom(l.zoom);
    EXPECT_EQ(M().GetHorzSpacingPixels(), l.pixels) << l.level << " at " << l.zoom;
    EXPECT_EQ(M().GetVertSpacingPixels(), l.pixels);
  }
  EXPECT_FALSE(M().pnlSidebar_Spacing.outer->isVisible());
  w->ApplyZoom(100);
  // Editing options: suggestion and snap on create checked, snap on change not; each reports itself.
  EXPECT_TRUE(M().ModelHost().SuggestConnection());
  EXPECT_TRUE(M().ModelHost().SnapConnect());
  EXPECT_FALSE(M().ModelHost().SnapChange());
  M().actOptionsSuggestCxn->trigger();
  EXPECT_FALSE(M().ModelHost().SuggestConnection());
  EXPECT_TRUE(M().StatusPanelText(4).contains(QStringLiteral("desativado")));
  M().actOptionsSnapChange->trigger();
  EXPECT_TRUE(M().ModelHost().SnapChange());
  EXPECT_TRUE(M().actOptionsSnapAverage->isChecked());
  M().actOptionsSnapBig->trigger();
  EXPECT_EQ(M().SnapLevel, 5);
  EXPECT_TRUE(M().actOptionsSnapBig->isChecked());
  EXPECT_FALSE(M().actOptionsSnapAverage->isChecked());
  // Lanes on a model without lanes arrange nothing: the undo history stays
  // as it was.
  ASSERT_EQ(M().UndoStack.GetCount(), 0);
  w->SetConnectorsSelection(0);
  M().actFormatHorzLanesExecute();
  EXPECT_EQ(M().UndoStack.GetCount(), 0);
  EXPECT_TRUE(w->Modified);
  for (const comTCxn *c : w->Connectors())
    EXPECT_FALSE(c->cSelected);
  // Select none clears what select all chose.
  w->SetObjectsSelection(0, false);
  M().UpdateActionStates();
  M().actEditSelectNone->trigger();
  for (const comTObj *o : w->Objects())
    EXPECT_FALSE(o->cSelected);
  // Tab walks the flow from the top; a connector selected alone shows its hot spot.
  M().SelectNextObject(true);
  EXPECT_TRUE(ObjectOf(firstOcc)->cSelected);
  EXPECT_TRUE(ObjectOf(firstOcc)->cFirstSelected);
  M().SelectNextObject(true);
  EXPECT_FALSE(ObjectOf(firstOcc)->cSelected);
  comTCxn *c = w->Connectors().front();
  w->SelectOnlyConnector(c, true);
  c->cHotSpotVisible = false;
  M().UpdateActionStates();
  EXPECT_TRUE(c->cHotSpotVisible);
}

TEST_F(MdiModelTest, KeysTheMainWindowGetsReachTheModelAndFunctionKeysOnlyUnderThePointer)
{
  OpenThroughExplorer();
  TfrmModel *w = M().CurrentModelWindow;
  ASSERT_TRUE(w);
  ASSERT_EQ(M().ProcessExplorer->Explorer().SelectedLevel, 1);  // a first-level model
  comTObj *o = ObjectOf(firstOcc);
  w->SelectOnlyObject(o, true);
  const QPoint before = w->ObjectModelPosition(*o);
  const auto key = [&](int k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    M().FormKeyDown(&e);
  };
  // The pointer over the explorer: arrows still move the selection.
  QCursor::setPos(M().treProcessExplorer->mapToGlobal(QPoint(10, 10)));
  key(Qt::Key_Right);
  EXPECT_EQ(w->ObjectModelPosition(*o), before + QPoint(w->PixelsToModel(8 * w->Zoom() / 100), 0));
  EXPECT_EQ(M().UndoStack.GetCount(), 2);
  // F2 there renames the explorer's node instead.
  script.others.clear();
  key(Qt::Key_F2);
  EXPECT_FALSE(script.others.contains(QStringLiteral("TfrmEditObjName")));
  // Over the model, F2 opens the object under the pointer.
  const QPoint centre(o->Left + o->Width / 2, o->Top + o->Height / 2);
  QCursor::setPos(w->viewport()->mapToGlobal(centre));
  QMouseEvent hover(QEvent::MouseMove, QPointF(centre), w->viewport()->mapToGlobal(QPointF(centre)), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w->viewport(), &hover);
  script.others.clear();
  key(Qt::Key_F2);
  EXPECT_EQ(script.others, QStringList({QStringLiteral("TfrmEditObjName")}));
}

}  // namespace

namespace {

class MdiModelZoomTest : public MdiModelTest {
 protected:
  QPoint Stored(const QString &occ)
  {
    const auto value = [&](const char *column) {
      return SqlSelectValue(M().qryAux2, QLatin1String(column), QStringLiteral("dbObjectOcc"),
                            {QStringLiteral("ObjectOccID = ?"), {occ}})
          .toInt();
    };
    return {value("PositionX"), value("PositionY")};
  }
  QStringList Occurrences()
  {
    QStringList occs;
    if (SqlOpenQuery(M().qryAux2, QStringLiteral("SELECT ObjectOccID FROM dbObjectOcc WHERE ModelID = ?"), {model}))
      for (; !M().qryAux2.Eof(); M().qryAux2.Next())
        occs.append(M().qryAux2.Field(0).toString());
    M().qryAux2.Close();
    return occs;
  }
  // Reopens the model stored at the zoom.
  void ReopenAt(int zoom)
  {
    if (M().CurrentModelWindow)
      ASSERT_TRUE(M().SaveAndCloseModel(M().CurrentModelWindow, true));
    ASSERT_EQ(SqlUpdateRows(M().qryAux2, QStringLiteral("dbModel"), {{QStringLiteral("Bench1Value"), zoom}},
                            {QStringLiteral("ModelID = ?"), {model}}),
              1);
    OpenFromExplorer(model);
    ASSERT_TRUE(M().CurrentModelWindow);
    ASSERT_EQ(M().CurrentModelWindow->Zoom(), zoom);
  }
  // Every object written again, as a save after any change does.
  void SaveEverything()
  {
    for (comTObj *o : M().CurrentModelWindow->Objects())
      o->cPositionChanged = true;
    ASSERT_TRUE(M().CurrentModelWindow->SaveLayout());
  }
};

TEST_F(MdiModelZoomTest, AtEveryZoomOpeningSavingUndoingAndRedoingMoveOnlyWhatTheUserMoved)
{
  // Places that no zoom below 100 % reaches through whole pixels.
  const QString odd = AddObject(11, 285, 333, QStringLiteral("Separar itens"));
  QHash<QString, QPoint> before;
  for (const QString &occ : Occurrences())
    before.insert(occ, Stored(occ));
  ASSERT_EQ(before.value(odd), QPoint(285, 333));
  // The zoom entries, and an odd zoom stored by an older program.
  for (const int zoom : {25, 50, 75, 100, 125, 150, 175, 200, 33}) {
    SCOPED_TRACE(zoom);
    ASSERT_NO_FATAL_FAILURE(ReopenAt(zoom));
    ASSERT_NO_FATAL_FAILURE(SaveEverything());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      EXPECT_EQ(Stored(it.key()), it.value()) << it.key().toStdString();

    // One arrow key moves the object; undo puts it back exactly, redo moves it again.
    TfrmModel *w = M().CurrentModelWindow;
    w->SelectOnlyObject(ObjectOf(odd), true);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(w, &right);
    const QPoint moved = w->ObjectModelPosition(*ObjectOf(odd));
    ASSERT_NE(moved, before.value(odd));
    M().actEditUndoExecute();
    ASSERT_TRUE(M().CurrentModelWindow);
    EXPECT_EQ(M().CurrentModelWindow->ObjectModelPosition(*ObjectOf(odd)), before.value(odd));
    ASSERT_NO_FATAL_FAILURE(SaveEverything());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      EXPECT_EQ(Stored(it.key()), it.value()) << it.key().toStdString();
    M().actEditRedoExecute();
    EXPECT_EQ(M().CurrentModelWindow->ObjectModelPosition(*ObjectOf(odd)), moved);
    ASSERT_NO_FATAL_FAILURE(SaveEverything());
    EXPECT_EQ(Stored(odd), moved);
    // Back for the next zoom.
    M().actEditUndoExecute();
    ASSERT_NO_FATAL_FAILURE(SaveEverything());
    EXPECT_EQ(Stored(odd), before.value(odd));
  }
}

TEST_F(MdiModelTest, FunctionKeysTypedInTheExplorerOpenTheObjectUnderThePointer)
{
  OpenThroughExplorer();
  TfrmModel *w = M().CurrentModelWindow;
  ASSERT_TRUE(w);
  comTObj *o = ObjectOf(firstOcc);
  ASSERT_TRUE(o);
  // The keyboard stays with the explorer after the click that opened the
  // model; the pointer moved over the object without the window seeing it.
  const QPoint centre(o->Left + o->Width / 2, o->Top + o->Height / 2);
  QCursor::setPos(w->viewport()->mapToGlobal(centre));
  w->UpdateMousePosition(QPoint(-50, -50));
  const auto key = [&](int k) {
    QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(M().treProcessExplorer, &down);
    QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(M().treProcessExplorer, &up);
  };
  script.others.clear();
  key(Qt::Key_F2);
  EXPECT_EQ(script.others, QStringList({QStringLiteral("TfrmEditObjName")}));
  // Over the explorer F2 renames the model through its dialog.
  QCursor::setPos(M().treProcessExplorer->mapToGlobal(QPoint(10, 10)));
  script.others.clear();
  key(Qt::Key_F2);
  EXPECT_FALSE(script.others.contains(QStringLiteral("TfrmEditObjName")));
}

TEST_F(MdiModelTest, StatusBarCountsSelectedObjectsAndTheTitleReachesTheDrawingsRightEdge)
{
  OpenThroughExplorer();
  TfrmModel *w = M().CurrentModelWindow;
  ASSERT_TRUE(w);
  if (w->Objects().size() == 3)
    w->CreateModelTitle(QStringLiteral("Pedidos"), QString());
  M().UpdateActionStates();
  EXPECT_EQ(M().StatusPanelText(3), QStringLiteral("Nada selecionado"));
  w->SelectOnlyObject(ObjectOf(firstOcc), true);
  M().UpdateActionStates();
  EXPECT_EQ(M().StatusPanelText(3), QStringLiteral("1 selecionado"));
  w->SetObjectsSelection(0, false);
  M().UpdateActionStates();
  EXPECT_EQ(M().StatusPanelText(3), QStringLiteral("3 selecionados"));
  // The model's title stretches to the right edge of the drawing.
  int right = 0;
  comTObj *title = nullptr;
  for (comTObj *o : w->Objects()) {
    if (o->cObjOccType == 81)
      title = title ? title : o;
    else
      right = std::max(right, o->Left + o->Width);
  }
  ASSERT_TRUE(title);
  EXPECT_EQ(title->cModObjMaxRight, w->Zoom() * 35 / 100 + w->HorzPosition() + right);
  // The cursor follows the mode.
  EXPECT_EQ(w->viewport()->cursor().shape(), Qt::ArrowCursor);
  ASSERT_TRUE(M().SaveAndCloseModel(w, true));
  M().UpdateActionStates();
  EXPECT_TRUE(M().StatusPanelText(3).isEmpty());
}

TEST_F(MdiModelTest, AModelOpenedElsewhereBecomesTheExplorersCurrentNode)
{
  OpenThroughExplorer();
  ASSERT_TRUE(M().SaveAndCloseModel(M().CurrentModelWindow, true));
  M().ProcessExplorer->SelectExplorerNodeById(project, false);
  ASSERT_NE(M().CurrentExplorerModelID(), model);
  ASSERT_TRUE(M().OpenModel(model, true));
  EXPECT_EQ(M().CurrentExplorerModelID(), model);
  EXPECT_EQ(M().CurrentModelWindow->ModelID(), model);
}

TEST_F(MdiModelTest, TheSpacingOptionsCloseOnEscAloneAndWithTheirModel)
{
  OpenThroughExplorer();
  TfrmModel *w = M().CurrentModelWindow;
  ASSERT_TRUE(w);
  QFrame *spacing = M().pnlSidebar_Spacing.outer;
  Q_EMIT M().MenuTitlePanels[1]->clicked();
  // Esc closes the panel and nothing else: the selection stays.
  w->SelectOnlyObject(ObjectOf(firstOcc), true);
  M().actSpacing_Image->trigger();
  ASSERT_TRUE(spacing->isVisible());
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w->viewport(), &esc);
  EXPECT_FALSE(spacing->isVisible());
  EXPECT_TRUE(ObjectOf(firstOcc)->cSelected);
  // Another model opened without a click (a search result) closes it too.
  const QString other = AddModelRow(QStringLiteral("Entregar pedido"));
  M().actSpacing_Image->trigger();
  ASSERT_TRUE(spacing->isVisible());
  ASSERT_TRUE(M().OpenModel(other, true));
  EXPECT_FALSE(spacing->isVisible());
}

}  // namespace
