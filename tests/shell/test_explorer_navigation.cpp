// Navigation across levels and through the history; the panel's clicks,
// keys, widths and popup.
#include <QAction>
#include <QMenu>

#include "explorertestdb.h"

using namespace explorertest;

namespace {

// Checks the explorer panel by calling its command and mouse handlers directly, or by sending key
// events to its tree, and then reading what the host object recorded: the open model, the calls
// made, the actions triggered and the keys passed on. The history test needs no database and runs
// on a bare history object. The other tests begin with Seed, which fills the repository and loads
// the tree they navigate. Where the time between clicks matters they move the shared clock now by
// hand, so no test has to wait. Lists recorded by earlier steps are cleared before a step whose
// exact calls are compared.
TEST(NavigationHistory, KeepsTheLast400AndWalksBackAndForward)
{
  kNavigationHistory h;
  EXPECT_EQ(h.NavigateBackIndex(), -1);
  EXPECT_EQ(h.NavigateForwardIndex(), -1);
  for (int i = 0; i < 401; ++i)
    h.RecordModelNavigation(QString::number(i));
  // The 401 entries "0" to "400" exceed the limit by one, so the oldest, "0", is dropped: "1"
  // moves to position 0 and "400" sits at 399.
  EXPECT_EQ(h.Count(), 400);
  EXPECT_EQ(h.At(0), QStringLiteral("1"));
  EXPECT_EQ(h.Index(), 399);
  // At the newest entry a step forward stays at 399 rather than running past the end.
  EXPECT_EQ(h.NavigateForwardIndex(), 399);
  EXPECT_EQ(h.NavigateBackIndex(), 398);
  // Walking does not record; an ordinary open appends after the last entry.
  h.RecordNavigation = false;
  h.RecordModelNavigation(QStringLiteral("x"));
  EXPECT_EQ(h.Count(), 400);
  // The position is 398 because NavigateBackIndex moved it as well as returning it; recording "x"
  // while recording is off changes neither the entries nor the position.
  EXPECT_EQ(h.Index(), 398);
  h.RecordNavigation = true;
  h.RecordModelNavigation(QStringLiteral("y"));
  EXPECT_EQ(h.At(399), QStringLiteral("y"));
  EXPECT_EQ(h.Index(), 399);
}

class ExplorerNavigation : public ExplorerRepositoryTest {
 protected:
  // P1 / G1 / A, B (with sub-level B1 > B2), C.
  void Seed()
  {
    // Rows go in from the top down, project, group, then models, and each sub-level follows the
    // parent it names. The last two arguments of AddModel are the level and the parent's id, which
    // is null on level 1.
    AddProject(QStringLiteral("P1"), QStringLiteral("Projeto"));
    AddGroup(QStringLiteral("G1"), QStringLiteral("P1"), QStringLiteral("Grupo"));
    AddModel(QStringLiteral("A"), QStringLiteral("G1"), QStringLiteral("A"), 1, QString());
    AddModel(QStringLiteral("B"), QStringLiteral("G1"), QStringLiteral("B"), 1, QString());
    AddModel(QStringLiteral("B1"), QStringLiteral("G1"), QStringLiteral("B1"), 2, QStringLiteral("B"));
    AddModel(QStringLiteral("B2"), QStringLiteral("G1"), QStringLiteral("B2"), 3, QStringLiteral("B1"));
    AddModel(QStringLiteral("C"), QStringLiteral("G1"), QStringLiteral("C"), 1, QString());
    // The panel has to be visible before anything is opened, since a hidden panel refuses to
    // select nodes.
    Panel().show();
    BuildAndLoad(QStringLiteral("P1"));
    // Qt gives an empty rectangle for an item inside a collapsed branch, so On and Click depend on
    // every branch being open.
    Tree().expandAll();
  }
  void Open(const char *id) { ASSERT_TRUE(Panel().OpenExplorerNodeById(QLatin1String(id), true)) << id; }
  QString Current() { return kClassProcessExplorer::GetNodeId(Panel().Explorer().CurrentNode); }
  // A point on the node's caption.
  QPoint On(const char *id)
  {
    // The rectangle is in viewport coordinates. Six pixels in from its left edge and halfway down
    // lands on the row itself, not on the branch arrow to its left.
    const QRect r = Tree().visualItemRect(Node(QLatin1String(id)));
    return QPoint(r.left() + 6, r.center().y());
  }
  void Click(const char *id, Qt::MouseButton button = Qt::LeftButton)
  {
    // Both halves of the click are needed: the release clears ExplorerMouseSelecting, and while
    // that flag is set the next press is ignored.
    Panel().treProcessExplorerMouseDown(button, On(id));
    Panel().treProcessExplorerMouseUp();
  }
};

TEST_P(ExplorerNavigation, BackAndForwardThroughTheModelsOpened)
{
  Seed();
  Open("A");
  Open("B");
  Open("C");
  EXPECT_EQ(Panel().History().Entries(), (QStringList{"A", "B", "C"}));
  // Positions run 2, 1, 0 on the way back and 1, 2 on the way forward. Opening a model by walking
  // must not record it, so the count is still 3 afterwards.
  Panel().actExplorerLevelPreviousExecute();
  EXPECT_EQ(host->openModel, QStringLiteral("B"));
  Panel().actExplorerLevelPreviousExecute();
  EXPECT_EQ(host->openModel, QStringLiteral("A"));
  Panel().actExplorerLevelNextExecute();
  EXPECT_EQ(host->openModel, QStringLiteral("B"));
  EXPECT_EQ(Panel().History().Count(), 3);
  Panel().actExplorerLevelNextExecute();
  EXPECT_EQ(host->openModel, QStringLiteral("C"));
  // At the last entry with it open: nothing.
  host->calls.clear();
  Panel().actExplorerLevelNextExecute();
  EXPECT_TRUE(host->calls.isEmpty());

  // A model deleted meanwhile is skipped; as the last entry it opens nothing.
  Panel().actExplorerLevelPreviousExecute();
  Panel().actExplorerLevelPreviousExecute();
  ASSERT_EQ(host->openModel, QStringLiteral("A"));
  // The rows vanish from the database only; the history still holds B and C. The next step passes
  // over position 1 and ends at 2, the last entry, but C is gone too, so A stays open.
  Exec(QStringLiteral("DELETE FROM dbModel WHERE ModelID IN ('B', 'C')"));
  Panel().actExplorerLevelNextExecute();
  EXPECT_EQ(host->openModel, QStringLiteral("A"));
  EXPECT_EQ(Panel().History().Index(), 2);
}

TEST_P(ExplorerNavigation, UpDownAndMacroAcrossLevels)
{
  Seed();
  // O1 names B1 as its child model, and S1 places O1 inside model B. This pair is what lets the Up
  // command find the spot in B from which B1 descends.
  Exec(QStringLiteral("INSERT INTO dbObject (ObjectID, GroupID, ObjectType, FlagOpen, ModelIDChild) "
                      "VALUES ('O1', 'G1', 5, 0, 'B1')"));
  Exec(QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, PositionX, PositionY, SizeX, SizeY, "
                      "Color, FlagOpen) VALUES ('S1', 'O1', 'B', 100, 100, 80, 40, 0, 0)"));
  // Down: the first sub-level opens; without sub-levels nothing happens.
  Open("B");
  Panel().actExplorerLevelDownExecute();
  EXPECT_EQ(host->openModel, QStringLiteral("B1"));
  Open("C");
  host->calls.clear();
  Panel().actExplorerLevelDownExecute();
  EXPECT_TRUE(host->calls.isEmpty());

