// The main window's model window: the one kModelOpener, the main window as
// the model window sees it (kModelHost), and the open model as the autosave
// and the close path see it (kMdiOpenModel).
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QTreeWidget>
#include <utility>

#include "comtobj.h"
#include "explorerpanel.h"
#include "formcertifyuser.h"
#include "formeditobject.h"
#include "formmdi.h"
#include "formmodel.h"
#include "kelementdialogs.h"
#include "kmodelhost.h"
#include "kmodelopener.h"
#include "kmodelwindowadapter.h"

namespace {

// Ties the main window to its one model window. The opener owns the question of which window is
// current; SyncModelWindow copies its answer into CurrentModelWindow, the autosave session, the
// editable flag and the undo adapter, so it has to follow each opener call that can change the
// window. Two adapters look the other way: one lets the model window and its loader reach the main
// window's options, palette and undo stack, the other shows the open model to the autosave and the
// close path. Undo, analysis and simulation then work on that synchronised state.
bool Checked(const QAction *action) { return action && action->isChecked(); }

}  // namespace

// The main window as the model window and its loader see it.
class kMdiModelHost : public kModelHost {
 public:
  explicit kMdiModelHost(TfrmMDI &mdi) : mdi_(mdi) {}

  const kClassMethodology &Methodology() const override { return mdi_.Methodology; }
  QString ChangeUserName() const override { return mdi_.ChangeUserName; }
  QString ComputerName() const override { return mdi_.ComputerName; }
  QString CurrentProjectID() const override
  {
    // Without an explorer the id is empty, and MayEditModel passes it on to the rights check like
    // that.
    return mdi_.ProcessExplorer ? mdi_.ProcessExplorer->Explorer().DatabaseID : QString();
  }
  QString CurrentGroupID() const override
  {
    return mdi_.ProcessExplorer ? mdi_.ProcessExplorer->Explorer().GroupID : QString();
  }
  bool CanModifyContents() const override { return frmCertifyUser && frmCertifyUser->CertifyUser.Right41; }
  // More than a query: the answer is also stored in the main window, so a call for another model
  // changes what the main window believes it may edit.
  bool MayEditModel(const QString &modelId) override
  {
    if (!frmCertifyUser || !frmCertifyUser->CertifyUser.LoggedIn)
      return mdi_.MayEditModel = false;
    // Project and group come from the explorer's current selection, only the model id from the
    // caller.
    const kContentEditFlags flags =
        frmCertifyUser->CertifyUser.ContentEditFlags(CurrentProjectID(), CurrentGroupID(), modelId);
    mdi_.MayEditModel = flags.model;
    if (mdi_.ProcessExplorer)
      mdi_.ProcessExplorer->MayEditModel = flags.model;
    return flags.model;
  }

  void ShowStatus(const QString &text) override { mdi_.ShowStatus(text); }
  // This can only take editing away: through the && a false stays false here, and SyncModelWindow
  // is where the flag is computed afresh from the window.
  void UpdateActionStates() override
  {
    // A window can turn read-only by itself (its claim on the model lost).
    if (mdi_.CurrentModelWindow)
      mdi_.CurrentModelEditable = mdi_.CurrentModelEditable && mdi_.CurrentModelWindow->Editable;
    mdi_.UpdateActionStates();
  }

  bool FrozenLanes() const override { return Checked(mdi_.actViewFreezedLanes); }
  bool PageBreaks() const override { return Checked(mdi_.actViewPageBreaks); }
  bool ShowFTE() const override { return Checked(mdi_.actOptionsFTE); }
  bool ShowIT() const override { return Checked(mdi_.actOptionsAdherence); }
  bool SnapConnect() const override { return Checked(mdi_.actOptionsSnapConnect); }
  bool SnapChange() const override { return Checked(mdi_.actOptionsSnapChange); }
  int SpacingLevel() const override { return mdi_.GetSpacingLevel(); }
  bool SuggestConnection() const override { return Checked(mdi_.actOptionsSuggestCxn); }
  bool ReapplyLaneFormat() override { return mdi_.ReapplyLaneFormat(); }

