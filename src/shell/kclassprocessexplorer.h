#pragma once
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>
#include <functional>
#include <memory>

#include "kclasscertifyuser.h"

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class kAdoQuery;
class kClassMethodology;
class kObjectTypeStyleSource;

// Why the last SelectNode failed.
enum class kSelectFailure {
  None,
  NotShown,         // empty tree, hidden panel, no node
  RepositoryGroup,  // the project's objects-repository group could not be read or made
  ModelMissing,     // the model's row no longer exists (deleted or moved by another user)
  QueryFailed,      // the read failed: the connection watch decides
};

// The explorer state: which node of the process explorer is current and
// what it stands for. Node levels: 0 project, 1 group, 2 first-level
// model, 3 and deeper sub-level models. Ids are exact, case-sensitive texts.
// The object keeps an index of the tree's nodes by id, following the tree's
// model: nodes removed from the tree leave the index (and stop being
// current) whoever removes them.
class kClassProcessExplorer : public QObject, public kUserViewTree {
  Q_OBJECT
 public:
  kClassProcessExplorer();
  ~kClassProcessExplorer() override;

  void SetControls(QTreeWidget *tree, QWidget *explorerPanel, QWidget *palettePanel, QWidget *backgroundPanel,
                   kAdoQuery *query);

  static int GetNodeLevel(const QTreeWidgetItem *node);
  static unsigned char GetLevelKind(const QTreeWidgetItem *node);
  static QString GetNodeId(const QTreeWidgetItem *node);
  // The ancestor of the level (the node itself at that level); null when
  // the node is not that deep.
  static QTreeWidgetItem *AncestorAtLevel(QTreeWidgetItem *node, int level);

  bool SelectNode(QTreeWidgetItem *node);
  void SyncTreeSelection();
  void ClearTreeSelection();
  QTreeWidgetItem *FindNodeById(const QString &id) const;
  bool IsModelOrSublevelOf(const QTreeWidgetItem *node, const QString &modelId) const;
  // kUserViewTree: the model's node lies at or below the view's model.
  bool IsModelOrSublevelOf(const QString &modelId, const QString &viewModelId) const override;

  // Ids of the node's subtree, depth first, nodes with id "0" left out (their
  // children are visited). With the node itself first unless descendants
  // only. These lists reach SQL only through SqlBuildInList.
  static QStringList CollectSubtreeIds(const QTreeWidgetItem *node);
  static QStringList GetNodeSubtreeIdList(const QTreeWidgetItem *node, bool descendantsOnly);
  QStringList GetModelSubtreeIdList(const QString &modelId, bool descendantsOnly) const;

  // Called when a selection fails for a reason the main window acts on.
  std::function<void(kSelectFailure, QTreeWidgetItem *)> OnSelectFailure;
  // Called when the drag mode changes: true for automatic dragging.
  std::function<void(bool)> OnDragModeChanged;

  QTreeWidget *Tree = nullptr;
  QWidget *ExplorerPanel = nullptr;
  QWidget *PalettePanel = nullptr;
  QWidget *BackgroundPanel = nullptr;
  kAdoQuery *Query = nullptr;
  QTreeWidgetItem *CurrentNode = nullptr;
  unsigned char LevelKind = 0;
  QString DatabaseID;
  QString GroupID;
  QString RepositoryGroupID;
  QString ModelID;
  unsigned char ModelType = 0;
  int SelectedLevel = -10;
  bool SelectionValid = false;
  kSelectFailure LastFailure = kSelectFailure::None;
  bool AutomaticDrag = true;

