/*
 * Shows the tree of projects, groups and models and turns clicks, keys, drags and commands on it
 * into selecting, loading and opening. The tree widget translates Qt events into calls on the
 * panel; the panel makes a node current through explorer_, fills projects through the builder of
 * frmProjectTree_ and asks the host for what lies outside the tree. LoadedProjects holds the IDs
 * of the projects whose contents were read, and selecting or expanding a project consults it.
 * ExplorerClicksEnabled, ExplorerMouseSelecting and the times of the last click, expansion and
 * collapse keep one gesture from acting twice. Action states are updated before the popup items
 * that depend on them.
 */
#include "explorerpanel.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>

#include <cstdlib>

#include "actionstates.h"
#include "adoquery.h"
#include "clock.h"
#include "formprojecttree.h"
#include "kclasscertifyuser.h"
#include "kdbmidas_functions.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_messages.h"

namespace {

// Selected nodes in bold black on the working area's colour; drop targets
// of a drag in white on green (a merge), silver (no merge) or orange.
class kExplorerItemDelegate : public QStyledItemDelegate {
 public:
  // The panel is the Qt parent and also the source of the colours and the drag target, which are
  // read afresh at each paint.
  explicit kExplorerItemDelegate(kExplorerPanel *panel) : QStyledItemDelegate(panel), panel_(panel) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    QColor back, text;
    // Tested before the drag target, so a selected row under the pointer of a drag keeps its
    // selected look.
    if (opt.state & QStyle::State_Selected) {
      opt.font.setBold(true);
      opt.icon = ExplorerImage(kExplorerImageSelected);
      back = panel_->BackgroundColor;
      text = Qt::black;
    } else if (panel_->DragTargetNode.isValid() && panel_->DragTargetNode == index) {
      text = Qt::white;
      back = panel_->DragMergeMode != 0 ? ColorFromStored(0x71B33C) : ColorFromStored(0xC0C0C0);
    }
    // With the selected flag cleared, the style paints the background brush and the Text colour
    // set here instead of its own highlight. A row that is neither selected nor a drag target
    // leaves back invalid and is drawn as usual.
    if (back.isValid()) {
      opt.state &= ~QStyle::State_Selected;
      opt.backgroundBrush = back;
      opt.palette.setColor(QPalette::Text, text);
    }
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The style is called directly because QStyledItemDelegate::paint would run initStyleOption
    // again and overwrite the brush and icon set above.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  }
  // Any node may become the selected one, drawn in bold: leave room for it.
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    QStyleOptionViewItem opt(option);
    opt.font.setBold(true);
    return QStyledItemDelegate::sizeHint(opt, index);
  }

 private:
  // The low byte is red and the high one blue: 0x71B33C becomes red 0x3C, green 0xB3, blue 0x71.
  static QColor ColorFromStored(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
  kExplorerPanel *panel_;
};

// Names of dynamic properties on the popup items: the host action an item runs, which
// UpdateExplorerPopupItems reads back to decide visibility, and the number of the item's picture.
const char *const kActionProperty = "zorvAction";
const char *const kImageProperty = "zorvImage";

}  // namespace

QString ExplorerTextModelGone()
{
  return QStringLiteral(" EDIÇÃO DE PROCESSOS \r\n \r\n Este modelo não existe mais \r\n \r\n"
                        " (foi apagado ou movido por outro usuário) ");
}

// ---------------------------------------------------------------- tree

