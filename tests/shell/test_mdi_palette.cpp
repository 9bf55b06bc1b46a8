// The object palette beside the explorer after a real sign-in: the entries
// of the open model's type with their key labels, the BPMN families behind
// their group buttons, creating objects by click and by drop, the sidebars,
// the floating palette and its automatic connection.
#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QUuid>

#include "comtobj.h"
#include "explorerpanel.h"
#include "formmodel.h"
#include "formobjpopup.h"
#include "kclassminiobjects.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "modelmouse.h"
#include "mdimodelfixture.h"
#include "testsupport.h"

using namespace shelltest;

namespace {

// The tag property holds the object type an entry creates. A button without the property reads as
// 0, because an invalid QVariant converts to 0.
int TagOf(const QToolButton *b) { return b->property(kClassMiniObjects::kTagProperty).toInt(); }

// Tests reach the application through M() for the main window, P() for its palette and W() for the
// open model window. P() and W() are looked up on each call, so after a second Open they follow
// the new current window.
class MdiPaletteTest : public MdiModelFixture {
 protected:
  // StartSignedIn is wrapped because a fatal failure inside a helper ends only that helper. The
  // macro also leaves SetUp, so no project is added to a window that never signed in.
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    QApplication::processEvents();
    // Collects each message text and answers it with 1, so no box waits for a user. It is
    // installed after the sign-in, so the list holds only what comes later; a test that expects
    // exactly one message relies on that.
    answers = std::make_unique<zorvtest::ScopedMsgAnswers>([this](const MsgRequest &r) {
      messages.append(r.text);
      return 1;
    });
    AddProject(QStringLiteral("Paleta"), QStringLiteral("Grupo"));
  }
  void TearDown() override
  {
    // The handler captures this and appends to messages, so it is removed before the base class
    // takes the window down.
    answers.reset();
    MdiModelFixture::TearDown();
  }
  kClassProcessExplorer &P() { return *M().Palette(); }
  // Null while no model window is open, which is why Open asserts it before a test uses it.
  TfrmModel *W() { return M().CurrentModelWindow; }

  QString AddModel(unsigned char type, const QString &name) { return AddModelRow(name, type); }
  // Opens the model as a click on its explorer node does.
  void Open(const QString &id)
  {
    OpenFromExplorer(id);
    ASSERT_TRUE(W());
  }
  // The shown entry that creates the object type.
  QToolButton *EntryOf(int objectType)
  {
    // Palette positions count from 1 while Entries counts from 0, and the first four positions are
    // the fixed entries. The first object entry is therefore position 5, stored in Entries[4].
    // Entries hidden under a group button are skipped, so a grouped type gives nullptr, as does a
    // type the bar doesn't offer.
    for (int i = 5; i <= P().ShownCount; ++i)
      if (!P().Entries[i - 1]->isHidden() && TagOf(P().Entries[i - 1]) == objectType)
        return P().Entries[i - 1];
    return nullptr;
  }
  // A point of the canvas in the entry's coordinates (where a drag ends).
  QPoint CanvasPointFor(QWidget *entry, QPoint client)
  {
    // Drag events are sent to the entry that took the press, so a canvas point has to go through
    // global coordinates into the entry's own. The result normally lies outside the entry's
    // rectangle, and that is how a release over the canvas is told from one inside the bar.
    return entry->mapFromGlobal(W()->viewport()->mapToGlobal(client));
  }
  int ObjectCount() { return W()->CountObjects(); }

  // Declared before messages, so it would be destroyed after it; the reset in TearDown makes sure
  // the handler is gone while the list still exists.
  std::unique_ptr<zorvtest::ScopedMsgAnswers> answers;
  QStringList messages;
};

