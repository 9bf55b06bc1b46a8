// The template popups and the object sub-levels inside the main window:
// a right click on the canvas of a model opened from the explorer after a
// real sign-in, a chosen item building its group as one undo step, and
// sub-levels created and deleted through the model window's host.
#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QTreeWidget>
#include <QUuid>

#include "comtobj.h"
#include "explorerpanel.h"
#include "formdelete.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "kmodelhost.h"
#include "ksublevelmodel.h"
#include "mdimodelfixture.h"

using namespace shelltest;

namespace {

class MdiTemplatesTest : public MdiModelFixture {
 protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    runner = std::make_unique<zorvtest::ScopedModalRunner>([](QDialog &d) {
      if (auto *form = qobject_cast<TfrmDelete *>(&d)) {
        form->Execute();
        return int(form->Succeeded() ? QDialog::Accepted : QDialog::Rejected);
      }
      return int(QDialog::Rejected);
    });
    answers = std::make_unique<zorvtest::ScopedMsgAnswers>([this](const MsgRequest &r) {
      asked.append(r.text);
      return r.kind == MsgKind::YesNo ? (sayYes ? 1 : 0) : 0;
    });
    M().ShowTemplatePopupAt = [this](QMenu &menu, const QPoint &global) {
      shownMenu = &menu;
      shownAt = global;
    };
    SeedModel();
  }
  void TearDown() override
  {
    answers.reset();
    runner.reset();
    MdiModelFixture::TearDown();
  }
  TfrmModel &W() { return *M().CurrentModelWindow; }

  // A project with a group and an EPC model: an event, an activity and an
  // event, joined.
  void SeedModel()
  {
    AddProject(QStringLiteral("Gestão de Pedidos"), QStringLiteral("Vendas"));
    model = AddModelRow(QStringLiteral("Receber pedido d'Ávila"));
    const QString e1 = AddObject(model, 13, 80, 60, QStringLiteral("Pedido recebido"));
    activityOcc = AddObject(model, 11, 80, 260, QStringLiteral("Conferir pedido"));
    const QString e2 = AddObject(model, 13, 80, 460, QStringLiteral("Pedido aceito"));
    AddConnector(e1, activityOcc);
    AddConnector(activityOcc, e2);
  }
  QString User() { return M().ChangeUserName; }
  QString Machine() { return M().ComputerName; }
  void OpenThroughExplorer()
  {
    OpenFromExplorer(model);
    ASSERT_TRUE(M().CurrentModelWindow);
  }
  // A point of empty canvas right of every object, far from any anchor.
  QPoint EmptyPoint()
  {
    int right = 0;
    for (const comTObj *o : W().Objects())
      right = std::max(right, o->Left + o->Width);
    return {right + 300, 120};
  }
  // The right click as the window system delivers it: the press, then the
  // context menu at the same client point.
  void RightClick(const QPoint &client)
  {
    // An object's own menu is recorded, not run.
    W().PopupRunner = [this](QMenu &menu, QPoint) -> QAction * {
      objectPopups << menu.objectName();
      return nullptr;
    };
    QWidget *viewport = W().viewport();
    Click(viewport, client, Qt::RightButton);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, client, viewport->mapToGlobal(client));
    QApplication::sendEvent(viewport, &menu);
  }
  QAction *Item(const QString &name)
  {
    if (!shownMenu)
      return nullptr;
    for (QAction *a : shownMenu->findChildren<QAction *>())
      if (a->objectName() == name)
        return a;
    return nullptr;
  }
  int Count(const QString &table, const QString &where, const QVariantList &values)
  {
    return SqlCountRows(M().qryAux2, table, {where, values});
  }
  QString Value(const QString &column, const QString &table, const QString &where, const QVariantList &values)
  {
    return SqlSelectValue(M().qryAux2, column, table, {where, values});
  }
  int SelectedObjects()
  {
    int n = 0;
    for (const comTObj *o : W().Objects())
      n += o->cSelected;
    return n;
  }
  // The first detail and the first allocation type the methodology offers
  // below the activity in the model's type.
  void SubLevelTypes(std::uint8_t &detail, std::uint8_t &allocation)
  {
    std::vector<std::uint8_t> types;
    M().Methodology.GetSubLevelModelTypes(233, 11, types);
    detail = allocation = 0;
    for (std::uint8_t t : types) {
      if (IsAllocationModelType(t) && !allocation)
        allocation = t;
      if (!IsAllocationModelType(t) && !detail)
        detail = t;
    }
  }

  std::unique_ptr<zorvtest::ScopedModalRunner> runner;
  std::unique_ptr<zorvtest::ScopedMsgAnswers> answers;
  QStringList asked;
  bool sayYes = true;
  QMenu *shownMenu = nullptr;
  QPoint shownAt;
  QStringList objectPopups;
  QString activityOcc;
};

