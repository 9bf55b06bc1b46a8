/*
 * Reads projects, groups and models through one shared query and turns them into tree nodes.
 * LoadProjects and LoadProjectNode build under a temporary holder item, sort there, and hand the
 * finished children to the tree in one step. LoadGroupsInto also works out which groups and models
 * the user's views limit, and LoadGroupModels depends on those sets, so the groups of a project
 * must be loaded before its models. Rows whose stored level or group does not fit their parent are
 * corrected in the database, and show up in the right place only at a later load.
 */
#include "explorerbuilder.h"

#include <QCollator>
#include <QGuiApplication>
#include <QHash>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <vector>

#include "adoquery.h"
#include "clock.h"
#include "kclasscertifyuser.h"
#include "kclassprocessexplorer.h"
#include "kdbmidas_functions.h"
#include "messageseam.h"
#include "programlocale.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_messages.h"

namespace {

const char *const kRepositoryGroup = "ZORV_Objects_Repository";

// One dbModel row held in memory while a group is built. The row's index in the sorted vector is
// its identity for rowOf, visible and the walk states, so the vector must not be reordered after
// those are filled.
struct ModelRow {
  int level = 0;
  QString parent;
  QString id;
  QString name;
  int type = 0;
  bool placed = false;
  // Set once a row has been dealt with in the level passes, so that the later sweep over unplaced
  // rows does not correct it a second time.
  bool repaired = false;
};

// Shows at most ten names and then the total, not the remainder: 12 names give ten lines followed
// by "... (12)".
QString NameList(const QStringList &names)
{
  QStringList shown = names.mid(0, 10);
  QString text = shown.join(QStringLiteral("\r\n "));
  if (names.size() > shown.size())
    text += QStringLiteral("\r\n ... (") + QString::number(names.size()) + u')';
  return text;
}

}  // namespace

QString ExplorerTextModelCycle(const QStringList &names)
{
  return QStringLiteral(" EDIÇÃO DE PROCESSOS \r\n \r\n Estes modelos apontam uns para os outros \r\n"
                        " como nível superior e não podem ser mostrados: \r\n \r\n ") +
         NameList(names) + u' ';
}

QString ExplorerTextModelsTooDeep(const QStringList &names)
{
  return QStringLiteral(" EDIÇÃO DE PROCESSOS \r\n \r\n Estes modelos estão abaixo de mais de ") +
         QString::number(kExplorerBuilder::kMaxModelLevel) +
         QStringLiteral(" níveis \r\n e não são mostrados: \r\n \r\n ") + NameList(names) + u' ';
}

// Only stores the pointers; the builder does not delete them. The loads return 0 or false without
// a query, so this or a direct assignment has to come first. The user for the view limits is set
// apart, through SetUser.
void kExplorerBuilder::Prepare(kAdoQuery *query, QTreeWidget *tree, const QString &userId,
                               QTreeWidgetItem *projectNode)
{
  Query = query;
  Tree = tree;
  UserID = userId;
  ProjectNode = projectNode;
}

// The id is stored as the node's data, from where LoadGroups, LoadProjectNode and LoadGroupModels
// read it back as the key of their queries.
QTreeWidgetItem *kExplorerBuilder::AddNode(QTreeWidgetItem *parent, const QString &caption, const QString &id,
                                           int image, int modelType)
{
  QTreeWidgetItem *node = TreeAddChildNode(nullptr, parent, caption, id);
  if (!node)
    return nullptr;
  ExplorerSetNodeImage(node, image);
  node->setData(0, kExplorerModelTypeRole, modelType);
  return node;
}

namespace {

// Items taken out of a tree lose their expanded state in the view: the
// sorts note it first and give it back once the items are in place again.
QList<QTreeWidgetItem *> ExpandedBelow(QTreeWidgetItem *root)
{
  // An explicit stack takes the place of recursion, so deep trees cost no call depth. The root's
  // own state is not noted, since the sorts take out only what lies below it.
  QList<QTreeWidgetItem *> expanded, stack{root};
  while (!stack.isEmpty()) {
    QTreeWidgetItem *node = stack.takeLast();
    for (int i = 0; i < node->childCount(); ++i) {
      QTreeWidgetItem *child = node->child(i);
      if (child->isExpanded())
        expanded.append(child);
      stack.append(child);
    }
  }
  return expanded;
}

void ExpandAgain(const QList<QTreeWidgetItem *> &expanded)
{
  for (QTreeWidgetItem *node : expanded)
    node->setExpanded(true);
}

}  // namespace

