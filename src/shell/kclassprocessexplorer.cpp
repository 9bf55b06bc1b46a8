/*
 * Tracks the current node of the process tree and resolves it to project, group and model ids plus
 * a model type. SetControls comes first: it binds the widgets and the query and hooks the tree's
 * model, so that the id index and CurrentNode follow insertions, removals and resets. SelectNode
 * then checks the node, reads the repository group and model type from the database, and ends
 * either in Fail or in a synced tree selection. Lookups by id use the index, and the subtree lists
 * walk the nodes below a hit. Node pictures are drawn in code once and looked up by number.
 */
#include "kclassprocessexplorer.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVector>

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_convert.h"

namespace {

// The explorer's pictures: only their indices are fixed, so they are drawn
// here: folders for projects and groups, a small diagram for each model
// family, in colours that tell the families apart.
QPixmap DrawExplorerImage(int index)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // The half-pixel coordinates below put one-pixel outlines onto whole pixels, which keeps them
  // sharp under antialiasing.
  p.setRenderHint(QPainter::Antialiasing);
  auto folder = [&](QColor tab, QColor body, bool open) {
    p.setPen(body.darker(160));
    p.setBrush(tab);
    p.drawRoundedRect(QRectF(1.5, 2.5, 6, 3), 1, 1);
    p.setBrush(body);
    if (open) {
      QPainterPath path;
      path.moveTo(1.5, 4.5);
      path.lineTo(14.5, 4.5);
      path.lineTo(12.5, 13.5);
      path.lineTo(1.5, 13.5);
      path.closeSubpath();
      p.drawPath(path);
    } else {
      p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.5, 1.5);
    }
  };
  switch (index) {
    case kExplorerImageProject:
      folder(QColor(0xE8, 0xB0, 0x30), QColor(0xF6, 0xC8, 0x50), false);
      return pixmap;
    case kExplorerImageProjectLoaded:
      folder(QColor(0xE8, 0xB0, 0x30), QColor(0xF8, 0xD8, 0x70), true);
      return pixmap;
    case kExplorerImageGroup:
      folder(QColor(0x4A, 0x7D, 0xC0), QColor(0x7A, 0xA8, 0xE0), false);
      return pixmap;
    case kExplorerImageSelected:
      p.setPen(QColor(0x20, 0x60, 0x20));
      p.setBrush(QColor(0x5C, 0xB8, 0x5C));
      p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
      return pixmap;
    default:
      break;
  }
  // Models: a page with two linked boxes, tinted by the image number.
  const QColor tint = QColor::fromHsv((index * 47) % 360, 150, 215);
  p.setPen(QColor(0x60, 0x60, 0x60));
  p.setBrush(QColor(0xFA, 0xFA, 0xFA));
  p.drawRect(QRectF(1.5, 1.5, 13, 13));
  // The hue moves 47 degrees per image number, so neighbours differ clearly: image 10 gives 470 %
  // 360 = 110, image 11 gives 157.
  p.setPen(tint.darker(170));
  p.setBrush(tint);
  p.drawRect(QRectF(3.5, 3.5, 5, 4));
  p.drawRect(QRectF(7.5, 9.5, 5, 3));
  p.drawLine(QPointF(6, 7.5), QPointF(10, 9.5));
  return pixmap;
}

const QVector<QIcon> &ExplorerImages()
{
  // Built on the first call and kept from then on. Pixmaps need a running GUI application, so no
  // caller may get here before it exists.
  static const QVector<QIcon> images = [] {
    QVector<QIcon> list;
    const QPixmap selected = DrawExplorerImage(kExplorerImageSelected);
    // 52 pictures cover index 51, the highest one in ExplorerModelImage; a larger index there
    // needs a larger count here.
    for (int i = 0; i < 52; ++i) {
      QIcon icon(DrawExplorerImage(i));
      // The Selected-mode pixmap lets the view swap in the selected picture itself, without
      // touching the image index stored on the node.
      icon.addPixmap(selected, QIcon::Selected);
      list.append(icon);
    }
    return list;
  }();
  return images;
}

}  // namespace

int ExplorerModelImage(int modelType)
{
  // Several types share a picture: 235 and 236 both use 50, 40 and 239 both use 12. An unknown
  // type gives 0, which DrawExplorerImage draws as an ordinary model page with hue 0.
  static const QHash<int, int> images = {
      {10, 47},  {20, 10},  {21, 11},  {30, 8},   {40, 12},  {41, 13},  {42, 14},  {50, 15},  {60, 16},
      {70, 17},  {80, 18},  {81, 19},  {90, 20},  {100, 21}, {110, 22}, {111, 24}, {112, 25}, {120, 23},
      {150, 49}, {160, 28}, {170, 29}, {231, 7},  {232, 48}, {233, 9},  {234, 51}, {235, 50}, {236, 50},
      {237, 26}, {238, 27}, {239, 12}, {240, 15}, {241, 30}, {242, 31}, {243, 32}, {244, 33}, {245, 34},
      {246, 35}, {247, 36}, {248, 37}, {249, 38}, {250, 39}};
  return images.value(modelType, 0);
}