TEST_F(MdiTemplatesTest, ARightClickOnEmptyCanvasOpensTheFamilyPopupAtThatPoint)
{
  OpenThroughExplorer();
  comTObj *activity = W().FindObjectByOccId(activityOcc);
  ASSERT_TRUE(activity);
  activity->FSetcSelected(true);
  const QPoint at = EmptyPoint();
  RightClick(at);
  ASSERT_TRUE(shownMenu);
  EXPECT_EQ(shownMenu->objectName(), QStringLiteral("popEPC"));
  // The canvas menu also offers the import of copied spreadsheet cells, once.
  EXPECT_EQ(shownMenu->actions().count(M().ImportFromClipboardAction()), 1);
  // Where the click was, not where the cursor happens to be.
  EXPECT_EQ(shownAt, W().viewport()->mapToGlobal(at));
  EXPECT_EQ(SelectedObjects(), 0);
  // The first level shows the pictures of what it creates.
  ASSERT_TRUE(Item(QStringLiteral("mnuActivity")));
  EXPECT_TRUE(Item(QStringLiteral("mnuActivity"))->isVisible());
  EXPECT_FALSE(Item(QStringLiteral("mnuActivity"))->icon().isNull());

  // The popup as a user sees it, over the model, with its first items open
  // (laid out by hand: the offscreen screen is smaller than the window).
  QAction *activityItem = Item(QStringLiteral("mnuActivity"));
  QAction *horizontalItem = Item(QStringLiteral("mnuActivityH"));
  QMenu *activityMenu = activityItem->menu();
  QMenu *horizontal = horizontalItem->menu();
  for (QMenu *menu : {shownMenu, activityMenu, horizontal}) {
    menu->popup(QPoint(0, 0));
    menu->adjustSize();
  }
  shownMenu->setActiveAction(activityItem);
  activityMenu->setActiveAction(horizontalItem);
  QApplication::processEvents();
  const QPoint first = W().viewport()->mapTo(&M(), at);
  const QPoint second = first + QPoint(shownMenu->width() - 2, shownMenu->actionGeometry(activityItem).top());
  const QPoint third = second + QPoint(activityMenu->width() - 2, activityMenu->actionGeometry(horizontalItem).top());
  QPixmap picture = M().grab();
  {
    QPainter painter(&picture);
    painter.drawPixmap(first, shownMenu->grab());
    painter.drawPixmap(second, activityMenu->grab());
    painter.drawPixmap(third, horizontal->grab());
  }
  picture.save(ScreenshotPath(QStringLiteral("mdi_template_popup")));
  for (QMenu *menu : {horizontal, activityMenu, shownMenu})
    menu->hide();
}