  // Up from a sub-level: the parent model at the owner's occurrence.
  Open("B1");
  host->calls.clear();
  Panel().actExplorerLevelUpExecute();
  // The order counts: the sub-level is saved and closed before its parent opens, and the
  // occurrence can be shown only once its model is open.
  EXPECT_EQ(host->calls, (QStringList{QStringLiteral("SaveAndClose B1"), QStringLiteral("OpenModel B"),
                                      QStringLiteral("ShowOccurrence S1")}));
  // Up from a first-level model: its group, no model open.
  Panel().actExplorerLevelUpExecute();
  EXPECT_EQ(Current(), QStringLiteral("G1"));
  EXPECT_TRUE(host->openModel.isEmpty());

  // Macro from deep down: the first-level model above.
  Open("B2");
  // The climb passes two levels, B2 to B1 to B, and stops at B because it is on level 1.
  Panel().actExplorerLevelMacroExecute();
  EXPECT_EQ(host->openModel, QStringLiteral("B"));
  EXPECT_EQ(Current(), QStringLiteral("B"));

  QStringList parents, children;
  // Only direct neighbours are returned: one parent and one child for B1.
  ASSERT_TRUE(Panel().GetModelHierarchyIds(QStringLiteral("B1"), parents, children));
  EXPECT_EQ(parents, QStringList{QStringLiteral("B")});
  EXPECT_EQ(children, QStringList{QStringLiteral("B2")});
  QStringList linked;
  // Unlike the call above, this one goes all the way down: starting at B it gathers B1 and,
  // through it, B2. B itself is not in the list.
  ASSERT_TRUE(Panel().CollectLinkedModelIds(host->exclusiveQuery, linked, false, false, QStringLiteral("B")));
  EXPECT_EQ(linked, (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
}

TEST_P(ExplorerNavigation, ClicksExpansionAndCollapseFollowTheTimingGuards)
{
  Seed();
  Click("A");
  EXPECT_EQ(host->openModel, QStringLiteral("A"));
  // 0.3 s later: ignored; 0.6 s later: taken.
  now = now.addMSecs(300);
  // The ignored click does not restart the guard. The next one comes 300 ms after it but 600 ms
  // after the click that opened A, and is taken.
  Click("C");
  EXPECT_EQ(host->openModel, QStringLiteral("A"));
  now = now.addMSecs(300);
  Click("C");
  EXPECT_EQ(host->openModel, QStringLiteral("C"));

  // While a click is opening a node nothing expands, collapses or clicks.
  now = now.addSecs(1);
  QTreeWidgetItem *b = Node(QStringLiteral("B"));
  // Set by hand to stand for a click still in progress. The clock was moved on a second first, so
  // the refusals below come from this flag and not from the timing guard.
  Panel().ExplorerMouseSelecting = true;
  EXPECT_FALSE(Panel().treProcessExplorerExpanding(b));
  Panel().treProcessExplorerMouseDown(Qt::LeftButton, On("A"));
  EXPECT_EQ(host->openModel, QStringLiteral("C"));
  Panel().treProcessExplorerMouseUp();
  EXPECT_FALSE(Panel().ExplorerMouseSelecting);

  // A node cannot flip back within half a second.
  EXPECT_TRUE(Panel().treProcessExplorerExpanding(b));
  // The half second counts from the last accepted change. The collapse is refused at 400 ms and
  // accepted at 600 ms, although the refusal was only 200 ms earlier; the expansion is then
  // refused 100 ms after that collapse and accepted at 600 ms.
  now = now.addMSecs(400);
  EXPECT_FALSE(Panel().treProcessExplorerCollapsing(b));
  now = now.addMSecs(200);
  EXPECT_TRUE(Panel().treProcessExplorerCollapsing(b));
  now = now.addMSecs(100);
  EXPECT_FALSE(Panel().treProcessExplorerExpanding(b));
  now = now.addMSecs(500);
  EXPECT_TRUE(Panel().treProcessExplorerExpanding(b));

  // Clicks are off while the program selects.
  now = now.addSecs(1);
  Panel().SetExplorerClicksEnabled(false);
  Click("A");
  EXPECT_EQ(host->openModel, QStringLiteral("C"));
}

TEST_P(ExplorerNavigation, KeysRenameAndDeleteOnlyThroughEnabledCommands)
{
  Seed();
  Panel().ActivateExplorerNode(Node(QStringLiteral("G1")), true);
  auto press = [&](int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&Tree(), &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&Tree(), &up);
  };
  // The host has no command enabled yet, so neither key may trigger anything.
  press(Qt::Key_F2);
  press(Qt::Key_Delete);
  EXPECT_TRUE(host->triggered.isEmpty());
  host->enabled = {QStringLiteral("actGroupRename"), QStringLiteral("actGroupDelete")};
  // F3 renames just as F2 does.
  press(Qt::Key_F3);
  press(Qt::Key_Delete);
  EXPECT_EQ(host->triggered, (QStringList{QStringLiteral("actGroupRename"), QStringLiteral("actGroupDelete")}));
  // Arrows do not move the selection: they go to the main window.
  press(Qt::Key_Down);
  EXPECT_EQ(Tree().currentItem(), Node(QStringLiteral("G1")));
  // One entry for a press and a release: the key is passed on once, and the rename and delete keys
  // sent earlier were not passed on.
  EXPECT_EQ(host->forwardedKeys, QList<int>{Qt::Key_Down});
  // Sub-levels have no rename by key.
  host->enabled.insert(QStringLiteral("actModelOneRename"));
  Panel().ActivateExplorerNode(Node(QStringLiteral("B1")), true);
  host->triggered.clear();
  press(Qt::Key_F2);
  EXPECT_TRUE(host->triggered.isEmpty());
}

TEST_P(ExplorerNavigation, FunctionKeysGoToTheModelWindowThatTakesThem)
{
  Seed();
  Open("A");
  // Rename is enabled as well, which shows that the model window is asked first and that a key it
  // takes does not also start a rename.
  host->enabled = {QStringLiteral("actModelOneRename")};
  host->modelTakesKeys = true;
  for (const int key : {Qt::Key_F2, Qt::Key_F3}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&Tree(), &down);
  }
  EXPECT_EQ(host->modelKeys, (QList<int>{Qt::Key_F2, Qt::Key_F3}));
  EXPECT_TRUE(host->triggered.isEmpty());
  // Not taken (the pointer elsewhere): the model's rename.
  host->modelTakesKeys = false;
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  QCoreApplication::sendEvent(&Tree(), &f2);
  EXPECT_EQ(host->triggered, QStringList{QStringLiteral("actModelOneRename")});
}

