// One user's session from sign-in to a saved model: a project, a group and a
// model made through the main window's commands, objects placed from the
// palette, connectors drawn, a rename, arranging, copy and paste, undo and
// redo, a deletion, then the model closed and opened again from the
// explorer, its window and its rows compared.
#include <QAction>
#include <array>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "comtcxn.h"
#include "comtobj.h"
#include "explorerpanel.h"
#include "formeditmodel.h"
#include "formdelete.h"
#include "formeditnode.h"
#include "formeditobjname.h"
#include "formeditobject.h"
#include "forminsertconnection.h"
#include "formmodel.h"
#include "formtemplategroups.h"
#include "kclassminiobjects.h"
#include "kclassprocessexplorer.h"
#include "kdbmidas_functions.h"
#include "ktemplatemenus.h"
#include "shelltestsupport.h"

using namespace shelltest;

namespace {

// Drives modelling sessions through the real main window with synthetic mouse and key events, and
// compares the database rows with the drawing after the edits. The fixture starts the program,
// installs hooks that answer dialogs and message boxes, and offers helpers that create models,
// place objects, draw connectors and reopen a model. A test queues its names before the step that
// opens a dialog, because Answer takes them from the front of the list. The model id, set by
// CreateModel or by the test, tells the row checks what to compare, so it must match the model in
// the window whenever they run.
int ButtonTag(const QToolButton *b) { return b->property(kClassMiniObjects::kTagProperty).toInt(); }

// sendEvent returns once the widget has handled the event, so a test can check the effect on its
// next line. A drag is made of a press, moves and a release sent in that order.
void ScenarioMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, QPoint pos,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
{
  // Qt reports the button that caused an event apart from those held down. A move sent with
  // LeftButton therefore has NoButton as its cause and the left button as held, which makes it a
  // drag; sent with NoButton it is a plain hover. A release holds nothing any more.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), type == QEvent::MouseMove ? Qt::NoButton : button,
                held, mods);
  QApplication::sendEvent(w, &e);
}

void ScenarioClick(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
  ScenarioMouse(w, QEvent::MouseButtonPress, button, pos);
  ScenarioMouse(w, QEvent::MouseButtonRelease, button, pos);
}

// Flattens a name broken over lines so that it can be compared with the text typed. A CR LF pair
// becomes one space, a lone line feed stays, and the caller's string is untouched because s is a
// copy.
QString OneLine(QString s) { return s.replace(QStringLiteral("\r\n"), QStringLiteral(" ")); }

class MdiScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    folders = StartedFolders();
    program = std::make_unique<Program>(folders, script);
    ASSERT_TRUE(program->Start());
    M().resize(1440, 860);
    QApplication::processEvents();
    M().BuildExplorerTree();
    runner = std::make_unique<zorvtest::ScopedModalRunner>([this](QDialog &d) { return Answer(d); });
    answers = std::make_unique<zorvtest::ScopedMsgAnswers>([this](const MsgRequest &r) {
      messages.append(r.text);
      // Answers 1 to every message, which agrees to a confirmation such as the one before a
      // deletion.
      return 1;
    });
  }
  void TearDown() override
  {
    // The hooks go in the reverse order of their creation and before the program, so that neither
    // of them, holding this fixture, is in place while the main window is destroyed.
    answers.reset();
    runner.reset();
    program.reset();
  }
  TfrmMDI &M() { return program->Main(); }
  // Reads the main window's current model window on each call and is null while no model is open.
  // A close and reopening gives another window, so a result must not be kept across them.
  TfrmModel *W() { return M().CurrentModelWindow; }
  kClassProcessExplorer &P() { return *M().Palette(); }
  kExplorerPanel &Panel() { return *M().ProcessExplorer; }

  // The dialogs as the user answers them.
  int Answer(QDialog &d)
  {
    dialogs.append(QString::fromLatin1(d.metaObject()->className()));
    if (auto *model = qobject_cast<TfrmEditModel *>(&d)) {
      zorvtest::ShowForTest(*model);
      model->NameEdit()->setText(names.takeFirst());
      // findText gives -1 for an unknown name, and EXPECT_GE reports that without stopping.
      // CreateModel has to set modelTypeName before it runs the command that opens this dialog.
      const int index = model->TypeCombo()->findText(modelTypeName);
      EXPECT_GE(index, 0) << modelTypeName.toStdString();
      model->TypeCombo()->setCurrentIndex(index);
      model->actSaveExecute();
      // The dialog may still be showing after the save, so it is closed here before its result is
      // read.
      if (model->isVisible())
        model->actCloseExecute();
      return model->result();
    }
    if (auto *edit = qobject_cast<kEditNodeDialog *>(&d)) {
      zorvtest::ShowForTest(*edit);
      edit->NameEdit()->setText(names.takeFirst());
      edit->actSaveExecute();
      if (edit->isVisible())
        edit->actCloseExecute();
      return edit->result();
    }
    if (auto *name = qobject_cast<TfrmEditObjName *>(&d)) {
      zorvtest::ShowForTest(*name);
      name->edtName->setPlainText(names.takeFirst());
      name->actSaveExecute();
      return name->result();
    }
    if (auto *object = qobject_cast<TfrmEditObject *>(&d)) {
      zorvtest::ShowForTest(*object);
      object->findChild<QPlainTextEdit *>(QStringLiteral("edtName"))->setPlainText(names.takeFirst());
      // At -1 the combo box keeps what the dialog loaded; a value from 0 up is used as the index
      // to choose.
      if (status >= 0)
        object->findChild<QComboBox *>(QStringLiteral("cboStatus"))->setCurrentIndex(status);
      object->actSaveExecute();
      return object->result();
    }
    if (auto *form = qobject_cast<TfrmDelete *>(&d)) {
      form->Execute();
      // This form is executed without being shown and reports through Succeeded, which is turned
      // into the code a modal dialog would return.
      return form->Succeeded() ? QDialog::Accepted : QDialog::Rejected;
    }
    if (auto *groups = qobject_cast<TfrmTemplateGroups *>(&d)) {
      zorvtest::ShowForTest(*groups);
      groups->actSaveExecute();
      return groups->result();
    }
    if (auto *chooser = qobject_cast<TfrmInsertConnection *>(&d)) {
      zorvtest::ShowForTest(*chooser);
      // Takes the first connection type offered, so a drawn connector gets whichever type heads
      // the list for its two objects.
      chooser->lboCxnType->setCurrentRow(0);
      chooser->actSaveExecute();
      return chooser->result();
    }
    // A dialog of another type is cancelled, so a command that opens an unexpected one stops there
    // instead of going on with unset values.
    return QDialog::Rejected;
  }
  QString Value(const QString &column, const QString &table, const QString &where, const QVariantList &values)
  {
    return SqlSelectValue(M().qryAux2, column, table, {where, values});
  }
  int Count(const QString &table, const QString &where, const QVariantList &values = {})
  {
    return SqlCountRows(M().qryAux2, table, {where, values});
  }
  // A failed ASSERT returns from this helper alone, and the caller carries on. The same holds for
  // the other void helpers, which is why the tests check HasFailure after the important ones.
  void Select(const QString &id) { ASSERT_TRUE(Panel().SelectExplorerNodeById(id, false)); }

  // A project, its group and a model of the type, all through the commands.
  void CreateModel(std::uint8_t type, const QString &name)
  {
    // The type's display name is what Answer looks up in the dialog, while the number is compared
    // with the opened window at the end.
    modelTypeName = M().Methodology.GetModelTypeName(type);
    // Project and group are made on the first call and reused afterwards. A test that calls this
    // twice therefore gets both models in one group, with model holding the id of the second.
    if (project.isEmpty()) {
      M().actProjectCreate_EmptyExecute();
      project = Value("DatabaseID", "dbDatabase", "Name = ?", {QStringLiteral("_Template Vazio")});
      ASSERT_FALSE(project.isEmpty());
      Select(project);
      names = {QStringLiteral("Vendas d'Ávila")};
      M().actGroupCreateExecute();
      // The apostrophe is dropped when the name is stored: "Vendas d'Ávila" is typed and "Vendas
      // dÁvila" is found. Looking for the typed form would give an empty id.
      group = Value("GroupID", "dbGroup", "DatabaseID = ? AND Name = ?", {project, QStringLiteral("Vendas dÁvila")});
      ASSERT_FALSE(group.isEmpty());
    }
    Select(group);
    names = {name};
    M().actModelOneCreateExecute();
    // The id is found by group and name, so a name must be used once per group; a second model
    // with the same name could return the first one's row.
    model = Value("ModelID", "dbModel", "GroupID = ? AND Name = ?", {group, name});
    ASSERT_FALSE(model.isEmpty());
    ASSERT_TRUE(W());
    ASSERT_EQ(M().OpenModelID(), model);
    ASSERT_EQ(W()->ModelType, type);
  }
  QToolButton *EntryOf(int objectType)
  {
    // i counts from one while Entries counts from zero, and the search starts at the fifth entry.
    // With ShownCount 7 it looks at indexes 4, 5 and 6, passing over hidden buttons, and returns
    // null when none carries the type.
    for (int i = 5; i <= P().ShownCount; ++i)
      if (!P().Entries[i - 1]->isHidden() && ButtonTag(P().Entries[i - 1]) == objectType)
        return P().Entries[i - 1];
    return nullptr;
  }
  // A palette click, then a canvas click: the new object.
  comTObj *Place(int objectType, QPoint at)
  {
    QToolButton *entry = EntryOf(objectType);
    EXPECT_TRUE(entry) << objectType;
    if (!entry)
      return nullptr;
    // The click on the entry must put the main window in mode 3, and placing the object must bring
    // it back to 0, so one click on the palette places one object.
    ScenarioClick(entry, QPoint(10, 10));
    EXPECT_EQ(M().EditMode, 3);
    const int before = W()->CountObjects();
    ScenarioClick(W()->viewport(), at);
    EXPECT_EQ(W()->CountObjects(), before + 1);
    EXPECT_EQ(M().EditMode, 0);
    // The new object is taken from the back of the list, which is right as long as it was
    // appended; if the count did not grow by exactly one, null tells the caller not to use the
    // result.
    return W()->CountObjects() == before + 1 ? W()->Objects().back() : nullptr;
  }
  // Left and Top are already viewport coordinates, so the result can be clicked as it stands.
  // Halves are cut to whole pixels: Left 200 and Width 101 give 250.
  static QPoint Centre(const comTObj *o) { return QPoint(o->Left + o->Width / 2, o->Top + o->Height / 2); }
  // The relationship entry, a drag from one object to the other: pressed
  // near the side it leaves by, released near the side it arrives at.
  comTCxn *Draw(comTObj *from, comTObj *to)
  {
    // The count is taken before the drag, so that success means exactly one more connector;
    // otherwise null is returned and the back of the list is not mistaken for the new one.
    const std::size_t before = W()->Connectors().size();
    ScenarioClick(M().btnModeConnector, QPoint(5, 5));
    EXPECT_EQ(W()->EditMode, 6);
    QWidget *v = W()->viewport();
    // The drag runs downwards when the target's top lies below the source's middle, otherwise from
    // the right edge to the left edge, so the target must lie below the source or to its right. A
    // source with Top 100 and Height 60 has its middle at 130; a target with Top 300 is below it,
    // and the drag goes from y 154 to y 306. The 6 pixels keep both ends inside the objects.
    const bool down = to->Top > from->Top + from->Height / 2;
    const QPoint leave = down ? QPoint(Centre(from).x(), from->Top + from->Height - 6)
                              : QPoint(from->Left + from->Width - 6, Centre(from).y());
    const QPoint arrive = down ? QPoint(Centre(to).x(), to->Top + 6) : QPoint(to->Left + 6, Centre(to).y());
    ScenarioMouse(v, QEvent::MouseButtonPress, Qt::LeftButton, leave);
    // A move halfway comes before the one to the target, so the window sees a drag under way and
    // not just its end.
    ScenarioMouse(v, QEvent::MouseMove, Qt::LeftButton, (leave + arrive) / 2);
    ScenarioMouse(v, QEvent::MouseMove, Qt::LeftButton, arrive);
    ScenarioMouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, arrive);
    EXPECT_EQ(W()->Connectors().size(), before + 1);
    if (W()->Connectors().size() != before + 1)
      return nullptr;
    comTCxn *c = W()->Connectors().back();
    EXPECT_EQ(c->cOrigin(), from);
    EXPECT_EQ(c->cDestiny(), to);
    return c;
  }
  // A shortcut typed in the model window while the main window is active.
  void Type(QAction *action, int key, Qt::KeyboardModifiers mods = Qt::ControlModifier)
  {
    // A disabled action ignores its shortcut, so the states are refreshed and checked first. The
    // action is used for that check alone: what runs is decided by key and mods, which must be the
    // action's own shortcut.
    M().UpdateActionStates();
    ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    zorvtest::ShowForTest(M());
    // A shortcut is matched in the active window, so the main window is shown again and the model
    // window given the focus before the key is sent.
    W()->setFocus();
    zorvtest::SendKey(M(), key, mods);
  }
  void Run(QAction *action)
  {
    M().UpdateActionStates();
    // Triggering a disabled QAction does nothing and reports nothing, so without this check a
    // command that never ran would surface later as a puzzling difference.
    ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    action->trigger();
  }
  // The window and the rows agree: every occurrence where it is drawn, with
  // its name; every connector between the objects it joins; nothing else.
  // A new model of that type, shown at 100 % from its origin.
  void CreateModelAtOrigin(std::uint8_t type, const QString &name)
  {
    CreateModel(type, name);
    // CreateModel returns normally even after a failed ASSERT, and there may then be no model
    // window to zoom.
    if (HasFailure())
      return;
    W()->ApplyZoom(100);
    W()->ScrollTo(0, 0);
  }

  // Saves what is pending and compares the rows with the window.
  void SaveAndCompare()
  {
    // Unlike Run, this accepts a disabled save, which means nothing is pending. The callers
    // refresh the action states first, as this does not.
    if (M().actModelSave->isEnabled())
      M().actModelSave->trigger();
    ExpectRowsAgreeWithWindow();
  }

  void ExpectRowsAgreeWithWindow()
  {
    // Compares the counts first, so that a row too many is noticed, then looks up every drawn item
    // by its occurrence id. The rows must have been saved beforehand, since pending edits exist in
    // the window alone.
    TfrmModel *w = W();
    ASSERT_TRUE(w);
    EXPECT_EQ(Count("dbObjectOcc", "ModelID = ?", {model}), w->CountObjects());
    EXPECT_EQ(Count("dbConnectorOcc", "ModelID = ?", {model}), int(w->Connectors().size()));
    for (comTObj *o : w->Objects()) {
      // The rows hold model positions, so the object's own is compared rather than its Left and
      // Top, which follow zoom and scrolling.
      const QPoint p = w->ObjectModelPosition(*o);
      EXPECT_EQ(Value("PositionX", "dbObjectOcc", "ObjectOccID = ?", {o->cObjectOccID}).toInt(), p.x()) << o->cName.toStdString();
      EXPECT_EQ(Value("PositionY", "dbObjectOcc", "ObjectOccID = ?", {o->cObjectOccID}).toInt(), p.y()) << o->cName.toStdString();
      EXPECT_EQ(Value("ObjectID", "dbObjectOcc", "ObjectOccID = ?", {o->cObjectOccID}), o->cObjectID);
      // The name is stored with the object and not with the occurrence, so occurrences that share
      // an object are checked against the same row.
      EXPECT_EQ(OneLine(Value("Name", "dbObject", "ObjectID = ?", {o->cObjectID})), OneLine(o->cName));
    }
    for (comTCxn *c : w->Connectors()) {
      EXPECT_EQ(Value("ObjectOccIDOrigin", "dbConnectorOcc", "ConnectorOccID = ?", {c->cConnectorOccID}),
                c->cOrigin()->cObjectOccID);
      EXPECT_EQ(Value("ObjectOccIDDestiny", "dbConnectorOcc", "ConnectorOccID = ?", {c->cConnectorOccID}),
                c->cDestiny()->cObjectOccID);
      EXPECT_EQ(Value("ConnectorID", "dbConnectorOcc", "ConnectorOccID = ?", {c->cConnectorOccID}), c->cConnectorID);
    }
    ExpectNoOrphans();
  }
  void ExpectNoOrphans()
  {
    // These counts cover the whole tables and not just the open model, so leftovers of a deletion,
    // an undo or another model are found too. A NULL id is not counted, because NOT IN yields NULL
    // for it.
    EXPECT_EQ(Count("dbConnectorOcc", "ObjectOccIDOrigin NOT IN (SELECT ObjectOccID FROM dbObjectOcc) OR "
                                      "ObjectOccIDDestiny NOT IN (SELECT ObjectOccID FROM dbObjectOcc)"),
              0);
    EXPECT_EQ(Count("dbConnectorOcc", "ConnectorID NOT IN (SELECT ConnectorID FROM dbConnector)"), 0);
    EXPECT_EQ(Count("dbObjectOcc", "ObjectID NOT IN (SELECT ObjectID FROM dbObject)"), 0);
    EXPECT_EQ(Count("dbObjectOcc", "ModelID NOT IN (SELECT ModelID FROM dbModel)"), 0);
    EXPECT_EQ(Count("dbConnector", "ObjectIDOrigin NOT IN (SELECT ObjectID FROM dbObject) OR "
                                   "ObjectIDDestiny NOT IN (SELECT ObjectID FROM dbObject)"),
              0);
  }
  // Closes the model and opens it again with a click on its explorer node.
  void Reopen()
  {
    M().UpdateActionStates();
    if (M().actModelSave->isEnabled())
      M().actModelSave->trigger();
    // The close destroys what earlier comTObj and comTCxn pointers refer to. A caller that needs
    // an object afterwards must have kept its occurrence id and look it up in the new window.
    Run(M().actModelClose);
    ASSERT_FALSE(W());
    EXPECT_TRUE(M().StatusPanelText(4).contains(QStringLiteral("Fechar modelo"))) << M().StatusPanelText(4).toStdString();
    // Nothing of the closed model's editing stays offered.
    EXPECT_FALSE(M().pnlObjects->isVisible());
    EXPECT_FALSE(M().pnlObjFloating->isVisible());
    EXPECT_EQ(M().EditMode, 0);
    EXPECT_FALSE(M().actEditUndo->isEnabled());
    EXPECT_FALSE(M().actEditClear->isEnabled());
    EXPECT_FALSE(M().actEditPasteDefinition->isEnabled());
    EXPECT_EQ(Value("FlagOpen", "dbModel", "ModelID = ?", {model}).toInt(), 0);
    QTreeWidgetItem *node = Panel().Explorer().FindNodeById(model);
    ASSERT_TRUE(node);
    Panel().ActivateExplorerNode(node, true);
    // Lets posted events run before the new window is looked at.
    QApplication::processEvents();
    ASSERT_TRUE(W());
    ASSERT_EQ(W()->ModelID(), model);
  }

  Folders folders;
  DialogScript script;
  std::unique_ptr<Program> program;
  std::unique_ptr<zorvtest::ScopedModalRunner> runner;
  std::unique_ptr<zorvtest::ScopedMsgAnswers> answers;
  // names is used up from the front by Answer, while dialogs grows until a test clears it, usually
  // just before the step whose dialogs it wants to compare.
  QStringList names, dialogs, messages;
  QString modelTypeName, project, group, model;
  int status = -1;  // the status the object dialog chooses, when set
};

