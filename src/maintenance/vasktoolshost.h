#pragma once
#include <QString>
#include <QStringList>

class kAdoQuery;
class kClassMethodology;
class kClassSmartModel;
class kModelWindowAccess;

// The main window as the internal maintenance tools see it. Every tool asks
// IsAdministrator() again when it runs.
class kVaskToolsHost {
 public:
  virtual ~kVaskToolsHost() = default;
  virtual bool IsAdministrator() = 0;

  // The main window's shared queries, all on the repository connection.
  virtual kAdoQuery &MainQuery() = 0;
  virtual kAdoQuery &AuxQuery() = 0;
  virtual kAdoQuery &ExclusiveQuery() = 0;
  virtual kAdoQuery &MethodQuery() = 0;
  virtual kClassSmartModel &SmartModel() = 0;
  virtual const kClassMethodology &Methodology() = 0;
  virtual QString UserName() = 0;
  virtual QString MachineName() = 0;

  // ---- The open model. Null without one; editable when the user may
  // change it and holds it.
  virtual kModelWindowAccess *CurrentModel() = 0;
  virtual bool CurrentModelEditable() = 0;
  virtual int SpacingLevel() = 0;
  virtual void PushBeforeEdit(const QString &description) = 0;
  virtual void PushAfterEdit() = 0;
  // Saves and closes the open model, rebuilds the explorer and opens the
  // model again.
  virtual void RefreshModel() = 0;
  virtual void SelectAll() = 0;
  // Selects the open model's explorer node and shows it (the window stays).
  virtual void ShowModelNode(const QString &modelId) = 0;
  virtual bool OpenModelAtOccurrence(const QString &modelId, const QString &occurrenceId) = 0;
  virtual void UpdateActionStates() = 0;
  // One of the main window's model commands by action name (the flips,
  // the flow suggestions, the overlap spreading).
  virtual void RunModelCommand(const QString &actionName) = 0;
  // Zoom back to the reset entry, both scroll bars to 0.
  virtual void ResetZoomAndScroll() = 0;
  // Runs the lane arrangement command when it is enabled.
  virtual bool ArrangeHorizontalLanesIfEnabled() = 0;

  // ---- The explorer's project: its objects repository group ("" without
  // a current node) and its name.
  virtual QString RepositoryGroupId() = 0;
  virtual QString ProjectName() = 0;
  // The ids of the explorer's model nodes in tree order, and its node count.
  virtual QStringList ExplorerModelIds() = 0;
  virtual int ExplorerNodeCount() = 0;
  // Opens the model (claiming it when it is free); true when a window shows it.
  virtual bool OpenModelForVisit(const QString &modelId) = 0;
  // Writes the open model's whole layout through the window's own save.
  virtual bool SaveWholeModel() = 0;
  virtual void CloseCurrentModel() = 0;
  virtual void ProcessEvents() = 0;

  // ---- Status bar, action log, methodology.
  virtual QString StatusText() = 0;
  virtual void ShowStatus(const QString &text) = 0;
  virtual void WriteActionLog(const QString &text) = 0;
  // Reloads the methodology, sidebars and palette.
  virtual void ReloadMethodology() = 0;

  // A line of text from the user; false when cancelled.
  virtual bool AskText(const QString &prompt, QString &value) = 0;
};
