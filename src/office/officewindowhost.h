#pragma once
#include <QString>

#include "skindialogcolors.h"

class QWidget;

// What the document export dialogs ask of the main window around a run.
class kOfficeWindowHost {
 public:
  virtual ~kOfficeWindowHost() = default;
  virtual void HideFloatingPalette() = 0;
  // Saves and closes the open model window, if any; the run reads the
  // repository, so unsaved changes must be there first.
  virtual void SaveAndCloseCurrentModel() = 0;
  virtual void ShowStatus(const QString &text) = 0;
  virtual void UpdateActionStates() = 0;
  virtual SkinDialogColors DialogColors() = 0;
  // The main window: for centring the dialogs and bringing the program
  // forward when a run ends.
  virtual QWidget *MainWindow() = 0;
};