TEST_F(MdiScenarioTest, AnEpcModelDrawnEditedSavedAndOpenedAgain)
{
  CreateModel(233, QStringLiteral("Receber pedido"));
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(M().pnlObjects->isVisible());
  W()->ApplyZoom(100);
  W()->ScrollTo(0, 0);

  comTObj *received = Place(13, QPoint(200, 100));
  comTObj *check = Place(11, QPoint(200, 300));
  // Placed 60 pixels to the right of the other two, so that the alignment further down has
  // something to move.
  comTObj *accepted = Place(13, QPoint(260, 500));
  ASSERT_TRUE(received && check && accepted);
  dialogs.clear();
  ASSERT_TRUE(Draw(received, check));
  ASSERT_TRUE(Draw(check, accepted));
  ASSERT_FALSE(HasFailure());
  SaveScreenshot(M(), QStringLiteral("scenario_epc_drawn"));

  // F2 over the function renames it.
  dialogs.clear();
  names = {QStringLiteral("Conferir pedido d'Ávila")};
  // F2 acts on the object under the pointer, so a hover without a button comes first. The key then
  // goes to the model window itself and not through the main window as in Type.
  ScenarioMouse(W()->viewport(), QEvent::MouseMove, Qt::NoButton, Centre(check));
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  QApplication::sendEvent(W(), &f2);
  EXPECT_EQ(dialogs, QStringList({QStringLiteral("TfrmEditObjName")}));
  EXPECT_EQ(OneLine(check->cName), QStringLiteral("Conferir pedido dÁvila"));

  // Everything, aligned on the first object's centre line.
  Type(M().actEditSelectAll, Qt::Key_A);
  for (comTObj *o : W()->Objects())
    EXPECT_TRUE(o->cSelected);
  Run(M().actToolsAlignCenter);
  const int centre = received->Left + received->Width / 2;
  for (comTObj *o : W()->Objects())
    EXPECT_EQ(o->Left + o->Width / 2, centre) << o->cName.toStdString();
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();

  // Copy; definitions pasted where the pointer is, then occurrences cascaded.
  Type(M().actEditCopy, Qt::Key_C);
  EXPECT_EQ(M().CopyBuffer.CopiedObjectCount(), 3);
  EXPECT_EQ(M().CopyBuffer.CopiedConnectorCount(), 2);
  const QPoint pointer(800, 320);
  // Synthetic mouse events do not move the system cursor, and this paste is placed by the cursor,
  // so it is moved for real.
  QCursor::setPos(W()->viewport()->mapToGlobal(pointer));
  Type(M().actEditPasteDefinition, Qt::Key_D);
  ASSERT_TRUE(W());
  // Three objects and two connectors were copied, so one paste takes the totals from 3 and 2 to 6
  // and 4.
  EXPECT_EQ(W()->CountObjects(), 6);
  EXPECT_EQ(W()->Connectors().size(), 4u);
  {
    // The paste leaves its own objects selected, so uniting the selected rectangles gives the area
    // it covers. An empty QRect adds nothing to the union, so the first object sets the start.
    QRect pasted;
    for (comTObj *o : W()->Objects())
      if (o->cSelected)
        pasted |= QRect(o->Left, o->Top, o->Width, o->Height);
    EXPECT_NEAR(pasted.center().x(), pointer.x(), 4);
    EXPECT_NEAR(pasted.center().y(), pointer.y(), 4);
  }
  // The cursor is taken off the canvas to the explorer tree, so that this paste has no pointer
  // position to use.
  QCursor::setPos(M().treProcessExplorer->mapToGlobal(QPoint(10, 10)));
  Type(M().actEditPasteOccurrence, Qt::Key_O);
  EXPECT_EQ(W()->CountObjects(), 9);
  EXPECT_EQ(W()->Connectors().size(), 6u);
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();
  SaveScreenshot(M(), QStringLiteral("scenario_epc_pasted"));

  // Undo both pastes, redo one.
  Type(M().actEditUndo, Qt::Key_Z);
  // The save in between does not empty the undo stack: the counts go from 9 back to 6, then 3, and
  // the redo brings 6 again.
  EXPECT_EQ(W()->CountObjects(), 6);
  Type(M().actEditUndo, Qt::Key_Z);
  EXPECT_EQ(W()->CountObjects(), 3);
  Type(M().actEditRedo, Qt::Key_X);
  EXPECT_EQ(W()->CountObjects(), 6);
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();

  // Del on the last event of the pasted copy.
  comTObj *victim = W()->Objects().back();
  // The id is copied now because victim must not be used once the object has been deleted.
  const QString victimOcc = victim->cObjectOccID;
  W()->UnselectAll();
  // With nothing else selected, this click leaves one object for Del to take.
  ScenarioClick(W()->viewport(), Centre(victim));
  ASSERT_TRUE(victim->cSelected);
  M().UpdateActionStates();
  // The main window is active again once the dialogs are gone.
  zorvtest::ShowForTest(M());
  W()->setFocus();
  zorvtest::SendKey(M(), Qt::Key_Delete);
  EXPECT_FALSE(W()->FindObjectByOccId(victimOcc));
  EXPECT_EQ(W()->CountObjects(), 5);
  // The victim ends a chain of three and so has a single connector; the deletion takes it along,
  // from 4 down to 3.
  EXPECT_EQ(W()->Connectors().size(), 3u);
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();
  // Undone, the object and its relationship are back, in the rows too; redone, gone again.
  Type(M().actEditUndo, Qt::Key_Z);
  // The undo has to bring back the same occurrence id and not just an equal object, because the
  // rows are keyed by it.
  ASSERT_TRUE(W()->FindObjectByOccId(victimOcc));
  EXPECT_EQ(W()->Connectors().size(), 4u);
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();
  Type(M().actEditRedo, Qt::Key_X);
  EXPECT_FALSE(W()->FindObjectByOccId(victimOcc));
  EXPECT_EQ(W()->Connectors().size(), 3u);
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();

  // What the window shows before the close.
  struct Shown {
    QString name;
    QPoint at;
  };
  // Names and positions are copied out by occurrence id, since the objects themselves are gone
  // after Reopen.
  QHash<QString, Shown> before;
  for (comTObj *o : W()->Objects())
    before.insert(o->cObjectOccID, {o->cName, W()->ObjectModelPosition(*o)});
  QSet<QString> connectors;
  for (comTCxn *c : W()->Connectors())
    connectors.insert(c->cConnectorOccID);
  SaveScreenshot(M(), QStringLiteral("scenario_epc"));

  Reopen();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(W()->CountObjects(), before.size());
  for (comTObj *o : W()->Objects()) {
    // With the counts equal, finding each reopened id among the earlier ones shows that the two
    // sets are the same.
    ASSERT_TRUE(before.contains(o->cObjectOccID));
    EXPECT_EQ(o->cName, before.value(o->cObjectOccID).name);
    EXPECT_EQ(W()->ObjectModelPosition(*o), before.value(o->cObjectOccID).at);
  }
  QSet<QString> reopened;
  for (comTCxn *c : W()->Connectors())
    reopened.insert(c->cConnectorOccID);
  EXPECT_EQ(reopened, connectors);
  ExpectRowsAgreeWithWindow();
  SaveScreenshot(M(), QStringLiteral("scenario_epc_reopened"));
}

