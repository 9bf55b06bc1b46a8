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
#include "mdimodelfixture.h"

using namespace shelltest;

namespace {

// Each test starts with one model holding two objects and one connector. The expected counts
// follow from that: 2 copied objects, 1 copied connector, and 4 objects after a paste.
class MdiClipboardTest : public MdiModelFixture {
 protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    AddProject(QStringLiteral("Pedidos"), QStringLiteral("Vendas"));
    model = AddModelRow(QStringLiteral("Receber pedido"));
    const QString e1 = AddObject(13, 80, 60, QStringLiteral("Pedido recebido"));
    // Double quotes, an apostrophe and a backslash are all in the name, so a paste that built its
    // SQL or buffer text without proper quoting would fail or change it. The first test looks for
    // two rows with exactly this name.
    const QString f1 = AddObject(11, 80, 260, QStringLiteral("Conferir \"pedido\" d'O\\Brien"));
    AddConnector(e1, f1);
  }
  void OpenThroughExplorer() { OpenFromExplorer(model, false); }
  // Counts rows in the database, to be held against the window's CountObjects: a paste or an undo
  // has to change both alike.
  int OccurrenceRows()
  {
    return SqlCountRows(M().qryAux2, QStringLiteral("dbObjectOcc"), {QStringLiteral("ModelID = ?"), {model}});
  }
  // Sets the flags directly and not through a command, so callers run UpdateActionStates
  // afterwards before they rely on an action being enabled.
  void SelectAll()
  {
    for (comTObj *o : M().CurrentModelWindow->Objects())
      o->cSelected = true;
    for (comTCxn *c : M().CurrentModelWindow->Connectors())
      c->cSelected = true;
  }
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
  // Asked for again after the paste, and once more after the later one, so no pointer from before
  // a command is used.
  TfrmModel *window = M().CurrentModelWindow;
  ASSERT_TRUE(window);
  EXPECT_EQ(window->CountObjects(), 4);
  EXPECT_EQ(OccurrenceRows(), 4);
  // The stack was empty, so the paste stores the state before and the state after. A single undo
  // then returns to 2 objects.
  EXPECT_EQ(M().UndoStack.GetCount(), 2);
  int selected = 0;
  for (const comTObj *o : window->Objects())
    selected += o->cSelected ? 1 : 0;
  // Both originals were selected when the paste began, so 2 and not 4 shows that the selection
  // does not pile up.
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
  // New objects are added behind the existing ones: the originals are at 0 and 1, their copies at
  // 2 and 3, so index 2 is the copy of index 0.
  const comTObj *source = window->Objects()[0];
  const comTObj *copy = window->Objects()[2];
  EXPECT_EQ(copy->cObjectID, source->cObjectID);
  // Measured in model units, so the zoom of the view does not matter. The casts are needed because
  // ObjectModelPosition takes a non-const reference.
  EXPECT_EQ(window->ObjectModelPosition(*const_cast<comTObj *>(copy)).x() -
                window->ObjectModelPosition(*const_cast<comTObj *>(source)).x(),
            64);
  EXPECT_EQ(window->Connectors().size(), 2u);
}

TEST_F(MdiClipboardTest, APasteAfterAnUnlockWritesNothing)
{
  OpenThroughExplorer();
  ASSERT_TRUE(M().CurrentModelWindow);
  SelectAll();
  M().UpdateActionStates();
  M().actEditCopy->trigger();
  // The condition is true for every row, so this counts the whole table and would notice a
  // definition written in any group.
  const int definitions = SqlCountRows(M().qryAux2, QStringLiteral("dbObject"), {QStringLiteral("1 = ?"), {1}});
  // "Desbloquear modelo" elsewhere: the window's claim is gone.
  ASSERT_EQ(SqlExecute(M().qryAux2, QStringLiteral("UPDATE dbModel SET FlagOpen = 0 WHERE ModelID = ?"), {model}), 1);
  zorvtest::MessageLog().clear();
  M().UpdateActionStates();
  // The action stays enabled, as updating the states does not notice the lost claim. It comes to
  // light only when the paste runs, which then writes nothing and turns the window read-only.
  ASSERT_TRUE(M().actEditPasteDefinition->isEnabled());
  M().actEditPasteDefinition->trigger();
  EXPECT_EQ(OccurrenceRows(), 2);
  EXPECT_EQ(SqlCountRows(M().qryAux2, QStringLiteral("dbObject"), {QStringLiteral("1 = ?"), {1}}), definitions);
  EXPECT_EQ(M().CurrentModelWindow->CountObjects(), 2);
  EXPECT_FALSE(M().CurrentModelWindow->Editable);
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("foi desbloqueado")))
      << zorvtest::MessageLog().last().text.toStdString();
}

TEST_F(MdiClipboardTest, AModelOpenForReadingTakesNoPaste)
{
  OpenThroughExplorer();
  ASSERT_TRUE(M().CurrentModelWindow);
  SelectAll();
  M().UpdateActionStates();
  M().actEditCopy->trigger();
  ASSERT_TRUE(M().CopyBuffer.CopyAvailable);
  // Only the program's flag is switched off and the buffer stays filled, so the disabled paste can
  // only come from the reading state.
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