kExplorerTree::kExplorerTree(kExplorerPanel *panel) : QTreeWidget(panel), panel_(panel)
{
  setObjectName(QStringLiteral("treProcessExplorer"));
  setHeaderHidden(true);
  setColumnCount(1);
  // Qt measures one row and uses its height for the others, so rows must not differ in height; the
  // delegate's bold size hint makes that height fit a selected row too.
  setUniformRowHeights(true);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setExpandsOnDoubleClick(false);
  setMouseTracking(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Drops are decided by the panel (copies and moves), never by Qt's own
  // internal move.
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The column grows to its widest caption and is not stretched to the view, which lets the
  // horizontal scroll bar appear for long captions.
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
}

// The base class handler is not called, so Qt neither selects nor expands on a press; whatever a
// click changes is changed by the panel.
void kExplorerTree::mousePressEvent(QMouseEvent *event)
{
  const QPoint point = event->position().toPoint();
  QTreeWidgetItem *node = itemAt(point);
  // The expand button of a row, a project's too, only expands or collapses
  // it, through the explorer's guards; a press elsewhere goes to the
  // explorer's handler.
  if (event->button() == Qt::LeftButton && node && node->childCount() > 0 && IsOnExpandButton(node, point)) {
    panel_->ToggleExplorerNode(node);
    event->accept();
    return;
  }
  // Remembered for mouseMoveEvent, which starts a drag once the pointer has moved far enough from
  // this point with the button still held.
  leftPressed_ = event->button() == Qt::LeftButton;
  pressPoint_ = point;
  panel_->treProcessExplorerMouseDown(event->button(), point);
  // A box opened by the click (a model in use, an error) takes the release:
  // the click ends here, or the next click on the tree would be ignored.
  if (!(QGuiApplication::mouseButtons() & event->button())) {
    leftPressed_ = false;
    panel_->treProcessExplorerMouseUp();
  }
  event->accept();
}

// The button is the strip one indentation wide just left of the row's rectangle. With a left edge
// of 40 and an indentation of 20, x from 20 to 39 counts, while 19 and 40 do not. A point that
// TreeIsOnItem places on the item is ruled out first.
bool kExplorerTree::IsOnExpandButton(QTreeWidgetItem *node, const QPoint &point) const
{
  if (TreeIsOnItem(this, point.x(), point.y()))
    return false;
  const QRect row = visualItemRect(node);
  return point.x() < row.left() && point.x() >= row.left() - indentation();
}

void kExplorerTree::mouseReleaseEvent(QMouseEvent *event)
{
  leftPressed_ = false;
  panel_->treProcessExplorerMouseUp();
  event->accept();
}

void kExplorerTree::mouseDoubleClickEvent(QMouseEvent *event)
{
  // A double click on a node's caption expands or collapses it; on its
  // button, or on a node without children, it is a click like any other.
  const QPoint point = event->position().toPoint();
  QTreeWidgetItem *node = itemAt(point);
  if (event->button() == Qt::LeftButton && node && node->childCount() > 0 && !IsOnExpandButton(node, point)) {
    panel_->ToggleExplorerNode(node);
    event->accept();
    return;
  }
  // Qt sends a double click event in place of the second press, so the press handler has to be run
  // from here; its own test for the expand button then applies.
  mousePressEvent(event);
}

void kExplorerTree::mouseMoveEvent(QMouseEvent *event)
{
  panel_->treProcessExplorerMouseMove();
  event->accept();
  if (leftPressed_ && (event->buttons() & Qt::LeftButton) &&
      (event->position().toPoint() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
    // Cleared before the drag starts, so later moves of the same press cannot start a second one.
    leftPressed_ = false;
    panel_->StartExplorerDrag();
  }
}

namespace {

// Tells the explorer's own drags by their MIME format. A null event or foreign data gives false,
// which the callers pass on or use to refuse the drag.
bool FromExplorer(const QDropEvent *event)
{
  return event->mimeData() && event->mimeData()->hasFormat(QLatin1String(kExplorerPanel::kDragMimeType));
}

}  // namespace

void kExplorerTree::dragEnterEvent(QDragEnterEvent *event)
{
  // Without the right to merge the drag ends here: no move or drop follows.
  if (!FromExplorer(event) || !panel_->Host().CurrentUser().Right(31)) {
    event->ignore();
    return;
  }
  const bool acts =
      panel_->treProcessExplorerDragOver(event->position().toPoint(), kExplorerPanel::kDragState::Enter, true);
  event->setDropAction(acts ? Qt::MoveAction : Qt::IgnoreAction);
  // Accepted so that moves follow; whether a drop acts is told by moves.
  event->accept();
}

void kExplorerTree::dragMoveEvent(QDragMoveEvent *event)
{
  const bool acts = panel_->treProcessExplorerDragOver(event->position().toPoint(),
                                                       kExplorerPanel::kDragState::Move, FromExplorer(event));
  if (acts) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void kExplorerTree::dragLeaveEvent(QDragLeaveEvent *event)
{
  // A leave event carries no position, so a point outside the viewport is passed instead.
  panel_->treProcessExplorerDragOver(QPoint(-1, -1), kExplorerPanel::kDragState::Leave, true);
  event->accept();
}

void kExplorerTree::dropEvent(QDropEvent *event)
{
  panel_->treProcessExplorerDragDrop(FromExplorer(event));
  // The panel has handled the drop by now. Reporting no action matters because a move would tell
  // the drag's source to remove its own data.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
}

// The base class is not called, so the arrow keys and typing do not move the current item by
// themselves. The event is accepted whatever the panel did with it, which stops it from travelling
// on to the parent widget.
void kExplorerTree::keyPressEvent(QKeyEvent *event)
{
  panel_->treProcessExplorerKeyDown(event);
  event->accept();
}

void kExplorerTree::keyReleaseEvent(QKeyEvent *event)
{
  panel_->treProcessExplorerKeyUp();
  event->accept();
}

void kExplorerTree::contextMenuEvent(QContextMenuEvent *event)
{
  // A mouse right press has shown the popup already.
  if (event->reason() != QContextMenuEvent::Mouse)
    panel_->treProcessExplorerContextPopup(event->pos());
  event->accept();
}

// ---------------------------------------------------------------- panel

kExplorerPanel::kExplorerPanel(kExplorerHost &host, QWidget *parent) : QFrame(parent), host_(host)
{
  setObjectName(QStringLiteral("pnlProcessExplorer"));
  setAutoFillBackground(true);
  pnlTitleProcessExplorer = new QLabel(QStringLiteral("  Process Explorer"), this);
  pnlTitleProcessExplorer->setObjectName(QStringLiteral("pnlTitleProcessExplorer"));
  pnlTitleProcessExplorer->setAutoFillBackground(true);
  QFont title = pnlTitleProcessExplorer->font();
  title.setBold(true);
  pnlTitleProcessExplorer->setFont(title);
  treProcessExplorer = new kExplorerTree(this);
  treProcessExplorer->setItemDelegate(new kExplorerItemDelegate(this));
  // Has to follow the creation of the tree, whose palette it changes.
  SetBackgroundColor(BackgroundColor);

  popExplorer = new QMenu(this);
  popExplorer->setObjectName(QStringLiteral("popExplorer"));
  // The slot keeps the bare pointer to the action name, not a copy of the text, so the names
  // passed must outlive the menu, as string literals do.
  auto item = [this](const char *name, const char *action, const QString &caption) {
    QAction *a = popExplorer->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setProperty(kActionProperty, QLatin1String(action));
    // Items of their own: their captions and visibility differ from the
    // ribbon's actions, and they run those actions only while enabled.
    connect(a, &QAction::triggered, this, [this, action] { host_.TriggerAction(QLatin1String(action)); });
    return a;
  };
  popExpReorganize = item("popExpReorganize", "actProjectReorganize", QStringLiteral("Reorganizar projeto"));
  popExpDefrag = item("popExpDefrag", "actProjectDefrag", QStringLiteral("Desfragmentar projeto"));
  popExpStatistics = item("popExpStatistics", "actProjectStatistics", QStringLiteral("Consultar estatísticas do projeto"));
  popExplorer->addSeparator();
  popExpEditDatabase = item("popExpEditDatabase", "actProjectRename", QStringLiteral("Renomear projeto"));
  popExpDeleteProject = item("popExpDeleteProject", "actProjectDelete", QStringLiteral("Apagar projeto e todo seu conteúdo"));
  popExplorer->addSeparator();
  popExpCreateGroup = item("popExpCreateGroup", "actGroupCreate", QStringLiteral("Criar grupo no projeto"));
  popExpEditGroup = item("popExpEditGroup", "actGroupRename", QStringLiteral("Renomear grupo"));
  popExpDeleteGroup = item("popExpDeleteGroup", "actGroupDelete", QStringLiteral("Apagar grupo e todo seu conteúdo"));
  popExplorer->addSeparator();
  popExpCreateModel = item("popExpCreateModel", "actModelOneCreate", QStringLiteral("Criar modelo de primeiro nível no grupo"));
  popExpEditModel = item("popExpEditModel", "actModelOneRename", QStringLiteral("Renomear modelo"));
  popExpDeleteModel = item("popExpDeleteModel", "actModelOneDelete", QStringLiteral("Apagar modelo"));
  popExplorer->addSeparator();
  popExpDeleteSublevel = item("popExpDeleteSublevel", "actModelDeleteSublevel", QStringLiteral("Apagar modelo"));
  // QMenu::popup returns at once, unlike exec, so the mouse handler that asked for the menu runs
  // to its end. The callers test ShowPopupAt before use, so it may also be replaced or left empty.
  ShowPopupAt = [this](const QPoint &at) { popExplorer->popup(at); };

  frmProjectTree_ = new TfrmProjectTree(this);
  explorer_.SetControls(treProcessExplorer, this, nullptr, nullptr, &host_.ExplorerQuery());
  explorer_.OnSelectFailure = [this](kSelectFailure why, QTreeWidgetItem *node) { OnSelectFailure(why, node); };
  const QDateTime now = ClockNow();
  // One second back, so that the very first click passes the minimum interval in
  // treProcessExplorerMouseDown. The expand and collapse times may start at now, since no node is
  // remembered with them yet.
  ExplorerLastClick = now.addSecs(-1);
  LastExpandTime = LastCollapseTime = now;
  connect(treProcessExplorer, &QTreeWidget::currentItemChanged, this, [this] {
    // A selection change the explorer did not make itself.
    ExplorerMouseSelecting = false;
    // Qt may scroll to bring the new current item into view; the row remembered as the top one is
    // put back so the tree does not jump under the pointer.
    RestoreTopItem();
    ScrollExplorerToLeft();
  });
  connect(treProcessExplorer, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
    // A project opened by its button, a key or a command shows its groups'
    // models, as a click on it does; else they stay out of reach.
    if (node && !node->parent() && !LoadedProjects.contains(TreeGetNodeData(node)))
      LoadProjectContents(node);
  });
  // Connected after the loading slot above and so run after it, as Qt calls slots in the order of
  // their connection: the top row is restored once a newly opened project has its contents.
  for (auto signal : {&QTreeWidget::itemExpanded, &QTreeWidget::itemCollapsed})
    connect(treProcessExplorer, signal, this, [this] {
      RestoreTopItem();
      ScrollExplorerToLeft();
    });
  ApplyWidth(ExplorerWidth);
}

kExplorerPanel::~kExplorerPanel() = default;

void kExplorerPanel::SetBackgroundColor(const QColor &color)
{
  // The delegate reads this field while painting, hence the viewport update at the end.
  BackgroundColor = color;
  // The selected row's indentation takes the colour of the selected node.
  QPalette pal = treProcessExplorer->palette();
  pal.setColor(QPalette::Highlight, color);
  pal.setColor(QPalette::HighlightedText, Qt::black);
  treProcessExplorer->setPalette(pal);
  treProcessExplorer->viewport()->update();
}

void kExplorerPanel::resizeEvent(QResizeEvent *event)
{
  QFrame::resizeEvent(event);
  LayoutTree();
}

// Leaves 5 pixels on the left and 4 on the right and below, so a panel 343 wide gets a tree 334
// wide. The limits at zero matter when the panel is hidden by giving it width 0, which would
// otherwise yield -9.
void kExplorerPanel::LayoutTree()
{
  const int w = std::max(0, width() - 9);
  pnlTitleProcessExplorer->setGeometry(5, 4, w, 26);
  treProcessExplorer->setGeometry(5, 32, w, std::max(0, height() - 36));
}

void kExplorerPanel::ApplyWidth(int width)
{
  setFixedWidth(std::max(0, width));
  // Called directly because Qt holds back the resize event of a widget that is not visible until
  // it is shown.
  LayoutTree();
}

// A positive ScreenWidthOverride wins over the real screen. Next come the panel's own screen and
// the primary one, and 1920 when there is no screen at all.
int kExplorerPanel::ScreenWidth() const
{
  if (ScreenWidthOverride > 0)
    return ScreenWidthOverride;
  const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->geometry().width() : 1920;
}

// Nodes are remembered as persistent indexes, not pointers: when a reload or deletion removes the
// row, its index turns invalid and this gives null instead of a dangling item. IndexOf is the way
// back, with an invalid index for null.
QTreeWidgetItem *kExplorerPanel::ItemOf(const QPersistentModelIndex &index) const
{
  return index.isValid() ? treProcessExplorer->itemFromIndex(index) : nullptr;
}

QPersistentModelIndex kExplorerPanel::IndexOf(QTreeWidgetItem *node) const
{
  return node ? QPersistentModelIndex(treProcessExplorer->indexFromItem(node)) : QPersistentModelIndex();
}

// Does nothing when no top row was remembered or when that row has left the tree.
void kExplorerPanel::RestoreTopItem()
{
  if (QTreeWidgetItem *top = ItemOf(ExplorerTopItem))
    treProcessExplorer->scrollToItem(top, QAbstractItemView::PositionAtTop);
}

void kExplorerPanel::OnSelectFailure(kSelectFailure why, QTreeWidgetItem *)
{
  switch (why) {
    case kSelectFailure::ModelMissing:
      // Another user deleted or moved the model: say so and show the tree
      // as it is now. The connection is fine and stays as it is.
      MsgShowWarning(ExplorerTextModelGone());
      [[fallthrough]];
    case kSelectFailure::RepositoryGroup:
      // After the running command: it may still hold the node.
      if (!refreshing_) {
        refreshing_ = true;
        QTimer::singleShot(0, this, [this] {
          actFileRefreshExecute();
          refreshing_ = false;
        });
      }
      break;
    case kSelectFailure::QueryFailed:
      host_.RepositoryReadFailed();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- tree contents

QTreeWidgetItem *kExplorerPanel::AddExplorerNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &caption,
                                                 const QString &id, int modelType)
{
  QTreeWidgetItem *node = TreeAddChildNode(tree, parent, caption, id);
  if (!node)
    return nullptr;
  // The level follows from the parent the node was just added under, so the caller does not say
  // whether it adds a project, a group or a model. The model type counts for the picture from
  // level 2 on.
  const int level = kClassProcessExplorer::GetNodeLevel(node);
  ExplorerSetNodeImage(node, level == 0   ? kExplorerImageProject
                             : level == 1 ? kExplorerImageGroup
                                          : ExplorerModelImage(modelType));
  node->setData(0, kExplorerModelTypeRole, modelType);
  return node;
}

// Sorted first, so the project stands at its final place before its contents are read and it is
// made current. ActivateExplorerNode then finds the ID in LoadedProjects and does not read the
// contents again.
bool kExplorerPanel::AddProjectNode(const QString &projectName, const QString &projectId)
{
  QTreeWidgetItem *node = AddExplorerNode(treProcessExplorer, nullptr, projectName, projectId, 0);
  if (!node)
    return false;
  kExplorerBuilder::SortTree(treProcessExplorer);
  LoadProjectContents(node);
  ActivateExplorerNode(node, true);
  return true;
}

void kExplorerPanel::RenameExplorerNode(const QString &id, const QString &caption)
{
  QTreeWidgetItem *node = explorer_.FindNodeById(id);
  if (!node) {
    MsgShowError(QStringLiteral(" EDIÇÃO DE PROCESSOS \r\n \r\n Sistema não pôde \r\n \r\n encontrar nó para renomear "));
    return;
  }
  node->setText(0, caption);
}

bool kExplorerPanel::SelectExplorerNodeById(const QString &id, bool open)
{
  QTreeWidgetItem *node = explorer_.FindNodeById(id);
  if (!node)
    return false;
  ActivateExplorerNode(node, open);
  // ActivateExplorerNode returns early, without a sync, when the open model's node is already
  // current; this call brings the tree's highlight in line then too. The true below means that the
  // node was found, not that selecting it succeeded.
  explorer_.SyncTreeSelection();
  return true;
}

// A null node stands for the current one, and nothing happens when there is none either.
// CollapseExplorerNode follows the same rule.
void kExplorerPanel::ExpandExplorerNode(QTreeWidgetItem *node)
{
  if (!node)
    node = explorer_.CurrentNode;
  if (node)
    node->setExpanded(true);
}

void kExplorerPanel::CollapseExplorerNode(QTreeWidgetItem *node)
{
  if (!node)
    node = explorer_.CurrentNode;
  if (node)
    node->setExpanded(false);
}

void kExplorerPanel::DeleteExplorerNode(QTreeWidgetItem *node)
{
  if (!node)
    return;
  // The ID must be read before the delete. Left in LoadedProjects, it would make
  // LoadProjectContents refuse a project node added later under the same ID.
  if (node->treeWidget() == treProcessExplorer && !node->parent())
    LoadedProjects.removeOne(TreeGetNodeData(node));
  // The QTreeWidgetItem destructor takes the node and its children out of the tree, so pointers to
  // any of them are void from here on.
  delete node;
}

QString kExplorerPanel::GetNodeProjectId(QTreeWidgetItem *node)
{
  return TreeGetNodeData(kClassProcessExplorer::AncestorAtLevel(node, 0));
}

// A project stands in no group, so for a project node this returns the project's own ID.
// GetGroupNode differs: it gives null for projects and also for groups themselves.
QString kExplorerPanel::GetNodeGroupId(QTreeWidgetItem *node)
{
  const int level = kClassProcessExplorer::GetNodeLevel(node);
  return TreeGetNodeData(kClassProcessExplorer::AncestorAtLevel(node, level >= 1 ? 1 : 0));
}

QTreeWidgetItem *kExplorerPanel::GetGroupNode(QTreeWidgetItem *node)
{
  if (kClassProcessExplorer::GetNodeLevel(node) <= 1)
    return nullptr;
  return kClassProcessExplorer::AncestorAtLevel(node, 1);
}

// ---------------------------------------------------------------- builder

namespace {

// Readies the project tree builder for the node with the session's user and
// the model held open here (its claim is kept while the project is read).
void PrepareProjectTree(kExplorerPanel &panel, QTreeWidgetItem *projectNode)
{
  kExplorerHost &host = panel.Host();
  TfrmProjectTree &form = panel.ProjectTreeForm();
  form.Prepare(&host.ExclusiveQuery(), panel.Tree(), host.CurrentUserID(), projectNode);
  kExplorerBuilder &builder = form.Builder();
  builder.SetUser(&host.CurrentUser());
  // Set on each preparation, also to an empty ID when no model window is open, so that the builder
  // does not keep a model from an earlier read.
  builder.HeldModelID = host.IsModelWindowOpen() ? host.OpenModelId() : QString();
}

}  // namespace

void kExplorerPanel::BuildExplorerTree()
{
  kClassCertifyUser &user = host_.CurrentUser();
  const bool all = user.HasFullAccess() || user.Right40;
  kExplorerBuilder &builder = frmProjectTree_->Builder();
  builder.Prepare(&host_.ExclusiveQuery(), treProcessExplorer, host_.CurrentUserID(), nullptr);
  builder.SetUser(&user);
  builder.LoadProjects(all);
  // The project nodes are new and count as not loaded. LoadProjectContents reads the contents of
  // one when it is first activated or expanded.
  LoadedProjects.clear();
  update();
}

// Reads a project's contents once and returns true just when it did so in this call; a null node
// or a project already loaded gives false.
bool kExplorerPanel::LoadProjectContents(QTreeWidgetItem *projectNode)
{
  if (!projectNode)
    return false;
  const QString id = TreeGetNodeData(projectNode);
  if (LoadedProjects.contains(id))
    return false;
  // Entered before anything is read, since expanding the node further down emits itemExpanded,
  // whose slot would otherwise call this method again for the same project.
  LoadedProjects.append(id);
  ExplorerSetNodeImage(projectNode, kExplorerImageProjectLoaded);
  PrepareProjectTree(*this, projectNode);
  if (DialogColors)
    frmProjectTree_->ApplySkinColors(DialogColors());
  frmProjectTree_->RunLoadProjectNode();
  // The click that led here counts as finished: while this flag is set, the expand and collapse
  // guards refuse to act.
  ExplorerMouseSelecting = false;
  projectNode->setExpanded(true);
  // As an expansion by the user: the second click of a double click does
  // not fold it up again.
  LastExpandedNode = IndexOf(projectNode);
  LastExpandTime = ClockNow();
  update();
  return true;
}

// Reads again a project that was loaded before and refuses others. The loaded mark, the picture
// and the time of the last expansion are left alone, unlike in LoadProjectContents.
bool kExplorerPanel::ReloadProjectContents(QTreeWidgetItem *projectNode)
{
  if (!projectNode || !LoadedProjects.contains(TreeGetNodeData(projectNode)))
    return false;
  PrepareProjectTree(*this, projectNode);
  frmProjectTree_->RunLoadProjectNode();
  return true;
}

bool kExplorerPanel::ReloadLoadedProjects()
{
  // A copy, so the loop stays valid if LoadedProjects changes while a project is read. IDs whose
  // node is gone are passed over.
  const QStringList ids = LoadedProjects;
  for (const QString &id : ids)
    if (QTreeWidgetItem *node = explorer_.FindNodeById(id))
      if (!node->parent()) {
        PrepareProjectTree(*this, node);
        frmProjectTree_->RunLoadProjectNode();
      }
  return true;
}

// ---------------------------------------------------------------- current node

void kExplorerPanel::ActivateExplorerNode(QTreeWidgetItem *node, bool open)
{
  if (!node)
    return;
  const QString id = TreeGetNodeData(node);
  if (host_.IsModelWindowOpen() && host_.OpenModelId() == id) {
    // The open model's node becomes current without opening it again.
    if (explorer_.CurrentNode != node) {
      // Clicks are held off while the selection is changed and synced, so that no click is handled
      // in the middle of it.
      SetExplorerClicksEnabled(false);
      explorer_.SelectNode(node);
      explorer_.SyncTreeSelection();
      SetExplorerClicksEnabled(true);
      UpdateExplorerPopupItems(node);
    }
    // Opening it again claims it when it was read-only for another user.
    if (open && host_.ReclaimOpenModel())
      host_.UpdateActionStates();
    return;
  }
  // Each way out from here has to enable the clicks again, or treProcessExplorerMouseDown would go
  // on dropping them.
  SetExplorerClicksEnabled(false);
  // Selection comes before saving: when the new node cannot be selected, the method ends with the
  // open model untouched.
  if (!explorer_.SelectNode(node)) {
    SetExplorerClicksEnabled(true);
    return;
  }
  Busy = true;
  host_.SaveAndCloseModel(true);
  // A project has its contents read if that is still to be done, a group just clears the status,
  // and a model is opened when asked. With open false a model node becomes current while no model
  // is opened for it.
  switch (explorer_.LevelKind) {
    case 0:
      if (!LoadedProjects.contains(id))
        LoadProjectContents(node);
      host_.ClearStatus();
      break;
    case 1:
      host_.ClearStatus();
      break;
    default:
      if (open && !explorer_.ModelID.isEmpty())
        host_.OpenModel(explorer_.ModelID, true);
      break;
  }
  host_.HidePaletteSidebars();
  explorer_.SyncTreeSelection();
  Busy = false;
  // The popup items ask the host whether their actions are enabled, so the action states have to
  // be brought up to date before UpdateExplorerPopupItems.
  host_.UpdateActionStates();
  SetExplorerClicksEnabled(true);
  UpdateExplorerPopupItems(explorer_.CurrentNode);
}

void kExplorerPanel::UpdateEditRights()
{
  const kContentEditFlags flags =
      host_.CurrentUser().ContentEditFlags(explorer_.DatabaseID, explorer_.GroupID, explorer_.ModelID);
  MayEditProject = flags.project;
  MayEditGroup = flags.group;
  MayEditModel = flags.model;
}

// Fills the context from which the host decides what is enabled. It also writes to the explorer:
// the edit flags are worked out anew for projects and groups, and the tree's selection is cleared
// or synced at the end.
void kExplorerPanel::PrepareActionStates(kActionContext &c)
{
  QTreeWidgetItem *node = explorer_.CurrentNode;
  c.treeNotEmpty = treProcessExplorer->topLevelItemCount() > 0;
  c.level = node ? kClassProcessExplorer::GetNodeLevel(node) : -1;
  c.levelCode = explorer_.SelectedLevel;
  c.nodeHasChildren = node && node->childCount() > 0;
  c.loadedProjects = int(LoadedProjects.size());
  c.historyCount = history_.Count();
  c.historyIndex = history_.Index();
  kClassCertifyUser &user = host_.CurrentUser();
  c.signedIn = user.LoggedIn;
  c.rights = &user;
  // Sub-levels keep the flags the model loader set.
  if (!node)
    MayEditProject = MayEditGroup = MayEditModel = false;
  else if (c.level <= 1)
    UpdateEditRights();
  c.mayEditProject = MayEditProject;
  c.mayEditGroup = MayEditGroup;
  c.mayEditModel = MayEditModel;
  // With no project loaded, no node stays current. Otherwise the highlight is brought back to the
  // explorer's current node.
  if (LoadedProjects.isEmpty()) {
    explorer_.SelectNode(nullptr);
    explorer_.ClearTreeSelection();
  } else {
    explorer_.SyncTreeSelection();
  }
}

// ---------------------------------------------------------------- navigation

bool kExplorerPanel::OpenExplorerNodeById(const QString &id, bool record)
{
  QTreeWidgetItem *node = nullptr;
  // The ID "0" stands for the first project in the tree; an empty tree then gives null and the
  // method returns false.
  if (id == QLatin1String("0"))
    node = treProcessExplorer->topLevelItem(0);
  else
    node = explorer_.FindNodeById(id);
  if (!node)
    return false;
  // Used from here on in place of id, which may have been "0" and not the ID of a node.
  const QString nodeId = TreeGetNodeData(node);
  const int level = kClassProcessExplorer::GetNodeLevel(node);
  SetExplorerClicksEnabled(false);
  explorer_.SelectNode(node);
  // A model that no longer exists is not opened (and a history walk goes on).
  if (explorer_.LastFailure == kSelectFailure::ModelMissing || explorer_.LastFailure == kSelectFailure::QueryFailed) {
    SetExplorerClicksEnabled(true);
    return false;
  }
  // Projects and groups are only made current here. Unlike ActivateExplorerNode, this method
  // neither reads a project's contents nor asks the host to save the open model.
  if (level > 1) {
    // Off while a history walk opens a model, so that the walk does not add entries to the list it
    // is moving through. It is set back to true afterwards whatever record was.
    history_.RecordNavigation = record;
    host_.OpenModel(nodeId, true);
    history_.RecordNavigation = true;
  }
  ExplorerChangeAllowed = true;
  explorer_.SyncTreeSelection();
  SetExplorerClicksEnabled(true);
  return true;
}

bool kExplorerPanel::OpenExplorerNode(QTreeWidgetItem *node, bool record)
{
  if (!node)
    return false;
  return OpenExplorerNodeById(TreeGetNodeData(node), record);
}

bool kExplorerPanel::OpenModelAtOccurrence(const QString &modelId, const QString &occurrenceId)
{
  if (modelId.isEmpty() || occurrenceId.isEmpty())
    return false;
  // The window is asked for separately because OpenExplorerNodeById returns true once the node is
  // selected, without regard to the result of the host's OpenModel.
  if (OpenExplorerNodeById(modelId, true) && host_.IsModelWindowOpen())
    return host_.SelectAndShowOccurrence(occurrenceId);
  return false;
}

// Finds the object that refers to the sub-level model, as its child or its allocated model, then
// an occurrence of that object in the parent model, and opens the parent there. The first row
// counts when there are several. True means that the occurrence was found, not that the parent was
// opened.
bool kExplorerPanel::GoToSublevelOwner(kAdoQuery &query, const QString &sublevelId, const QString &parentId)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT ObjectID FROM dbObject WHERE ModelIDChild = ? OR ModelIDAlloc = ?"),
                    {sublevelId, sublevelId}) ||
      query.Eof())
    return false;
  // Read out now, because the same query object is opened again for the next statement.
  const QString objectId = VariantToText(query.Field(0));
  if (!SqlOpenQuery(query, QStringLiteral("SELECT ObjectOccID FROM dbObjectOcc WHERE ObjectID = ? AND ModelID = ?"),
                    {objectId, parentId}) ||
      query.Eof())
    return false;
  OpenModelAtOccurrence(parentId, VariantToText(query.Field(0)));
  return true;
}