TEST_F(MdiScenarioTest, ABpmnModelTakesItsObjectsFromTheSidebars)
{
  CreateModel(150, QStringLiteral("Atender chamado"));
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(M().pnlObjects->isVisible());
  W()->ApplyZoom(100);
  W()->ScrollTo(0, 0);
  // A family's button opens its sidebar; an entry there arms its type.
  const auto fromSidebar = [&](QToolButton *group, TfrmMDI::Sidebar &bar, int nth, QPoint at) -> comTObj * {
    EXPECT_FALSE(group->isHidden());
    // A press alone opens the sidebar. It must be closed again by the click on an entry, or it
    // would stay over the canvas that is clicked next.
    ScenarioMouse(group, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
    EXPECT_TRUE(bar.outer->isVisible());
    QToolButton *chosen = nullptr;
    // nth counts usable buttons only: the && stops before the decrement for a disabled or hidden
    // one. With nth 1 the first usable button lowers it to 0 and the second is chosen.
    for (QToolButton *b : bar.buttons)
      if (b->isEnabled() && !b->isHidden() && nth-- == 0) {
        chosen = b;
        break;
      }
    EXPECT_TRUE(chosen);
    if (!chosen)
      return nullptr;
    ScenarioClick(chosen, QPoint(5, 5));
    EXPECT_FALSE(bar.outer->isVisible());
    // The tag of the button is the object type, first as the type armed in the main window and
    // then as the type of the object placed.
    EXPECT_EQ(M().CreateObjectType, ButtonTag(chosen));
    const int before = W()->CountObjects();
    ScenarioClick(W()->viewport(), at);
    EXPECT_EQ(W()->CountObjects(), before + 1);
    if (W()->CountObjects() != before + 1)
      return nullptr;
    EXPECT_EQ(W()->Objects().back()->cObjectType, ButtonTag(chosen));
    return W()->Objects().back();
  };
  comTObj *start = fromSidebar(M().btnSidebarEventsStart, M().pnlSidebar_EventsStart, 0, QPoint(150, 200));
  comTObj *task = fromSidebar(M().btnSidebarTasks, M().pnlSidebar_Tasks, 1, QPoint(400, 200));
  comTObj *end = fromSidebar(M().btnSidebarEventsEnd, M().pnlSidebar_EventsEnd, 0, QPoint(650, 200));
  ASSERT_TRUE(start && task && end);
  // The three objects share one row at y 200, so Draw joins them sideways, from right edge to left
  // edge.
  ASSERT_TRUE(Draw(start, task));
  ASSERT_TRUE(Draw(task, end));
  SaveScreenshot(M(), QStringLiteral("scenario_bpmn"));
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();
  QHash<QString, QPoint> before;
  for (comTObj *o : W()->Objects())
    before.insert(o->cObjectOccID, W()->ObjectModelPosition(*o));
  Reopen();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(W()->CountObjects(), 3);
  EXPECT_EQ(W()->Connectors().size(), 2u);
  for (comTObj *o : W()->Objects())
    EXPECT_EQ(W()->ObjectModelPosition(*o), before.value(o->cObjectOccID)) << o->cName.toStdString();
  ExpectRowsAgreeWithWindow();
}

TEST_F(MdiScenarioTest, TheReopenedModelTakesMoreEditsAndTheCloseKeepsThem)
{
  CreateModelAtOrigin(233, QStringLiteral("Faturar pedido"));
  ASSERT_FALSE(HasFailure());
  comTObj *received = Place(13, QPoint(200, 100));
  comTObj *check = Place(11, QPoint(200, 300));
  comTObj *accepted = Place(13, QPoint(200, 500));
  ASSERT_TRUE(received && check && accepted);
  ASSERT_TRUE(Draw(received, check));
  ASSERT_TRUE(Draw(check, accepted));
  ScenarioClick(M().btnModeEdit, QPoint(5, 5));
  // Nothing has been saved by the test so far; Reopen triggers the pending save, so the drawing
  // must come back from that alone.
  Reopen();
  ASSERT_FALSE(HasFailure());
  // The reopened model has a new window, whose zoom and scroll position are set again before its
  // coordinates are used for clicks.
  W()->ApplyZoom(100);
  W()->ScrollTo(0, 0);
  ASSERT_EQ(W()->CountObjects(), 3);
  // The pointers from before the reopening belong to the closed window, so the objects are found
  // again by type and vertical position.
  comTObj *last = nullptr, *middle = nullptr, *first = nullptr;
  for (comTObj *o : W()->Objects())
    (o->cObjectType == 11 ? middle : (!first || o->Top < first->Top) ? first : last) = o;
  if (first && last && first->Top > last->Top)
    std::swap(first, last);
  ASSERT_TRUE(first && middle && last);

  // A drag moves the last event to the right; its connector follows.
  const QPoint from = Centre(last), to = from + QPoint(240, 0);
  ScenarioMouse(W()->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, from);
  ScenarioMouse(W()->viewport(), QEvent::MouseMove, Qt::LeftButton, from + QPoint(120, 0));
  ScenarioMouse(W()->viewport(), QEvent::MouseMove, Qt::LeftButton, to);
  ScenarioMouse(W()->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, to);
  // The object was grabbed at its centre, so after the drag its centre must be exactly at the drop
  // point.
  EXPECT_EQ(Centre(last), to);
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();

  // A double click edits the function in its dialog.
  dialogs.clear();
  names = {QStringLiteral("Emitir nota \\ fiscal")};
  // Qt sends the double click in place of the second press, followed by a release. The dialog is
  // opened and answered while this event is being handled.
  ScenarioMouse(W()->viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton, Centre(middle));
  ScenarioMouse(W()->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, Centre(middle));
  EXPECT_EQ(dialogs, QStringList({QStringLiteral("TfrmEditObject")}));
  // The backslash must come through the dialog and the database as typed, unlike the apostrophe in
  // the other names, which is dropped.
  EXPECT_EQ(OneLine(middle->cName), QStringLiteral("Emitir nota \\ fiscal"));
  // A status chosen there shows its marker on the object.
  dialogs.clear();
  names = {QStringLiteral("Emitir nota \\ fiscal")};
  // Answer passes this index to the status box, and the name is queued again because the dialog
  // takes one each time it opens. It goes back to -1 right after, so that later dialogs leave the
  // status alone.
  status = 4;
  ScenarioMouse(W()->viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton, Centre(middle));
  ScenarioMouse(W()->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, Centre(middle));
  status = -1;
  EXPECT_EQ(dialogs, QStringList({QStringLiteral("TfrmEditObject")}));
  EXPECT_EQ(middle->cIndexIconStatus, 4);
  EXPECT_FALSE(middle->cImageStatus.isNull());

  // The floating palette of the first event makes a connected object.
  W()->UnselectAll();
  ScenarioClick(W()->viewport(), Centre(first));
  ASSERT_TRUE(first->cSelected);
  ASSERT_TRUE(M().pnlObjFloating->isVisible());
  QToolButton *next = M().btnVert[0];
  ASSERT_FALSE(next->isHidden());
  next->click();
  // Counted after the palette button is armed and before the canvas click, because that one click
  // must add both the object and its connector.
  const std::size_t connectors = W()->Connectors().size();
  ScenarioClick(W()->viewport(), QPoint(700, 150));
  ASSERT_EQ(W()->CountObjects(), 4);
  ASSERT_EQ(W()->Connectors().size(), connectors + 1);
  SaveScreenshot(M(), QStringLiteral("scenario_epc_more"));
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();

  // Undo the new object, the drag stays; redo it again.
  Run(M().actEditUndo);
  EXPECT_EQ(W()->CountObjects(), 3);
  // One undo takes away the object together with its connector. The save and comparison below then
  // show that the earlier drag was not undone with them.
  EXPECT_EQ(W()->Connectors().size(), connectors);
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();
  Run(M().actEditRedo);
  EXPECT_EQ(W()->CountObjects(), 4);
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();

  // Arrow keys move the selected function; the save keeps it.
  W()->UnselectAll();
  ScenarioClick(W()->viewport(), Centre(middle));
  ASSERT_TRUE(middle->cSelected);
  const QPoint beforeArrow = W()->ObjectModelPosition(*middle);
  zorvtest::ShowForTest(M());
  W()->setFocus();
  zorvtest::SendKey(M(), Qt::Key_Right);
  // The step depends on how far a key moves an object, so the test asks for a move to the right
  // without fixing its length.
  EXPECT_GT(W()->ObjectModelPosition(*middle).x(), beforeArrow.x());
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();
  Type(M().actEditUndo, Qt::Key_Z);
  EXPECT_EQ(W()->ObjectModelPosition(*middle), beforeArrow);
  Type(M().actEditRedo, Qt::Key_X);

  // The format of the first event painted on the new object, then undone.
  comTObj *made = W()->Objects().back();
  const std::int32_t madeColor = made->cColor;
  first->cColor = 0x3366CC;
  // The colour was set straight on the object, past the commands that would note a change, so the
  // window is marked as modified by hand.
  W()->Modified = true;
  W()->UnselectAll();
  ScenarioClick(W()->viewport(), Centre(first));
  Run(M().actObjFormatCopy);
  W()->UnselectAll();
  ScenarioClick(W()->viewport(), Centre(made));
  Run(M().actFormatPaste_Color);
  EXPECT_EQ(made->cColor, 0x3366CC);
  Run(M().actModelSave);
  // The row keeps the colour as a plain integer: 0x3366CC reads back as 3368652.
  EXPECT_EQ(Value("Color", "dbObjectOcc", "ObjectOccID = ?", {made->cObjectOccID}).toInt(), 0x3366CC);
  Type(M().actEditUndo, Qt::Key_Z);
  made = W()->FindObjectByOccId(made->cObjectOccID);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->cColor, madeColor);
  Run(M().actModelSave);
  EXPECT_EQ(Value("Color", "dbObjectOcc", "ObjectOccID = ?", {made->cObjectOccID}).toInt(), madeColor);
  ExpectRowsAgreeWithWindow();
  Type(M().actEditRedo, Qt::Key_X);

  // The flow laid out from the first event, one undo step.
  W()->UnselectAll();
  first = W()->FindObjectByOccId(first->cObjectOccID);
  ASSERT_TRUE(first);
  ScenarioClick(W()->viewport(), Centre(first));
  // Read after the click that selects the first event, so that the growth checked below comes from
  // the layout command.
  const int steps = M().UndoStack.GetCount();
  Run(M().actSuggestVertical);
  EXPECT_GT(M().UndoStack.GetCount(), steps);
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();
  SaveScreenshot(M(), QStringLiteral("scenario_epc_suggested"));
  Type(M().actEditUndo, Qt::Key_Z);
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();

  // The program's close saves and releases the model.
  QHash<QString, QPoint> shown;
  // Positions are copied before the close, which takes the model's window with it.
  for (comTObj *o : W()->Objects())
    shown.insert(o->cObjectOccID, W()->ObjectModelPosition(*o));
  const std::size_t lines = W()->Connectors().size();
  EXPECT_TRUE(M().FormClose());
  // The program has been closed, so the rows are read from the repository file itself and not
  // through the main window's query.
  const QString file = RepositoryFileOf(folders);
  EXPECT_EQ(CountRows(file, QStringLiteral("SELECT COUNT(*) FROM dbObjectOcc WHERE ModelID = '") + model +
                                QStringLiteral("'")),
            shown.size());
  EXPECT_EQ(CountRows(file, QStringLiteral("SELECT COUNT(*) FROM dbConnectorOcc WHERE ModelID = '") + model +
                                QStringLiteral("'")),
            int(lines));
  // CountRows hands back the number its query selects, so it can read a stored position as well as
  // a count.
  for (auto it = shown.cbegin(); it != shown.cend(); ++it)
    EXPECT_EQ(CountRows(file, QStringLiteral("SELECT PositionX FROM dbObjectOcc WHERE ObjectOccID = '") + it.key() +
                                  QStringLiteral("'")),
              it.value().x());
}

