#pragma once
#include <QString>

class kAdoQuery;
class kClassCertifyUser;
class kClassMethodology;
class QKeyEvent;

// A copy or move asked by a drop in the explorer, and what it did.
struct kExplorerMerge {
  // 11 copy a project, 12 a group, 13 a model into another project; 21 move
  // a model to another group, 22 under another parent model; 0 none.
  unsigned char Mode = 0;
  QString SourceDatabaseID, SourceGroupID, ModelID;
  QString TargetDatabaseID, TargetGroupID, ParentModelID, OwnerObjectID;
  unsigned char OwnerObjectType = 0;
  QString SourceName, TargetName;
  // Read back after the form closed.
  bool Done = false;
  QString MovedAllocModelID;
  // A copy written but not whole: what differs from its source.
  QString Differences;
};

// What the process explorer needs of the main window. TfrmMDI implements
// it; tests pass a double, so the explorer runs without the whole window.
class kExplorerHost {
 public:
  virtual ~kExplorerHost() = default;

  // The shared query the explorer state reads with (qryAux1) and the one
  // the builder and navigation read with (qryExclusive).
  virtual kAdoQuery &ExplorerQuery() = 0;
  virtual kAdoQuery &ExclusiveQuery() = 0;
  // The signed-in user: rights, views and the edit rule of the contents.
  virtual kClassCertifyUser &CurrentUser() = 0;
  virtual QString CurrentUserID() const = 0;

  // The model window: at most one model is open.
  virtual bool IsModelWindowOpen() const = 0;
  virtual QString OpenModelId() const = 0;
  virtual bool OpenModel(const QString &modelId, bool keepIfOpen) = 0;
  // Saves the open model, closing its window when asked; true when there
  // was nothing to save or the save succeeded.
  virtual bool SaveAndCloseModel(bool close) = 0;
  // The open model was opened read-only because another user held it: it
  // is loaded again, editable, when it is free now. False otherwise.
  virtual bool ReclaimOpenModel() = 0;
  virtual void FitModelWindow() = 0;
  virtual bool SelectAndShowOccurrence(const QString &occurrenceId) = 0;

  // Status line without logging, and clearing its message panel.
  virtual void ShowStatusMessage(const QString &text) = 0;
  virtual void ClearStatus() = 0;
  virtual void UpdateActionStates() = 0;
  // A main-window action by name: whether it is enabled, and running it
  // (a disabled action does nothing).
  virtual bool IsActionEnabled(const QString &actionName) const = 0;
  virtual void TriggerAction(const QString &actionName) = 0;

  // The explorer panel changed its width: the palette and the working area
  // follow it.
  virtual void ExplorerLayoutChanged() = 0;
  // A repository read failed: the connection watch decides what to do.
  virtual void RepositoryReadFailed() = 0;
  // Hides the palette sidebars that are visible (pnlSidebar_Shapes ...).
  virtual void HidePaletteSidebars() = 0;
  // A key the explorer tree does not handle itself (TfrmMDI::FormKeyDown).
  virtual void ExplorerKeyDown(QKeyEvent *event) = 0;
  // Hands the key to the open model window when the current node is a
  // sub-level model, or a first-level one with the pointer over its window;
  // true when the window took it.
  virtual bool ModelWindowTakesKey(QKeyEvent *event) = 0;
  // The hint of an action in the status line (TfrmMDI::ShowActionHint).
  virtual void ShowActionHint(const QString &actionName) = 0;
  // Width of the main window, for the explorer's default width.
  virtual int MainWindowWidth() const = 0;
  // The methodology's sub-level and placement rules, for drops.
  virtual const kClassMethodology *ExplorerMethodology() = 0;
  // Shows the copy and move form for the drop; fills Done and what moved.
  virtual void RunExplorerMerge(kExplorerMerge &merge) = 0;
};
