// Copy and paste of model elements: the copy command, the six paste
// commands and the copy buffer's part of the action states.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QTreeWidget>

#include "actionstates.h"
#include "explorerpanel.h"
#include "formmdi.h"
#include "formmodel.h"
#include "kmodelhost.h"
#include "kpaste.h"
#include "modelnames.h"
#include "zodov_functions_messages.h"

// The main window as a paste sees it.
class kMdiPasteHost : public kPasteHost {
 public:
  explicit kMdiPasteHost(TfrmMDI &mdi) : mdi_(mdi) {}

  kClassMethodology &Methodology() override { return mdi_.Methodology; }
  QString UserName() const override { return mdi_.ChangeUserName; }
  QString MachineName() const override { return mdi_.ComputerName; }
  QString ProjectId() const override
  {
    return mdi_.CurrentModelWindow ? mdi_.CurrentModelWindow->ProjectID : QString();
  }
  QString ExplorerGroupId() const override
  {
    return mdi_.ProcessExplorer ? mdi_.ProcessExplorer->Explorer().GroupID : QString();
  }
  bool Editable() const override
  {
    // A window must be open, and both the main window's flag and the window's own flag must allow
    // changes.
    return mdi_.CurrentModelWindow && mdi_.CurrentModelEditable && mdi_.CurrentModelWindow->Editable;
  }
  void AddAllocationModelNode(const QString &modelId, const QString &name, std::uint8_t modelType) override
  {
    kExplorerPanel *panel = mdi_.ProcessExplorer;
    if (!panel || !mdi_.CurrentModelWindow)
      return;
    // The new node goes under the open model's node. If the tree does not hold that node, the
    // explorer's current node takes its place, and with neither no node is added.
    QTreeWidgetItem *parent = panel->FindModelNodeById(mdi_.CurrentModelWindow->ModelID());
    if (!parent)
      parent = panel->Explorer().CurrentNode;
    if (!parent)
      return;
    panel->AddExplorerNode(panel->Tree(), parent, name, modelId, modelType);
    parent->sortChildren(0, Qt::AscendingOrder);
  }
  bool FinishConversion() override
  {
    TfrmModel *w = mdi_.CurrentModelWindow;
    // With no window there are no names to move, which counts as finished, not as a failure.
    if (!w)
      return true;
    // The pass answers only for its own moves: the paste's mark stays.
    const bool modified = w->Modified;
    kAdoQuery q(w->Connection());
    MoveNamesAwayFromConnectors(*w, q);
    // The flag ends up set if it was set before the pass or if the pass set it: true before and
    // false after still gives true.
    w->Modified = w->Modified || modified;
    return true;
  }
  void RefreshIcons(comTObj &object) override
  {
    if (TfrmModel *w = mdi_.CurrentModelWindow) {
      w->AssignTypeIcon(object);
      w->AssignStatusIcon(object, object.cIndexIconStatus);
    }
  }

 private:
  TfrmMDI &mdi_;
};

void TfrmMDI::CopyModelElements(bool selectionOnly)
{
  if (!CurrentModelWindow || !ModelWindowAccess())
    return;
  CopyBuffer.CopyModelElements(*ModelWindowAccess(), CurrentModelWindow->ProjectID, selectionOnly);
}

void TfrmMDI::actEditCopyExecute()
{
  // With no open model the copy buffer keeps its earlier content, but the palette still closes and
  // the hint still shows.
  if (CurrentModelWindow && ModelWindowAccess()) {
    ReturnToEditMode();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CopyBuffer.CopySelection(*ModelWindowAccess(), CurrentModelWindow->ProjectID);
    QApplication::restoreOverrideCursor();
    // The paste commands depend on the copy buffer, so their states are worked out again after it
    // changes.
    UpdateActionStates();
  }
  HideFloatingPalette();
  ShowActionHint(actEditCopy);
}

bool TfrmMDI::CanPasteInto(int copyModelType, int targetModelType) const
{
  // Equal model types pass without a look at the objects. Otherwise one allowed object is enough:
  // with ten copied objects of which one fits the target, the answer is true, and with an empty
  // object list it is false.
  if (copyModelType == targetModelType)
    return true;
  for (const kClassObjData &o : CopyBuffer.ObjData)
    if (Methodology.IsObjectAllowedInModel(std::uint8_t(targetModelType), o.ObjectType))
      return true;
  return false;
}

