#pragma once
#include <QDateTime>
#include <QFrame>
#include <QPersistentModelIndex>
#include <QSet>
#include <functional>
#include <QStringList>
#include <QTreeWidget>

#include "actionstates.h"
#include "explorerdrop.h"
#include "explorerhost.h"
#include "kclassprocessexplorer.h"
#include "navigationhistory.h"
#include "skindialogcolors.h"

class QLabel;
class QMenu;
class QAction;
class TfrmProjectTree;
class kExplorerPanel;

// The tree of the process explorer. Qt has no veto for selection,
// expansion and collapse, so the tree does none of them on its own: every
// press, key and expand request goes to the panel's handlers first.
class kExplorerTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit kExplorerTree(kExplorerPanel *panel);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  // Whether the point lies on the node's expand button, left of its image.
  bool IsOnExpandButton(QTreeWidgetItem *node, const QPoint &point) const;
  kExplorerPanel *panel_;
  // Where the left button went down, for the start of a drag.
  QPoint pressPoint_;
  bool leftPressed_ = false;
};

// The process explorer panel (pnlProcessExplorer) with its title, tree and
// popup, and the main window's explorer operations: building and loading
// the tree, making a node current, navigating across levels and through
// the history, the panel's width and the tree's events. TfrmMDI owns one
// and passes its own services through kExplorerHost.
class kExplorerPanel : public QFrame {
  Q_OBJECT
 public:
  explicit kExplorerPanel(kExplorerHost &host, QWidget *parent = nullptr);
  ~kExplorerPanel() override;

  kExplorerHost &Host() { return host_; }
  kClassProcessExplorer &Explorer() { return explorer_; }
  kNavigationHistory &History() { return history_; }
  TfrmProjectTree &ProjectTreeForm() { return *frmProjectTree_; }
  QTreeWidget *Tree() { return treProcessExplorer; }