// Walks back until an entry can be opened. Entries whose node is gone or cannot be selected are
// passed over, and an entry that is already the open model ends the walk. The loop relies on the
// history giving a further index on each call, and ends at index 0.
void kExplorerPanel::actExplorerLevelPreviousExecute()
{
  for (;;) {
    const int i = history_.NavigateBackIndex();
    if (i < 0)
      return;
    const QString id = history_.At(i);
    if (host_.IsModelWindowOpen() && host_.OpenModelId() == id)
      return;
    if (!id.isEmpty() && explorer_.FindNodeById(id) && OpenExplorerNodeById(id, false))
      return;
    if (i <= 0)
      return;
  }
}

// The mirror of the walk back, ending at the last entry: with five entries that is index 4.
void kExplorerPanel::actExplorerLevelNextExecute()
{
  for (;;) {
    const int i = history_.NavigateForwardIndex();
    if (i < 0)
      return;
    const QString id = history_.At(i);
    if (host_.IsModelWindowOpen() && host_.OpenModelId() == id)
      return;
    if (!id.isEmpty() && explorer_.FindNodeById(id) && OpenExplorerNodeById(id, false))
      return;
    if (i >= history_.Count() - 1)
      return;
  }
}

// Goes from a deeper model to its ancestor on level 2. From level 2 or above there is nothing to
// go to, and no hint is shown.
void kExplorerPanel::actExplorerLevelMacroExecute()
{
  QTreeWidgetItem *node = explorer_.CurrentNode;
  if (!node || kClassProcessExplorer::GetNodeLevel(node) <= 2)
    return;
  QTreeWidgetItem *top = kClassProcessExplorer::AncestorAtLevel(node, 2);
  ShowExplorerPanel();
  ActivateExplorerNode(top, true);
  host_.ShowActionHint(QStringLiteral("actExplorerLevelMacro"));
}

