#pragma once
#include <QString>
#include <cstdint>

class comTObj;
class kClassMethodology;
class kClassSmartModel;
class kClassUndoStack;
class kModelWindowAccess;

// What the template groups and the sub-level creation need of the main
// window and of the model window beyond kModelWindowAccess: options,
// defaults, the explorer and the status bar. The shell implements it over
// TfrmMDI and the open TfrmModel; tests pass a fake.
class kTemplateHost {
 public:
  virtual ~kTemplateHost();

  // ---- Main window.
  virtual kClassMethodology &Methodology() = 0;
  // The spacing button's level, 1 to 5 (TfrmMDI::GetSpacingLevel).
  virtual int SpacingLevel() const = 0;
  virtual void MoveNameAwayFromConnectors(comTObj &object, bool keepFreePosition) = 0;
  virtual void UpdateActionStates() = 0;
  // Whether the lane command of that orientation is enabled now, and
  // running it (it brackets itself on the undo stack).
  virtual bool LaneCommandEnabled(bool vertical) const = 0;
  virtual void RunLaneCommand(bool vertical) = 0;
  // The types the palette creates now (read at the moment of a click).
  virtual std::uint8_t DefaultActivityType(std::uint8_t modelType) const = 0;
  virtual std::uint8_t DefaultProcessType(std::uint8_t modelType) const = 0;
  virtual std::uint8_t DefaultTaskType() const = 0;
  // "use templates" (ckbUseTemplates).
  virtual bool UseTemplates() const = 0;
  virtual QString UserName() const = 0;
  virtual QString MachineName() const = 0;
  virtual void ShowStatus(const QString &text) = 0;
  // The explorer's current group (new sub-levels are filled into it).
  virtual QString ExplorerGroupId() const = 0;
  // Adds the new model's node under the node selected when the creation
  // began, sorts that node's children and expands it.
  virtual void AddSubLevelNode(const QString &modelId, const QString &name, std::uint8_t modelType) = 0;

  // ---- Model window.
  // The project of the window's model.
  virtual QString ProjectId() const = 0;
  // The user may change the model (right and no lock).
  virtual bool Editable() const = 0;
};

// The rule of the lane actions' enabled state: the model holds pools or
// lanes of that orientation and none of the other.
bool HasLanesOfOneOrientation(const kModelWindowAccess &window, bool vertical);
// The lane command as the main window runs it: a first snapshot when the
// stack is empty, the arrangement, the after-snapshot, modified, repaint.
bool RunLaneArrangement(kClassUndoStack &undo, kClassSmartModel &smart, kModelWindowAccess &window, bool vertical);