TEST(PaletteKeys, KeysAndLabelsNumberTheEntries)
{
  // Digits 1 to 9 give their own value and letters continue from 10: Q is the 17th letter, so 10 +
  // 16 = 26, and Z gives 10 + 25 = 35. Keys outside the scheme, 0 included, give -1.
  const struct {
    int key;
    int index;
  } keys[] = {{Qt::Key_1, 1}, {Qt::Key_5, 5}, {Qt::Key_9, 9}, {Qt::Key_A, 10},
              {Qt::Key_Q, 26}, {Qt::Key_Z, 35}, {Qt::Key_0, -1}, {Qt::Key_Plus, -1}};
  for (const auto &k : keys)
    EXPECT_EQ(kClassProcessExplorer::KeyToPaletteIndex(k.key), k.index) << k.key;
  // The reverse direction, with both ends probed: 0 lies before the first entry and 36 is one past
  // Z, so both have an empty label.
  const struct {
    int index;
    const char *label;
  } labels[] = {{0, ""}, {1, "(1)"}, {9, "(9)"}, {10, "(A)"}, {26, "(Q)"}, {35, "(Z)"}, {36, ""}};
  for (const auto &l : labels)
    EXPECT_EQ(kClassProcessExplorer::GetPaletteKeyLabel(l.index), QLatin1String(l.label)) << l.index;
}

TEST_F(MdiPaletteTest, TheBarOffersTheModelTypesToolbarTypesWithKeyLabels)
{
  const QString model = AddModel(233, QStringLiteral("Processo"));
  AddObject(model, 13, 80, 60, QStringLiteral("Início"));
  Open(model);
  ASSERT_TRUE(M().pnlObjects->isVisible());
  std::vector<std::uint8_t> objs, occs;
  // The expected list comes from the methodology itself, so the checks follow the repository's
  // data and its order instead of a list fixed here.
  M().Methodology.GetModelObjectTypes(233, objs, occs, true, false);
  ASSERT_GT(objs.size(), 3u);
  EXPECT_EQ(P().TypeCount, int(objs.size()));
  // ShownCount includes the four fixed entries: ten types make 14.
  EXPECT_EQ(P().ShownCount, P().TypeCount + 4);
  // Type i sits in Entries[i + 4] and has position i + 5, so type 0 is in Entries[4] and ends its
  // tooltip with "(5)". From i = 31 the position is 36 or more, the label is empty and the tooltip
  // check is skipped.
  for (int i = 0; i < int(objs.size()); ++i) {
    QToolButton *e = P().Entries[i + 4];
    EXPECT_FALSE(e->isHidden()) << i;
    EXPECT_EQ(TagOf(e), objs[std::size_t(i)]) << i;
    EXPECT_EQ(e->property(kClassMiniObjects::kOccTypeProperty).toInt(), occs[std::size_t(i)]) << i;
    const QString label = kClassProcessExplorer::GetPaletteKeyLabel(i + 5);
    if (!label.isEmpty()) {
      EXPECT_TRUE(e->toolTip().endsWith(QLatin1Char('\n') + label)) << e->toolTip().toStdString();
    }
  }
  // Read as a zero-based index, ShownCount is the first slot after the last one in use, and it
  // must not show a leftover entry.
  EXPECT_TRUE(P().Entries[P().ShownCount]->isHidden());
  // The four fixed entries and the panel's width for its columns.
  const QToolButton *e1 = P().Entries[0];
  // Solves the panel's width for the number of columns. The integer division drops any remainder,
  // so the next check multiplies back: with x 3 and entries 30 wide, a panel of 66 gives 2 columns
  // and fits exactly, while 70 also gives 2 but fails against 66.
  const int columns = (M().pnlObjects->width() - e1->x() - 3) / e1->width();
  EXPECT_EQ(M().pnlObjects->width(), e1->x() + e1->width() * columns + 3);
  for (int i = 1; i < P().ShownCount; ++i)
    EXPECT_LE(P().Entries[i]->geometry().bottom(), M().pnlObjects->height()) << i;
  EXPECT_TRUE(M().btnModeEdit->isChecked());
  EXPECT_EQ(P().Entries.size(), 114);
  // The bar sits between the explorer and the model.
  EXPECT_EQ(M().pnlObjects->x(), M().pnlProcessExplorer->x() + M().pnlProcessExplorer->width());
  EXPECT_EQ(W()->x(), M().pnlObjects->x() + M().pnlObjects->width());
  SaveScreenshot(M(), QStringLiteral("palette_epc"));
  // A taller window needs fewer columns.
  M().resize(1440, 1400);
  QApplication::processEvents();
  // Reads e1 again after the resize, so the entries must be moved and not replaced when the bar is
  // laid out anew.
  const int taller = (M().pnlObjects->width() - e1->x() - 3) / e1->width();
  EXPECT_LT(taller, columns);
  EXPECT_GE(taller, 1);
  EXPECT_EQ(W()->x(), M().pnlObjects->x() + M().pnlObjects->width());
}