void kExplorerPanel::actExplorerLevelUpExecute()
{
  QTreeWidgetItem *node = explorer_.CurrentNode;
  QTreeWidgetItem *parent = node ? node->parent() : nullptr;
  if (!node || !parent)
    return;
  const int parentLevel = kClassProcessExplorer::GetNodeLevel(parent);
  // A group or project above is simply activated. A model above is opened at the occurrence of the
  // object that owns this model, so the user lands on the place he came from.
  if (parentLevel <= 1) {
    ShowExplorerPanel();
    ActivateExplorerNode(parent, true);
  } else {
    if (parentLevel == 2)
      ShowExplorerPanel();
    GoToSublevelOwner(host_.ExclusiveQuery(), TreeGetNodeData(node), TreeGetNodeData(parent));
  }
  host_.ShowActionHint(QStringLiteral("actExplorerLevelUp"));
}

void kExplorerPanel::actExplorerLevelDownExecute()
{
  QTreeWidgetItem *node = explorer_.CurrentNode;
  if (!node)
    return;
  // Expanding comes before child(0) is asked for, as the expansion of a project not yet loaded
  // reads its contents. A node without children gives a null child, which ActivateExplorerNode
  // ignores.
  if (!node->isExpanded())
    node->setExpanded(true);
  ActivateExplorerNode(node->child(0), true);
  host_.ShowActionHint(QStringLiteral("actExplorerLevelDown"));
}

