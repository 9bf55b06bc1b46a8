// The main window as the web-site publisher sees it: a snapshot of the
// explorer, its hierarchy lookups, the user's views and rights, and the
// maker's addresses.
#include <QTreeWidget>

#include "explorerpanel.h"
#include "formcertifyuser.h"
#include "formmdi.h"
#include "kuserviewfindfilter.h"
#include "reportscopehost.h"
#include "shellsettings.h"
#include "websitehosts.h"
#include "zodov_functions_controls.h"

// One object serves three interfaces, so the publisher, the address lookups and the report scope
// all read the same live window.
class kMdiWebsiteHost : public kWebsiteExplorerHost, public kSupportAddressHost, public kReportScopeHost {
 public:
  explicit kMdiWebsiteHost(TfrmMDI &mdi) : mdi_(mdi) {}

  // Every project becomes a root with parent index -1, but only the requested one is loaded and
  // followed downwards. With projects A, B and C and B requested, the snapshot has three roots and
  // models under B alone. An id that matches none gives just the roots, and a missing tree gives
  // an empty snapshot.
  kWebsiteExplorerSnapshot TakeExplorerSnapshot(const QString &projectId) override
  {
    kWebsiteExplorerSnapshot snap;
    QTreeWidget *tree = mdi_.treProcessExplorer;
    if (!tree)
      return snap;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem *project = tree->topLevelItem(i);
      const QString id = TreeGetNodeData(project);
      const int index = snap.Add(id, project->text(0), -1);
      if (id != projectId)
        continue;
      // Its models come into the tree when the project is first opened.
      if (mdi_.ProcessExplorer)
        mdi_.ProcessExplorer->LoadProjectContents(project);
      AddChildren(snap, project, index);
    }
    return snap;
  }
  bool GetParentModelIds(const QString &modelId, QStringList &ids) override
  {
    // Cleared before the explorer is tested, so a false result never leaves ids from an earlier
    // call in the list.
    ids.clear();
    return mdi_.ProcessExplorer && mdi_.ProcessExplorer->GetParentModelIds(modelId, ids);
  }
  bool GetModelHierarchyIds(const QString &modelId, QStringList &parentIds, QStringList &childIds) override
  {
    parentIds.clear();
    childIds.clear();
    return mdi_.ProcessExplorer && mdi_.ProcessExplorer->GetModelHierarchyIds(modelId, parentIds, childIds);
  }
  bool CollectLinkedModelIds(kAdoQuery &query, QStringList &ids, bool valueChainsOnly, bool processObjectsOnly,
                             const QString &modelId) override
  {
    // Unlike the two lookups above, this does not clear ids; without an explorer the caller's list
    // stays unchanged.
    return mdi_.ProcessExplorer &&
           mdi_.ProcessExplorer->CollectLinkedModelIds(query, ids, valueChainsOnly, processObjectsOnly, modelId);
  }

  QString WebsiteAddress() override { return ShellWebsiteAddress(); }
  QStringList FeedbackAddresses() override { return {ShellSupportMailbox()}; }
  QStringList FeedbackCopyAddresses() override { return {ShellContactMail()}; }

  QStringList GetModelSubtreeIdList(const QString &modelId) override
  {
    // Without an explorer the subtree shrinks to the model itself, so the scope is not empty.
    if (!mdi_.ProcessExplorer)
      return {modelId};
    return mdi_.ProcessExplorer->Explorer().GetModelSubtreeIdList(modelId, false);
  }
  const kFindModelFilter *ModelFilter() override { return &mdi_.UserViewFilter(); }
  bool HasRight(int right) override
  {
    // A missing form or a user who is not logged in counts as having no right.
    return frmCertifyUser && frmCertifyUser->CertifyUser.LoggedIn && frmCertifyUser->CertifyUser.Right(right);
  }

 private:
  static void AddChildren(kWebsiteExplorerSnapshot &snap, QTreeWidgetItem *item, int index)
  {
    for (int c = 0; c < item->childCount(); ++c) {
      QTreeWidgetItem *child = item->child(c);
      const QString id = TreeGetNodeData(child);
      if (id.isEmpty())
        continue;  // a placeholder of a node not yet loaded
      // The child is added before its own children, because they need the index that Add returns
      // as their parent.
      AddChildren(snap, child, snap.Add(id, child->text(0), index));
    }
  }

  TfrmMDI &mdi_;
};

// All three accessors pass the same slot, so whichever is called first creates the object and the
// others return it under another interface.
static kMdiWebsiteHost &WebsiteHostOf(TfrmMDI &mdi, std::shared_ptr<kMdiWebsiteHost> &slot)
{
  if (!slot)
    slot = std::make_shared<kMdiWebsiteHost>(mdi);
  return *slot;
}

kWebsiteExplorerHost &TfrmMDI::WebsiteExplorerHost() { return WebsiteHostOf(*this, WebsiteHost_); }

kSupportAddressHost &TfrmMDI::SupportAddressHost() { return WebsiteHostOf(*this, WebsiteHost_); }

kReportScopeHost &TfrmMDI::WebsiteScopeHost() { return WebsiteHostOf(*this, WebsiteHost_); }
