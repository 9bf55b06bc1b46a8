#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class kAdoQuery;
class kClassCertifyUser;

// What the builder reports while a project loads (the progress form).
struct kExplorerBuildProgress {
  std::function<void(int)> GroupsCounted;   // valGroups
  std::function<void(int)> ModelsCounted;   // valModels (-1: unknown)
  std::function<void(int)> ReadingStep;     // barReading: rows read so far
  std::function<void(int)> WritingStep;     // barWriting: models placed so far
  std::function<void()> Pump;               // pending events, every 25 models
};

// Fills the process explorer from the repository: the projects the user may
// see with their first-level groups at sign-in, and a project's models when
// it is first selected, with the repairs of levels and groups and the
// release of stale model locks. Every value reaches SQL bound.
//
// Views: a user without full access or the right to see every project sees,
// in a project without a project view, only the groups with a group view
// and the groups holding a model of a model view; in the latter only the
// viewed models with their sub-levels.
class kExplorerBuilder {
 public:
  static constexpr int kProjectLimit = 600;
  static constexpr int kGroupLimit = 1000;
  // Deeper chains of sub-levels are not shown (the tree would be unusable
  // and freeing it would recurse that deep).
  static constexpr int kMaxModelLevel = 256;

  void Prepare(kAdoQuery *query, QTreeWidget *tree, const QString &userId, QTreeWidgetItem *projectNode);
  // The user whose views limit what is shown; null shows everything.
  void SetUser(const kClassCertifyUser *user) { User = user; }

  // Clears the tree and lists the projects (all of them, or those the user
  // has a view of) with their groups, sorted. The number of projects listed.
  int LoadProjects(bool allProjects);
  // The first-level groups of the project under the node; their number.
  int LoadGroups(QTreeWidgetItem *projectNode);
  // The groups and models of ProjectNode, sorted, then the stale locks released.
  bool LoadProjectNode();
  int CountProjectModels(const QString &projectId);
  // The models of the group under its node; the number placed.
  int LoadGroupModels(QTreeWidgetItem *groupNode);
  bool MoveModelToParentGroup(const QString &parentId, const QString &modelId);
  bool RepairModelLevel(const QString &modelId);
  // Clears FlagOpen of the project's models locked longer ago than the
  // seconds or by the current user (not the model held open here), at most
  // 99 per call; the number cleared. A lock refreshed meanwhile stays.
  int ReleaseStaleModelLocks(const QString &projectId, int seconds);

  // Sorts the children of the node and of all its descendants by caption
  // with the program locale's collator (no recursion); expanded nodes stay
  // expanded.
  static void SortNodes(QTreeWidgetItem *root);
  static void SortTree(QTreeWidget *tree);

  kAdoQuery *Query = nullptr;
  QTreeWidget *Tree = nullptr;
  QTreeWidgetItem *ProjectNode = nullptr;
  QString UserID;
  // The model this program has open: its lock is never released here.
  QString HeldModelID;
  const kClassCertifyUser *User = nullptr;
  kExplorerBuildProgress Progress;

  // Of the last group loaded.
  int RowCount = 0;
  int PlacedCount = 0;
  int OrphanCount = 0;
  // Names of the models found in a parent cycle or too deep, by the last load.
  QStringList CycleNames;
  QStringList TooDeepNames;

 private:
  static void SortNodesOutOfView(QTreeWidgetItem *root);
  int LoadGroupsInto(QTreeWidgetItem *parent, const QString &projectId);
  bool GroupIsLimited(const QString &groupId) const;
  QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &caption, const QString &id, int image,
                           int modelType);

  // Of the project being loaded: the groups whose models are all shown.
  QSet<QString> limitedGroups_;
  QSet<QString> viewedModels_;
  int placedInProject_ = 0;
  int readInProject_ = 0;
};

// The texts of the builder's own messages.
QString ExplorerTextModelCycle(const QStringList &names);
QString ExplorerTextModelsTooDeep(const QStringList &names);
