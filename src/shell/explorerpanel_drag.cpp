// Dragging a node of the explorer onto another: copies and moves of
// projects, groups and models.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

#include "explorerdrop.h"
#include "explorerpanel.h"
#include "kclasscertifyuser.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_lookups.h"
#include "zodov_functions_controls.h"

namespace {

// Chooses the column DropFacts searches for a model's owning object: types 21, 237 and 238 are
// looked up in ModelIDAlloc, every other type in ModelIDChild.
bool IsAllocationType(int modelType)
{
  return modelType == 21 || modelType == 237 || modelType == 238;
}

// The children of the node sorted by caption, one level only.
void SortChildrenByName(QTreeWidgetItem *node)
{
  if (!node || node->childCount() < 2)
    return;
  QList<QTreeWidgetItem *> children;
  for (int i = 0; i < node->childCount(); ++i)
    children.append(node->child(i));
  // The sort is stable, so children whose captions compare equal keep their present order.
  std::stable_sort(children.begin(), children.end(), [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
    return QString::localeAwareCompare(a->text(0), b->text(0)) < 0;
  });
  // Slots before i are already final, so children[i] sits at i or later and taking it out never
  // shifts a finished slot. With B, C, A the sorted list is A, B, C: at i = 0 A goes from slot 2
  // to slot 0, and the other two passes find their node in place.
  for (int i = 0; i < children.size(); ++i) {
    if (node->child(i) == children[i])
      continue;
    // Qt forgets a node's expansion when it leaves the tree and ignores setExpanded on a detached
    // node, so the flag is read before the removal and put back after the insertion.
    const bool expanded = children[i]->isExpanded();
    node->removeChild(children[i]);
    node->insertChild(i, children[i]);
    children[i]->setExpanded(expanded);
  }
}

// Moves the node to the end of the new parent's children.
void MoveNodeUnder(QTreeWidgetItem *node, QTreeWidgetItem *newParent)
{
  if (!node || !newParent || node == newParent)
    return;
  // The node must be detached first, because addChild ignores an item that still has a parent or a
  // tree. A top-level node has no parent item and has to be taken from the tree itself.
  QTreeWidgetItem *oldParent = node->parent();
  if (oldParent)
    oldParent->removeChild(node);
  else if (QTreeWidget *tree = node->treeWidget())
    tree->takeTopLevelItem(tree->indexOfTopLevelItem(node));
  newParent->addChild(node);
}

}  // namespace

const char *const kExplorerPanel::kDragMimeType = "application/x-zorv-explorer-node";

void kExplorerPanel::RepaintTree()
{
  // Counts requests, not paints: update() only schedules, and Qt may merge several calls into one
  // paint.
  ++DragRepaintCount;
  treProcessExplorer->viewport()->update();
}

bool kExplorerPanel::StartExplorerDrag()
{
  QTreeWidgetItem *node = explorer_.CurrentNode;
  // Without the right to merge no drag starts at all.
  if (!node || !treProcessExplorer->dragEnabled() || !host_.CurrentUser().Right(31))
    return false;
  auto *mime = new QMimeData;
  // The id marks the drag as the explorer's own. The source node itself is taken from CurrentNode
  // when the drag enters the tree.
  mime->setData(QLatin1String(kDragMimeType), kClassProcessExplorer::GetNodeId(node).toUtf8());
  auto *drag = new QDrag(treProcessExplorer);
  drag->setMimeData(mime);
  // exec returns only once the drag has ended, so the drag-over and drop handlers run inside this
  // call. The cleanup below therefore follows a drop and a cancel alike, and true means that a
  // drag took place, not that anything was merged.
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  treProcessExplorerEndDrag();
  return true;
}

