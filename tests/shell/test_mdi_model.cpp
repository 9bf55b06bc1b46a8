// The model window inside the main window: opened from the explorer after a
// real sign-in, saved by the autosave tick and by the close path, and the
// undo stack over the open window.
#include <QComboBox>
#include <QAction>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QUuid>

#include "comtobj.h"
#include "explorerpanel.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "kmodelwindowadapter.h"
#include "shelltestsupport.h"

using namespace shelltest;

namespace {

QString NewId(const char *kind) { return QLatin1String(kind) + QUuid::createUuid().toString().toUpper(); }

class MdiModelTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    folders = StartedFolders();
    program = std::make_unique<Program>(folders, script);
    ASSERT_TRUE(program->Start());
    M().resize(1440, 860);
    SeedModel();
  }
  void TearDown() override { program.reset(); }
  TfrmMDI &M() { return program->Main(); }

  // A project with a group and a model of three objects and two connectors,
  // written with the repository's row helpers.
  void SeedModel()
  {
    kAdoQuery &q = M().qryMain;
    const QString user = M().ChangeUserName, machine = M().ComputerName;
    project = NewId("D");
    group = NewId("G");
    model = NewId("M");
    ASSERT_TRUE(DbCreateDatabaseRow(q, project, QStringLiteral("Gestão de Pedidos"), QString(), user, machine));
    ASSERT_TRUE(DbCreateGroupRow(q, group, QStringLiteral("Vendas"), project, QString(), user, machine));
    ASSERT_TRUE(DbCreateModelRow(q, model, group, QStringLiteral("0"), QStringLiteral("Receber pedido d'Ávila"), 233,
                                 1, QString(), user, machine));
    const QString e1 = AddObject(13, 80, 60, QStringLiteral("Pedido recebido"));
    const QString f1 = AddObject(11, 80, 260, QStringLiteral("Conferir pedido"));
    const QString e2 = AddObject(13, 80, 460, QStringLiteral("Pedido aceito"));
    AddConnector(e1, f1);
    AddConnector(f1, e2);
    firstOcc = e1;
  }
  QString AddObject(unsigned char type, int x, int y, const QString &name)
  {
    kAdoQuery &q = M().qryMain;
    const QString obj = NewId("O"), occ = NewId("S");
    EXPECT_TRUE(DbCreateObjectRow(q, obj, group, name, type, QString(), QString(), M().ChangeUserName,
                                  M().ComputerName, 0));
    EXPECT_TRUE(DbCreateObjectOccRow(q, occ, type, obj, model, x, y, 192, 112, 0, -1, -1, -1, M().ChangeUserName,
                                     M().ComputerName, 0, 0));
    objectOf.insert(occ, obj);
    return occ;
  }
  void AddConnector(const QString &from, const QString &to)
  {
    kAdoQuery &q = M().qryMain;
    const QString cxn = NewId("C"), occ = NewId("D");
    EXPECT_TRUE(DbCreateConnectorRow(q, cxn, group, QString(), 51, objectOf.value(from), objectOf.value(to),
                                     M().ChangeUserName, M().ComputerName));
    EXPECT_TRUE(DbCreateConnectorOccRow(q, occ, cxn, model, from, to, 50, 7, 4));
  }
  // Opens the model as a click on its explorer node does.
  void OpenThroughExplorer()
  {
    M().BuildExplorerTree();
    kExplorerPanel &panel = *M().ProcessExplorer;
    QTreeWidgetItem *projectNode = panel.Explorer().FindNodeById(project);
    ASSERT_TRUE(projectNode);
    ASSERT_TRUE(panel.LoadProjectContents(projectNode));
    QTreeWidgetItem *modelNode = panel.Explorer().FindNodeById(model);
    ASSERT_TRUE(modelNode);
    panel.Tree()->expandAll();
    panel.ActivateExplorerNode(modelNode, true);
    QApplication::processEvents();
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

  Folders folders;
  DialogScript script;
  std::unique_ptr<Program> program;
  QString project, group, model, firstOcc;
  QHash<QString, QString> objectOf;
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

TEST_F(MdiModelTest, TheFteOptionReachesTheOpenWindowAndSaysItsState)
{
  OpenThroughExplorer();
  ASSERT_TRUE(M().CurrentModelWindow);
  const bool before = M().actOptionsFTE->isChecked();
  M().actOptionsFTE->trigger();
  EXPECT_EQ(M().actOptionsFTE->isChecked(), !before);
  EXPECT_EQ(M().ShowFTE, !before);
}

}  // namespace