QTreeWidgetItem *kExplorerPanel::FindModelNodeById(const QString &id) const
{
  return id.isEmpty() ? nullptr : explorer_.FindNodeById(id);
}

namespace {

void AddUnique(QStringList &ids, const QString &id)
{
  if (!ids.contains(id))
    ids.append(id);
}

}  // namespace

void kExplorerPanel::CollectAncestorModelIds(QTreeWidgetItem *node, QStringList &ids) const
{
  if (!node)
    return;
  QSet<QString> known(ids.begin(), ids.end());
  // Goes from the nearest ancestor outwards and stops at the group: a node on level 4 adds its
  // level 3 and then its level 2 ancestor. IDs already in the caller's list are not added again.
  for (QTreeWidgetItem *p = node->parent(); p && kClassProcessExplorer::GetNodeLevel(p) >= 2; p = p->parent()) {
    const QString id = TreeGetNodeData(p);
    if (id != QLatin1String("0") && !known.contains(id)) {
      known.insert(id);
      ids.append(id);
    }
  }
}

void kExplorerPanel::CollectDescendantModelIds(QTreeWidgetItem *node, QStringList &ids) const
{
  if (!node || kClassProcessExplorer::GetNodeLevel(node) <= 1)
    return;
  QSet<QString> known(ids.begin(), ids.end());
  for (const QString &id : kClassProcessExplorer::CollectSubtreeIds(node))
    if (!known.contains(id)) {
      known.insert(id);
      ids.append(id);
    }
}

