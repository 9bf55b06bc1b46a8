// The model window's object and connector commands inside the main window:
// the element dialogs it makes once, the properties, name and relationship
// dialogs answered as a user would, and the object popup's navigation.
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QUuid>

#include "comtcxn.h"
#include "comtobj.h"
#include "explorerpanel.h"
#include "formeditconnector.h"
#include "formeditobject.h"
#include "formeditobjname.h"
#include "forminsertconnection.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "kelementdialogs.h"
#include "kmodelhost.h"
#include "mdimodelfixture.h"

using namespace shelltest;

namespace {

// Each test runs on the same small repository: three models, three objects joined by two
// connectors, and one object with further occurrences. A test first opens the model, then sends
// mouse or key events to its window. A modal runner or a popup runner, set beforehand, answers
// whatever opens, and the results are checked in the window, in the repository rows and on the
// undo stack. The runners must be in place before the event is sent, because they are called while
// it is handled.
class MdiElementCommands : public MdiModelFixture {
 protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    AddProject(QStringLiteral("Gestão de Pedidos"), QStringLiteral("Vendas"));
    model = AddModelRow(QStringLiteral("Receber pedido"));
    other = AddModelRow(QStringLiteral("Atender cliente"));
    child = AddModelRow(QStringLiteral("Conferir pedido"), 233, model, 2);
    received = AddObject(model, 13, 80, 60, QStringLiteral("Pedido recebido"));
    check = AddObject(model, 11, 80, 260, QStringLiteral("Conferir pedido"));
    accepted = AddObject(model, 13, 80, 460, QStringLiteral("Pedido aceito"));
    // The function also occurs beside itself and in the other model.
    checkTwin = AddOccurrence(model, check, 11, 500, 260);
    checkElsewhere = AddOccurrence(other, check, 11, 200, 200);
    first = AddConnector(received, check);
    AddConnector(check, accepted);
    // check is an occurrence ID, so objectOf turns it into the object's ID. ModelIDChild makes
    // child the detail model of that object, which the F2 test and the navigation to the sublevel
    // depend on.
    ASSERT_GE(SqlExecute(M().qryMain, QStringLiteral("UPDATE dbObject SET ModelIDChild = ? WHERE ObjectID = ?"),
                         {child, objectOf.value(check)}),
              1);
  }
  // Kept out of SetUp, so W() has no model window until a test calls this. Zoom and scroll are
  // fixed so that the points clicked don't depend on the view the window opens with.
  void OpenThroughExplorer()
  {
    OpenFromExplorer(model);
    ASSERT_TRUE(W());
    W()->ApplyZoom(100);
    W()->ScrollTo(0, 0);
  }
  // Read afresh on each call, because navigating from the popup makes another model current; a
  // pointer kept from before would not follow.
  TfrmModel *W() { return M().CurrentModelWindow; }
  // Names of some types are wrapped over lines when stored.
  static QString OneLine(QString s) { return s.replace(QStringLiteral("\r\n"), QStringLiteral(" ")); }
  // Client point at the middle of an occurrence.
  QPoint Centre(const QString &occ)
  {
    const comTObj *o = W()->FindObjectByOccId(occ);
    // An unknown ID gives the point 0,0 instead of a crash, so the click then misses and the
    // checks after it fail.
    return o ? QPoint(o->Left + o->Width / 2, o->Top + o->Height / 2) : QPoint();
  }
  void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button) { SendMouse(W()->viewport(), type, button, p); }
  // The qualified name is needed: this member hides the free function of the same name, and an
  // unqualified call would find only this one.
  void Click(QPoint p, Qt::MouseButton button) { shelltest::Click(W()->viewport(), p, button); }
  QString Stored(const QString &column, const QString &table, const QString &idColumn, const QString &id)
  {
    // Reads the repository row, not the window's copy. The column names become part of the SQL
    // text, while the ID is bound as a value.
    return SqlSelectValue(M().qryAux2, column, table, {idColumn + QStringLiteral(" = ?"), {id}});
  }

  QString other, child;
  // These are occurrence IDs. The maps objectOf and connectorOf lead from them to the object or
  // relationship whose row holds the name.
  QString received, check, accepted, checkTwin, checkElsewhere, first;
};

TEST_F(MdiElementCommands, TheMainWindowMakesTheElementDialogsOnce)
{
  kElementDialogs &dialogs = M().ElementDialogs();
  EXPECT_EQ(&M().ElementDialogs(), &dialogs);
  EXPECT_TRUE(dynamic_cast<TfrmInsertConnection *>(&dialogs.ConnectorTypeChooser()));
  EXPECT_EQ(&M().EditObjectForm(), &M().EditObjectForm());
  OpenThroughExplorer();
  EXPECT_EQ(W()->Host().ElementDialogs(), &dialogs);
}