QIcon ExplorerImage(int index)
{
  const QVector<QIcon> &images = ExplorerImages();
  return index >= 0 && index < images.size() ? images.at(index) : QIcon();
}

void ExplorerSetNodeImage(QTreeWidgetItem *node, int image)
{
  if (!node)
    return;
  // The index is stored even when no picture exists for it; in that case the node keeps its
  // previous icon.
  node->setData(0, kExplorerImageRole, image);
  const QVector<QIcon> &images = ExplorerImages();
  if (image >= 0 && image < images.size())
    node->setIcon(0, images.at(image));
}

kClassProcessExplorer::kClassProcessExplorer() = default;

kClassProcessExplorer::~kClassProcessExplorer()
{
  // The slots use index_ and CurrentNode. Cutting them here, while the members still exist, comes
  // earlier than the QObject base destructor would do it.
  for (const QMetaObject::Connection &c : connections_)
    QObject::disconnect(c);
}

void kClassProcessExplorer::SetControls(QTreeWidget *tree, QWidget *explorerPanel, QWidget *palettePanel,
                                        QWidget *backgroundPanel, kAdoQuery *query)
{
  // The slots resolve rows through Tree, so the old tree's connections must be gone before Tree
  // points at another one.
  for (const QMetaObject::Connection &c : connections_)
    QObject::disconnect(c);
  connections_.clear();
  Tree = tree;
  ExplorerPanel = explorerPanel;
  PalettePanel = palettePanel;
  BackgroundPanel = backgroundPanel;
  Query = query;
  CurrentNode = nullptr;
  // Indexes the nodes already in the tree, since rowsInserted reports only later ones. With a null
  // tree it just empties the index.
  RebuildIndex();
  if (!tree)
    return;
  QAbstractItemModel *model = tree->model();
  // Nodes leave the index before they are freed; a freed current node is
  // never selected or compared again.
  connections_.append(connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                              [this](const QModelIndex &parent, int first, int last) {
                                // An invalid parent index stands for the invisible root, so the
                                // rows are then top-level items.
                                QTreeWidgetItem *p = parent.isValid() ? Tree->itemFromIndex(parent) : nullptr;
                                for (int row = first; row <= last; ++row)
                                  ForgetSubtree(p ? p->child(row) : Tree->topLevelItem(row));
                              }));
  // A node's id is read at the moment of insertion and later data changes are not followed, so the
  // id must be set before the node joins the tree.
  connections_.append(connect(model, &QAbstractItemModel::rowsInserted, this,
                              [this](const QModelIndex &parent, int first, int last) {
                                QTreeWidgetItem *p = parent.isValid() ? Tree->itemFromIndex(parent) : nullptr;
                                for (int row = first; row <= last; ++row)
                                  IndexSubtree(p ? p->child(row) : Tree->topLevelItem(row));
                              }));
  // Clearing the tree resets its model without a removal signal per row, so all node pointers are
  // dropped here before the items are freed.
  connections_.append(connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    index_.clear();
    duplicates_ = false;
    CurrentNode = nullptr;
  }));
  connections_.append(connect(model, &QAbstractItemModel::modelReset, this, [this] { RebuildIndex(); }));
}

void kClassProcessExplorer::IndexSubtree(QTreeWidgetItem *node)
{
  if (!node)
    return;
  QList<QTreeWidgetItem *> stack{node};
  while (!stack.isEmpty()) {
    QTreeWidgetItem *n = stack.takeLast();
    const QString id = TreeGetNodeData(n);
    auto it = index_.find(id);
    // The first node with an id keeps the entry. A second one only raises duplicates_, which makes
    // FindNodeById walk the tree instead.
    if (it == index_.end())
      index_.insert(id, n);
    else if (it.value() != n)
      duplicates_ = true;
    // Pushed in reverse so that the first child is taken next, which visits the nodes in tree
    // order.
    for (int i = n->childCount() - 1; i >= 0; --i)
      stack.append(n->child(i));
  }
}