TEST_F(MdiPaletteTest, AClickArmsTheTypeAndTheCanvasClickCreatesIt)
{
  const QString model = AddModel(233, QStringLiteral("Processo"));
  AddObject(model, 13, 80, 60, QStringLiteral("Início"));
  Open(model);
  QToolButton *function = EntryOf(11);
  ASSERT_TRUE(function);
  Click(function, QPoint(10, 10));
  // Mode 3 is object creation, 0 is edit and 6 is relationship. The main window and the model
  // window each keep their own EditMode, and the tests check both because they have to change
  // together.
  EXPECT_EQ(M().EditMode, 3);
  EXPECT_EQ(W()->EditMode, 3);
  EXPECT_EQ(M().CreateObjectType, 11);
  EXPECT_TRUE(function->isChecked());
  EXPECT_EQ(M().LastActivityType, 11);
  // The canvas click creates it; the release returns to edit mode.
  const int before = ObjectCount();
  Click(W()->viewport(), QPoint(500, 300));
  EXPECT_EQ(ObjectCount(), before + 1);
  EXPECT_EQ(M().EditMode, 0);
  EXPECT_EQ(W()->EditMode, 0);
  EXPECT_TRUE(M().btnModeEdit->isChecked());
  // A newly created object is the last one in Objects(), which the other creation tests rely on
  // too.
  comTObj *made = W()->Objects().back();
  EXPECT_EQ(made->cObjectType, 11);
  // The click marks the object's centre, not its corner; anything from 491 to 509 is accepted.
  EXPECT_NEAR(made->Left + made->Width / 2, 500, 9);
  // With Ctrl the mode stays for the next one.
  Click(function, QPoint(10, 10));
  Click(W()->viewport(), QPoint(700, 300), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(W()->EditMode, 3);
  EXPECT_EQ(M().EditMode, 3);
  // Without Ctrl this click places the third object and ends the mode: one from the plain click,
  // one with Ctrl, one here, hence before + 3.
  Click(W()->viewport(), QPoint(700, 500));
  EXPECT_EQ(ObjectCount(), before + 3);
  EXPECT_EQ(M().EditMode, 0);
  // Opening another model forgets the family memory.
  const QString other = AddModel(233, QStringLiteral("Outro"));
  Open(other);
  EXPECT_EQ(M().LastActivityType, 0);
}

TEST_F(MdiPaletteTest, ReleasingAnEntryOverTheCanvasDropsTheObjectThere)
{
  const QString model = AddModel(233, QStringLiteral("Processo"));
  AddObject(model, 13, 80, 60, QStringLiteral("Início"));
  Open(model);
  QToolButton *function = EntryOf(11);
  ASSERT_TRUE(function);
  const int before = ObjectCount();
  // Released inside the bar: nothing yet, creation stays armed.
  SendMouse(function, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10));
  // The pointer moves 10 pixels across but stays on the entry, so this still counts as a click
  // that arms the type.
  SendMouse(function, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(20, 12));
  EXPECT_EQ(ObjectCount(), before);
  EXPECT_EQ(M().EditMode, 3);
  // Dragged over the canvas: the ghost follows, the release drops it.
  SendMouse(function, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10));
  // The move ends at (380, 240) and the release comes at (400, 250). The two differ by more than
  // the tolerance of 9 on both axes, so the position checks prove that the release point decides,
  // not the last move.
  SendMouse(function, QEvent::MouseMove, Qt::LeftButton, CanvasPointFor(function, QPoint(380, 240)));
  EXPECT_TRUE(W()->Mouse().CreationGhostShown());
  SendMouse(function, QEvent::MouseButtonRelease, Qt::LeftButton, CanvasPointFor(function, QPoint(400, 250)));
  ASSERT_EQ(ObjectCount(), before + 1);
  comTObj *made = W()->Objects().back();
  EXPECT_NEAR(made->Left + made->Width / 2, 400, 9);
  EXPECT_NEAR(made->Top + made->Height / 2, 250, 9);
  EXPECT_EQ(M().EditMode, 0);
  // A release over the explorer or the ribbon drops nothing.
  SendMouse(function, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10));
  // Both targets belong to the main window but lie outside the canvas. The count of before + 1
  // further down is the object dropped earlier, so neither release may add to it.
  const QPoint overRibbon = function->mapFromGlobal(M().pnlMenu_Full->mapToGlobal(QPoint(900, 40)));
  SendMouse(function, QEvent::MouseButtonRelease, Qt::LeftButton, overRibbon);
  const QPoint overExplorer = function->mapFromGlobal(M().pnlProcessExplorer->mapToGlobal(QPoint(50, 300)));
  SendMouse(function, QEvent::MouseButtonRelease, Qt::LeftButton, overExplorer);
  EXPECT_EQ(ObjectCount(), before + 1);
}