  void PushBeforeEdit(const QString &description) override
  {
    // Without an adapter for a model window there is no state to record, and the edit goes on with
    // no undo entry.
    if (kModelWindowAccess *access = mdi_.ModelWindowAccess())
      mdi_.UndoStack.PushBeforeEdit(*access, description);
  }
  void PushAfterEdit() override
  {
    if (kModelWindowAccess *access = mdi_.ModelWindowAccess())
      mdi_.UndoStack.PushAfterEdit(*access);
  }
  void ClearUndoStack() override { mdi_.UndoStack.Clear(); }

  void ReturnToEditMode() override { mdi_.ReturnToEditMode(); }
  void ReturnToEditModeAfterCreation() override { mdi_.ReturnToEditMode(true); }
  void HideFloatingPalette() override { mdi_.HideFloatingPalette(); }
  // The loader shows the palette for the opened model: the family memory
  // starts again with each model.
  void ShowPalette(std::uint8_t modelType) override
  {
    mdi_.LastProcessType = mdi_.LastTaskType = mdi_.LastActivityType = 0;
    mdi_.ShowPalette(modelType);
  }
  void HidePalette() override { mdi_.HidePalette(); }
  void SetPaletteEnabled(bool enabled) override { mdi_.SetPaletteEnabled(enabled); }
  kClassObjFloating *ObjFloating() override { return &mdi_.ObjFloating; }
  void ChoosePaletteEntry(int key) override { mdi_.PaletteKeyDown(key); }
  const QList<QImage> *ObjectIconList() const override { return &mdi_.imgObjectIcon; }
  const QList<QImage> *ObjectStatusList() const override
  {
    // Filled on the first request and then reused. The markers are appended in order, so the list
    // index equals the status, 0 to 18.
    if (mdi_.imgObjectStatus.isEmpty())
      for (int status = 0; status <= 18; ++status)
        mdi_.imgObjectStatus.append(ObjectStatusMarker(status));
    return &mdi_.imgObjectStatus;
  }
  void RefreshExplorer() override
  {
    if (mdi_.treProcessExplorer)
      mdi_.treProcessExplorer->viewport()->update();
  }
  void RecordModelNavigation(const QString &modelId) override
  {
    if (mdi_.ProcessExplorer)
      mdi_.ProcessExplorer->RecordModelNavigation(modelId);
  }
  bool SelectZoomEntry(int percent) override
  {
    if (!mdi_.cboZoom)
      return false;
    // findText compares the whole text by default: 75 finds an entry "75" but not "75%". The
    // entries must be bare numbers, otherwise the false tells the caller that no entry was
    // selected.
    const int index = mdi_.cboZoom->findText(QString::number(percent));
    if (index < 0)
      return false;
    mdi_.cboZoom->setCurrentIndex(index);
    return true;
  }
  void ZoomIn() override
  {
    // Going through the action keeps the command's state in force, since trigger does nothing on a
    // disabled action.
    if (mdi_.actViewZoomIn)
      mdi_.actViewZoomIn->trigger();
  }
  void ZoomOut() override
  {
    if (mdi_.actViewZoomOut)
      mdi_.actViewZoomOut->trigger();
  }
  void PlaceModelWindow(TfrmModel &window) override
  {
    if (!mdi_.pnlBackground)
      return;
    // The work area is laid out first, because the window takes its geometry from pnlBackground on
    // the next line.
    mdi_.LayoutWorkArea();
    window.setGeometry(mdi_.pnlBackground->geometry());
    window.raise();
  }
  std::array<std::int32_t, 10> SkinColors() const override
  {
    std::array<std::int32_t, 10> colors{};
    const std::array<int, 10> values = mdi_.DialogColorValues();
    for (std::size_t i = 0; i < colors.size(); ++i)
      colors[i] = values[i];
    return colors;
  }

  // ---- The model window's object and connector commands
  // (formmdi_elementdialogs.cpp).
  kElementDialogs *ElementDialogs() override { return &mdi_.ElementDialogs(); }
  bool EditObjectProperties(TfrmModel &window, comTObj &object) override
  {
    return mdi_.EditObjectProperties(window, object);
  }
  bool OpenModelAtOccurrence(const QString &modelId, const QString &occurrenceId) override
  {
    return mdi_.OpenModelFromWindow(modelId, occurrenceId);
  }
  bool SubLevelDeleteEnabled() const override
  {
    return mdi_.actModelDeleteSublevel && mdi_.actModelDeleteSublevel->isEnabled();
  }
  void SetOccurrenceShortcut(int slot, const QString &objectOccId) override
  {
    // Slots count from 1 and the array from 0: slot 3 is stored in JumpSlots[2], the entry Ctrl+3
    // reads in FormKeyDown. A slot outside the range is ignored.
    if (slot >= 1 && slot <= int(mdi_.JumpSlots.size()))
      mdi_.JumpSlots[slot - 1] = objectOccId;
  }
  bool CheckConnection(bool reconnect) override { return mdi_.CheckConnection(reconnect); }