bool kExplorerPanel::treProcessExplorerDragOver(const QPoint &point, kDragState state, bool fromExplorer)
{
  if (!fromExplorer)
    return false;
  if (!host_.CurrentUser().Right(31)) {
    DragMergeMode = 0;
    DragTargetNode = QPersistentModelIndex();
    return false;
  }
  TreeAutoScroll(treProcessExplorer, point.y());
  QTreeWidgetItem *target = treProcessExplorer->itemAt(point);
  if (state == kDragState::Leave) {
    DragSourceNode = QPersistentModelIndex();
    DragTargetNode = QPersistentModelIndex();
    DragMergeMode = 0;
    RepaintTree();
    return false;
  }
  // Over empty space only the target and mode are cleared. The source stays, so moving back onto a
  // node evaluates the drop again.
  if (!target) {
    DragTargetNode = QPersistentModelIndex();
    DragMergeMode = 0;
    RepaintTree();
    return false;
  }
  if (state == kDragState::Enter) {
    DragHoverCount = 0;
    // Persistent indexes are kept rather than item pointers, so a node deleted during the drag
    // turns into an invalid index instead of a dangling pointer.
    DragSourceNode = IndexOf(explorer_.CurrentNode);
    DragTargetNode = IndexOf(target);
    CollapseExplorerNode(explorer_.CurrentNode);
    DragMergeMode = 0;
  } else if (DragTargetNode.isValid() && ItemOf(DragTargetNode) == target) {
    // Still over the same node: the earlier answer stands, which spares the database queries of
    // DropFacts on every mouse move. The first three repeats still repaint; from the fourth on
    // nothing is redrawn.
    ++DragHoverCount;
    if (DragHoverCount < 4)
      RepaintTree();
    return DragMergeMode != 0;
  } else {
    DragHoverCount = 0;
    DragTargetNode = IndexOf(target);
    DragMergeMode = 0;
  }
  // Starts from an empty record so that no ids of the previously hovered node remain in it.
  DragMerge = kExplorerMerge();
  QTreeWidgetItem *source = ItemOf(DragSourceNode);
  if (source) {
    const int mode = EvaluateExplorerDrop(DropFacts(source, target, DragMerge));
    // Zero and negative results both mean refusal and are stored as 0, the value the drop handler
    // tests.
    DragMergeMode = mode > 0 ? mode : 0;
    DragMerge.Mode = static_cast<unsigned char>(DragMergeMode);
    DragMerge.SourceName = source->text(0);
    DragMerge.TargetName = target->text(0);
  }
  RepaintTree();
  return DragMergeMode != 0;
}

// Gathers the facts EvaluateExplorerDrop judges and fills the merge's ids along the way. Both
// nodes must be non-null. Checks that need no database come first, and each early return leaves
// the later facts at their defaults. Without a methodology the permission flags it would supply
// are false.
kExplorerDropFacts kExplorerPanel::DropFacts(QTreeWidgetItem *source, QTreeWidgetItem *target, kExplorerMerge &merge)
{
  kExplorerDropFacts f;
  f.right31 = host_.CurrentUser().Right(31);
  f.sourceLevel = kClassProcessExplorer::GetLevelKind(source);
  f.targetLevel = kClassProcessExplorer::GetLevelKind(target);
  const QString sourceProject = GetNodeProjectId(source);
  const QString targetProject = GetNodeProjectId(target);
  const QString sourceId = kClassProcessExplorer::GetNodeId(source);
  const QString targetId = kClassProcessExplorer::GetNodeId(target);
  f.sameProject = sourceProject == targetProject;
  f.targetLoaded = LoadedProjects.contains(targetProject);
  merge.SourceDatabaseID = sourceProject;
  merge.SourceGroupID = f.sourceLevel >= 1 ? GetNodeGroupId(source) : QString();
  merge.ModelID = f.sourceLevel >= 2 ? sourceId : QString();
  merge.TargetDatabaseID = targetProject;
  merge.TargetGroupID = f.targetLevel >= 1 ? GetNodeGroupId(target) : QString();
  const bool sourceIsModel = f.sourceLevel >= 2;
  // Only a model dropped on a group or model of its own project needs the queries below.
  if (!f.right31 || !sourceIsModel || f.targetLevel == 0 || !f.sameProject)
    return f;
  kAdoQuery &query = host_.ExplorerQuery();
  const kClassMethodology *methodology = host_.ExplorerMethodology();
  const int sourceType = SqlGetModelType(query, sourceId);
  if (f.targetLevel == 1) {
    f.sameGroup = merge.TargetGroupID == merge.SourceGroupID;
    f.availableSinceLevelOne =
        methodology && methodology->GetModelTypeAvailableSinceLevelOne(static_cast<std::uint8_t>(sourceType));
    return f;
  }
  f.sameModel = sourceId == targetId;
  // Moving a model below itself would make a cycle, and dropping it on its present parent would
  // change nothing.
  f.targetBelowSourceOrParent = explorer_.IsModelOrSublevelOf(target, sourceId) || source->parent() == target;
  if (f.sameModel || f.targetBelowSourceOrParent)
    return f;
  f.targetOpen = SqlGetModelFlagOpen(query, targetId);
  const int targetType = SqlGetModelType(query, targetId);
  f.subLevelAllowed = methodology && methodology->IsSubLevelAllowedInModelType(static_cast<std::uint8_t>(sourceType),
                                                                               static_cast<std::uint8_t>(targetType));
  if (f.targetOpen || !f.subLevelAllowed)
    return f;
  // The owner: by its allocation model for the allocation types, else by
  // its detail model.
  const QString column =
      IsAllocationType(sourceType) ? QStringLiteral("ModelIDAlloc") : QStringLiteral("ModelIDChild");
  // Only the fixed column name is joined into the condition; the id is bound as a parameter. For
  // type 237 the condition reads "ModelIDAlloc = ?".
  const QString owner = SqlSelectValue(query, QStringLiteral("ObjectID"), QStringLiteral("dbObject"),
                                       {column + QStringLiteral(" = ?"), {sourceId}});
  f.ownerFound = !owner.isEmpty();
  if (!f.ownerFound)
    return f;
  const int ownerType = SqlGetObjectType(query, owner);
  f.ownerTypeAllowed = methodology && methodology->IsObjectAllowedInModel(static_cast<std::uint8_t>(targetType),
                                                                           static_cast<std::uint8_t>(ownerType));
  // Filled in once an owner is known, even if its type is not allowed in the target: this method
  // only reports, and the refusal is left to EvaluateExplorerDrop.
  merge.ParentModelID = targetId;
  merge.OwnerObjectID = owner;
  merge.OwnerObjectType = static_cast<unsigned char>(ownerType);
  return f;
}