void TfrmMDI::PrepareClipboardActionStates(kActionContext &context) const
{
  context.hasCopy = CopyBuffer.CopyAvailable;
  context.copyHasAllocModels = CopyBuffer.CopyWithAllocations;
  context.copyModelType = CopyBuffer.ModelData.ModelType;
  // The fields below compare the copy with the open model. When either is missing they keep the
  // values the caller gave them.
  if (!CurrentModelWindow || !CopyBuffer.CopyAvailable)
    return;
  context.canPasteInto = CanPasteInto(CopyBuffer.ModelData.ModelType, CurrentModelWindow->ModelType);
  context.copyFromSameProject = CopyBuffer.ModelData.DatabaseID == CurrentModelWindow->ProjectID;
  context.flowConversionPair = IsFlowConversionPair(CopyBuffer.ModelData.ModelType, CurrentModelWindow->ModelType);
}

// Runs one paste and then brings the window up to date. The mode says which of the six commands
// asked; kClassPaste does the work and gets the undo stack, and its result decides whether the
// window is touched afterwards.
void TfrmMDI::PasteCopiedElements(int mode)
{
  TfrmModel *window = CurrentModelWindow;
  kModelWindowAccess *access = ModelWindowAccess();
  if (!window || !access || CopyBuffer.CopiedObjectCount() == 0)
    return;
  // The host is kept between pastes. It holds no window of its own but asks for the current one at
  // each call, so it stays valid when another model is opened.
  if (!PasteHost_)
    PasteHost_ = std::make_shared<kMdiPasteHost>(*this);
  // The position is relative to the viewport, so it can be negative or past the edge when the
  // pointer is over the ribbon or a side panel.
  const QPoint cursor = window->viewport()->mapFromGlobal(QCursor::pos());
  kClassPaste paste(CopyBuffer, *access, *PasteHost_);
  const kPasteResult result = paste.PasteCopiedElements(mode, cursor, &UndoStack);
  if (result.Result == kPasteResult::ReadOnly) {
    MsgShowInfo(QString::fromUtf8("Este modelo está aberto somente para leitura.\r\n\r\nNada foi colado."));
    return;
  }
  // Other outcomes end without a message, and the model is not marked as modified.
  if (result.Result != kPasteResult::Pasted)
    return;
  if (result.Cascaded) {
    // The pasted group shows where the copy showed it.
    if (CopyBuffer.ModelData.Zoom != window->Zoom() && window->ApplyZoom(CopyBuffer.ModelData.Zoom))
      ModelHost().SelectZoomEntry(window->Zoom());
    // Scrolling comes after the zoom because the stored scroll position was recorded together with
    // the copy's zoom.
    window->ScrollTo(CopyBuffer.ModelData.ScrollX, CopyBuffer.ModelData.ScrollY);
  }
  window->Modified = true;
  window->RestackObjects();
  window->viewport()->update();
}

void TfrmMDI::RunPasteCommand(QAction *action, int mode)
{
  // PasteCopiedElements has several early returns, but they all come back here, so the cursor is
  // restored below whatever the outcome.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (pnlSidebar_Paste.outer && pnlSidebar_Paste.outer->isVisible())
    pnlSidebar_Paste.outer->hide();
  HideFloatingPalette();
  QTreeWidgetItem *remembered = ProcessExplorer ? ProcessExplorer->Explorer().CurrentNode : nullptr;
  PasteCopiedElements(mode);
  // If the paste leaves the explorer without a current node, the earlier one is selected again; a
  // node that is still current is left alone.
  if (ProcessExplorer && !ProcessExplorer->Explorer().CurrentNode && remembered)
    ProcessExplorer->Explorer().SelectNode(remembered);
  UpdateActionStates();
  QApplication::restoreOverrideCursor();
  ShowActionHint(action);
}

void TfrmMDI::actEditPasteStructureExecute() { RunPasteCommand(actEditPasteStructure, ePasteStructure); }
void TfrmMDI::actEditPasteDefinitionExecute() { RunPasteCommand(actEditPasteDefinition, ePasteDefinition); }
void TfrmMDI::actEditPasteOccurrenceExecute() { RunPasteCommand(actEditPasteOccurrence, ePasteOccurrence); }
void TfrmMDI::actEditPasteVaskExecute() { RunPasteCommand(actEditPasteVask, ePasteVask); }
void TfrmMDI::actEditPasteWithFadExecute() { RunPasteCommand(actEditPasteWithFad, ePasteWithFad); }
void TfrmMDI::actEditPasteConvertExecute() { RunPasteCommand(actEditPasteConvert, ePasteConvert); }
