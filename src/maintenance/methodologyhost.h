#pragma once

// What the methodology form needs of the main window beside the session of
// kMaintenanceSession. The main window implements it; tests pass a fake.
class kMethodologyHost {
 public:
  virtual ~kMethodologyHost() = default;
  // Reads the methodology again and redraws the palette's type icons.
  virtual void ReloadMethodology() = 0;
  // Rebuilds the process explorer (after objects and models were renamed).
  virtual void RebuildExplorer() = 0;
  // Lays the main window out again.
  virtual void LayOutAgain() = 0;
  // Hides the main window's wait notice once the form stands.
  virtual void HideWaitNotice() = 0;
  // Whether the main window shows a model.
  virtual bool HasOpenModel() = 0;
  // Opens the shown model again, so that it is drawn with the methodology
  // and the names as the repository now holds them; false when it failed.
  virtual bool ReopenOpenModel() = 0;
};