bool kExplorerPanel::GetParentModelIds(const QString &modelId, QStringList &ids) const
{
  ids.clear();
  QTreeWidgetItem *node = FindModelNodeById(modelId);
  if (!node)
    return false;
  CollectAncestorModelIds(node, ids);
  return true;
}

bool kExplorerPanel::GetModelHierarchyIds(const QString &modelId, QStringList &parentIds, QStringList &childIds)
{
  parentIds.clear();
  childIds.clear();
  QTreeWidgetItem *node = FindModelNodeById(modelId);
  if (!node)
    return false;
  CollectAncestorModelIds(node, parentIds);
  CollectDescendantModelIds(node, childIds);
  // Run last, because the descendants gathered so far are starting points of the search for links,
  // along with the model itself.
  CollectLinkedModelIds(host_.ExclusiveQuery(), childIds, false, false, modelId);
  return true;
}

// Opens the query it is given, so a caller must have finished with its own rows. An empty ID, a
// failed read or a number of rows other than one all give false.
bool kExplorerPanel::IsValueChainModel(kAdoQuery &query, const QString &modelId)
{
  if (modelId.isEmpty())
    return false;
  if (!SqlOpenQuery(query, QStringLiteral("SELECT ModelType FROM dbModel WHERE ModelID = ?"), {modelId}) ||
      query.RecordCount() != 1)
    return false;
  const int type = VariantToInt(query.Field(0));
  return type == 10 || type == 231;
}

// Follows links from model to model in rounds, each starting from what the last one found. Take an
// empty list, model A and links A to B, B to C and C to A: the rounds find B, C, A and then
// nothing, which ends the search. A is found because modelId joins the frontier but not the known
// IDs.
bool kExplorerPanel::CollectLinkedModelIds(kAdoQuery &query, QStringList &ids, bool valueChainsOnly,
                                           bool processObjectsOnly, const QString &modelId)
{
  QStringList frontier = ids;
  AddUnique(frontier, modelId);
  QSet<QString> known(ids.begin(), ids.end());
  // Since a round yields only IDs not known before, cycles come to an end by themselves; the limit
  // caps how far a long chain is followed.
  for (int round = 0; round < 99; ++round) {
    const QStringList found =
        CollectLinkedModelsOnce(query, frontier, ids, known, valueChainsOnly, processObjectsOnly);
    if (found.isEmpty())
      break;
    frontier = found;
  }
  return true;
}

QStringList kExplorerPanel::CollectLinkedModelsOnce(kAdoQuery &query, const QStringList &frontier, QStringList &ids,
                                                    QSet<QString> &known, bool valueChainsOnly,
                                                    bool processObjectsOnly)
{
  QStringList result;
  // Adds an ID to the known set, the caller's list and the next frontier together, so the three
  // stay in step. True means the ID was new.
  auto take = [&](const QString &id) {
    if (id.isEmpty() || known.contains(id))
      return false;
    known.insert(id);
    ids.append(id);
    result.append(id);
    return true;
  };
  QString sql = QStringLiteral(
      "SELECT dbObject.ModelIDChild, dbObject.ModelIDAlloc FROM dbObjectOcc, dbObject "
      "WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID");
  // Processes, functions and value-chain functions.
  if (processObjectsOnly)
    sql += QStringLiteral(" AND dbObject.ObjectType IN (5,10,7)");
  for (const QString &model : frontier) {
    // The restriction applies to the models whose links are followed. A linked model of another
    // type is still collected, but its own links are skipped in the next round.
    if (valueChainsOnly && !IsValueChainModel(query, model))
      continue;
    // A failed read skips this model's links and the search goes on with the others.
    if (!SqlOpenQuery(query, sql, {model}))
      continue;
    QList<QPair<QString, QString>> rows;
    for (; !query.Eof(); query.Next())
      rows.append({VariantToText(query.Field(0)), VariantToText(query.Field(1))});
    for (const auto &row : rows) {
      // A child model brings its descendants in the tree with it, and these join the next frontier
      // too. An allocated model is taken alone.
      if (take(row.first)) {
        if (QTreeWidgetItem *child = FindModelNodeById(row.first)) {
          QStringList below;
          CollectDescendantModelIds(child, below);
          for (const QString &id : below)
            take(id);
        }
      }
      take(row.second);
    }
  }
  return result;
}

// ---------------------------------------------------------------- panel