TEST_F(MdiTemplatesTest, EachModelFamilyOpensItsOwnPopup)
{
  OpenThroughExplorer();
  struct Case {
    int modelType;
    const char *popup;  // "" for none
  };
  const Case cases[] = {{10, "popVAC"},  {231, "popVAC"},  {20, "popEPC"},  {233, "popEPC"},
                        {40, "popORG"},  {50, "popSYS"},   {150, "popBPMN"},
                        {21, ""},        {240, ""}};
  for (const Case &c : cases) {
    const QString id = NewId("M");
    ASSERT_TRUE(DbCreateModelRow(M().qryMain, id, group, QStringLiteral("0"), QStringLiteral("Família"),
                                 std::uint8_t(c.modelType), 1, QString(), User(), Machine()));
    ASSERT_TRUE(M().OpenModel(id, false)) << c.modelType;
    shownMenu = nullptr;
    const bool shown = M().ShowTemplatePopup(W(), QPoint(300, 200));
    EXPECT_EQ(shown, *c.popup != 0) << c.modelType;
    EXPECT_EQ(shownMenu ? shownMenu->objectName() : QString(), QLatin1String(c.popup)) << c.modelType;
  }
}

TEST_F(MdiTemplatesTest, NoTemplatePopupOnAnObjectInAnotherModeOrInAReadOnlyModel)
{
  OpenThroughExplorer();
  comTObj *activity = W().FindObjectByOccId(activityOcc);
  ASSERT_TRUE(activity);
  RightClick(QPoint(activity->Left + activity->Width / 2, activity->Top + activity->Height / 2));
  EXPECT_FALSE(shownMenu);
  EXPECT_EQ(objectPopups.size(), 1);
  W().EditMode = 3;
  EXPECT_FALSE(M().ShowTemplatePopup(W(), EmptyPoint()));
  W().EditMode = 0;
  W().Editable = false;
  RightClick(EmptyPoint());
  EXPECT_FALSE(shownMenu);
  W().Editable = true;
  EXPECT_TRUE(M().ModelHost().ShowCanvasPopup(W(), EmptyPoint()));
  EXPECT_TRUE(shownMenu);
}

TEST_F(MdiTemplatesTest, AChosenItemBuildsItsGroupAsOneUndoStep)
{
  OpenThroughExplorer();
  const int objects = W().CountObjects();
  const int rows = Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID = ?"), {model});
  const int steps = M().UndoStack.GetCount();
  const QPoint at = EmptyPoint();
  RightClick(at);
  QAction *three = Item(QStringLiteral("mnuActivityH3"));
  ASSERT_TRUE(three);
  three->trigger();
  // Three activities in a row from the clicked point, written at once, and
  // exactly the new group selected.
  ASSERT_EQ(W().CountObjects(), objects + 3);
  EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID = ?"), {model}), rows + 3);
  EXPECT_EQ(SelectedObjects(), 3);
  const std::vector<comTObj *> all = W().Objects();
  const comTObj &first = *all[all.size() - 3];
  EXPECT_EQ(first.Left + first.Width / 2, at.x());
  EXPECT_EQ(first.Top + first.Height / 2, at.y());
  EXPECT_LT(all[all.size() - 3]->Left, all[all.size() - 2]->Left);
  EXPECT_LT(all[all.size() - 2]->Left, all[all.size() - 1]->Left);
  EXPECT_TRUE(W().Modified);
  EXPECT_EQ(M().UndoStack.GetCount(), steps + 2);
  EXPECT_TRUE(M().actEditUndo->isEnabled());

  // One undo takes the whole group away, rows and all.
  M().actEditUndoExecute();
  EXPECT_EQ(W().CountObjects(), objects);
  EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID = ?"), {model}), rows);
}

TEST_F(MdiTemplatesTest, InAModelWithHorizontalLanesTheLanesFollowTheNewGroupWithTheirOwnStep)
{
  const QString lane = AddObject(model, 146, 20, 20, QStringLiteral("Vendas"));
  OpenThroughExplorer();
  const comTObj *laneObject = W().FindObjectByOccId(lane);
  ASSERT_TRUE(laneObject);
  // Horizontal lanes only: the horizontal lane command is offered, the vertical one not.
  M().UpdateActionStates();
  EXPECT_TRUE(M().actFormatHorzLanes->isEnabled());
  EXPECT_FALSE(M().actFormatVertLanes->isEnabled());
  const int steps = M().UndoStack.GetCount();
  const QPoint at = EmptyPoint() + QPoint(0, 600);
  RightClick(at);
  QAction *two = Item(QStringLiteral("mnuActivityV2"));
  ASSERT_TRUE(two);
  const int objects = W().CountObjects();
  two->trigger();
  ASSERT_GT(W().CountObjects(), objects);
  // The group's step, then the lane arrangement's after-snapshot.
  EXPECT_EQ(M().UndoStack.GetCount(), steps + 3);
  EXPECT_TRUE(laneObject->cPositionChanged);
  // The lane step lies inside the group's bracket: the first undo comes to
  // the arranged state, the second takes the group away.
  M().actEditUndoExecute();
  EXPECT_EQ(W().CountObjects(), objects + 2);
  M().actEditUndoExecute();
  EXPECT_EQ(W().CountObjects(), objects);
}

