#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

class kClassProfileRights;

// Everything the main window's action states depend on, gathered by
// TfrmMDI::UpdateActionStates before it asks the table.
struct kActionContext {
  bool treeNotEmpty = false;
  int level = -1;           // tree level of the selected node; -1 without one
  int levelCode = -10;      // the explorer's SelectedLevel
  bool nodeHasChildren = false;
  int loadedProjects = 0;

  bool modelOpen = false;
  int modelType = 0;
  bool modified = false;
  bool editable = false;    // CurrentModelEditable
  int objects = 0;          // the model title (type 81) not counted
  int selectedObjects = 0;
  int lastSelectedObjectType = 0;
  int connectors = 0;
  int selectedConnectors = 0;
  bool horzLanes = false;
  bool vertLanes = false;

  int undoCount = 0;
  bool canUndo = false;
  bool canRedo = false;

  bool hasCopy = false;             // the copy buffer holds a copy
  bool canPasteInto = false;        // TfrmMDI::CanPasteInto(copy's type, model type)
  bool copyFromSameProject = false;
  bool flowConversionPair = false;  // TfrmMDI::IsFlowConversionPair(copy's type, model type)
  bool copyHasAllocModels = false;
  int copyModelType = 0;

  int historyCount = 0;
  int historyIndex = -1;

  bool signedIn = false;
  const kClassProfileRights *rights = nullptr;  // null: no right at all
  bool mayEditProject = false;
  bool mayEditGroup = false;
  bool mayEditModel = false;
};

// The state code of an action (AssignActionCodes); 0 for an action without one.
int ActionStateCode(const QString &actionName);
// Every action the table decides, with a code or without one.
const QStringList &ActionStateNames();
// Whether the code alone enables an action (codes not in the table: false).
bool ActionCodeEnabled(int code, const kActionContext &context);
// The enabled state of every action of ActionStateNames: code, then
// rights, history, format paste, loaded projects and security commands.
// Nobody signed in: only exit and the support commands.
QHash<QString, bool> ComputeActionStates(const kActionContext &context);

// The rename and delete actions of a node level (0 project, 1 group, 2
// first-level model, deeper sub-levels): what F2/F3 and Delete run, and
// only while that action is enabled. "" where a level has none.
QString ExplorerRenameActionForLevel(int level);
QString ExplorerDeleteActionForLevel(int level);

// The paste rules of the copy buffer.
bool IsFlowConversionPair(int copyModelType, int targetModelType);