TEST_P(ExplorerNavigation, PopupShowsTheEnabledItemsOfTheNodesLevel)
{
  Seed();
  QPoint shownAt(-1, -1);
  // Captures the position in place of opening a menu. The point (-1, -1) marks that the hook has
  // not run.
  Panel().ShowPopupAt = [&](const QPoint &p) { shownAt = p; };
  // Four actions are enabled but only two fit a group node. Deleting a model and renaming a
  // project must stay hidden, so being enabled is not enough for an item to show.
  host->enabled = {QStringLiteral("actGroupRename"), QStringLiteral("actModelOneCreate"),
                   QStringLiteral("actModelOneDelete"), QStringLiteral("actProjectRename")};
  Click("G1", Qt::RightButton);
  EXPECT_EQ(Current(), QStringLiteral("G1"));
  EXPECT_NE(shownAt, QPoint(-1, -1));
  QStringList visible;
  for (QAction *a : Panel().popExplorer->actions())
    if (a->isVisible() && !a->isSeparator())
      visible.append(a->objectName());
  EXPECT_EQ(visible, (QStringList{QStringLiteral("popExpEditGroup"), QStringLiteral("popExpCreateModel")}));

  now = now.addSecs(1);
  Click("B", Qt::RightButton);
  EXPECT_TRUE(Panel().popExpDeleteModel->isVisible());
  // The caption and image depend on whether the model has sub-levels: B has them, C does not. The
  // name after the slash is that of the node the menu was prepared for.
  EXPECT_EQ(Panel().popExpDeleteModel->text(), QStringLiteral("Apagar modelo com subníveis   /   B"));
  EXPECT_EQ(Panel().popExpDeleteModel->property("zorvImage").toInt(), 9);
  // Called without a click, so the item follows the node passed in, not the selected one.
  Panel().UpdateExplorerPopupItems(Node(QStringLiteral("C")));
  EXPECT_EQ(Panel().popExpDeleteModel->text(), QStringLiteral("Apagar modelo   /   C"));
  EXPECT_EQ(Panel().popExpDeleteModel->property("zorvImage").toInt(), 11);
  // The item runs the main window's action.
  Panel().popExpDeleteModel->trigger();
  EXPECT_EQ(host->triggered, QStringList{QStringLiteral("actModelOneDelete")});
}