TEST_F(MdiTemplatesTest, ASubLevelCreatedFromTheWindowGetsItsRowLinkAndExplorerNode)
{
  std::uint8_t detail = 0, allocation = 0;
  OpenThroughExplorer();
  SubLevelTypes(detail, allocation);
  ASSERT_NE(detail, 0);
  comTObj *activity = W().FindObjectByOccId(activityOcc);
  ASSERT_TRUE(activity);
  TfrmModel *window = M().CurrentModelWindow;
  ASSERT_TRUE(M().ModelHost().CreateSubLevel(W(), *activity, detail));
  const QString child = activity->cChildModelID;
  ASSERT_TRUE(child.startsWith(QLatin1Char('M')));
  EXPECT_EQ(Value(QStringLiteral("ModelIDChild"), QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"),
                  {activity->cObjectID}),
            child);
  EXPECT_EQ(Value(QStringLiteral("ModelIDParent"), QStringLiteral("dbModel"), QStringLiteral("ModelID = ?"), {child}),
            model);
  EXPECT_EQ(Value(QStringLiteral("Name"), QStringLiteral("dbModel"), QStringLiteral("ModelID = ?"), {child}),
            QStringLiteral("Conferir pedido"));
  EXPECT_EQ(Value(QStringLiteral("ModelType"), QStringLiteral("dbModel"), QStringLiteral("ModelID = ?"), {child})
                .toInt(),
            detail);
  // Its node hangs below the model's, which is open; the window stays.
  QTreeWidgetItem *node = M().ProcessExplorer->Explorer().FindNodeById(child);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->parent(), M().ProcessExplorer->Explorer().FindNodeById(model));
  EXPECT_EQ(node->text(0), QStringLiteral("Conferir pedido"));
  EXPECT_TRUE(node->parent()->isExpanded());
  EXPECT_EQ(M().CurrentModelWindow, window);
  EXPECT_TRUE(W().Modified);
  EXPECT_FALSE(activity->cSelected);

  // The same kind again: refused with a message, nothing new.
  const int models = Count(QStringLiteral("dbModel"), QStringLiteral("ModelIDParent = ?"), {model});
  asked.clear();
  EXPECT_FALSE(M().ModelHost().CreateSubLevel(W(), *activity, detail));
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(Count(QStringLiteral("dbModel"), QStringLiteral("ModelIDParent = ?"), {model}), models);
  // A type the methodology does not offer below the object: nothing.
  EXPECT_FALSE(M().ModelHost().CreateSubLevel(W(), *activity, 40));
  EXPECT_EQ(Count(QStringLiteral("dbModel"), QStringLiteral("ModelIDParent = ?"), {model}), models);

  if (allocation) {
    ASSERT_TRUE(M().ModelHost().CreateSubLevel(W(), *activity, allocation));
    EXPECT_TRUE(activity->cAllocModelID.startsWith(QLatin1Char('M')));
    EXPECT_EQ(activity->cChildModelID, child);
  }
}