TEST_F(MdiScenarioTest, AModelOfATemplateProjectIsDrawnOnAndSaved)
{
  M().actProjectCreate_GroupsExecute();
  project = Value("DatabaseID", "dbDatabase", "Name = ?", {QStringLiteral("_Template Grupos")});
  ASSERT_FALSE(project.isEmpty());
  // CreateModel is not used here, so model is set by hand; the row checks and Reopen both work
  // from it.
  model = Value("ModelID", "dbModel", "Name = ?", {QStringLiteral("01.1 Processos (Grupo A)")});
  ASSERT_FALSE(model.isEmpty());
  QTreeWidgetItem *node = Panel().Explorer().FindNodeById(model);
  // The node may not be in the tree until its branches are opened, so they are all expanded and
  // the search is made once more.
  if (!node) {
    Panel().Tree()->expandAll();
    node = Panel().Explorer().FindNodeById(model);
  }
  ASSERT_TRUE(node);
  Panel().ActivateExplorerNode(node, true);
  QApplication::processEvents();
  ASSERT_TRUE(W());
  ASSERT_EQ(W()->ModelID(), model);
  const int made = W()->CountObjects();
  ASSERT_GT(made, 0);
  SaveScreenshot(M(), QStringLiteral("scenario_template_model"));
  // The template's own rows are checked before the edit, so a difference found later comes from
  // the added object.
  ExpectRowsAgreeWithWindow();
  // One more object of the model's first palette type, connected to the first object.
  QToolButton *entry = P().ShownCount >= 5 ? P().Entries[4] : nullptr;
  // This is the entry at which EntryOf also starts; it is null when fewer than five entries are
  // shown.
  ASSERT_TRUE(entry);
  comTObj *anchor = W()->Objects().front();
  // The click lands on the first object's centre line, 250 below its lower edge: with Top 100 and
  // Height 60 that is y 410.
  comTObj *added = Place(ButtonTag(entry), QPoint(anchor->Left + anchor->Width / 2, anchor->Top + anchor->Height + 250));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->cModelID, model);
  ScenarioClick(M().btnModeEdit, QPoint(5, 5));
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();
  Reopen();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(W()->CountObjects(), made + 1);
  ExpectRowsAgreeWithWindow();
  SaveScreenshot(M(), QStringLiteral("scenario_template_model_reopened"));
}

