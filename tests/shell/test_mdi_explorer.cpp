// The process explorer inside the main window: its panel, the action codes
// and the action states the window applies.
#include <QAction>
#include <QComboBox>

#include "explorerpanel.h"
#include "shelltestsupport.h"

using namespace shelltest;

namespace {

class MdiExplorerTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    folders = NewFolders();
    window = std::make_unique<TfrmMDI>(ServicesFor(folders));
    window->resize(1440, 860);
  }
  void TearDown() override { window.reset(); }
  TfrmMDI &M() { return *window; }
  Folders folders;
  std::unique_ptr<TfrmMDI> window;
};

TEST_F(MdiExplorerTest, TheExplorerPanelIsTheWindowsProcessExplorer)
{
  ASSERT_TRUE(M().ProcessExplorer);
  EXPECT_EQ(M().pnlProcessExplorer, M().ProcessExplorer);
  EXPECT_EQ(M().treProcessExplorer, M().ProcessExplorer->Tree());
  EXPECT_EQ(M().ProcessExplorer->Explorer().Query, &M().qryAux1);
  M().SetDefaultExplorerWidth();
  EXPECT_EQ(M().pnlProcessExplorer->width(), 343);
  M().ProcessExplorer->actExplorerWidthIncreaseExecute();
  EXPECT_EQ(M().pnlProcessExplorer->width(), 403);
  EXPECT_EQ(M().ExplorerWidth, 403);
  // The working area starts where the explorer ends.
  M().ProcessExplorer->HideExplorerPanel();
  EXPECT_EQ(M().pnlBackground->x(), 0);
}

TEST_F(MdiExplorerTest, ActionsGetTheirCodesAndTheirStatesFromTheTable)
{
  EXPECT_EQ(M().actEditPasteWithFad->property("stateCode").toInt(), 83);
  EXPECT_EQ(M().actFileExit->property("stateCode").toInt(), 10);
  EXPECT_EQ(M().actOptionsSnapBig->property("stateCode").toInt(), 0);
  M().UpdateActionStates();
  // Nobody signed in: no rights, no tree, no model.
  EXPECT_TRUE(M().actFileExit->isEnabled());
  EXPECT_TRUE(M().actOptionsSnapBig->isEnabled());
  EXPECT_FALSE(M().actBackupCreate->isEnabled());
  EXPECT_FALSE(M().actProjectCreate_Empty->isEnabled());
  EXPECT_FALSE(M().actPasswordChange->isEnabled());
  EXPECT_FALSE(M().actSecurityProfiles->isEnabled());
  EXPECT_FALSE(M().actEditSelectAll->isEnabled());
  EXPECT_FALSE(M().cboZoom->isEnabled());
  // While the explorer makes a node current nothing is re-evaluated.
  M().actFileExit->setEnabled(false);
  M().ProcessExplorer->Busy = true;
  M().UpdateActionStates();
  EXPECT_FALSE(M().actFileExit->isEnabled());
  M().ProcessExplorer->Busy = false;
  M().UpdateActionStates();
  EXPECT_TRUE(M().actFileExit->isEnabled());
}

TEST_F(MdiExplorerTest, RenameKeysWithoutACurrentNodeDoNothing)
{
  int triggered = 0;
  for (QAction *a : {M().actProjectRename, M().actGroupRename, M().actModelOneRename})
    QObject::connect(a, &QAction::triggered, [&] { ++triggered; });
  M().RenameCurrentNode();
  EXPECT_EQ(triggered, 0);
}

}  // namespace