  // ---- Template popups and sub-levels (formmdi_templates.cpp).
  bool CreateSubLevel(TfrmModel &window, comTObj &object, std::uint8_t modelType) override
  {
    return mdi_.CreateObjectSubLevel(window, object, modelType);
  }
  bool DeleteSubLevel(TfrmModel &window, comTObj &object, bool allocation) override
  {
    return mdi_.DeleteObjectSubLevel(window, object, allocation);
  }
  bool ShowCanvasPopup(TfrmModel &window, const QPoint &clientPoint) override
  {
    return mdi_.ShowTemplatePopup(window, clientPoint);
  }

 private:
  TfrmMDI &mdi_;
};

// The open model as the autosave tick and the close path see it. Input in
// the model window marks the user as at work until the next tick.
class kMdiOpenModelAdapter : public QObject, public kMdiOpenModel {
 public:
  explicit kMdiOpenModelAdapter(TfrmMDI &mdi) : mdi_(mdi) {}

  void Watch(TfrmModel *window)
  {
    // Syncing runs often with an unchanged window; returning here keeps the activity mark, which
    // the lines below would reset.
    if (window == watched_)
      return;
    // watched_ is a QPointer and turns null when the window is deleted, so the filter is taken
    // only from a window that still exists.
    if (watched_)
      watched_->viewport()->removeEventFilter(this);
    watched_ = window;
    userActive_ = false;
    // The filter sits on the viewport because a scroll area receives its mouse and wheel input
    // there.
    if (watched_)
      watched_->viewport()->installEventFilter(this);
  }