TEST_F(MdiScenarioTest, AConnectorIsUndoneDeletedAndAnEpcPastedIntoBpmnIsConverted)
{
  CreateModelAtOrigin(233, QStringLiteral("Receber pedido"));
  ASSERT_FALSE(HasFailure());
  comTObj *a = Place(13, QPoint(200, 100));
  comTObj *b = Place(11, QPoint(200, 300));
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(Draw(a, b));
  Type(M().actEditUndo, Qt::Key_Z);
  EXPECT_EQ(W()->Connectors().size(), 0u);
  // The undo must take back the drawing of the connector and nothing before it, so both objects
  // stay.
  EXPECT_EQ(W()->CountObjects(), 2);
  Type(M().actEditRedo, Qt::Key_X);
  ASSERT_EQ(W()->Connectors().size(), 1u);
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();

  // A click on the line selects the connector alone; Del takes only it.
  ScenarioClick(M().btnModeEdit, QPoint(5, 5));
  // Read from the window again, because the connector that Draw returned has since been undone and
  // redone.
  comTCxn *c = W()->Connectors().front();
  int count = 0;
  std::array<QPoint, comTCxn::kRoutePoints> points{};
  c->cReadPoints(count, points);
  ASSERT_GE(count, 2);
  W()->UnselectAll();
  // The middle of the first segment lies on the line and clear of both objects: from (200, 160) to
  // (200, 300) it is (200, 230). A click nearer an end could hit an object instead.
  ScenarioClick(W()->viewport(), (points[0] + points[1]) / 2);
  EXPECT_TRUE(c->cSelected);
  EXPECT_FALSE(a->cSelected || b->cSelected);
  // Type adds Ctrl unless told otherwise, so Del is sent with no modifier.
  Type(M().actEditClear, Qt::Key_Delete, Qt::NoModifier);
  EXPECT_EQ(W()->Connectors().size(), 0u);
  EXPECT_EQ(W()->CountObjects(), 2);
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();
  Type(M().actEditUndo, Qt::Key_Z);
  EXPECT_EQ(W()->Connectors().size(), 1u);
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();

  // Copied from the EPC, only the conversion pastes into a BPMN model.
  Type(M().actEditSelectAll, Qt::Key_A);
  Type(M().actEditCopy, Qt::Key_C);
  // The second model goes into the same group and becomes the open one, while the copied objects
  // must remain available for the paste. From here the row checks look at the BPMN model.
  CreateModel(150, QStringLiteral("Atender pedido"));
  ASSERT_FALSE(HasFailure());
  M().UpdateActionStates();
  for (QAction *x : {M().actEditPasteStructure, M().actEditPasteDefinition, M().actEditPasteOccurrence,
                     M().actEditPasteVask})
    EXPECT_FALSE(x->isEnabled()) << x->objectName().toStdString();
  Type(M().actEditPasteConvert, Qt::Key_H);
  ASSERT_EQ(W()->CountObjects(), 2);
  EXPECT_EQ(W()->Connectors().size(), 1u);
  // The copied types were 13 and 11. Asking the methodology about each pasted type shows that the
  // objects were really converted to ones a model of type 150 accepts.
  for (comTObj *o : W()->Objects())
    EXPECT_TRUE(M().Methodology.IsObjectAllowedInModel(150, o->cObjectType)) << int(o->cObjectType);
  SaveScreenshot(M(), QStringLiteral("scenario_bpmn_converted"));
  Run(M().actModelSave);
  ExpectRowsAgreeWithWindow();
}