  // ---- The object palette's half (kclassprocessexplorer_palette.cpp).
  // Entries are numbered from 1: the edit and relationship modes, the Shapes
  // and Titles group buttons, then one entry per object type. A button
  // carries what it creates in its "Tag" (object type) and "OccType"
  // (occurrence type) properties.
  static constexpr int kEntryCapacity = 150;
  void SetPaletteMethodology(const kClassMethodology *methodology, const kObjectTypeStyleSource *styles);
  void AddPaletteControl(QToolButton *control);
  QToolButton *GetPaletteControl(int index) const;
  bool ShowPalette(std::uint8_t modelType);
  bool BuildPalette(std::uint8_t modelType);
  void HidePalette();
  void SetPaletteEnabled(bool enabled);
  static int KeyToPaletteIndex(int key);
  static QString GetPaletteKeyLabel(int index);
  bool SetShapeButtonGlyphs();
  bool SetTitleButtonGlyphs();
  bool SetShapesSidebarType(std::uint8_t type);
  bool SetTitlesSidebarType(std::uint8_t type);
  bool SetTasksSidebarType(std::uint8_t type);
  bool SetGatewaysSidebarType(std::uint8_t type);
  bool SetStartEventsSidebarType(std::uint8_t type);
  bool SetIntermediateEventsSidebarType(std::uint8_t type);
  bool SetEndEventsSidebarType(std::uint8_t type);
  int SetGroupButtonType(QToolButton *groupButton, std::uint8_t type, std::uint8_t &currentType);
  bool PressFirstTaskButton();
  bool PressFirstGatewayButton();
  bool PressFirstStartEventButton();
  bool PressFirstIntermediateEventButton();
  bool PressFirstEndEventButton();
  bool FirstPaletteType(std::uint8_t &objectType, std::uint8_t &occurrenceType);
  bool NextPaletteType(std::uint8_t &objectType, std::uint8_t &occurrenceType);
  // Draws the type onto the button (its glyph, types, hint) and shows it.
  bool DrawPaletteGlyph(QToolButton *button, std::uint8_t objectType, std::uint8_t occurrenceType);
  // The types of the bar after grouping (as built), for tests.
  const std::vector<std::uint8_t> &PaletteObjectTypes() const { return paletteTypes_; }
  // Called after the palette panel's width or visibility changed.
  std::function<void()> OnPaletteLayoutChanged;

  QList<QToolButton *> Entries;
  int TypeCount = 0;
  int ShownCount = 0;
  QToolButton *ShapesButton = nullptr, *TitlesButton = nullptr, *TasksButton = nullptr, *GatewaysButton = nullptr,
              *StartEventsButton = nullptr, *IntermediateEventsButton = nullptr, *EndEventsButton = nullptr;
  bool TasksGrouped = false, GatewaysGrouped = false, StartEventsGrouped = false, IntermediateEventsGrouped = false,
       EndEventsGrouped = false;
  std::uint8_t ShapesType = 0, TitlesType = 0;
  std::uint8_t TasksType = 0, GatewaysType = 0, StartEventsType = 0, IntermediateEventsType = 0, EndEventsType = 0;
  int EnumIndex = 0, EnumGroup = 0;
  bool EnumInGroups = false;
  int EntryCount = 0;
  // The sidebars' buttons in their table order (lent by the main window).
  QList<QToolButton *> ShapeButtons, TitleButtons, TaskButtons, GatewayButtons, StartEventButtons,
      IntermediateEventButtons, EndEventButtons;

 private:
  bool Fail(kSelectFailure why, QTreeWidgetItem *node);
  bool GroupBpmnFamilies(std::vector<std::uint8_t> &objectTypes, std::vector<std::uint8_t> &occurrenceTypes);
  bool GetEntryTypes(QToolButton *control, std::uint8_t &objectType, std::uint8_t &occurrenceType) const;
  bool NextVisibleEntry(std::uint8_t &objectType, std::uint8_t &occurrenceType);
  const kClassMethodology *paletteMethodology_ = nullptr;
  const kObjectTypeStyleSource *paletteStyles_ = nullptr;
  std::vector<std::uint8_t> paletteTypes_;
  void SetDragMode(unsigned char modelType);
  void IndexSubtree(QTreeWidgetItem *node);
  void ForgetSubtree(QTreeWidgetItem *node);
  void RebuildIndex();

  QHash<QString, QTreeWidgetItem *> index_;
  bool duplicates_ = false;
  QList<QMetaObject::Connection> connections_;
};

// Image index of a model node by its model type (0 for unknown types);
// projects are 1 (2 once loaded), groups 3, every selected node 5.
int ExplorerModelImage(int modelType);
inline constexpr int kExplorerImageProject = 1;
inline constexpr int kExplorerImageProjectLoaded = 2;
inline constexpr int kExplorerImageGroup = 3;
inline constexpr int kExplorerImageSelected = 5;
inline constexpr int kExplorerImageRole = Qt::UserRole + 1;
inline constexpr int kExplorerModelTypeRole = Qt::UserRole + 2;
// The picture of an image index.
QIcon ExplorerImage(int index);
// Sets the node's image (its index kept in kExplorerImageRole).
void ExplorerSetNodeImage(QTreeWidgetItem *node, int image);