  // Tree contents.
  QTreeWidgetItem *AddExplorerNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &caption,
                                   const QString &id, int modelType);
  bool AddProjectNode(const QString &projectName, const QString &projectId);
  void RenameExplorerNode(const QString &id, const QString &caption);
  bool SelectExplorerNodeById(const QString &id, bool open);
  void ExpandExplorerNode(QTreeWidgetItem *node);
  void CollapseExplorerNode(QTreeWidgetItem *node);
  // Deletes the node and what lies below it (the explorer state forgets them).
  void DeleteExplorerNode(QTreeWidgetItem *node);
  static QString GetNodeProjectId(QTreeWidgetItem *node);
  static QString GetNodeGroupId(QTreeWidgetItem *node);
  static QTreeWidgetItem *GetGroupNode(QTreeWidgetItem *node);

  // Builder.
  void BuildExplorerTree();
  bool LoadProjectContents(QTreeWidgetItem *projectNode);
  bool ReloadProjectContents(QTreeWidgetItem *projectNode);
  bool ReloadLoadedProjects();

  // Making a node current.
  void ActivateExplorerNode(QTreeWidgetItem *node, bool open);
  // The may-edit flags of the current project, group and model.
  void UpdateEditRights();
  // The explorer's part of the action states (tree, level, history, loaded
  // projects, rights, may-edit flags); the main window adds the model
  // window's part. Also clears or syncs the current node as the update does.
  void PrepareActionStates(kActionContext &context);

  // Navigation.
  void RecordModelNavigation(const QString &modelId) { history_.RecordModelNavigation(modelId); }
  bool OpenExplorerNodeById(const QString &id, bool record);
  bool OpenExplorerNode(QTreeWidgetItem *node, bool record);
  bool OpenModelAtOccurrence(const QString &modelId, const QString &occurrenceId);
  bool GoToSublevelOwner(kAdoQuery &query, const QString &sublevelId, const QString &parentId);
  void actExplorerLevelPreviousExecute();
  void actExplorerLevelNextExecute();
  void actExplorerLevelMacroExecute();
  void actExplorerLevelUpExecute();
  void actExplorerLevelDownExecute();
  QTreeWidgetItem *FindModelNodeById(const QString &id) const;
  void CollectAncestorModelIds(QTreeWidgetItem *node, QStringList &ids) const;
  void CollectDescendantModelIds(QTreeWidgetItem *node, QStringList &ids) const;
  bool GetParentModelIds(const QString &modelId, QStringList &ids) const;
  bool GetModelHierarchyIds(const QString &modelId, QStringList &parentIds, QStringList &childIds);
  static bool IsValueChainModel(kAdoQuery &query, const QString &modelId);
  bool CollectLinkedModelIds(kAdoQuery &query, QStringList &ids, bool valueChainsOnly, bool processObjectsOnly,
                             const QString &modelId);

  // Panel.
  void ShowExplorerPanel();
  void HideExplorerPanel();
  bool IsExplorerPanelShown() const;
  void SetDefaultExplorerWidth();
  void SetExplorerClicksEnabled(bool enabled) { ExplorerClicksEnabled = enabled; }
  bool ScrollExplorerToLeft();
  void UpdateExplorerPopupItems(QTreeWidgetItem *node);
  void actExplorerWidthIncreaseExecute();
  void actExplorerWidthDecreaseExecute();
  void actExplorerShowHideExecute();
  void actFileRefreshExecute();

  // Tree events.
  void treProcessExplorerMouseDown(Qt::MouseButton button, const QPoint &point);
  void treProcessExplorerMouseUp();
  void treProcessExplorerMouseMove();
  void treProcessExplorerContextPopup(const QPoint &point);
  bool treProcessExplorerExpanding(QTreeWidgetItem *node);
  bool treProcessExplorerCollapsing(QTreeWidgetItem *node);
  // Expands or collapses a node as its button does, through the guards above.
  bool ToggleExplorerNode(QTreeWidgetItem *node);
  static bool IsExpandKey(const QKeyEvent *event);
  void treProcessExplorerKeyDown(QKeyEvent *event);
  void treProcessExplorerKeyUp();

  // Drag and drop (explorerpanel_drag.cpp). The drag carries the dragged
  // node's id under this type; drops of anything else are refused.
  static const char *const kDragMimeType;
  enum class kDragState { Enter, Move, Leave };
  // Starts the drag of the current node; false when none may start.
  bool StartExplorerDrag();
  // True when the drop would act (the node under the pointer shows green).
  bool treProcessExplorerDragOver(const QPoint &point, kDragState state, bool fromExplorer);
  void treProcessExplorerDragDrop(bool fromExplorer);
  void treProcessExplorerEndDrag();
  kExplorerDropFacts DropFacts(QTreeWidgetItem *source, QTreeWidgetItem *target, kExplorerMerge &merge);
  // The tree after a merge the form reported done.
  void ShowMergeInTree(const kExplorerMerge &merge);
  QPersistentModelIndex DragSourceNode;
  int DragHoverCount = 0;
  // Repaints of the tree the drag asked for.
  int DragRepaintCount = 0;
  kExplorerMerge DragMerge;

  // Width of the screen for ShowExplorerPanel; 0 takes the primary screen's.
  int ScreenWidthOverride = 0;
  // Where the popup is shown; tests replace it.
  std::function<void(const QPoint &)> ShowPopupAt;
  // The skin's dialog colours for the please-wait form; unset: its own.
  std::function<SkinDialogColors()> DialogColors;

  // Members of the main window the explorer keeps.
  QStringList LoadedProjects;
  bool Busy = false;
  bool MayEditProject = false;
  bool MayEditGroup = false;
  bool MayEditModel = false;
  int ExplorerWidth = 343;
  bool ExplorerClicksEnabled = true;
  bool ExplorerMouseSelecting = false;
  bool ExplorerChangeAllowed = true;
  QDateTime ExplorerLastClick;
  QDateTime LastExpandTime;
  QDateTime LastCollapseTime;
  QPersistentModelIndex ExplorerTopItem;
  QPersistentModelIndex LastExpandedNode;
  QPersistentModelIndex LastCollapsedNode;
  // Drag and drop marks read by the drawing of nodes.
  QPersistentModelIndex DragTargetNode;
  int DragMergeMode = 0;
  QColor BackgroundColor = QColor(0xE4, 0xEC, 0xF4);
  // The colour of the working area (pnlBackground), behind selected nodes.
  void SetBackgroundColor(const QColor &color);

  QLabel *pnlTitleProcessExplorer = nullptr;
  kExplorerTree *treProcessExplorer = nullptr;
  QMenu *popExplorer = nullptr;
  QAction *popExpReorganize = nullptr;
  QAction *popExpDefrag = nullptr;
  QAction *popExpStatistics = nullptr;
  QAction *popExpEditDatabase = nullptr;
  QAction *popExpDeleteProject = nullptr;
  QAction *popExpCreateGroup = nullptr;
  QAction *popExpEditGroup = nullptr;
  QAction *popExpDeleteGroup = nullptr;
  QAction *popExpCreateModel = nullptr;
  QAction *popExpEditModel = nullptr;
  QAction *popExpDeleteModel = nullptr;
  QAction *popExpDeleteSublevel = nullptr;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void OnSelectFailure(kSelectFailure why, QTreeWidgetItem *node);
  void LayoutTree();
  void ApplyWidth(int width);
  int ScreenWidth() const;
  QTreeWidgetItem *ItemOf(const QPersistentModelIndex &index) const;
  QPersistentModelIndex IndexOf(QTreeWidgetItem *node) const;
  void RestoreTopItem();
  void RepaintTree();
  QStringList CollectLinkedModelsOnce(kAdoQuery &query, const QStringList &frontier, QStringList &ids,
                                      QSet<QString> &known, bool valueChainsOnly, bool processObjectsOnly);

  kExplorerHost &host_;
  kClassProcessExplorer explorer_;
  kNavigationHistory history_;
  TfrmProjectTree *frmProjectTree_ = nullptr;
  bool refreshing_ = false;
};

// Message shown when a model chosen in the explorer no longer exists.
QString ExplorerTextModelGone();