void kExplorerPanel::treProcessExplorerDragDrop(bool fromExplorer)
{
  SetExplorerClicksEnabled(true);
  QTreeWidgetItem *source = ItemOf(DragSourceNode);
  if (DragMergeMode != 0 && fromExplorer && source && treProcessExplorer->currentItem()) {
    // The merge runs on a copy, which also receives the outcome read below: Done, Differences and
    // MovedAllocModelID.
    kExplorerMerge merge = DragMerge;
    merge.Mode = static_cast<unsigned char>(DragMergeMode);
    // The open model is saved, and stays open, before its rows move; a
    // copy saves and closes it once confirmed (the copy form asks).
    if ((merge.Mode == 21 || merge.Mode == 22) && host_.IsModelWindowOpen())
      host_.SaveAndCloseModel(false);
    host_.RunExplorerMerge(merge);
    if (merge.Done)
      ShowMergeInTree(merge);
    // The tree shows what arrived; the status line keeps that it was not all.
    if (merge.Done && !merge.Differences.isEmpty())
      host_.ShowStatusMessage(QString::fromUtf8(" Cópia incompleta: ") + merge.SourceName);
    ScrollExplorerToLeft();
  }
  DragMergeMode = 0;
  RepaintTree();
}

void kExplorerPanel::ShowMergeInTree(const kExplorerMerge &merge)
{
  // Modes 11 to 13 reload the whole target project. The other modes move the existing nodes
  // without reloading.
  if (merge.Mode >= 11 && merge.Mode <= 13) {
    QTreeWidgetItem *project = explorer_.FindNodeById(merge.TargetDatabaseID);
    if (project) {
      ReloadProjectContents(project);
      SelectExplorerNodeById(merge.TargetDatabaseID, false);
      ExpandExplorerNode(explorer_.CurrentNode);
    }
    return;
  }
  // Both nodes are looked up before anything changes, so if either is missing the tree stays as it
  // was.
  QTreeWidgetItem *model = FindModelNodeById(merge.ModelID);
  QTreeWidgetItem *parent =
      explorer_.FindNodeById(merge.Mode == 21 ? merge.TargetGroupID : merge.ParentModelID);
  if (!model || !parent)
    return;
  MoveNodeUnder(model, parent);
  QString current = merge.ModelID;
  // In mode 22 an allocation model may have moved along. Its node follows to the same parent and
  // becomes the one selected.
  if (merge.Mode == 22 && !merge.MovedAllocModelID.isEmpty()) {
    if (QTreeWidgetItem *alloc = FindModelNodeById(merge.MovedAllocModelID)) {
      MoveNodeUnder(alloc, parent);
      current = merge.MovedAllocModelID;
    }
  }
  SortChildrenByName(parent);
  // Selecting comes after the sort, since taking the current item out of a tree makes Qt move the
  // current item elsewhere.
  SelectExplorerNodeById(current, false);
  explorer_.SyncTreeSelection();
  parent->setExpanded(true);
}

void kExplorerPanel::treProcessExplorerEndDrag()
{
  // The paint is only scheduled here, so it already sees the marks cleared below.
  RepaintTree();
  DragSourceNode = QPersistentModelIndex();
  DragTargetNode = QPersistentModelIndex();
  // The release went to the drag: the press's selection ends here.
  treProcessExplorerMouseUp();
}
