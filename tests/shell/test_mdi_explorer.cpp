// The process explorer inside the main window: its panel, the action codes
// and the action states the window applies.
#include <QAction>
#include <QComboBox>

#include "explorerpanel.h"
#include "shelltestsupport.h"

using namespace shelltest;

namespace {

class MdiExplorerTest : public MainWindowTest {};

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
  ASSERT_NO_FATAL_FAILURE(SignIn());
  M().UpdateActionStates();
  // Signed in, no tree, no model.
  EXPECT_TRUE(M().actFileExit->isEnabled());
  EXPECT_TRUE(M().actOptionsSnapBig->isEnabled());
  EXPECT_FALSE(M().actBackupCreate->isEnabled());
  EXPECT_FALSE(M().actEditSelectAll->isEnabled());
  EXPECT_FALSE(M().cboZoom->isEnabled());
  // Without the rights the commands that need them are off.
  kClassCertifyUser &user = frmCertifyUser->CertifyUser;
  for (int right : {1, 2, 3})
    user.SetRight(right, false);
  M().UpdateActionStates();
  EXPECT_FALSE(M().actProjectCreate_Empty->isEnabled());
  EXPECT_FALSE(M().actSecurityProfiles->isEnabled());
  EXPECT_FALSE(M().actSecurityUsers->isEnabled());
  EXPECT_TRUE(M().actPasswordChange->isEnabled());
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