TEST_F(MdiPaletteTest, ATypeTheRulesRefuseShowsTheRuleAndReturnsToEditMode)
{
  // Changes only the permission to create, not the type's place on the toolbar, so the entry is
  // still found below and the refusal comes from the click.
  ASSERT_TRUE(ExecSql(RepositoryFileOf(folders),
                      QStringLiteral("UPDATE dbModelObject SET CanCreateObjectDef = 0 WHERE ModelType = 233 AND "
                                     "ObjectType = 11")));
  // The rules are held in memory, so the edited table takes effect only after this reload, which
  // has to come before the model is opened.
  ASSERT_TRUE(M().LoadMethodology(M().qryMain));
  const QString model = AddModel(233, QStringLiteral("Processo"));
  Open(model);
  QToolButton *function = EntryOf(11);
  ASSERT_TRUE(function);
  Click(function, QPoint(10, 10));
  EXPECT_EQ(M().EditMode, 0);
  // The text is compared by its start only, so more may follow the fixed part.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(M().TextTypeBarred));
  EXPECT_TRUE(M().btnModeEdit->isChecked());
  // Counts again after the refusal to show that a canvas click in edit mode creates nothing.
  const int before = ObjectCount();
  Click(W()->viewport(), QPoint(500, 300));
  EXPECT_EQ(ObjectCount(), before);
}

TEST_F(MdiPaletteTest, AModelTypeWithOneToolbarTypeShowsNoBar)
{
  // Leaves type 11 as the only toolbar type of this model type; with a single type to choose from,
  // the bar is not shown.
  ASSERT_TRUE(ExecSql(RepositoryFileOf(folders),
                      QStringLiteral("UPDATE dbModelObject SET AvailableOnToolbar = 0 WHERE ModelType = 233 AND "
                                     "ObjectType <> 11")));
  ASSERT_TRUE(M().LoadMethodology(M().qryMain));
  const QString model = AddModel(233, QStringLiteral("Processo"));
  Open(model);
  EXPECT_FALSE(M().pnlObjects->isVisible());
  // The hidden panel is collapsed to a width of 1, not 0.
  EXPECT_EQ(M().pnlObjects->width(), 1);
  // The model takes the room.
  EXPECT_EQ(W()->x(), M().pnlProcessExplorer->x() + M().pnlProcessExplorer->width());
}

TEST_F(MdiPaletteTest, AReadOnlyModelDisablesTheBar)
{
  const QString model = AddModel(233, QStringLiteral("Processo"));
  AddObject(model, 13, 80, 60, QStringLiteral("Início"));
  // Another user holds the model.
  ASSERT_TRUE(ExecSql(RepositoryFileOf(folders),
                      QStringLiteral("UPDATE dbModel SET FlagOpen = 1, LastChangeUser = 'outro', LastChangeDate = '") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                          QStringLiteral("' WHERE ModelID = '") + model + QStringLiteral("'")));
  // Opened after the row was changed, because the window takes its Editable state from what the
  // repository says at this point.
  Open(model);
  ASSERT_FALSE(W()->Editable);
  QToolButton *function = EntryOf(11);
  ASSERT_TRUE(function);
  EXPECT_FALSE(function->isEnabled());
  EXPECT_FALSE(M().btnModeConnector->isEnabled());
  // Qt delivers no mouse clicks to a disabled widget, so the type is never armed and the canvas
  // click below finds edit mode.
  Click(function, QPoint(10, 10));
  EXPECT_EQ(M().EditMode, 0);
  const int before = ObjectCount();
  Click(W()->viewport(), QPoint(500, 300));
  EXPECT_EQ(ObjectCount(), before);
}

