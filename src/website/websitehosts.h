#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class kAdoQuery;

// One node of the process explorer as it stood when a run started: the run
// pumps repaints, so it keeps no tree item of the window.
struct kWebsiteExplorerNode {
  QString id;    // project, group or model id (the node's data)
  QString text;  // the name as the tree shows it
  int level = 0; // 0 project, 1 group, 2 top model, 3 and deeper sub-levels
  int parent = -1;
  std::vector<int> children;  // indexes, in tree order
};

struct kWebsiteExplorerSnapshot {
  std::vector<kWebsiteExplorerNode> nodes;
  // The first node in index order whose id equals the given one; -1 when none.
  int Find(const QString &id) const;
  // Adds a node below parent (-1 for a project); its index.
  int Add(const QString &id, const QString &text, int parent);
};

// What the site publisher asks of the main window's explorer.
class kWebsiteExplorerHost {
 public:
  virtual ~kWebsiteExplorerHost() = default;
  // The projects, groups and models the explorer lists (the user's views
  // applied), with the models of the given project loaded.
  virtual kWebsiteExplorerSnapshot TakeExplorerSnapshot(const QString &projectId) = 0;
  // The ancestor models of a model in the explorer, nearest first; false
  // when the model is not in the tree.
  virtual bool GetParentModelIds(const QString &modelId, QStringList &ids) = 0;
  // Its ancestors, and every model below it with the models they lead to.
  virtual bool GetModelHierarchyIds(const QString &modelId, QStringList &parentIds, QStringList &childIds) = 0;
  // Grows the list by the models that the objects of its models lead to.
  virtual bool CollectLinkedModelIds(kAdoQuery &query, QStringList &ids, bool valueChainsOnly,
                                     bool processObjectsOnly, const QString &modelId) = 0;
};

// The maker's addresses of the settings' [Support] section.
class kSupportAddressHost {
 public:
  virtual ~kSupportAddressHost() = default;
  // "Website", for instance "www.zorv.com.br".
  virtual QString WebsiteAddress() = 0;
  // The feedback script's recipients ("SupportMailbox") and copies
  // ("ContactMail").
  virtual QStringList FeedbackAddresses() = 0;
  virtual QStringList FeedbackCopyAddresses() = 0;
};