TEST_P(ExplorerNavigation, PanelWidthsFollowTheWindowAndTheScreen)
{
  Seed();
  host->mainWidth = 1920;
  Panel().SetDefaultExplorerWidth();
  EXPECT_EQ(Panel().width(), 343);
  QList<int> widths;
  for (int i = 0; i < 12; ++i) {
    Panel().actExplorerWidthIncreaseExecute();
    widths.append(Panel().width());
  }
  // Twelve presses end 540 above the default of 343, which equals nine steps of the 60 that a
  // decrease takes; further presses must not widen the panel beyond that.
  EXPECT_EQ(widths.last(), 883);
  EXPECT_EQ(Panel().ExplorerWidth, 883);
  Panel().SetDefaultExplorerWidth();
  Panel().actExplorerWidthDecreaseExecute();
  EXPECT_EQ(Panel().width(), 283);
  Panel().actExplorerWidthDecreaseExecute();
  // Another step of 60 would give 223, so the width stays where it is.
  EXPECT_EQ(Panel().width(), 283);
  host->mainWidth = 2560;
  Panel().SetDefaultExplorerWidth();
  EXPECT_EQ(Panel().width(), 463);
  host->mainWidth = 1100;
  Panel().SetDefaultExplorerWidth();
  // From 1920 to 2560 the window gains 640 and the panel 120. Continued in a straight line, 1100
  // would give about 189, but the panel is held at 280.
  EXPECT_EQ(Panel().width(), 280);

  Panel().ScreenWidthOverride = 1024;
  Panel().ShowExplorerPanel();
  // 256 is a quarter of the 1024 screen and lies below the 280 seen above; the remembered width is
  // replaced along with the actual one.
  EXPECT_EQ(Panel().width(), 256);
  EXPECT_EQ(Panel().ExplorerWidth, 256);
  Panel().HideExplorerPanel();
  EXPECT_FALSE(Panel().IsExplorerPanelShown());
  // Hiding the panel this way leaves the widget visible to Qt. Node selection relies on that,
  // which is why Open still works just below.
  EXPECT_TRUE(Panel().isVisible());

  // With a model open, show/hide toggles and keeps the model.
  Open("A");
  Panel().actExplorerShowHideExecute();
  EXPECT_TRUE(Panel().IsExplorerPanelShown());
  Panel().actExplorerShowHideExecute();
  EXPECT_FALSE(Panel().IsExplorerPanelShown());
  // Earlier steps may have written status lines too, so only the last two are compared.
  EXPECT_EQ(host->status.mid(host->status.size() - 2),
            (QStringList{QStringLiteral("Process Explorer está visível"), QStringLiteral("Process Explorer foi oculto")}));
  EXPECT_EQ(host->openModel, QStringLiteral("A"));
}

TEST_P(ExplorerNavigation, RefreshReopensTheMostSpecificNodeLeft)
{
  Seed();
  Open("B1");
  host->calls.clear();
  Panel().actFileRefreshExecute();
  // Even an unchanged model is saved, closed and opened again.
  EXPECT_EQ(host->calls, (QStringList{QStringLiteral("SaveAndClose B1"), QStringLiteral("OpenModel B1")}));
  EXPECT_EQ(Current(), QStringLiteral("B1"));

  // The open model deleted by another user: not saved; its group is current.
  Exec(QStringLiteral("DELETE FROM dbModel WHERE ModelID = 'B1'"));
  host->calls.clear();
  Panel().actFileRefreshExecute();
  EXPECT_FALSE(host->calls.contains(QStringLiteral("SaveAndClose B1")));
  // The parent model B still exists, yet the fallback is the group and not B.
  EXPECT_EQ(Current(), QStringLiteral("G1"));
}

EXPLORER_BACKENDS(ExplorerNavigation);

}  // namespace