void kClassProcessExplorer::ForgetSubtree(QTreeWidgetItem *node)
{
  if (!node)
    return;
  QList<QTreeWidgetItem *> stack{node};
  while (!stack.isEmpty()) {
    QTreeWidgetItem *n = stack.takeLast();
    if (n == CurrentNode)
      CurrentNode = nullptr;
    const QString id = TreeGetNodeData(n);
    auto it = index_.find(id);
    // Only the node's own entry is erased: removing the second of two nodes with one id must not
    // drop the first. duplicates_ stays set, because a remaining twin may now have no entry at
    // all.
    if (it != index_.end() && it.value() == n)
      index_.erase(it);
    for (int i = 0; i < n->childCount(); ++i)
      stack.append(n->child(i));
  }
}

void kClassProcessExplorer::RebuildIndex()
{
  index_.clear();
  duplicates_ = false;
  if (!Tree)
    return;
  for (int i = 0; i < Tree->topLevelItemCount(); ++i)
    IndexSubtree(Tree->topLevelItem(i));
}

int kClassProcessExplorer::GetNodeLevel(const QTreeWidgetItem *node)
{
  // The -1 for null makes AncestorAtLevel refuse a null node, while GetLevelKind turns it into 0,
  // the same as a project.
  if (!node)
    return -1;
  int level = 0;
  for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
    ++level;
  return level;
}

unsigned char kClassProcessExplorer::GetLevelKind(const QTreeWidgetItem *node)
{
  const int level = GetNodeLevel(node);
  return static_cast<unsigned char>(level <= 0 ? 0 : (level >= 3 ? 3 : level));
}

QString kClassProcessExplorer::GetNodeId(const QTreeWidgetItem *node)
{
  return TreeGetNodeData(node);
}

QTreeWidgetItem *kClassProcessExplorer::AncestorAtLevel(QTreeWidgetItem *node, int level)
{
  const int own = GetNodeLevel(node);
  if (own < level || level < 0)
    return nullptr;
  // A node at level 4 asked for level 1 climbs three parents; the check above ensures that none of
  // them is null.
  for (int i = own; i > level; --i)
    node = node->parent();
  return node;
}

bool kClassProcessExplorer::Fail(kSelectFailure why, QTreeWidgetItem *node)
{
  // SelectNode's failures all leave through here. NotShown only records its reason, while the
  // others also reach the callback.
  SelectionValid = false;
  LastFailure = why;
  if (OnSelectFailure && why != kSelectFailure::None && why != kSelectFailure::NotShown)
    OnSelectFailure(why, node);
  return false;
}

void kClassProcessExplorer::SetDragMode(unsigned char modelType)
{
  // Tables and the two structure types are never dragged onto other nodes.
  AutomaticDrag = !(modelType == 21 || modelType == 237 || modelType == 238);
  if (Tree)
    Tree->setDragEnabled(AutomaticDrag);
  // Called after each completed lookup, even if the mode is the same as before, so the handler
  // must tolerate repeats.
  if (OnDragModeChanged)
    OnDragModeChanged(AutomaticDrag);
}

bool kClassProcessExplorer::SelectNode(QTreeWidgetItem *node)
{
  LastFailure = kSelectFailure::None;
  if (!Tree || Tree->topLevelItemCount() == 0)
    return Fail(kSelectFailure::NotShown, node);
  if (!ExplorerPanel || ExplorerPanel->isHidden())
    return Fail(kSelectFailure::NotShown, node);
  // Choosing the current node again runs no query. A removed node was already cleared by
  // ForgetSubtree, so a new item at the same address cannot be mistaken for it.
  if (node && node == CurrentNode) {
    SelectionValid = true;
    return true;
  }
  if (!node) {
    CurrentNode = nullptr;
    return Fail(kSelectFailure::NotShown, node);
  }
  // A node outside this tree is refused before any state changes, so the former current node
  // stays.
  if (node->treeWidget() != Tree)
    return Fail(kSelectFailure::NotShown, node);

  // The fields are filled step by step from here on. A failed read leaves CurrentNode and the ids
  // set so far at the new node, so SelectionValid must be checked before they are used.
  CurrentNode = node;
  LevelKind = GetLevelKind(node);
  QTreeWidgetItem *project = AncestorAtLevel(node, 0);
  DatabaseID = GetNodeId(project);

  if (!Query) {
    return Fail(kSelectFailure::QueryFailed, node);
  }
  QString repositoryGroup;
  if (!SqlGetRepositoryGroupId(*Query, DatabaseID, repositoryGroup))
    return Fail(kSelectFailure::RepositoryGroup, node);
  RepositoryGroupID = repositoryGroup;

  // Projects and groups carry no model: the type becomes 0 and SelectedLevel -2 or -1, which
  // cannot collide with a model's level.
  if (LevelKind <= 1) {
    GroupID = LevelKind == 0 ? QString() : GetNodeId(node);
    ModelID.clear();
    ModelType = 0;
    SelectedLevel = LevelKind == 0 ? -2 : -1;
    if (BackgroundPanel)
      BackgroundPanel->show();
    HidePalette();
  } else {
    GroupID = GetNodeId(AncestorAtLevel(node, 1));
    ModelID = GetNodeId(node);
    // A missing row and a failed read are told apart: the first is another
    // user's deletion, the second is the connection's business.
    if (!SqlOpenQuery(*Query, QStringLiteral("SELECT ModelType FROM dbModel WHERE ModelID = ?"), {ModelID})) {
      ModelType = 0;
      return Fail(kSelectFailure::QueryFailed, node);
    }
    if (Query->Eof()) {
      ModelType = 0;
      return Fail(kSelectFailure::ModelMissing, node);
    }
    ModelType = static_cast<unsigned char>(VariantToInt(Query->Field(0)));
    // A first-level model at tree level 2 gives 1, a sub-level at tree level 4 gives 3.
    SelectedLevel = GetNodeLevel(node) - 1;
    if (BackgroundPanel)
      BackgroundPanel->show();
  }
  SetDragMode(ModelType);
  SyncTreeSelection();
  SelectionValid = true;
  return true;
}