TEST_F(MdiElementCommands, ADoubleClickEditsTheObjectInItsDialogAsOneUndoStep)
{
  OpenThroughExplorer();
  QStringList shown;
  // Called for each modal dialog in place of a user. The class name is recorded before the type is
  // tested, so an unexpected dialog is rejected and still shows up in the check on the list.
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    shown << QString::fromLatin1(d.metaObject()->className());
    auto *dialog = qobject_cast<TfrmEditObject *>(&d);
    if (!dialog)
      return int(QDialog::Rejected);
    zorvtest::ShowForTest(*dialog);
    SaveScreenshot(*dialog, QStringLiteral("model_object_properties"));
    // The list's length tells the two double clicks apart: at 1 the dialog is closed unsaved, at 2
    // the name is changed and saved.
    if (shown.size() == 1) {
      dialog->actCloseExecute();
      return dialog->result();
    }
    dialog->findChild<QPlainTextEdit *>(QStringLiteral("edtName"))->setPlainText(QStringLiteral("Conferir o pedido"));
    dialog->actSaveExecute();
    return dialog->result();
  });
  // Closed without saving: the undo history stays as it was.
  Mouse(QEvent::MouseButtonDblClick, Centre(check), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Centre(check), Qt::LeftButton);
  ASSERT_EQ(shown, QStringList({QStringLiteral("TfrmEditObject")}));
  ASSERT_EQ(M().UndoStack.GetCount(), 0);
  // Saved: the name reaches the repository and the twin in the window.
  Mouse(QEvent::MouseButtonDblClick, Centre(check), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Centre(check), Qt::LeftButton);
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(OneLine(Stored(QStringLiteral("Name"), QStringLiteral("dbObject"), QStringLiteral("ObjectID"),
                           objectOf.value(check))),
            QStringLiteral("Conferir o pedido"));
  EXPECT_EQ(OneLine(W()->FindObjectByOccId(checkTwin)->cName), QStringLiteral("Conferir o pedido"));
  // (A fresh stack keeps the first snapshot as the original model.)
  ASSERT_EQ(M().UndoStack.GetCount(), 2);
  EXPECT_EQ(M().UndoStack.Slot(0).Description, QStringLiteral("Original model"));
  EXPECT_EQ(W()->EditMode, 0);
  EXPECT_EQ(W()->CurrentObject, W()->FindObjectByOccId(check));
}

TEST_F(MdiElementCommands, F2RenamesTheObjectEverywhereWithoutAnUndoStep)
{
  OpenThroughExplorer();
  int names = 0;
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    auto *dialog = qobject_cast<TfrmEditObjName *>(&d);
    if (!dialog)
      return int(QDialog::Rejected);
    ++names;
    // The object is drawn selected behind the editor, and the status bar says so.
    EXPECT_TRUE(W()->FindObjectByOccId(check)->cSelected);
    EXPECT_EQ(M().StatusPanelText(3), QStringLiteral("1 selecionado"));
    zorvtest::ShowForTest(*dialog);
    SaveScreenshot(*dialog, QStringLiteral("model_object_name"));
    // Quotes are taken out of names, as always.
    dialog->edtName->setPlainText(QStringLiteral("Conferir pedido d'Ávila"));
    dialog->actSaveExecute();
    return dialog->result();
  });
  // Starting with nothing selected proves that the selection seen inside the dialog comes from F2
  // itself.
  W()->UnselectAll();
  M().UpdateActionStates();
  ASSERT_EQ(M().StatusPanelText(3), QStringLiteral("Nada selecionado"));
  // No mouse move is sent, so the pointer position is set by hand; with nothing selected, it is
  // what tells F2 which object is meant.
  W()->CursorClient = Centre(check);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  QCoreApplication::sendEvent(W(), &key);
  // sendEvent returns after the key has been handled, so the dialog has already been answered
  // here. A count of 0 would mean it never opened.
  EXPECT_EQ(names, 1);
  EXPECT_EQ(OneLine(Stored(QStringLiteral("Name"), QStringLiteral("dbObject"), QStringLiteral("ObjectID"),
                           objectOf.value(check))),
            QStringLiteral("Conferir pedido dÁvila"));
  EXPECT_EQ(OneLine(W()->FindObjectByOccId(checkTwin)->cName), QStringLiteral("Conferir pedido dÁvila"));
  EXPECT_EQ(M().UndoStack.GetCount(), 0);
  // The detail model takes the object's name, in its row and in the explorer.
  EXPECT_EQ(Stored(QStringLiteral("Name"), QStringLiteral("dbModel"), QStringLiteral("ModelID"), child),
            QStringLiteral("Conferir pedido dÁvila"));
  QTreeWidgetItem *node = M().ProcessExplorer->Explorer().FindNodeById(child);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->text(0), QStringLiteral("Conferir pedido dÁvila"));
}