TEST_F(MdiScenarioTest, TheObjectPopupMakesOpensAndDeletesASubLevel)
{
  CreateModelAtOrigin(233, QStringLiteral("Receber pedido"));
  ASSERT_FALSE(HasFailure());
  comTObj *event = Place(13, QPoint(200, 100));
  comTObj *function = Place(11, QPoint(200, 300));
  ASSERT_TRUE(event && function);
  ASSERT_TRUE(Draw(event, function));
  ScenarioClick(M().btnModeEdit, QPoint(5, 5));
  // Kept as ids because the object is looked up again after the sub-level has been made.
  const QString occ = function->cObjectOccID, objectId = function->cObjectID;
  QAction *pick = nullptr;
  QStringList entries;
  // Stands in for showing the menu: it lists the entries a user could choose and returns pick,
  // where null means closing the menu with no choice. Both variables are captured by reference, so
  // the test sets pick between clicks; the first click merely lists, the second one chooses.
  W()->PopupRunner = [&](QMenu &menu, QPoint) -> QAction * {
    entries.clear();
    for (QAction *x : menu.actions())
      if (x->isVisible() && x->isEnabled() && !x->isSeparator())
        entries << x->objectName();
    return pick;
  };
  // The first sub-level type the popup offers for the function.
  ScenarioClick(W()->viewport(), Centre(function), Qt::RightButton);
  ASSERT_TRUE(entries.contains(QStringLiteral("actCreateSublevelType1")));
  pick = W()->actCreateSublevelType[0];
  ScenarioClick(W()->viewport(), Centre(function), Qt::RightButton);
  QApplication::processEvents();
  ASSERT_TRUE(W());
  ASSERT_EQ(W()->ModelID(), model);
  const QString child = Value("ModelIDChild", "dbObject", "ObjectID = ?", {objectId});
  ASSERT_TRUE(child.startsWith(QLatin1Char('M'))) << child.toStdString();
  // The link is checked from both sides: the object's row and its occurrence in the window name
  // the child, and the child's row names this model as its parent.
  EXPECT_EQ(W()->FindObjectByOccId(occ)->cChildModelID, child);
  EXPECT_EQ(Value("ModelIDParent", "dbModel", "ModelID = ?", {child}), model);
  // The parent is at the top, so a model made below it is on level 2.
  EXPECT_EQ(Value("ModelLevel", "dbModel", "ModelID = ?", {child}).toInt(), 2);
  QTreeWidgetItem *node = Panel().Explorer().FindNodeById(child);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->parent(), Panel().Explorer().FindNodeById(model));
  EXPECT_TRUE(M().StatusPanelText(4).contains(QString::fromUtf8("Subnível criado"))) << M().StatusPanelText(4).toStdString();
  SaveScreenshot(M(), QStringLiteral("scenario_sublevel_created"));

  // The popup now opens it, then offers to delete it.
  W()->PopupRunner = [&](QMenu &menu, QPoint) -> QAction * {
    entries.clear();
    for (QAction *x : menu.actions())
      if (x->isVisible() && x->isEnabled() && !x->isSeparator())
        entries << x->objectName();
    return pick;
  };
  pick = nullptr;
  ScenarioClick(W()->viewport(), Centre(W()->FindObjectByOccId(occ)), Qt::RightButton);
  EXPECT_TRUE(entries.contains(QStringLiteral("actModelOpenChild"))) << entries.join(' ').toStdString();
  // The function now has its sub-level, so an entry of this group that is still visible must not
  // offer to create one.
  for (QAction *create : W()->actCreateSublevelType)
    if (create->isVisible())
      EXPECT_FALSE(create->text().startsWith(QString::fromUtf8("Criar subnível"))) << create->text().toStdString();
  M().UpdateActionStates();
  // Saved before leaving for the sub-level, so that the parent's changes are in the rows when it
  // is opened again.
  if (M().actModelSave->isEnabled())
    M().actModelSave->trigger();
  pick = W()->actModelOpenChild;
  ScenarioClick(W()->viewport(), Centre(W()->FindObjectByOccId(occ)), Qt::RightButton);
  QApplication::processEvents();
  ASSERT_TRUE(W());
  // The window now shows the child while model still holds the parent's id, so no row check is
  // made until the parent is back.
  EXPECT_EQ(M().OpenModelID(), child);
  // Back to the parent, the sub-level goes with its confirmation.
  Panel().ActivateExplorerNode(Panel().Explorer().FindNodeById(model), true);
  QApplication::processEvents();
  ASSERT_TRUE(W());
  ASSERT_EQ(W()->ModelID(), model);
  W()->PopupRunner = [&](QMenu &menu, QPoint) -> QAction * {
    // The runner is a member of the model window, and the window has changed twice since it was
    // last set, so it is set again here.
    entries.clear();
    for (QAction *x : menu.actions())
      if (x->isVisible() && x->isEnabled() && !x->isSeparator())
        entries << x->objectName();
    return pick;
  };
  ASSERT_TRUE(W()->FindObjectByOccId(occ));
  W()->ApplyZoom(100);
  W()->ScrollTo(0, 0);
  // Choosing this entry deletes the child model; what it asks on the way is answered by the
  // fixture's hooks.
  pick = W()->actObjDeleteChild;
  ScenarioClick(W()->viewport(), Centre(W()->FindObjectByOccId(occ)), Qt::RightButton);
  EXPECT_TRUE(entries.contains(QStringLiteral("actObjDeleteChild"))) << entries.join(' ').toStdString();
  QApplication::processEvents();
  EXPECT_EQ(Count("dbModel", "ModelID = ?", {child}), 0);
  EXPECT_FALSE(Panel().Explorer().FindNodeById(child));
  ASSERT_TRUE(W());
  EXPECT_TRUE(W()->FindObjectByOccId(occ)->cChildModelID.isEmpty());
  // Both an empty value and "0" mean that the object has no sub-level.
  EXPECT_TRUE(Value("ModelIDChild", "dbObject", "ObjectID = ?", {objectId}).isEmpty() ||
              Value("ModelIDChild", "dbObject", "ObjectID = ?", {objectId}) == QStringLiteral("0"));
  M().UpdateActionStates();
  SaveAndCompare();
}