void kExplorerPanel::ShowExplorerPanel()
{
  show();
  const int screenWidth = ScreenWidth();
  int w = ExplorerWidth;
  // On a narrow screen the panel takes a quarter of it, 256 of 1024 for example, and this also
  // replaces the remembered width. The test uses the screen, not the main window.
  if (screenWidth <= 1200) {
    w = screenWidth / 4;
    ExplorerWidth = w;
  }
  ApplyWidth(w);
  host_.ExplorerLayoutChanged();
  treProcessExplorer->setFocus();
}

// Hides by width 0 instead of hide(), and leaves ExplorerWidth alone so that ShowExplorerPanel can
// restore it. This is why IsExplorerPanelShown tests the width as well.
void kExplorerPanel::HideExplorerPanel()
{
  ApplyWidth(0);
  host_.ExplorerLayoutChanged();
}

bool kExplorerPanel::IsExplorerPanelShown() const
{
  return width() > 0 && !isHidden();
}

void kExplorerPanel::SetDefaultExplorerWidth()
{
  const int main = host_.MainWindowWidth();
  // A main window up to 1200 gives 280, one from 1201 to 2400 gives 343 and a wider one 463.
  ExplorerWidth = main > 2400 ? 463 : (main <= 1200 ? 280 : 343);
  ApplyWidth(ExplorerWidth);
  host_.ExplorerLayoutChanged();
  host_.FitModelWindow();
}

bool kExplorerPanel::ScrollExplorerToLeft()
{
  treProcessExplorer->horizontalScrollBar()->setValue(0);
  return true;
}

void kExplorerPanel::UpdateExplorerPopupItems(QTreeWidgetItem *node)
{
  if (!node)
    return;
  const QList<QAction *> project{popExpEditDatabase, popExpReorganize, popExpDefrag,
                                 popExpStatistics,   popExpDeleteProject, popExpCreateGroup};
  const QList<QAction *> group{popExpEditGroup, popExpDeleteGroup, popExpCreateModel};
  const QList<QAction *> model{popExpEditModel, popExpDeleteModel};
  const QList<QAction *> sublevel{popExpDeleteSublevel};
  // An item is shown when its set fits the node's level and its host action is enabled at this
  // moment, so the result goes stale when the action states change.
  auto show = [this](const QList<QAction *> &set, bool visible) {
    for (QAction *a : set)
      a->setVisible(visible && host_.IsActionEnabled(a->property(kActionProperty).toString()));
  };
  if (treProcessExplorer->topLevelItemCount() == 0) {
    for (const auto &set : {project, group, model, sublevel})
      for (QAction *a : set)
        a->setVisible(false);
    return;
  }
  const int level = kClassProcessExplorer::GetNodeLevel(node);
  // Puts the node's name in the caption, so the user sees what would be deleted, and tells by text
  // and picture whether sub-levels go with it.
  auto deleteCaption = [node](QAction *a) {
    const bool children = node->childCount() > 0;
    a->setText((children ? QStringLiteral("Apagar modelo com subníveis") : QStringLiteral("Apagar modelo")) +
               QStringLiteral("   /   ") + node->text(0));
    const int image = children ? 9 : 11;
    a->setProperty(kImageProperty, image);
    a->setIcon(ExplorerImage(image));
  };
  show(project, level == 0);
  show(group, level == 1);
  show(model, level == 2);
  show(sublevel, level >= 3);
  if (level == 2)
    deleteCaption(popExpDeleteModel);
  else if (level >= 3)
    deleteCaption(popExpDeleteSublevel);
}

void kExplorerPanel::actExplorerWidthIncreaseExecute()
{
  const int w = width();
  // The share of the main window is tested on the width before the step, so the last step may pass
  // 45 percent. In a window of 1000, 403 is still under 450 and grows to 463, where it stops.
  if (w + 60 <= 890 && w * 100 < 45 * host_.MainWindowWidth()) {
    ExplorerWidth = w + 60;
    ApplyWidth(ExplorerWidth);
    host_.ExplorerLayoutChanged();
  }
  host_.FitModelWindow();
}

void kExplorerPanel::actExplorerWidthDecreaseExecute()
{
  const int w = width();
  // Here the width after the step is tested: 343 shrinks to 283, which then stays, as 223 would be
  // under 280.
  if (w - 60 >= 280) {
    ExplorerWidth = w - 60;
    ApplyWidth(ExplorerWidth);
    host_.ExplorerLayoutChanged();
  }
  host_.FitModelWindow();
}

void kExplorerPanel::actExplorerShowHideExecute()
{
  QTreeWidgetItem *node = explorer_.CurrentNode;
  if (!node) {
    ShowExplorerPanel();
    return;
  }
  // Hiding is possible only with a model node current and a model window open. In the other cases
  // the command shows the panel and selects the current node without opening it.
  if (kClassProcessExplorer::GetNodeLevel(node) > 1 && host_.IsModelWindowOpen()) {
    if (IsExplorerPanelShown()) {
      HideExplorerPanel();
      host_.ShowStatusMessage(QStringLiteral("Process Explorer foi oculto"));
    } else {
      ShowExplorerPanel();
      host_.ShowStatusMessage(QStringLiteral("Process Explorer está visível"));
    }
    host_.OpenModel(host_.OpenModelId(), true);
    host_.FitModelWindow();
  } else {
    ShowExplorerPanel();
    SelectExplorerNodeById(TreeGetNodeData(node), false);
  }
  host_.HidePaletteSidebars();
}

void kExplorerPanel::actFileRefreshExecute()
{
  // Taken before the reload, which renews the nodes and may change what the explorer holds as
  // current.
  const QString databaseId = explorer_.DatabaseID;
  const QString groupId = explorer_.GroupID;
  QString modelId = explorer_.ModelID;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  if (!host_.IsModelWindowOpen()) {
    modelId = QStringLiteral("0");
  } else {
    const QString openId = host_.OpenModelId();
    // Type 0 is taken to mean that the repository no longer has the open model: it is then neither
    // saved nor looked for afterwards. Saving comes before the reload below.
    if (SqlGetModelType(host_.ExplorerQuery(), openId) != 0)
      host_.SaveAndCloseModel(true);
    else
      modelId = QStringLiteral("0");
  }
  ReloadLoadedProjects();
  bool reopened = false;
  // Tries the model, then its group, then its project, and settles on the first that still has a
  // node. "0" must be skipped here, since OpenExplorerNodeById would take it for the first
  // project.
  for (const QString &id : {modelId, groupId, databaseId}) {
    if (id.isEmpty() || id == QLatin1String("0") || !explorer_.FindNodeById(id))
      continue;
    OpenExplorerNodeById(id, false);
    reopened = true;
    break;
  }
  if (!reopened)
    OpenExplorerNode(nullptr, false);
  QGuiApplication::restoreOverrideCursor();
  host_.UpdateActionStates();
  host_.ShowActionHint(QStringLiteral("actFileRefresh"));
}

// ---------------------------------------------------------------- tree events