TEST_F(MdiElementCommands, ARightClickOnAConnectorEditsTheRelationshipFromItsPopup)
{
  OpenThroughExplorer();
  comTCxn *c = W()->FindConnectorByOccId(first);
  ASSERT_TRUE(c);
  int count = 0;
  std::array<QPoint, comTCxn::kRoutePoints> points{};
  c->cReadPoints(count, points);
  QPoint on;
  int longest = -1;
  // Finds the middle of the longest segment, a point well along the line. For a route 0,0 to 0,40
  // to 100,40 the lengths are 40 and 100, giving 50,40. Starting from -1 lets even a zero-length
  // segment count, and with fewer than two points the loop doesn't run.
  for (int i = 0; i + 1 < count; ++i)
    if ((points[i + 1] - points[i]).manhattanLength() > longest) {
      longest = (points[i + 1] - points[i]).manhattanLength();
      on = (points[i] + points[i + 1]) / 2;
    }
  // Makes sure the point hits this connector; otherwise the right click would open the popup for
  // something else.
  ASSERT_EQ(W()->FindConnectorAt(on.x(), on.y()), c);
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    auto *dialog = qobject_cast<TfrmEditConnector *>(&d);
    if (!dialog)
      return int(QDialog::Rejected);
    zorvtest::ShowForTest(*dialog);
    SaveScreenshot(*dialog, QStringLiteral("model_relationship_properties"));
    dialog->edtName->setPlainText(QStringLiteral("dispara"));
    dialog->actSaveExecute();
    return dialog->result();
  });
  // The connector's popup: its first entry opens the relationship's properties.
  QStringList entries;
  // Takes the place of showing the menu: it notes the visible entries and returns the action to be
  // carried out as the user's choice.
  W()->PopupRunner = [&](QMenu &menu, QPoint) -> QAction * {
    for (QAction *a : menu.actions())
      if (a->isVisible() && !a->isSeparator())
        entries << a->objectName();
    return W()->actCxnEditProperties;
  };
  Click(on, Qt::RightButton);
  EXPECT_EQ(entries.value(0), QStringLiteral("actCxnEditProperties"));
  EXPECT_EQ(entries.size(), 6);
  EXPECT_EQ(Stored(QStringLiteral("Name"), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"),
                   connectorOf.value(first)),
            QStringLiteral("dispara"));
  EXPECT_EQ(c->cName, QStringLiteral("dispara"));
  // Before and after the edit.
  EXPECT_EQ(M().UndoStack.GetCount(), 2);
}

TEST_F(MdiElementCommands, ThePopupShowsTheObjectsEntriesAndOpensItsOtherOccurrence)
{
  OpenThroughExplorer();
  QStringList entries;
  W()->PopupRunner = [&](QMenu &menu, QPoint screen) -> QAction * {
    for (QAction *a : menu.actions())
      if (a->isVisible() && !a->isSeparator())
        entries << a->text();
    // A picture of the open popup over the window.
    menu.popup(screen);
    // popup() doesn't wait for a choice, so the events are processed here to get the menu drawn
    // before the picture is taken.
    QApplication::processEvents();
    QImage shot = M().grab().toImage();
    QPainter painter(&shot);
    // The menu is a window of its own and is missing from the main window's grab, so it is painted
    // in at its place, converted from screen to window coordinates.
    painter.drawPixmap(M().mapFromGlobal(screen), menu.grab());
    painter.end();
    shot.save(ScreenshotPath(QStringLiteral("model_object_popup")));
    menu.hide();
    return W()->mnuOccurrences->actions().value(0);
  };
  Click(Centre(check), Qt::RightButton);
  EXPECT_TRUE(entries.contains(QString::fromUtf8("Navegar para ocorrência do objeto em")));
  EXPECT_TRUE(entries.contains(QStringLiteral("Editar todas propriedades do objeto")));
  EXPECT_TRUE(entries.contains(QString::fromUtf8("Navegar para subnível  ( ") +
                               M().Methodology.GetModelTypeName(233) + QStringLiteral(" )")));
  // The first entry is the other model ("Atender cliente" sorts first).
  QApplication::processEvents();
  ASSERT_TRUE(W());
  EXPECT_EQ(M().OpenModelID(), other);
  EXPECT_TRUE(W()->FindObjectByOccId(checkElsewhere)->cSelected);
}

TEST_F(MdiElementCommands, ThePopupOpensTheDetailModelAndSetsAShortcut)
{
  OpenThroughExplorer();
  W()->PopupRunner = [&](QMenu &, QPoint) -> QAction * { return W()->mnuObjShortcut[3]; };
  Click(Centre(check), Qt::RightButton);
  // The slot has the same index as the menu entry, 3, and holds the occurrence ID, not the
  // object's.
  EXPECT_EQ(M().JumpSlots[3], check);
  W()->PopupRunner = [&](QMenu &, QPoint) -> QAction * { return W()->actModelOpenChild; };
  Click(Centre(check), Qt::RightButton);
  QApplication::processEvents();
  ASSERT_TRUE(W());
  // This is the model that SetUp wrote into the object's ModelIDChild.
  EXPECT_EQ(M().OpenModelID(), child);
}

}  // namespace