  bool Editable() const override { return Window() && Window()->Editable; }
  bool Modified() const override { return Window() && Window()->Modified; }
  // Reads and clears in one step: after a mouse move the first call returns true and the next one
  // false, until new input arrives.
  bool TakeUserActive() override { return std::exchange(userActive_, false); }
  // True also stands for nothing to write; false comes only from an editable window whose own call
  // failed.
  bool TouchLastChange() override
  {
    // A read-only window writes nothing.
    return !Window() || !Window()->Editable || Window()->TouchLastChange();
  }
  bool SaveAndClose(bool close) override { return mdi_.SaveAndCloseModel(Window(), close); }
  void CloseWithoutSaving() override
  {
    if (TfrmModel *window = Window()) {
      // The filter is removed while the window still exists, then the window is deleted, and only
      // then does SyncModelWindow renew the main window's pointers. That call sets
      // OpenModelSession to null, but this adapter lives on, as OpenModelAdapter_ owns it.
      Watch(nullptr);
      window->hide();
      delete window;
    }
    mdi_.SyncModelWindow();
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
      case QEvent::KeyPress:
      case QEvent::Wheel:
        // Only a mark is set; the event goes on to the base class and still reaches the model
        // window.
        userActive_ = true;
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // Asks the opener each time instead of keeping a pointer, and reads the member directly so that
  // a mere question does not create the opener.
  TfrmModel *Window() const { return mdi_.ModelOpener_ ? mdi_.ModelOpener_->CurrentModelWindow() : nullptr; }

  TfrmMDI &mdi_;
  QPointer<TfrmModel> watched_;
  bool userActive_ = false;
};

kModelHost &TfrmMDI::ModelHost()
{
  if (!ModelHost_)
    ModelHost_ = std::make_unique<kMdiModelHost>(*this);
  return *ModelHost_;
}

kModelOpener &TfrmMDI::ModelOpener()
{
  // Created on first use, with the host made by ModelHost() on the way. The opener works through
  // that host, so the host must stay alive as long as the opener does.
  if (!ModelOpener_)
    ModelOpener_ = std::make_unique<kModelOpener>(&RepositoryConnection, ModelHost(), pnlClient);
  return *ModelOpener_;
}

// Brings all that the main window keeps about the model window into line with the opener. Calling
// it again without a change of window does no harm: Watch returns early and the undo adapter is
// kept.
void TfrmMDI::SyncModelWindow()
{
  TfrmModel *window = ModelOpener_ ? ModelOpener_->CurrentModelWindow() : nullptr;
  if (!OpenModelAdapter_)
    OpenModelAdapter_ = std::make_unique<kMdiOpenModelAdapter>(*this);
  // The cast relies on OpenModelAdapter_ holding nothing but the type created just above.
  auto *adapter = static_cast<kMdiOpenModelAdapter *>(OpenModelAdapter_.get());
  adapter->Watch(window);
  // Compared through the adapter's guarded pointer: a new window may take a
  // freed one's address.
  const auto *access = static_cast<const kModelWindowAdapter *>(ModelAccess_.get());
  // With no adapter yet, any window counts as new. If the adapter's window was deleted and another
  // has opened, null differs from the new pointer and the adapter is replaced; if none has opened,
  // both are null and nothing happens.
  if (access ? access->Window() != window : window != nullptr)
    ModelWindowChanged(window);
  CurrentModelWindow = window;
  OpenModelSession = window ? adapter : nullptr;
  CurrentModelEditable = window && window->Editable;
}

bool TfrmMDI::OpenModel(const QString &modelId, bool keepIfOpen)
{
  const bool opened = ModelOpener().OpenModel(modelId, keepIfOpen);
  // Must come before the tests below, which read CurrentModelWindow and would otherwise see the
  // window from before the call. It runs after a failed opening too, since the old window may be
  // gone by then.
  SyncModelWindow();
  // The explorer shows the model of the window, without opening it again.
  if (opened && CurrentModelWindow && ProcessExplorer && CurrentExplorerModelID() != CurrentModelWindow->ModelID())
    ProcessExplorer->SelectExplorerNodeById(CurrentModelWindow->ModelID(), false);
  if (opened && CurrentModelWindow)
    FitModelWindow();
  UpdateActionStates();
  // Success needs both the opener's answer and a window that is really there.
  return opened && CurrentModelWindow;
}

// Tries to turn a read-only model window into an editable one by reopening it; with no model, or
// one already editable, it returns false and leaves all as it is.
bool TfrmMDI::ReclaimOpenModel()
{
  if (!CurrentModelWindow || CurrentModelWindow->Editable)
    return false;
  const bool reopened = ModelOpener().ReopenIfLockFree();
  SyncModelWindow();
  if (reopened && CurrentModelWindow)
    FitModelWindow();
  UpdateActionStates();
  // Reopening is not enough: the new window may be read-only again, so its own flag decides.
  return reopened && CurrentModelWindow && CurrentModelWindow->Editable;
}

bool TfrmMDI::SaveAndCloseModel(TfrmModel *window, bool close)
{
  // No window means nothing to save, which counts as success so that callers can go on.
  if (!window)
    return true;
  const bool saved = ModelOpener().SaveAndCloseModel(window, close);
  SyncModelWindow();
  // The palette goes only when the window is really gone; a failed save, or a save without
  // closing, leaves it in place.
  if (saved && close && !CurrentModelWindow)
    ModelHost().HidePalette();
  return saved;
}

void TfrmMDI::actModelCloseExecute()
{
  if (!CurrentModelWindow)
    return;
  // Any pending tool mode ends before the save, while the window is still there.
  ReturnToEditMode();
  SaveAndCloseModel(CurrentModelWindow, true);
  UpdateActionStates();
  ShowActionHint(actModelClose);
}

void TfrmMDI::FitModelWindow()
{
  if (CurrentModelWindow)
    CurrentModelWindow->FitToClientArea();
}

bool TfrmMDI::SelectAndShowOccurrence(const QString &occurrenceId)
{
  return CurrentModelWindow && CurrentModelWindow->SelectAndShowOccurrence(occurrenceId);
}

// An empty id is how callers such as HasOpenModel recognise that no model is open.
QString TfrmMDI::OpenModelID() const { return CurrentModelWindow ? CurrentModelWindow->ModelID() : QString(); }

QString TfrmMDI::OpenModelName() const { return CurrentModelWindow ? CurrentModelWindow->ModelName : QString(); }

// SyncModelWindow calls this before it updates CurrentModelWindow, so code here must use the
// parameter; the member may still point to the previous window.
void TfrmMDI::ModelWindowChanged(TfrmModel *window)
{
  // Undo entries find their window by model id: a new window, a new adapter.
  ModelAccess_.reset();
  if (window)
    ModelAccess_ = std::make_unique<kModelWindowAdapter>(*window, ModelOpener_.get());
  // A new model window starts without a repeated relationship type.
  if (window)
    ElementDialogs().ConnectorTypeChooser().ClearRepeat();
}

void TfrmMDI::UndoStep(bool redo)
{
  if (!CurrentModelWindow || !ModelAccess_)
    return;
  ReturnToEditMode();
  // The step works through the adapter, so the guard above requires it as well as the window.
  const kClassUndoStack::StepResult result =
      redo ? UndoStack.Redo(ModelAccess_.get()) : UndoStack.Undo(ModelAccess_.get());
  // A failed restore may have reloaded the window: the adapter follows it.
  SyncModelWindow();
  // The window is tested again because the step and the sync may have replaced or removed it. Any
  // other result, such as a step that changed nothing, leaves the Modified flag alone.
  if (CurrentModelWindow && (result == kClassUndoStack::StepResult::Restored ||
                             result == kClassUndoStack::StepResult::Failed)) {
    CurrentModelWindow->RestackObjects();
    // The restored content differs from what was last saved, so the window is marked for the next
    // save.
    CurrentModelWindow->Modified = true;
    CurrentModelWindow->viewport()->update();
  }
  UpdateActionStates();
  ShowActionHint(redo ? actEditRedo : actEditUndo);
}

void TfrmMDI::actEditUndoExecute() { UndoStep(false); }
void TfrmMDI::actEditRedoExecute() { UndoStep(true); }

// ---- Cost and time analysis: read only, the values go to the window's
// overlay and vanish with the next change of the model.

void TfrmMDI::AnalyseValues(const QString &column, const QString &kind, bool selectedOnly)
{
  if (!CurrentModelWindow || !ModelAccess_)
    return;
  // Edit mode is restored first, so the analysis does not start in the middle of placing or
  // connecting something.
  ReturnToEditMode();
  SmartModel.AnalyseObjectValues(qryMain, ModelAccess_.get(), column, kind, 0, selectedOnly);
}

void TfrmMDI::SimulatePaths(bool selectedOnly, bool costs, bool times)
{
  if (!CurrentModelWindow || !ModelAccess_)
    return;
  ReturnToEditMode();
  SmartModel.SimulateProcessPaths(qryMain, ModelAccess_.get(), selectedOnly, costs, times, true);
}

// Column and kind go together: CostTotal with COST here, TimeThroughput with TIME below. The last
// argument limits the analysis to the selected objects.
void TfrmMDI::actAnalyseCostsAllExecute() { AnalyseValues(QStringLiteral("CostTotal"), QStringLiteral("COST"), false); }
void TfrmMDI::actAnalyseCostsSelectedExecute()
{
  AnalyseValues(QStringLiteral("CostTotal"), QStringLiteral("COST"), true);
}
void TfrmMDI::actAnalyseTimesAllExecute()
{
  AnalyseValues(QStringLiteral("TimeThroughput"), QStringLiteral("TIME"), false);
}
void TfrmMDI::actAnalyseTimesSelectedExecute()
{
  AnalyseValues(QStringLiteral("TimeThroughput"), QStringLiteral("TIME"), true);
}
// The flags are selected only, costs, times: (false, true, false) simulates the costs of the whole
// model, (true, false, true) the times of the selection.
void TfrmMDI::actSimulateCostsAllExecute() { SimulatePaths(false, true, false); }
void TfrmMDI::actSimulateCostsSelectedExecute() { SimulatePaths(true, true, false); }
void TfrmMDI::actSimulateTimesAllExecute() { SimulatePaths(false, false, true); }
void TfrmMDI::actSimulateTimesSelectedExecute() { SimulatePaths(true, false, true); }
void TfrmMDI::actSimulateAllAllExecute() { SimulatePaths(false, true, true); }
void TfrmMDI::actSimulateAllSelectedExecute() { SimulatePaths(true, true, true); }