TEST_F(MdiScenarioTest, AConnectorsEndDraggedToAnotherObjectIsStoredAndUndone)
{
  CreateModelAtOrigin(233, QStringLiteral("Receber pedido"));
  ASSERT_FALSE(HasFailure());
  comTObj *a = Place(13, QPoint(200, 100));
  comTObj *b = Place(11, QPoint(200, 300));
  comTObj *c = Place(11, QPoint(500, 300));
  ASSERT_TRUE(a && b && c);
  comTCxn *x = Draw(a, b);
  ASSERT_TRUE(x);
  ScenarioClick(M().btnModeEdit, QPoint(5, 5));
  Run(M().actModelSave);
  // Pressed on the line near its arrow, dragged onto the other function.
  int count = 0;
  std::array<QPoint, comTCxn::kRoutePoints> points{};
  x->cReadPoints(count, points);
  ASSERT_GE(count, 2);
  // A quarter of the last segment back from the arrow's tip: with the tip at (200, 300) and the
  // point before it at (200, 160), this is (200, 265). That is near enough to take the end and
  // still outside the object.
  const QPoint end = points[count - 1] + (points[count - 2] - points[count - 1]) / 4;
  const QPoint target(c->Left + c->Width / 2, c->Top + 6);
  QWidget *v = W()->viewport();
  // The hover comes before the press, as with a real pointer, so the window can find the line
  // under it.
  ScenarioMouse(v, QEvent::MouseMove, Qt::NoButton, end);
  ScenarioMouse(v, QEvent::MouseButtonPress, Qt::LeftButton, end);
  ScenarioMouse(v, QEvent::MouseMove, Qt::LeftButton, (end + target) / 2);
  ScenarioMouse(v, QEvent::MouseMove, Qt::LeftButton, target);
  ScenarioMouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, target);
  EXPECT_EQ(x->cOrigin(), a);
  EXPECT_EQ(x->cDestiny(), c);
  EXPECT_EQ(W()->EditMode, 0);
  M().UpdateActionStates();
  SaveAndCompare();
  // SaveAndCompare looks at the occurrence's end; the connector's own row in dbConnector must name
  // the new object as well.
  EXPECT_EQ(Value("ObjectIDDestiny", "dbConnector", "ConnectorID = ?", {x->cConnectorID}), c->cObjectID);

  // The jog's hot spot dragged along its line, kept through a close and reopening.
  W()->UnselectAll();
  // The route changed when the end moved, so its points are read again before the line is clicked.
  x->cReadPoints(count, points);
  ScenarioClick(v, points[0] + (points[1] - points[0]) / 4);
  ASSERT_TRUE(x->cSelected);
  // The hot spot sits on the jog of a route whose ends are out of line, as they are here, with one
  // object placed at x 200 and the other at x 500.
  ASSERT_TRUE(x->cHotSpotExists());
  const QPoint hot(x->cHotSpotPointX(), x->cHotSpotPointY());
  const int before = x->cHotSpotPercent();
  const int b0 = x->cHotSpotBreak_0(), b100 = x->cHotSpotBreak_100();
  // The two breaks are the ends of the hot spot's travel, and the drop is a quarter of the way
  // between them: 160 and 300 would give 195.
  const int to = b0 + (b100 - b0) / 4;
  // The hot spot slides along one axis, so the drop changes y when it is vertical and x otherwise,
  // and keeps the other coordinate.
  const QPoint drop = x->cHotSpotVertical() ? QPoint(hot.x(), to) : QPoint(to, hot.y());
  ScenarioMouse(v, QEvent::MouseMove, Qt::NoButton, hot);
  ScenarioMouse(v, QEvent::MouseButtonPress, Qt::LeftButton, hot);
  ScenarioMouse(v, QEvent::MouseMove, Qt::LeftButton, (hot + drop) / 2);
  ScenarioMouse(v, QEvent::MouseMove, Qt::LeftButton, drop);
  ScenarioMouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, drop);
  const int moved = x->cHotSpotPercent();
  EXPECT_NE(moved, before);
  // The three ids are copied before Reopen, after which x, b and c no longer point to live items.
  const QString cxnOcc = x->cConnectorOccID, bOcc = b->cObjectOccID, cOcc = c->cObjectOccID;
  Reopen();
  ASSERT_FALSE(HasFailure());
  x = W()->FindConnectorByOccId(cxnOcc);
  ASSERT_TRUE(x);
  // The share of the travel is compared and not a coordinate, so the check does not depend on
  // where the new window draws the line.
  EXPECT_EQ(x->cHotSpotPercent(), moved);
  EXPECT_EQ(x->cDestiny()->cObjectOccID, cOcc);
  b = W()->FindObjectByOccId(bOcc);
  ASSERT_TRUE(b);
  // A new stack after the reopening: the end is moved back by hand.
  x->cReadPoints(count, points);
  const QPoint back = points[count - 1] + (points[count - 2] - points[count - 1]) / 4;
  const QPoint onB(b->Left + b->Width / 2, b->Top + 6);
  // v still pointed to the closed window's viewport, so the first call replaces it and the later
  // ones use the new one.
  ScenarioMouse(v = W()->viewport(), QEvent::MouseMove, Qt::NoButton, back);
  ScenarioMouse(v, QEvent::MouseButtonPress, Qt::LeftButton, back);
  ScenarioMouse(v, QEvent::MouseMove, Qt::LeftButton, (back + onB) / 2);
  ScenarioMouse(v, QEvent::MouseMove, Qt::LeftButton, onB);
  ScenarioMouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, onB);
  ASSERT_EQ(W()->Connectors().size(), 1u);
  // Taken from the window's list again after the drag; the check above makes sure that there is
  // just one to take.
  x = W()->Connectors().front();
  EXPECT_EQ(x->cDestiny(), b);
  M().UpdateActionStates();
  SaveAndCompare();
  EXPECT_EQ(Value("ObjectIDDestiny", "dbConnector", "ConnectorID = ?", {x->cConnectorID}), b->cObjectID);
  SaveScreenshot(M(), QStringLiteral("scenario_connector_end_back"));
  // One undo puts the end back on the other function.
  Type(M().actEditUndo, Qt::Key_Z);
  ASSERT_EQ(W()->Connectors().size(), 1u);
  x = W()->Connectors().front();
  // Compared by occurrence id, because c itself dates from before the reopening.
  EXPECT_EQ(x->cDestiny()->cObjectOccID, cOcc);
  M().UpdateActionStates();
  SaveAndCompare();
}

}  // namespace