// The pointers noted before the sort stay valid afterwards, because sorting moves items and
// deletes none.
void kExplorerBuilder::SortNodes(QTreeWidgetItem *root)
{
  if (!root)
    return;
  const QList<QTreeWidgetItem *> expanded = ExpandedBelow(root);
  SortNodesOutOfView(root);
  ExpandAgain(expanded);
}

void kExplorerBuilder::SortNodesOutOfView(QTreeWidgetItem *root)
{
  QCollator collator(ProgramLocale());
  QList<QTreeWidgetItem *> stack{root};
  while (!stack.isEmpty()) {
    QTreeWidgetItem *node = stack.takeLast();
    if (node->childCount() == 0)
      continue;
    // Children are taken out and put back only when there is something to order. Each sort key is
    // computed once per caption instead of at every comparison, and the stable sort keeps equal
    // captions in their earlier order.
    if (node->childCount() > 1) {
      QList<QTreeWidgetItem *> children = node->takeChildren();
      std::vector<std::pair<QCollatorSortKey, QTreeWidgetItem *>> keyed;
      keyed.reserve(children.size());
      for (QTreeWidgetItem *c : children)
        keyed.emplace_back(collator.sortKey(c->text(0)), c);
      std::stable_sort(keyed.begin(), keyed.end(),
                       [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
      children.clear();
      for (auto &k : keyed)
        children.append(k.second);
      node->addChildren(children);
    }
    for (int i = 0; i < node->childCount(); ++i)
      stack.append(node->child(i));
  }
}

void kExplorerBuilder::SortTree(QTreeWidget *tree)
{
  if (!tree)
    return;
  // Starting at the invisible root includes the top-level items in the expanded list; they are
  // moved to the holder too and would otherwise come back collapsed.
  const QList<QTreeWidgetItem *> expanded = ExpandedBelow(tree->invisibleRootItem());
  auto holder = std::make_unique<QTreeWidgetItem>();
  holder->addChildren(tree->invisibleRootItem()->takeChildren());
  SortNodesOutOfView(holder.get());
  tree->addTopLevelItems(holder->takeChildren());
  ExpandAgain(expanded);
}

int kExplorerBuilder::LoadProjects(bool allProjects)
{
  if (!Tree || !Query)
    return 0;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  Tree->setEnabled(false);
  Tree->clear();

  struct Project {
    QString id, name;
  };
  // The whole result is read into a list first, because LoadGroupsInto opens its own statements on
  // the same query and would end this read.
  QList<Project> projects;
  if (SqlOpenQuery(*Query, QStringLiteral("SELECT DatabaseID, Name FROM dbDatabase"))) {
    for (; !Query->Eof(); Query->Next()) {
      const QString id = VariantToText(Query->Field(0));
      // Without a user set, a call that does not ask for all projects lists none.
      if (!allProjects && !(User && User->CanListProject(id)))
        continue;
      projects.append({id, VariantToText(Query->Field(1))});
    }
  }
  if (projects.size() >= kProjectLimit) {
    ShowPlainMessage(QStringLiteral("Excessive quantity of projects - Limit is ") + QString::number(kProjectLimit));
    projects = projects.mid(0, kProjectLimit);
  }
  // Built apart from the tree and added at once: one change of the view.
  auto holder = std::make_unique<QTreeWidgetItem>();
  for (const Project &p : projects) {
    QTreeWidgetItem *node = AddNode(holder.get(), p.name, p.id, kExplorerImageProject, 0);
    LoadGroupsInto(node, p.id);
  }
  SortNodesOutOfView(holder.get());
  Tree->addTopLevelItems(holder->takeChildren());
  Tree->setEnabled(true);
  QGuiApplication::restoreOverrideCursor();
  return int(projects.size());
}

bool kExplorerBuilder::GroupIsLimited(const QString &groupId) const
{
  return limitedGroups_.contains(groupId);
}

int kExplorerBuilder::LoadGroupsInto(QTreeWidgetItem *parent, const QString &projectId)
{
  // Both sets describe only the project loaded last. LoadGroupModels takes a group missing from
  // limitedGroups_ as fully visible, so it must follow the group load of its own project.
  limitedGroups_.clear();
  viewedModels_.clear();
  // Limited: only the groups and models the user has views of.
  const bool limited = User && !User->CanListAllProjects() && !User->HasProjectView(projectId);
  // Groups that hold at least one viewed model. They are found by query because a model view is
  // matched here by its model ID alone. An empty condition skips the query and leaves the set
  // empty.
  QSet<QString> modelViewGroups;
  if (limited) {
    QStringList viewed;
    for (const kClassUserRights &v : User->Views)
      if (v.Loaded && v.IsModelView)
        viewed.append(v.ModelID);
    viewedModels_ = QSet<QString>(viewed.begin(), viewed.end());
    const SqlCondition in = SqlBuildInList(QStringLiteral("ModelID"), viewed);
    if (!in.Text.isEmpty() &&
        SqlOpenQuery(*Query, QStringLiteral("SELECT GroupID FROM dbModel WHERE ") + in.Text, in.Values))
      for (; !Query->Eof(); Query->Next())
        modelViewGroups.insert(VariantToText(Query->Field(0)));
  }
  int count = 0;
  if (SqlOpenQuery(*Query, QStringLiteral("SELECT GroupID, Name FROM dbGroup WHERE DatabaseID = ? AND GroupLevel = 1"),
                   {projectId})) {
    struct Group {
      QString id, name;
    };
    QList<Group> groups;
    for (; !Query->Eof(); Query->Next())
      groups.append({VariantToText(Query->Field(0)), VariantToText(Query->Field(1))});
    for (const Group &g : groups) {
      if (g.name == QLatin1String(kRepositoryGroup))
        continue;
      if (limited) {
        // A group view wins over model views: the group is then not marked as limited and shows
        // all its models. With only a model view it is shown but limited, and with neither it is
        // left out and not counted.
        if (User->HasGroupView(g.id)) {
        } else if (modelViewGroups.contains(g.id)) {
          limitedGroups_.insert(g.id);
        } else {
          continue;
        }
      }
      AddNode(parent, g.name, g.id, kExplorerImageGroup, 0);
      ++count;
    }
  }
  if (Progress.GroupsCounted)
    Progress.GroupsCounted(count);
  return count;
}

int kExplorerBuilder::LoadGroups(QTreeWidgetItem *projectNode)
{
  if (!projectNode || !Query)
    return 0;
  return LoadGroupsInto(projectNode, TreeGetNodeData(projectNode));
}

int kExplorerBuilder::CountProjectModels(const QString &projectId)
{
  const int n = Query ? SqlCountRows(*Query, QStringLiteral("dbModel"),
                                     {QStringLiteral("GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)"),
                                      {projectId}})
                      : -1;
  // The progress report receives the raw count, with a negative number when it could not be
  // determined; the caller gets 0 in that case.
  if (Progress.ModelsCounted)
    Progress.ModelsCounted(n);
  return n < 0 ? 0 : n;
}

bool kExplorerBuilder::LoadProjectNode()
{
  if (!ProjectNode || !Query)
    return false;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const QString projectId = TreeGetNodeData(ProjectNode);
  // These two counters run across all groups of the project so that the progress bars keep rising,
  // while RowCount, PlacedCount and OrphanCount start again with each group.
  placedInProject_ = 0;
  readInProject_ = 0;
  CycleNames.clear();
  TooDeepNames.clear();
  CountProjectModels(projectId);
  // Progress.Pump can run pending events in the middle of the build, so the tree stays disabled
  // until the new nodes are in place.
  if (Tree)
    Tree->setEnabled(false);
  // Old nodes are detached and deleted first, so loading the same project again does not double
  // its groups.
  qDeleteAll(ProjectNode->takeChildren());

  auto holder = std::make_unique<QTreeWidgetItem>();
  LoadGroupsInto(holder.get(), projectId);
  int n = holder->childCount();
  if (n >= kGroupLimit) {
    ShowPlainMessage(QStringLiteral("Excessive quantity of groups in a project - Limit is ") +
                     QString::number(kGroupLimit));
    // Groups past the limit keep their node in the tree; only their models are not loaded.
    n = kGroupLimit;
  }
  for (int i = 0; i < n; ++i)
    LoadGroupModels(holder->child(i));
  SortNodesOutOfView(holder.get());
  ProjectNode->addChildren(holder->takeChildren());
  if (Tree)
    Tree->setEnabled(true);
  ReleaseStaleModelLocks(projectId, 120);
  QGuiApplication::restoreOverrideCursor();
  // The warnings wait until the tree is enabled and the cursor restored, since a message in
  // between would appear under the wait cursor.
  if (!CycleNames.isEmpty())
    MsgShowWarning(ExplorerTextModelCycle(CycleNames));
  if (!TooDeepNames.isEmpty())
    MsgShowWarning(ExplorerTextModelsTooDeep(TooDeepNames));
  return true;
}

int kExplorerBuilder::LoadGroupModels(QTreeWidgetItem *groupNode)
{
  RowCount = PlacedCount = OrphanCount = 0;
  if (!groupNode || !Query)
    return 0;
  const QString groupId = TreeGetNodeData(groupNode);
  if (!SqlOpenQuery(*Query,
                    QStringLiteral("SELECT ModelLevel, ModelIDParent, ModelID, Name, ModelType FROM dbModel "
                                   "WHERE GroupID = ? ORDER BY ModelLevel, ModelIDParent, ModelID"),
                    {groupId}))
    return 0;
  // Every row is kept, however many the group holds.
  std::vector<ModelRow> rows;
  // A negative record count must not reach reserve as a huge unsigned size, hence the lower bound
  // of 0.
  rows.reserve(size_t(std::max(0, Query->RecordCount())));
  for (; !Query->Eof(); Query->Next()) {
    ModelRow r;
    r.level = VariantToInt(Query->Field(0));
    r.parent = VariantToText(Query->Field(1));
    r.id = VariantToText(Query->Field(2));
    r.name = VariantToText(Query->Field(3));
    r.type = VariantToInt(Query->Field(4));
    rows.push_back(std::move(r));
    ++readInProject_;
    if (Progress.ReadingStep)
      Progress.ReadingStep(readInProject_);
  }
  RowCount = int(rows.size());
  // The passes go by stored level; the database's order of NULLs and texts
  // does not matter.
  std::stable_sort(rows.begin(), rows.end(), [](const ModelRow &a, const ModelRow &b) { return a.level < b.level; });

  // Finds a parent's row by its ID within this group only. A parent missing here either lies in
  // another group or does not exist.
  QHash<QString, int> rowOf;
  rowOf.reserve(RowCount);
  for (int i = 0; i < RowCount; ++i)
    rowOf.insert(rows[size_t(i)].id, i);

  // Limited group: only the viewed models and what lies below them.
  std::vector<char> visible(rows.size(), 1);
  if (GroupIsLimited(groupId)) {
    // Each walk climbs from a row towards its ancestors until it meets a viewed model, a row
    // already decided, the top or itself, and gives the outcome to every row passed. With C below
    // B below a viewed A, the walk from C marks A, B and C visible, and the later walk from B ends
    // at once.
    std::vector<char> state(rows.size(), 0);  // 0 unknown, 1 visible, 2 hidden, 3 on the current walk
    for (int i = 0; i < RowCount; ++i) {
      QList<int> walk;
      int k = i;
      char result = 2;
      while (true) {
        if (state[size_t(k)] == 1 || state[size_t(k)] == 2) {
          result = state[size_t(k)];
          break;
        }
        if (state[size_t(k)] == 3)
          break;  // a cycle: hidden
        if (viewedModels_.contains(rows[size_t(k)].id)) {
          result = 1;
          state[size_t(k)] = 1;
          break;
        }
        state[size_t(k)] = 3;
        walk.append(k);
        const auto it = rowOf.constFind(rows[size_t(k)].parent);
        if (rows[size_t(k)].parent.isEmpty() || it == rowOf.constEnd())
          break;
        k = it.value();
      }
      for (int w : walk)
        state[size_t(w)] = result;
      visible[size_t(i)] = state[size_t(i)] == 1;
    }
  }

  // Called once per placed model, after its node exists.
  auto progress = [this] {
    ++PlacedCount;
    ++placedInProject_;
    if (Progress.WritingStep)
      Progress.WritingStep(placedInProject_);
    if (Progress.Pump && placedInProject_ % 25 == 0)
      Progress.Pump();
  };

  // First level: every row without a parent, wherever the database put it;
  // in a limited group also a viewed model whose parent is not shown.
  QHash<QString, QTreeWidgetItem *> placed;
  placed.reserve(RowCount);
  for (int i = 0; i < RowCount; ++i) {
    ModelRow &r = rows[size_t(i)];
    if (!visible[size_t(i)])
      continue;
    const bool top = r.parent.isEmpty() ||
                     (GroupIsLimited(groupId) && !(rowOf.contains(r.parent) && visible[size_t(rowOf.value(r.parent))]));
    if (!top)
      continue;
    placed.insert(r.id, AddNode(groupNode, r.name, r.id, ExplorerModelImage(r.type), r.type));
    r.placed = true;
    progress();
  }

  // Then level by level, while the stored levels follow one another: only a
  // model placed by an earlier pass can be a parent.
  QSet<QString> tooDeep;
  // Rows below level 2 are passed over here. Those without a parent are already placed; one that
  // names a parent despite its level is left to the sweep below.
  int next = 0;
  while (next < RowCount && rows[size_t(next)].level < 2)
    ++next;
  // The passes stop at the first gap. With stored levels 1, 2, 3 and 5, the passes for 2 and 3
  // run, then level 4 meets a row of level 5 and ends the loop, leaving that row to the sweep.
  for (int level = 2; next < RowCount && rows[size_t(next)].level == level; ++level) {
    // New nodes enter placed only after the pass, so a row whose parent has the same stored level
    // finds no parent and has its level corrected instead of being accepted.
    QList<QPair<QString, QTreeWidgetItem *>> passPlaced;
    for (; next < RowCount && rows[size_t(next)].level == level; ++next) {
      ModelRow &r = rows[size_t(next)];
      if (r.placed || !visible[size_t(next)])
        continue;
      QTreeWidgetItem *parentNode = placed.value(r.parent, nullptr);
      if (parentNode && level <= kMaxModelLevel) {
        QTreeWidgetItem *node = AddNode(parentNode, r.name, r.id, ExplorerModelImage(r.type), r.type);
        passPlaced.append({r.id, node});
        r.placed = true;
        progress();
      } else if (parentNode || tooDeep.contains(r.parent)) {
        // Too-deep models are remembered by ID so that their descendants are named too: a level
        // 257 row under a placed parent is recorded, and its child at 258 is then recognised
        // through tooDeep rather than treated as an orphan.
        TooDeepNames.append(r.name);
        tooDeep.insert(r.id);
        r.repaired = true;  // nothing to repair: it is only too deep
      } else {
        ++OrphanCount;
        // Both calls reuse Query and write only to the database. That is possible here because all
        // rows were copied before the passes began; the row itself stays out of the tree for this
        // load.
        MoveModelToParentGroup(r.parent, r.id);
        RepairModelLevel(r.id);
        r.repaired = true;
      }
    }
    for (const auto &p : passPlaced)
      placed.insert(p.first, p.second);
  }

  // Rows no pass reached: their stored level is corrected for the next load.
  std::vector<int> unplaced;
  for (int i = 0; i < RowCount; ++i) {
    ModelRow &r = rows[size_t(i)];
    if (r.placed || !visible[size_t(i)])
      continue;
    unplaced.push_back(i);
    if (r.repaired)
      continue;
    // A parent shown nowhere in this group may lie in another one.
    if (!r.parent.isEmpty() && !placed.contains(r.parent)) {
      ++OrphanCount;
      MoveModelToParentGroup(r.parent, r.id);
    }
    RepairModelLevel(r.id);
    r.repaired = true;
  }

  // Models that are their own ancestors can never be placed: say so.
  std::vector<char> state(rows.size(), 0);  // 0 unseen, 1 on the current walk, 2 done
  // Follows parents from each unplaced row. Meeting a row of the current walk closes a cycle, and
  // only the part from that row on belongs to it: for A under B, B under C and C under B, the walk
  // is A, B, C and the names are B and C.
  for (int start : unplaced) {
    QList<int> walk;
    int k = start;
    while (k >= 0 && state[size_t(k)] == 0) {
      state[size_t(k)] = 1;
      walk.append(k);
      const auto it = rowOf.constFind(rows[size_t(k)].parent);
      k = (rows[size_t(k)].parent.isEmpty() || it == rowOf.constEnd()) ? -1 : it.value();
    }
    if (k >= 0 && state[size_t(k)] == 1) {
      const int from = int(walk.indexOf(k));
      for (int w = from; w < walk.size(); ++w)
        CycleNames.append(rows[size_t(walk[w])].name);
    }
    // Finished rows end later walks without a report, so each cycle is named once however many
    // rows lead into it.
    for (int w : walk)
      state[size_t(w)] = 2;
  }
  return PlacedCount;
}

// Returns true without writing when both models already share a group, and false when either one
// cannot be read or no row was updated. Only this model's row changes; its own sub-models are not
// moved along.
bool kExplorerBuilder::MoveModelToParentGroup(const QString &parentId, const QString &modelId)
{
  if (!Query)
    return false;
  if (!SqlOpenQuery(*Query, QStringLiteral("SELECT GroupID FROM dbModel WHERE ModelID = ?"), {parentId}) ||
      Query->Eof())
    return false;
  const QString parentGroup = VariantToText(Query->Field(0));
  if (!SqlOpenQuery(*Query, QStringLiteral("SELECT GroupID FROM dbModel WHERE ModelID = ?"), {modelId}) ||
      Query->Eof())
    return false;
  if (VariantToText(Query->Field(0)) == parentGroup)
    return true;
  return SqlUpdateRows(*Query, QStringLiteral("dbModel"), {{QStringLiteral("GroupID"), parentGroup}},
                       {QStringLiteral("ModelID = ?"), {modelId}}) > 0;
}

bool kExplorerBuilder::RepairModelLevel(const QString &modelId)
{
  if (!Query)
    return false;
  if (!SqlOpenQuery(*Query, QStringLiteral("SELECT ModelIDParent, ModelLevel FROM dbModel WHERE ModelID = ?"),
                    {modelId}) ||
      Query->Eof())
    return false;
  const QString parent = VariantToText(Query->Field(0));
  const int level = VariantToInt(Query->Field(1));
  // Level 1 applies to a model without a parent and to one whose stored level is 0 or less.
  // Otherwise the level becomes the parent's plus one: a model stored at 5 under a parent at 2 is
  // set to 3.
  int wanted = 1;
  if (!parent.isEmpty() && level > 0) {
    if (!SqlOpenQuery(*Query, QStringLiteral("SELECT ModelLevel FROM dbModel WHERE ModelID = ?"), {parent}) ||
        Query->Eof())
      return false;
    wanted = VariantToInt(Query->Field(0)) + 1;
    if (level == wanted)
      return true;
  }
  return SqlUpdateRows(*Query, QStringLiteral("dbModel"), {{QStringLiteral("ModelLevel"), wanted}},
                       {QStringLiteral("ModelID = ?"), {modelId}}) > 0;
}

int kExplorerBuilder::ReleaseStaleModelLocks(const QString &projectId, int seconds)
{
  if (!Query)
    return 0;
  // With 120 seconds at 12:00:00 the cutoff is 11:58:00: a lock stamped 11:57:59 is released, one
  // stamped at 11:58:00 or later stays unless it belongs to UserID.
  const QDateTime cutoff = ClockNow().addSecs(-seconds);
  if (!SqlOpenQuery(*Query,
                    QStringLiteral("SELECT LastChangeDate, LastChangeUser, ModelID FROM dbModel WHERE GroupID IN "
                                   "(SELECT GroupID FROM dbGroup WHERE DatabaseID = ?) AND FlagOpen = 1"),
                    {projectId}))
    return 0;
  // The IDs are collected before any update, as the updates run on the same query.
  QStringList ids;
  for (; !Query->Eof() && ids.size() < 99; Query->Next()) {
    const QDateTime changed = StoredDateTime(Query->Field(0));
    const QString user = VariantToText(Query->Field(1));
    // A lock without a readable date is as old as it gets.
    const QString id = VariantToText(Query->Field(2));
    // The user's own locks go whatever their age, so HeldModelID must name the model open here or
    // its lock would be cleared with the rest.
    if ((!changed.isValid() || changed < cutoff || user == UserID) && id != HeldModelID)
      ids.append(id);
  }
  // Counts only updates that changed a row, so a lock refreshed or cleared since the read is not
  // included.
  int released = 0;
  // The condition is checked again by the update itself: a holder that
  // refreshed its claim since the read keeps it.
  for (const QString &id : ids)
    if (SqlUpdateRows(*Query, QStringLiteral("dbModel"), {{QStringLiteral("FlagOpen"), 0}},
                      {QStringLiteral("ModelID = ? AND FlagOpen = 1 AND (LastChangeDate IS NULL OR "
                                      "LastChangeDate < ? OR LastChangeUser = ?)"),
                       {id, cutoff, UserID}}) > 0)
      ++released;
  return released;
}