void kClassProcessExplorer::SyncTreeSelection()
{
  if (!CurrentNode || !Tree)
    return;
  // Blocks only the tree widget's own signals, such as currentItemChanged, so a selection made by
  // code does not look like a click. The model's signals still run and keep the index up to date.
  const QSignalBlocker block(Tree);
  Tree->setCurrentItem(CurrentNode);
  if (ExplorerPanel && ExplorerPanel->isVisible() && Tree->isVisible() && Tree->isEnabled())
    Tree->setFocus();
}

void kClassProcessExplorer::ClearTreeSelection()
{
  if (!Tree)
    return;
  // Changes only the widget; CurrentNode and the resolved ids stay as they are.
  const QSignalBlocker block(Tree);
  Tree->clearSelection();
  Tree->setCurrentItem(nullptr);
}

QTreeWidgetItem *kClassProcessExplorer::FindNodeById(const QString &id) const
{
  if (!Tree)
    return nullptr;
  if (!duplicates_)
    return index_.value(id, nullptr);
  // The same id twice: the first in tree order, as a walk finds it.
  for (QTreeWidgetItemIterator it(Tree); *it; ++it)
    if (TreeGetNodeData(*it) == id)
      return *it;
  return nullptr;
}

bool kClassProcessExplorer::IsModelOrSublevelOf(const QTreeWidgetItem *node, const QString &modelId) const
{
  if (!node)
    return false;
  if (GetNodeId(node) == modelId)
    return true;
  for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent()) {
    // Groups and projects end the climb, so an id above the models never matches through a parent.
    // For a node at level 4 only levels 3 and 2 are compared.
    if (GetNodeLevel(p) < 2)
      return false;
    if (GetNodeId(p) == modelId)
      return true;
  }
  return false;
}

bool kClassProcessExplorer::IsModelOrSublevelOf(const QString &modelId, const QString &viewModelId) const
{
  return IsModelOrSublevelOf(FindNodeById(modelId), viewModelId);
}

QStringList kClassProcessExplorer::CollectSubtreeIds(const QTreeWidgetItem *node)
{
  QStringList ids;
  if (!node)
    return ids;
  // Depth first, children in order, without recursion: chains of sub-levels
  // can be very deep.
  QList<const QTreeWidgetItem *> stack;
  // Reversed pushes again give tree order: children A (with child A1) and B are listed as A, A1,
  // B.
  for (int i = node->childCount() - 1; i >= 0; --i)
    stack.append(node->child(i));
  while (!stack.isEmpty()) {
    const QTreeWidgetItem *n = stack.takeLast();
    const QString id = GetNodeId(n);
    if (id != QLatin1String("0"))
      ids.append(id);
    for (int i = n->childCount() - 1; i >= 0; --i)
      stack.append(n->child(i));
  }
  return ids;
}

QStringList kClassProcessExplorer::GetNodeSubtreeIdList(const QTreeWidgetItem *node, bool descendantsOnly)
{
  QStringList ids = CollectSubtreeIds(node);
  if (!descendantsOnly)
    ids.prepend(GetNodeId(node));
  return ids;
}

QStringList kClassProcessExplorer::GetModelSubtreeIdList(const QString &modelId, bool descendantsOnly) const
{
  QStringList ids = CollectSubtreeIds(FindNodeById(modelId));
  // An id without a node in the tree has no descendants, so the list is then just the id itself,
  // or empty when only descendants are wanted.
  if (!descendantsOnly)
    ids.prepend(modelId);
  return ids;
}
