// The main window as the web-site publisher sees it.
#include <QTreeWidget>

#include "formcertifyuser.h"
#include "reportscopehost.h"
#include "shelltestsupport.h"
#include "websitehosts.h"
#include "zodov_functions_controls.h"

using namespace shelltest;

namespace {

// Drives a signed-in main window and checks that the explorer snapshot, addresses and user rights
// its host interfaces return match the tree and user object behind them.
class MdiWebsiteTest : public MainWindowTest {};

TEST_F(MdiWebsiteTest, TheSnapshotRightsAndAddressesComeFromTheWindow)
{
  // The macro ends the test if the helper fails fatally; a plain call would carry on without a
  // sign-in.
  ASSERT_NO_FATAL_FAILURE(SignIn());
  QTreeWidget *tree = M().treProcessExplorer;
  ASSERT_TRUE(tree);
  TreeAddChildNode(tree, nullptr, QStringLiteral("Projeto à parte"), QStringLiteral("P-extra"));
  const kWebsiteExplorerSnapshot snap = M().WebsiteExplorerHost().TakeExplorerSnapshot(QStringLiteral("none"));
  // Fatal because the loop indexes the snapshot by the tree's count, so a shorter snapshot would
  // be read past its end.
  ASSERT_EQ(int(snap.nodes.size()), tree->topLevelItemCount());
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    EXPECT_EQ(snap.nodes[size_t(i)].text, tree->topLevelItem(i)->text(0));
    EXPECT_EQ(snap.nodes[size_t(i)].level, 0);
    EXPECT_EQ(snap.nodes[size_t(i)].id, TreeGetNodeData(tree->topLevelItem(i)));
  }
  // Find gives an index: with three top-level items, the node just added last is at 2.
  EXPECT_EQ(snap.Find(QStringLiteral("P-extra")), tree->topLevelItemCount() - 1);
  // The model of a node outside the tree has no ancestors to give.
  QStringList ids{QStringLiteral("stale")};
  EXPECT_FALSE(M().WebsiteExplorerHost().GetParentModelIds(QStringLiteral("M-none"), ids));
  // The list went in holding one entry, so empty here means the failed call cleared it.
  EXPECT_TRUE(ids.isEmpty());

  EXPECT_EQ(M().SupportAddressHost().WebsiteAddress(), QStringLiteral("www.zorv.com.br"));
  EXPECT_EQ(M().SupportAddressHost().FeedbackAddresses(), QStringList{QStringLiteral("suporte@zorv.com.br")});
  EXPECT_EQ(M().SupportAddressHost().FeedbackCopyAddresses(), QStringList{QStringLiteral("contato@zorv.com.br")});
  kClassCertifyUser &user = frmCertifyUser->CertifyUser;
  user.SetRight(17, true);
  // Checked both set and cleared, so a constant answer can't pass.
  EXPECT_TRUE(M().WebsiteScopeHost().HasRight(17));
  user.SetRight(17, false);
  EXPECT_FALSE(M().WebsiteScopeHost().HasRight(17));
  EXPECT_TRUE(M().WebsiteScopeHost().ModelFilter());
}

}  // namespace