void kExplorerPanel::treProcessExplorerMouseDown(Qt::MouseButton button, const QPoint &point)
{
  if (!ExplorerClicksEnabled || ExplorerMouseSelecting)
    return;
  const QDateTime now = ClockNow();
  // 6e-6 day: the second click of a double click, and hurried clicks.
  if (ExplorerLastClick.isValid() && ExplorerLastClick.msecsTo(now) * 10 < 5184)
    return;
  ExplorerLastClick = now;
  QTreeWidgetItem *node = treProcessExplorer->itemAt(point);
  if (!node)
    return;
  if (button == Qt::RightButton || button == Qt::MiddleButton) {
    ActivateExplorerNode(node, true);
    // Repeated here because ActivateExplorerNode leaves the items as they are when the open
    // model's node is already current.
    UpdateExplorerPopupItems(node);
    if (ShowPopupAt)
      ShowPopupAt(QCursor::pos() + QPoint(-30, 10));
    return;
  }
  if (button != Qt::LeftButton)
    return;
  // A project reacts to a click anywhere on its row, the other nodes only where TreeIsOnItem says
  // the point is on the item.
  if (kClassProcessExplorer::GetNodeLevel(node) == 0 || TreeIsOnItem(treProcessExplorer, point.x(), point.y())) {
    // Remembered before the activation, during which the slots of the tree scroll back to this
    // row.
    ExplorerTopItem = IndexOf(treProcessExplorer->itemAt(QPoint(1, 1)));
    // Holds off expanding and collapsing until the button is released, or until a change of the
    // current item or the loading of a project clears it sooner.
    ExplorerMouseSelecting = true;
    ActivateExplorerNode(node, true);
  }
}

void kExplorerPanel::treProcessExplorerMouseUp()
{
  if (ExplorerMouseSelecting) {
    ExplorerMouseSelecting = false;
    ScrollExplorerToLeft();
  }
}

void kExplorerPanel::treProcessExplorerMouseMove()
{
  // Creation over the tree belongs to the model window; here the arrow.
  treProcessExplorer->viewport()->unsetCursor();
}

// Selects the node without opening a model or saving the open one, unlike a right click, which
// goes through ActivateExplorerNode.
void kExplorerPanel::treProcessExplorerContextPopup(const QPoint &point)
{
  QTreeWidgetItem *node = treProcessExplorer->itemAt(point);
  UpdateExplorerPopupItems(node);
  if (node) {
    explorer_.SelectNode(node);
    explorer_.SyncTreeSelection();
    if (ShowPopupAt)
      ShowPopupAt(treProcessExplorer->viewport()->mapToGlobal(point));
  }
}

// The guard is called just before the change and records the node, the time and the top row. True
// means that the node was expanded or collapsed.
bool kExplorerPanel::ToggleExplorerNode(QTreeWidgetItem *node)
{
  if (!node || node->childCount() == 0)
    return false;
  const bool allow = node->isExpanded() ? treProcessExplorerCollapsing(node) : treProcessExplorerExpanding(node);
  if (allow)
    node->setExpanded(!node->isExpanded());
  return allow;
}

bool kExplorerPanel::treProcessExplorerExpanding(QTreeWidgetItem *node)
{
  if (ExplorerMouseSelecting)
    return false;
  const QDateTime now = ClockNow();
  // A node collapsed up to 500 ms ago is not expanded again, so a quick second click does not undo
  // the first: at 500 ms it is refused, at 501 allowed. The absolute value keeps the limit
  // meaningful when the clock was set back. Other nodes are not held up.
  if (node && ItemOf(LastCollapsedNode) == node && std::abs(LastCollapseTime.msecsTo(now)) <= 500)
    return false;
  LastExpandedNode = IndexOf(node);
  LastExpandTime = now;
  ExplorerTopItem = IndexOf(treProcessExplorer->itemAt(QPoint(1, 1)));
  return true;
}

bool kExplorerPanel::treProcessExplorerCollapsing(QTreeWidgetItem *node)
{
  if (ExplorerMouseSelecting)
    return false;
  const QDateTime now = ClockNow();
  // The same limit the other way round. LoadProjectContents records its expansion in the same
  // fields, so it is covered as well.
  if (node && ItemOf(LastExpandedNode) == node && std::abs(LastExpandTime.msecsTo(now)) <= 500)
    return false;
  LastCollapsedNode = IndexOf(node);
  LastCollapseTime = now;
  ExplorerTopItem = IndexOf(treProcessExplorer->itemAt(QPoint(1, 1)));
  return true;
}

void kExplorerPanel::treProcessExplorerKeyDown(QKeyEvent *event)
{
  ExplorerChangeAllowed = false;
  const int key = event->key();
  QTreeWidgetItem *current = explorer_.CurrentNode;
  const int level = current ? kClassProcessExplorer::GetNodeLevel(current) : -1;
  const bool rename = key == Qt::Key_F2 || key == Qt::Key_F3;
  QString action;
  if (rename)
    action = level >= 0 ? ExplorerRenameActionForLevel(level) : QString();
  else if (key == Qt::Key_Delete)
    action = level >= 0 ? ExplorerDeleteActionForLevel(level) : QString();
  // The host is asked for rename keys alone, thanks to the order of the test, and before the
  // level's own action, so the model window has the first claim on them.
  if (rename && host_.ModelWindowTakesKey(event)) {
    // A sub-level model, or a first-level one under the pointer: its window
    // opens the dialog of the element under the pointer.
  } else if (rename || key == Qt::Key_Delete) {
    // Renames and deletions run only as far as the level's own command is enabled.
    if (!action.isEmpty() && host_.IsActionEnabled(action)) {
      host_.TriggerAction(action);
      host_.UpdateActionStates();
    }
  } else if (!host_.IsModelWindowOpen() && IsExpandKey(event)) {
    // No model window to take them: the keys expand and collapse the
    // current node, through the same guards as its button.
    if (current && current->childCount() > 0) {
      const bool expand = key == Qt::Key_Right || key == Qt::Key_Plus || key == Qt::Key_Asterisk;
      // Toggles only when the state differs from the one the key asks for; Right on an expanded
      // node changes nothing and is not passed to the host.
      if (expand != current->isExpanded())
        ToggleExplorerNode(current);
      // Reached with the node still collapsed when the guard refused, and then the subtree stays
      // as it is. The nodes below are expanded directly, without the guards, using a list as stack
      // in place of recursion.
      if (key == Qt::Key_Asterisk && current->isExpanded()) {
        QList<QTreeWidgetItem *> stack{current};
        while (!stack.isEmpty()) {
          QTreeWidgetItem *node = stack.takeLast();
          node->setExpanded(true);
          for (int i = 0; i < node->childCount(); ++i)
            stack.append(node->child(i));
        }
      }
    }
  } else {
    host_.ExplorerKeyDown(event);
  }
  ExplorerChangeAllowed = true;
}

bool kExplorerPanel::IsExpandKey(const QKeyEvent *event)
{
  // Combinations with Ctrl or Alt are left to the host's own key handling.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
    return false;
  switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Left:
    case Qt::Key_Plus:
    case Qt::Key_Minus:
    case Qt::Key_Asterisk:
      return true;
    default:
      return false;
  }
}

void kExplorerPanel::treProcessExplorerKeyUp()
{
  ExplorerChangeAllowed = true;
}
