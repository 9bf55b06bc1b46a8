#pragma once
#include <QString>

class kAdoQuery;
class QWidget;

// What the interchange dialogs and commands need of the main window, one
// small interface per role. The shell implements them all; tests pass fakes.

// The model window the user works in.
class kInterchangeModelHost {
 public:
  virtual ~kInterchangeModelHost() = default;
  // The open model window's model: false, with nothing set, when none is open.
  virtual bool CurrentModel(QString &modelId, QString &modelName, int &modelType) = 0;
  // Hides the floating object palette before a dialog covers the model.
  virtual void HideFloatingPalette() = 0;
  // Saves the open model's layout, so the repository holds what the user
  // sees; false when it could not be saved.
  virtual bool SaveOpenModelLayout() = 0;
};

// The main window's two auxiliary queries, lent for a run.
class kInterchangeQueryHost {
 public:
  virtual ~kInterchangeQueryHost() = default;
  virtual kAdoQuery *AuxQuery1() = 0;
  virtual kAdoQuery *AuxQuery2() = 0;
};

// The main window's status line, action states and rights.
class kInterchangeStatusHost {
 public:
  virtual ~kInterchangeStatusHost() = default;
  virtual void ShowStatus(const QString &text) = 0;
  virtual void UpdateActionStates() = 0;
  // The signed-in user's right, read when a command runs.
  virtual bool HasRight(int right) = 0;
  // The hint of a main-window action (the dialogs' titles).
  virtual QString ActionHint(const QString &actionName) = 0;
  // The caption of a main-window action; empty when the host has none.
  virtual QString ActionCaption(const QString &) { return QString(); }
  // The window the dialogs centre over; may be null.
  virtual QWidget *MainWindow() = 0;
};

class kInterchangeHost : public kInterchangeModelHost, public kInterchangeQueryHost, public kInterchangeStatusHost {};
