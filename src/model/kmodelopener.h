#pragma once
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <memory>

#include "formmodel.h"

class kAdoConnection;
class kAdoQuery;
class kModelHost;
class TfrmExecuting;

// Opening, loading and closing the one open model. The main window keeps
// one of these and its open-model commands call it: it reads the model's
// rows into a new model window, decides whether the user may edit it (rights
// and the model lock), and saves and closes the window again.
//
// The model lock: an editor claims the model in one statement (FlagOpen = 1
// with its stamp) unless another user holds a fresh claim; a held model, or
// one the user may not change, opens read-only, and a read-only window
// writes nothing at open, autosave or close. Closing an editor's window
// clears the claim.
class kModelOpener {
 public:
  // Windows are made as children of windowParent (the main window's client area).
  kModelOpener(kAdoConnection *connection, kModelHost &host, QWidget *windowParent = nullptr);
  ~kModelOpener();

  TfrmModel *CurrentModelWindow() const { return current_; }
  bool CurrentModelEditable() const { return current_ && current_->Editable; }
  bool HasNoOpenModel() const { return !current_ || current_->ModelID().isEmpty(); }

  // True when the model is open afterwards. A failed save of the open model
  // keeps it open (and says so); nothing else is loaded then.
  bool OpenModel(const QString &modelId, bool keepIfOpen);
  // The open window is read-only because another user held the model: when
  // the user may edit it and the claim now succeeds, the model is loaded
  // again, editable. False when nothing changed.
  bool ReopenIfLockFree();
  // A new window filled from the rows, or null: unknown model (status
  // text), or a failed read (error box; nothing half-loaded is shown).
  TfrmModel *LoadModelWindow(const QString &modelId, bool showPalette);
  // Throws the window's elements away and reads them from the rows again
  // (after a rolled-back transaction); false when they could not be read.
  bool ReloadModel(TfrmModel &window);
  // With close false only the layout is saved. False keeps the window open.
  bool SaveAndCloseModel(TfrmModel *window, bool close);
  // Saves the header, closes and frees the window; the header save's result.
  bool DestroyModelWindow(TfrmModel *window);
  // Renames the model row and the open window's caption (the explorer's node
  // is the caller's). The name's blanks are normalised.
  bool RenameModel(const QString &modelId, const QString &newName);
  // One autosave round: an editor's modified model is saved unless the user
  // is at work in it; otherwise (and then) its claim is refreshed. A
  // read-only window writes nothing.
  bool AutosaveTick(bool userActive);

  // The please-wait form shown while large models load (made on first use).
  TfrmExecuting &ProgressForm();
  static constexpr int kProgressThreshold = 90;
  static constexpr int kStaleLockSeconds = 120;

  // Claims the model for this user; true when exactly one row changed.
  static bool ClaimModelLock(kAdoQuery &query, const QString &modelId, const QString &user,
                             const QString &machine, const QDateTime &now);

  // The last load's counts and skipped connectors, for the status and tests.
  int LoadedObjects = 0;
  int LoadedConnectors = 0;
  int SkippedConnectors = 0;

 private:
  void DeleteWindow(TfrmModel *window);
  // Each reads its rows once, forward, straight into the window's elements.
  bool LoadObjects(TfrmModel &window, const QString &modelId, int &progress);
  bool LoadConnectors(TfrmModel &window, const QString &modelId, int &progress);
  void LoadTitle(TfrmModel &window, kAdoQuery &query, const QString &modelId);
  void DecideEditable(TfrmModel &window, kAdoQuery &query, const QString &modelId);

  kAdoConnection *connection_;
  kModelHost &host_;
  QPointer<QWidget> windowParent_;
  QPointer<TfrmModel> current_;
  std::unique_ptr<TfrmExecuting> progress_;
  bool progressShown_ = false;
};
