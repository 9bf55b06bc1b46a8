// Copy and paste through the main window's commands, after a real sign-in:
// the actions' states follow the copy buffer, a paste is one undo step and
// a model open for reading takes nothing.
#include <QAction>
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
#include "shelltestsupport.h"

using namespace shelltest;

namespace {

QString NewId(const char *kind) { return QLatin1String(kind) + QUuid::createUuid().toString().toUpper(); }

class MdiClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    folders = StartedFolders();
    program = std::make_unique<Program>(folders, script);
    ASSERT_TRUE(program->Start());
    M().resize(1440, 860);
    kAdoQuery &q = M().qryMain;
    const QString user = M().ChangeUserName, machine = M().ComputerName;
    project = NewId("D");
    group = NewId("G");
    model = NewId("M");
    ASSERT_TRUE(DbCreateDatabaseRow(q, project, QStringLiteral("Pedidos"), QString(), user, machine));
    ASSERT_TRUE(DbCreateGroupRow(q, group, QStringLiteral("Vendas"), project, QString(), user, machine));
    ASSERT_TRUE(DbCreateModelRow(q, model, group, QStringLiteral("0"), QStringLiteral("Receber pedido"), 233, 1,
                                 QString(), user, machine));
    const QString e1 = AddObject(13, 80, 60, QStringLiteral("Pedido recebido"));
    const QString f1 = AddObject(11, 80, 260, QStringLiteral("Conferir \"pedido\" d'O\\Brien"));
    AddConnector(e1, f1);
  }
  void TearDown() override { program.reset(); }
  TfrmMDI &M() { return program->Main(); }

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
  void OpenThroughExplorer()
  {
    M().BuildExplorerTree();
    kExplorerPanel &panel = *M().ProcessExplorer;
    QTreeWidgetItem *projectNode = panel.Explorer().FindNodeById(project);
    ASSERT_TRUE(projectNode);
    ASSERT_TRUE(panel.LoadProjectContents(projectNode));
    QTreeWidgetItem *modelNode = panel.Explorer().FindNodeById(model);
    ASSERT_TRUE(modelNode);
    panel.ActivateExplorerNode(modelNode, true);
    QApplication::processEvents();
  }
  int OccurrenceRows()
  {
    return SqlCountRows(M().qryAux2, QStringLiteral("dbObjectOcc"), {QStringLiteral("ModelID = ?"), {model}});
  }
  void SelectAll()
  {
    for (comTObj *o : M().CurrentModelWindow->Objects())
      o->cSelected = true;
    for (comTCxn *c : M().CurrentModelWindow->Connectors())
      c->cSelected = true;
  }

  Folders folders;
  DialogScript script;
  std::unique_ptr<Program> program;
  QString project, group, model;
  QHash<QString, QString> objectOf;
};

TEST_F(MdiClipboardTest, CopyEnablesThePastesAndAPasteIsOneUndoStep)
{
  OpenThroughExplorer();
  ASSERT_TRUE(M().CurrentModelWindow);
  M().UpdateActionStates();
  EXPECT_FALSE(M().actEditPasteDefinition->isEnabled());
  SelectAll();
  M().UpdateActionStates();
  ASSERT_TRUE(M().actEditCopy->isEnabled());
  M().actEditCopy->trigger();
  EXPECT_EQ(M().CopyBuffer.CopiedObjectCount(), 2);
  EXPECT_EQ(M().CopyBuffer.CopiedConnectorCount(), 1);
  for (QAction *a : {M().actEditPasteStructure, M().actEditPasteDefinition, M().actEditPasteOccurrence,
                     M().actEditPasteVask})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  // Nothing copied carries an allocation model; both sides are EPC.
  EXPECT_FALSE(M().actEditPasteWithFad->isEnabled());
  EXPECT_FALSE(M().actEditPasteConvert->isEnabled());

  M().actEditPasteDefinition->trigger();
  TfrmModel *window = M().CurrentModelWindow;
  ASSERT_TRUE(window);
  EXPECT_EQ(window->CountObjects(), 4);
  EXPECT_EQ(OccurrenceRows(), 4);
  EXPECT_EQ(M().UndoStack.GetCount(), 2);
  int selected = 0;
  for (const comTObj *o : window->Objects())
    selected += o->cSelected ? 1 : 0;
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(SqlCountRows(M().qryAux2, QStringLiteral("dbObject"),
                         {QStringLiteral("Name = ?"), {QStringLiteral("Conferir \"pedido\" d'O\\Brien")}}),
            2);  // activities have no name uniqueness: the name arrives as it was
  SaveScreenshot(M(), QStringLiteral("mdi_paste_definition"));

  M().actEditUndo->trigger();
  EXPECT_EQ(M().CurrentModelWindow->CountObjects(), 2);
  EXPECT_EQ(OccurrenceRows(), 2);

  // Occurrences of the same objects: no new definition, the copied place
  // stepped on by the next cascade.
  const int definitions =
      SqlCountRows(M().qryAux2, QStringLiteral("dbObject"), {QStringLiteral("GroupID = ?"), {group}});
  M().UpdateActionStates();
  ASSERT_TRUE(M().actEditPasteOccurrence->isEnabled());
  M().actEditPasteOccurrence->trigger();
  window = M().CurrentModelWindow;
  ASSERT_EQ(window->CountObjects(), 4);
  EXPECT_EQ(OccurrenceRows(), 4);
  EXPECT_EQ(SqlCountRows(M().qryAux2, QStringLiteral("dbObject"), {QStringLiteral("GroupID = ?"), {group}}),
            definitions);
  const comTObj *source = window->Objects()[0];
  const comTObj *copy = window->Objects()[2];
  EXPECT_EQ(copy->cObjectID, source->cObjectID);
  EXPECT_EQ(window->ObjectModelPosition(*const_cast<comTObj *>(copy)).x() -
                window->ObjectModelPosition(*const_cast<comTObj *>(source)).x(),
            64);
  EXPECT_EQ(window->Connectors().size(), 2u);
}

TEST_F(MdiClipboardTest, AModelOpenForReadingTakesNoPaste)
{
  OpenThroughExplorer();
  ASSERT_TRUE(M().CurrentModelWindow);
  SelectAll();
  M().UpdateActionStates();
  M().actEditCopy->trigger();
  ASSERT_TRUE(M().CopyBuffer.CopyAvailable);
  M().CurrentModelEditable = false;
  M().UpdateActionStates();
  EXPECT_FALSE(M().actEditPasteDefinition->isEnabled());
  zorvtest::MessageLog().clear();
  // The command checks again when run by other means.
  M().PasteCopiedElements(1);
  EXPECT_EQ(M().CurrentModelWindow->CountObjects(), 2);
  EXPECT_EQ(OccurrenceRows(), 2);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog()[0].text.contains(QStringLiteral("somente para leitura")));
}

}  // namespace