TEST_F(MdiTemplatesTest, TheUseTemplatesOptionDecidesWhetherATemplateFillsTheSubLevel)
{
  std::uint8_t detail = 0, allocation = 0;
  // A "_Templates" group of the project with a model of the sub-level type.
  OpenThroughExplorer();
  SubLevelTypes(detail, allocation);
  ASSERT_NE(detail, 0);
  const QString templates = NewId("G"), templateModel = NewId("M");
  ASSERT_TRUE(DbCreateGroupRow(M().qryMain, templates, QStringLiteral("_Templates"), project, QString(), User(),
                               Machine()));
  ASSERT_TRUE(DbCreateModelRow(M().qryMain, templateModel, templates, QStringLiteral("0"), QStringLiteral("Padrão"),
                               detail, 1, QString(), User(), Machine()));
  AddObject(templateModel, 13, 100, 100, QStringLiteral("Início"), templates);
  AddObject(templateModel, 13, 100, 400, QStringLiteral("Fim"), templates);

  // Checked from the start, and kept per user.
  ASSERT_TRUE(M().actOptionsUseTemplates->isChecked());
  EXPECT_TRUE(M().ckbUseTemplates->isChecked());
  comTObj *activity = W().FindObjectByOccId(activityOcc);
  ASSERT_TRUE(activity);
  ASSERT_TRUE(M().ModelHost().CreateSubLevel(W(), *activity, detail));
  EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID = ?"), {activity->cChildModelID}), 2);

  // Unchecked: the next sub-level holds one occurrence of its object at most.
  M().ckbUseTemplates->setChecked(false);
  EXPECT_FALSE(M().actOptionsUseTemplates->isChecked());
  EXPECT_TRUE(M().StatusPanelText(4).contains(QStringLiteral("desativado")));
  comTObj *event = nullptr;
  for (comTObj *o : W().Objects())
    if (o->cObjectType == 13)
      event = o;
  ASSERT_TRUE(event);
  std::vector<std::uint8_t> eventTypes;
  M().Methodology.GetSubLevelModelTypes(233, 13, eventTypes);
  if (std::find(eventTypes.begin(), eventTypes.end(), detail) != eventTypes.end()) {
    ASSERT_TRUE(M().ModelHost().CreateSubLevel(W(), *event, detail));
    EXPECT_LE(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID = ?"), {event->cChildModelID}), 1);
  }
  EXPECT_TRUE(M().SaveUserOptions());
  M().ckbUseTemplates->setChecked(true);
  EXPECT_TRUE(M().LoadUserOptions());
  EXPECT_FALSE(M().actOptionsUseTemplates->isChecked());
}

TEST_F(MdiTemplatesTest, DeletingASubLevelFromTheWindowAsksAndUnlinksTheObject)
{
  std::uint8_t detail = 0, allocation = 0;
  OpenThroughExplorer();
  SubLevelTypes(detail, allocation);
  ASSERT_NE(detail, 0);
  comTObj *activity = W().FindObjectByOccId(activityOcc);
  ASSERT_TRUE(activity);
  ASSERT_TRUE(M().ModelHost().CreateSubLevel(W(), *activity, detail));
  const QString child = activity->cChildModelID;

  // No at the confirmation: everything stays.
  sayYes = false;
  asked.clear();
  EXPECT_FALSE(M().ModelHost().DeleteSubLevel(W(), *activity, false));
  EXPECT_FALSE(asked.isEmpty());
  EXPECT_EQ(activity->cChildModelID, child);
  EXPECT_EQ(Count(QStringLiteral("dbModel"), QStringLiteral("ModelID = ?"), {child}), 1);

  sayYes = true;
  TfrmModel *window = M().CurrentModelWindow;
  EXPECT_TRUE(M().ModelHost().DeleteSubLevel(W(), *activity, false));
  EXPECT_EQ(Count(QStringLiteral("dbModel"), QStringLiteral("ModelID = ?"), {child}), 0);
  EXPECT_TRUE(activity->cChildModelID.isEmpty());
  EXPECT_TRUE(Value(QStringLiteral("ModelIDChild"), QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"),
                    {activity->cObjectID})
                  .isEmpty());
  EXPECT_FALSE(M().ProcessExplorer->Explorer().FindNodeById(child));
  EXPECT_EQ(M().CurrentModelWindow, window);
  // Nothing left to delete.
  EXPECT_FALSE(M().ModelHost().DeleteSubLevel(W(), *activity, false));
}

}  // namespace
