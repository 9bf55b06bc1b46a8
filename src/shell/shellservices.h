#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// What the main window takes from outside, so that tests drive the start-up,
// the login and the timers' ticks without waiting. Message boxes, modal
// dialogs and the clock have their own program-wide seams (messageseam.h,
// clock.h); everything else the window needs from outside is here.
struct kShellServices {
  // The pause between two reconnection attempts. Empty: the window keeps
  // painting (timers and paint events run, user input waits) for that long.
  std::function<void(int milliseconds)> Wait;
  // Off in tests: FormShow arms no timer and the autosave timer stays off, so
  // the test calls tmrLoginTimer and tmrAutosaveTimer itself.
  bool RunTimers = true;
  // On: the main window takes the screen's available area when it is shown
  // (maximised where a window manager honours it). Off in most tests, where
  // the offscreen screen is small: the window keeps its designed size.
  bool FitToScreen = true;
  // The settings and data folders; empty: the user's standard folders. Set
  // before the window is created: every settings and repository file of the
  // run is read and written below them.
  QString ConfigFolder;
  QString DataFolder;
  // Started with the maintenance switch: the internal tools may be shown
  // to an administrator.
  bool MaintenanceTools = false;
};

// Takes the maintenance switch ("--maintenance") out of the command line's
// words, every time it occurs; true when it was there.
bool TakeMaintenanceSwitch(QStringList &words);

// Points the program's settings and data folders at the given ones (empty
// values leave a folder as it is).
void ApplyShellFolders(const kShellServices &services);

// What the autosave, the close path and the connection watch need of the
// open model window. The model window's owner hands one to the main window
// (TfrmMDI::OpenModelSession) while a model is open.
class kMdiOpenModel {
 public:
  virtual ~kMdiOpenModel() = default;
  virtual bool Editable() const = 0;
  virtual bool Modified() const = 0;
  // The user worked in the window since the last tick; the flag is cleared.
  virtual bool TakeUserActive() = 0;
  // Refreshes the model's lock stamp (last change user, machine and date).
  virtual bool TouchLastChange() = 0;
  // Writes the layout; with close the window closes after a good save.
  virtual bool SaveAndClose(bool close) = 0;
  // Closes the window without writing anything.
  virtual void CloseWithoutSaving() = 0;
};