TEST_F(MdiPaletteTest, TheModeEntriesSwitchBetweenRelationshipAndEdit)
{
  const QString model = AddModel(233, QStringLiteral("Processo"));
  AddObject(model, 13, 80, 60, QStringLiteral("Início"));
  Open(model);
  ASSERT_TRUE(M().btnModeConnector->isEnabled());
  Click(M().btnModeConnector, QPoint(5, 5));
  EXPECT_EQ(M().EditMode, 6);
  EXPECT_EQ(W()->EditMode, 6);
  EXPECT_TRUE(M().btnModeConnector->isChecked());
  // Trimmed because the panel's text may carry padding around the mode's name.
  EXPECT_EQ(M().StatusPanelText(4).trimmed(), QStringLiteral("Criar relacionamento"));
  Click(M().btnModeEdit, QPoint(5, 5));
  EXPECT_EQ(M().EditMode, 0);
  EXPECT_EQ(W()->EditMode, 0);
  EXPECT_TRUE(M().btnModeEdit->isChecked());
}

TEST_F(MdiPaletteTest, BpmnFamiliesShowOneGroupButtonAtTheirFirstMember)
{
  const QString model = AddModel(150, QStringLiteral("Colaboração"));
  AddObject(model, 190, 200, 200, QStringLiteral("Tarefa"));
  Open(model);
  std::vector<std::uint8_t> objs, occs;
  M().Methodology.GetModelObjectTypes(150, objs, occs, true, false);
  int starts = 0, firstStart = 0;
  // Start events are the types 160 to 168 and 205 to 207. The counter's old value picks the first
  // one met, so a list of 190, 205, 160 gives two starts with 205 as the first: list order counts,
  // not the lowest number.
  for (std::uint8_t t : objs)
    if ((t >= 160 && t <= 168) || (t >= 205 && t <= 207))
      if (starts++ == 0)
        firstStart = t;
  ASSERT_GT(starts, 1);
  EXPECT_TRUE(P().StartEventsGrouped);
  EXPECT_EQ(P().StartEventsType, firstStart);
  // A family keeps one slot however many members it has, so the bar holds fewer entries than the
  // methodology lists.
  EXPECT_LT(P().TypeCount, int(objs.size()));
  ASSERT_FALSE(M().btnSidebarEventsStart->isHidden());
  EXPECT_EQ(TagOf(M().btnSidebarEventsStart), firstStart);
  // The group button stands where the first start event's entry was.
  int shownStarts = 0;
  // The one start entry that remains keeps its slot but is hidden, with the group button at the
  // same position. Keeping the slot leaves it a position number, which the key test uses to reach
  // the family.
  for (int i = 5; i <= P().ShownCount; ++i) {
    QToolButton *e = P().Entries[i - 1];
    const int t = TagOf(e);
    if ((t >= 160 && t <= 168) || (t >= 205 && t <= 207)) {
      EXPECT_TRUE(e->isHidden());
      EXPECT_EQ(e->pos(), M().btnSidebarEventsStart->pos());
      ++shownStarts;
    }
  }
  EXPECT_EQ(shownStarts, 1);
  // The sidebar opens beside the bar, left of it when it fits there.
  SendMouse(M().btnSidebarTasks, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
  QFrame *tasks = M().pnlSidebar_Tasks.outer;
  ASSERT_TRUE(tasks->isVisible());
  // A precondition for the next check: only when the sidebar is narrower than the space left of
  // the bar does it open on that side.
  ASSERT_LT(tasks->width(), M().pnlObjects->x());
  EXPECT_EQ(tasks->x() + tasks->width(), M().pnlObjects->x());
  // The press on the group button does two things at once: it opens the sidebar and arms the
  // family's current type.
  EXPECT_EQ(M().EditMode, 3);
  SaveScreenshot(M(), QStringLiteral("palette_bpmn_tasks_sidebar"));
  // Passing over its title closes it; the group button opens it again.
  auto *title = tasks->findChild<QFrame *>(QStringLiteral("pnlTitleSidebarTasks"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->width(), tasks->width());
  // A plain hover, with no button held, is enough to close the sidebar.
  SendMouse(title, QEvent::MouseMove, Qt::NoButton, QPoint(10, 3));
  EXPECT_FALSE(tasks->isVisible());
  SendMouse(M().btnSidebarTasks, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
  ASSERT_TRUE(tasks->isVisible());
  // Another task from the sidebar: the group takes it, the canvas creates it.
  QToolButton *service = nullptr;
  for (QToolButton *b : M().pnlSidebar_Tasks.buttons)
    if (TagOf(b) == 193 && b->isEnabled())
      service = b;
  ASSERT_TRUE(service);
  Click(service, QPoint(5, 5));
  EXPECT_FALSE(tasks->isVisible());
  // The choice is remembered in three places that must agree: the group button's tag, the type
  // armed for creation and the default task type.
  EXPECT_EQ(TagOf(M().btnSidebarTasks), 193);
  EXPECT_EQ(M().CreateObjectType, 193);
  EXPECT_EQ(M().LastTaskType, 193);
  EXPECT_EQ(M().GetDefaultTaskType(), 193);
  const int before = ObjectCount();
  Click(W()->viewport(), QPoint(600, 400));
  ASSERT_EQ(ObjectCount(), before + 1);
  EXPECT_EQ(W()->Objects().back()->cObjectType, 193);
  SaveScreenshot(M(), QStringLiteral("palette_bpmn_service_task"));
  // A resize builds the bar again: the family is back at its first type.
  M().resize(1400, 840);
  QApplication::processEvents();
  // The second check gives the first its meaning: if 193 were the family's first type, a button
  // that had kept the user's choice would pass as well.
  EXPECT_EQ(TagOf(M().btnSidebarTasks), P().TasksType);
  EXPECT_NE(P().TasksType, 193);
}

TEST_F(MdiPaletteTest, TheFloatingPaletteCreatesAnObjectConnectedToItsObject)
{
  const QString model = AddModel(233, QStringLiteral("Processo"));
  // AddObject returns the occurrence's ID, which is how the object is found again in the opened
  // window.
  const QString start = AddObject(model, 13, 300, 200, QStringLiteral("Pedido recebido"));
  Open(model);
  comTObj *anchor = W()->FindObjectByOccId(start);
  ASSERT_TRUE(anchor);
  // Selecting the object offers the palette beside it.
  Click(W()->viewport(), QPoint(anchor->Left + anchor->Width / 2, anchor->Top + anchor->Height / 2));
  ASSERT_TRUE(anchor->cSelected);
  ASSERT_TRUE(M().pnlObjFloating->isVisible());
  ASSERT_FALSE(M().ObjFloating.Successors().empty());
  SaveScreenshot(M(), QStringLiteral("palette_floating"));
  // Its first successor button: a function after the event.
  QToolButton *button = M().btnVert[0];
  ASSERT_FALSE(button->isHidden());
  // Read before the click, since the palette is hidden by it and the created object is compared
  // with this type afterwards.
  const int type = TagOf(button);
  button->click();
  EXPECT_FALSE(M().pnlObjFloating->isVisible());
  EXPECT_EQ(M().EditMode, 3);
  // This flag carries the request for a connection from the palette to the next canvas click. It
  // is cleared once the object is placed, so later objects are not connected by it.
  EXPECT_TRUE(M().CreateFromFloatingPalette);
  const std::size_t connectors = W()->Connectors().size();
  // Far away from it: connected all the same.
  Click(W()->viewport(), QPoint(anchor->Left + 500, anchor->Top + 350));
  ASSERT_EQ(W()->Connectors().size(), connectors + 1);
  comTObj *made = W()->Objects().back();
  EXPECT_EQ(made->cObjectType, type);
  const comTCxn *c = W()->Connectors().back();
  // Either direction is accepted, as only the link between the two objects is being checked.
  EXPECT_TRUE((c->cOrigin() == anchor && c->cDestiny() == made) || (c->cOrigin() == made && c->cDestiny() == anchor));
  EXPECT_FALSE(M().CreateFromFloatingPalette);
}

TEST_F(MdiPaletteTest, TheFloatingPaletteStaysAwayFromTheWindowsEdges)
{
  const QString model = AddModel(233, QStringLiteral("Processo"));
  const QString start = AddObject(model, 13, 300, 200, QStringLiteral("Pedido recebido"));
  Open(model);
  comTObj *o = W()->FindObjectByOccId(start);
  ASSERT_TRUE(o);
  const QSize client = W()->ClientSize();
  // The object needs at least 10 pixels of room on each side, tested at the limit and one pixel
  // beyond it. In a client 1000 wide, an object 100 wide at left 890 leaves 10 and passes; at 891
  // it leaves 9 and fails.
  const struct {
    int left, top;
    bool inside;
  } cases[] = {{10, 10, true}, {9, 50, false}, {50, 9, false}, {client.width() - 10 - o->Width, 50, true},
               {client.width() - 9 - o->Width, 50, false}, {50, client.height() - 10 - o->Height, true},
               {50, client.height() - 9 - o->Height, false}};
  for (const auto &c : cases) {
    o->Left = c.left;
    o->Top = c.top;
    EXPECT_EQ(W()->IsWellInsideClient(*o), c.inside) << c.left << "," << c.top;
    // Hidden before each case, so a palette left from the previous position can't influence the
    // result.
    M().HideFloatingPalette();
    EXPECT_EQ(W()->ShowFloatingPalette(o), c.inside) << c.left << "," << c.top;
  }
}

TEST_F(MdiPaletteTest, TheRightButtonPlacesAnOccurrenceOfAnExistingObject)
{
  std::vector<std::uint8_t> objs, occs;
  M().Methodology.GetModelObjectTypes(233, objs, occs, true, false);
  int type = 0;
  // Takes the first toolbar type whose objects are reused by name and may be created; swimlanes
  // are left out. If none qualifies, type stays 0 and the assertion below stops the test.
  for (std::uint8_t t : objs)
    if (M().Methodology.GetObjectTypeNameUniqueness(t) && M().Methodology.CanCreateObjectDef(233, t) &&
        !kClassMethodology::IsSwimlaneType(t)) {
      type = t;
      break;
    }
  ASSERT_NE(type, 0) << "no toolbar type of the model type is reused by name";
  const QString first = AddModel(233, QStringLiteral("Primeiro"));
  // The apostrophe in the name is deliberate input: the name has to come through storage, the
  // popup and the new occurrence unchanged, as the last check shows.
  const QString existing = AddObject(first, std::uint8_t(type), 200, 200, QStringLiteral("Cliente d'Ávila"));
  const QString second = AddModel(233, QStringLiteral("Segundo"));
  Open(second);
  QToolButton *entry = EntryOf(type);
  ASSERT_TRUE(entry);
  bool cancel = true;
  int shown = 0;
  // Answers the modal dialogs the clicks open. It captures cancel and shown by reference, so the
  // same runner first closes the popup and later, once cancel is false, chooses its first item.
  // Any other dialog is rejected and not counted.
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    auto *popup = qobject_cast<TfrmObjPopup *>(&d);
    if (!popup)
      return int(QDialog::Rejected);
    ++shown;
    if (cancel) {
      popup->actCloseExecute();
      return int(QDialog::Rejected);
    }
    popup->treObjDefNames->setCurrentItem(popup->treObjDefNames->topLevelItem(0));
    popup->actSaveExecute();
    return int(QDialog::Accepted);
  });
  // Closed without a choice: back to edit mode.
  Click(entry, QPoint(10, 10), Qt::RightButton);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(M().EditMode, 0);
  // "0" is the value for no existing object chosen.
  EXPECT_EQ(M().CreateExistingObjectID, QStringLiteral("0"));
  // The chosen object: the next canvas click places a new occurrence of it.
  cancel = false;
  Click(entry, QPoint(10, 10), Qt::RightButton);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(M().EditMode, 3);
  // The popup hands over the object's ID, while AddObject returned an occurrence's ID, so the
  // object behind that occurrence is looked up first.
  const QString objectId = SqlSelectValue(M().qryAux2, QStringLiteral("ObjectID"), QStringLiteral("dbObjectOcc"),
                                          {QStringLiteral("ObjectOccID = ?"), {existing}});
  EXPECT_EQ(M().CreateExistingObjectID, objectId);
  Click(W()->viewport(), QPoint(500, 300));
  // The second model started empty, so the count is 1. The new occurrence carries the same object
  // ID as the one in the first model instead of a new object.
  ASSERT_EQ(ObjectCount(), 1);
  EXPECT_EQ(W()->Objects().back()->cObjectID, objectId);
  EXPECT_EQ(W()->Objects().back()->cName, QStringLiteral("Cliente d'Ávila"));
}

TEST_F(MdiPaletteTest, TheAdherenceOptionSaysItsState)
{
  const QString model = AddModel(233, QStringLiteral("Processo"));
  AddObject(model, 13, 80, 60, QStringLiteral("Início"));
  Open(model);
  // The starting state is read, not assumed, and the second trigger puts it back.
  const bool before = M().actOptionsAdherence->isChecked();
  M().actOptionsAdherence->trigger();
  EXPECT_EQ(M().ShowAdherence, !before);
  // The leading space matters: "desativado" contains "ativado", so without it the text for off
  // would also match the text for on.
  EXPECT_TRUE(M().StatusPanelText(4).contains(before ? QStringLiteral(" desativado") : QStringLiteral(" ativado")))
      << M().StatusPanelText(4).toStdString();
  M().actOptionsAdherence->trigger();
  EXPECT_EQ(M().ShowAdherence, before);
}

TEST_F(MdiPaletteTest, KeysOfTheModelWindowChoosePaletteEntries)
{
  const QString model = AddModel(150, QStringLiteral("Colaboração"));
  AddObject(model, 190, 200, 200, QStringLiteral("Tarefa"));
  Open(model);
  const auto key = [this](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Sent straight to the model window, so the result doesn't depend on which widget has the
    // focus.
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(W(), &press);
  };
  key(Qt::Key_2);
  EXPECT_EQ(M().EditMode, 6);
  key(Qt::Key_1);
  EXPECT_EQ(M().EditMode, 0);
  // '5' is the first object entry; the numeric pad's 5 too.
  key(Qt::Key_5);
  EXPECT_EQ(M().EditMode, 3);
  EXPECT_EQ(M().CreateObjectType, TagOf(P().Entries[4]));
  // Back to edit mode first; otherwise mode 3 left by the previous key would let the keypad check
  // pass without any effect.
  key(Qt::Key_1);
  key(Qt::Key_5, Qt::KeypadModifier);
  EXPECT_EQ(M().EditMode, 3);
  // An entry hidden under a group button creates the family's current type.
  int hidden = 0;
  // Stops at the first hidden entry and looks no further than position 35, the last one that has a
  // key.
  for (int i = 5; i <= P().ShownCount && i <= 35 && !hidden; ++i)
    if (P().Entries[i - 1]->isHidden())
      hidden = i;
  ASSERT_NE(hidden, 0);
  key(Qt::Key_1);
  // Turns the position into its key, the reverse of KeyToPaletteIndex: 7 gives Key_1 + 6, which is
  // Key_7, and 12 gives Key_A + 2, which is Key_C.
  key(hidden <= 9 ? Qt::Key_1 + hidden - 1 : Qt::Key_A + hidden - 10);
  EXPECT_EQ(M().EditMode, 3);
  // The family's current type equals the hidden entry's own tag here because no other member has
  // been picked from a sidebar in this test.
  EXPECT_EQ(M().CreateObjectType, TagOf(P().Entries[hidden - 1]));
  const int before = ObjectCount();
  Click(W()->viewport(), QPoint(600, 400));
  ASSERT_EQ(ObjectCount(), before + 1);
  EXPECT_EQ(W()->Objects().back()->cObjectType, TagOf(P().Entries[hidden - 1]));
  // '0' chooses nothing; Ctrl with a letter is a command, not an entry.
  key(Qt::Key_0);
  key(Qt::Key_6, Qt::ControlModifier);
  EXPECT_EQ(M().EditMode, 0);
}
}  // namespace
