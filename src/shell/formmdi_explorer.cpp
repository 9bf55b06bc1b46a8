// The main window's process explorer: the panel with its tree, the action
// states by context and rights, and the main window's services the explorer
// uses (kExplorerHost).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

#include "actionstates.h"
#include "explorerhost.h"
#include "explorerpanel.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "formcertifyuser.h"
#include "formmodel.h"
#include "formmdi.h"
#include "modelzoom.h"
#include "messageseam.h"

// The main window as the explorer sees it.
class kMdiExplorerHost : public kExplorerHost {
 public:
  explicit kMdiExplorerHost(TfrmMDI &mdi) : mdi_(mdi) {}

  kAdoQuery &ExplorerQuery() override { return mdi_.qryAux1; }
  kAdoQuery &ExclusiveQuery() override { return mdi_.qryExclusive; }
  kClassCertifyUser &CurrentUser() override
  {
    // Nobody signed in has no rights and no views.
    static kClassCertifyUser nobody;
    // The caller gets a reference, so the fallback has to be static: a local object would be gone
    // by the time it is used.
    return frmCertifyUser ? frmCertifyUser->CertifyUser : nobody;
  }
  QString CurrentUserID() const override { return mdi_.CurrentUserID; }
  bool IsModelWindowOpen() const override { return mdi_.CurrentModelWindow != nullptr; }
  QString OpenModelId() const override { return mdi_.OpenModelID(); }
  bool OpenModel(const QString &modelId, bool keepIfOpen) override { return mdi_.OpenModel(modelId, keepIfOpen); }
  bool SaveAndCloseModel(bool close) override { return mdi_.SaveAndCloseModel(mdi_.CurrentModelWindow, close); }
  bool ReclaimOpenModel() override { return mdi_.ReclaimOpenModel(); }
  void FitModelWindow() override { mdi_.FitModelWindow(); }
  bool SelectAndShowOccurrence(const QString &occurrenceId) override
  {
    return mdi_.SelectAndShowOccurrence(occurrenceId);
  }
  void ShowStatusMessage(const QString &text) override { mdi_.ShowStatusMessage(text); }
  void ClearStatus() override { mdi_.ClearStatus(); }
  void UpdateActionStates() override { mdi_.UpdateActionStates(); }
  bool IsActionEnabled(const QString &actionName) const override
  {
    // A name that finds no action counts as disabled, so the explorer can ask about any command
    // without checking first that it exists.
    const QAction *action = mdi_.ActionByName(actionName);
    return action && action->isEnabled();
  }
  void TriggerAction(const QString &actionName) override
  {
    // A disabled action does nothing when triggered.
    if (QAction *action = mdi_.ActionByName(actionName))
      action->trigger();
  }
  void ExplorerLayoutChanged() override
  {
    // The width is stored before the work area is laid out again. Without the panel it is 0, so no
    // old width is left behind.
    mdi_.ExplorerWidth = mdi_.pnlProcessExplorer ? mdi_.pnlProcessExplorer->width() : 0;
    mdi_.LayoutWorkArea();
  }
  void RepositoryReadFailed() override { mdi_.CheckConnection(true); }
  void HidePaletteSidebars() override { mdi_.HideSidebars(); }
  void ExplorerKeyDown(QKeyEvent *event) override { mdi_.FormKeyDown(event); }
  bool ModelWindowTakesKey(QKeyEvent *event) override { return mdi_.ModelWindowTakesKey(event); }
  void ShowActionHint(const QString &actionName) override
  {
    if (QAction *action = mdi_.ActionByName(actionName))
      mdi_.ShowActionHint(action);
  }
  int MainWindowWidth() const override { return mdi_.width(); }
  const kClassMethodology *ExplorerMethodology() override { return &mdi_.Methodology; }
  void RunExplorerMerge(kExplorerMerge &merge) override { mdi_.RunExplorerMerge(merge); }

 private:
  TfrmMDI &mdi_;
};

kExplorerPanel *TfrmMDI::CreateExplorerPanel(QWidget *parent)
{
  auto host = std::make_shared<kMdiExplorerHost>(*this);
  // The panel is constructed from a plain reference to the host. This member shares ownership, so
  // the host lives on when the local pointer goes at the end of the method.
  ExplorerHost_ = host;
  ProcessExplorer = new kExplorerPanel(*host, parent);
  // The colours are fetched on each call, not stored when the panel is made, so a later change of
  // skin reaches the explorer's dialogs.
  ProcessExplorer->DialogColors = [this] { return DialogColors(); };
  return ProcessExplorer;
}

void TfrmMDI::AssignActionCodes()
{
  // The code is looked up by object name, so actions must be named before this runs. Renaming one
  // changes the code it gets here and the state it gets in UpdateActionStates.
  for (QAction *action : AllActions())
    action->setProperty("stateCode", ActionStateCode(action->objectName()));
}

void TfrmMDI::UpdateActionStates()
{
  // While the window or the panel is busy, the states stay as last computed and nothing is queued.
  // Whoever ends the busy phase has to call this again.
  if (Busy || !ProcessExplorer || ProcessExplorer->Busy)
    return;
  // The context is filled in three steps, by the panel, the model window and the copy buffer. All
  // three must be done before ComputeActionStates reads it.
  kActionContext context;
  ProcessExplorer->PrepareActionStates(context);
  // The model window's part, counted from its elements.
  context.modelOpen = CurrentModelWindow != nullptr;
  context.editable = context.modelOpen && CurrentModelEditable;
  if (CurrentModelWindow) {
    context.modelType = CurrentModelWindow->ModelType;
    context.modified = CurrentModelWindow->Modified;
    comTObj *title = nullptr;
    int right = 0;
    for (comTObj *o : CurrentModelWindow->Objects()) {
      // The first object of type 81 is taken as the title, and none of that type is counted. A
      // model holding only its title therefore has 0 objects, and selecting the title leaves
      // selectedObjects as it was.
      if (o->cObjOccType == 81) {
        if (!title)
          title = o;
        continue;
      }
      right = std::max(right, o->Left + o->Width);
      context.horzLanes = context.horzLanes || kClassMethodology::IsHorizontalSwimlaneType(o->cObjOccType);
      context.vertLanes = context.vertLanes || kClassMethodology::IsVerticalSwimlaneType(o->cObjOccType);
      ++context.objects;
      if (o->cSelected) {
        ++context.selectedObjects;
        // This is the last selected object in list order, not the one clicked last, so it
        // identifies the selection only when selectedObjects is 1.
        context.lastSelectedObjectType = o->cObjOccType;
      }
    }
    for (const comTCxn *c : CurrentModelWindow->Connectors()) {
      ++context.connectors;
      if (c->cSelected)
        ++context.selectedConnectors;
    }
    // The model's title reaches the right edge of the drawing.
    if (title) {
      // The edge is 35 percent of the zoom value, plus the scroll position, plus the rightmost
      // object edge. With zoom 100, position 40 and an object at Left 300 with Width 120, that is
      // 35 + 40 + 420 = 495.
      const int maxRight =
          CurrentModelWindow->Zoom() * 35 / 100 + CurrentModelWindow->HorzPosition() + right;
      // The repaint is asked for only when the edge has moved, since this method runs after nearly
      // every command.
      if (title->cModObjMaxRight != maxRight) {
        title->cModObjMaxRight = maxRight;
        CurrentModelWindow->viewport()->update();
      }
    }
    context.undoCount = UndoStack.GetCount();
    context.canUndo = UndoStack.CanUndo();
    context.canRedo = UndoStack.CanRedo();
  }
  // The copy buffer's part (copy and paste).
  PrepareClipboardActionStates(context);
  const QHash<QString, bool> states = ComputeActionStates(context);
  // An action the table does not know stays disabled.
  for (QAction *action : AllActions())
    action->setEnabled(states.value(action->objectName(), false) && IsCommandFormAvailable(action->objectName()));
  // The favourites bar's box is the user's option, as the others are.
  if (ckbViewFavToolbar)
    ckbViewFavToolbar->setEnabled(context.signedIn);
  if (cboZoom) {
    // The title is not among the counted objects, so a model with nothing but its title keeps the
    // zoom box off.
    cboZoom->setEnabled(context.modelOpen && context.objects >= 1 && context.level >= 2);
    // At the first or last zoom entry the step that would leave the list is off.
    bool zoomIn = true, zoomOut = true;
    ZoomActionStates(cboZoom->currentIndex(), zoomIn, zoomOut);
    // The loop above has just set these two actions. Combining with that state means the zoom list
    // can only switch a step off, never bring back one that the context or rights disabled, so
    // this must stay after the loop.
    actViewZoomIn->setEnabled(actViewZoomIn->isEnabled() && zoomIn);
    actViewZoomOut->setEnabled(actViewZoomOut->isEnabled() && zoomOut);
  }
  // The hot spot shows on a connector selected alone.
  if (CurrentModelWindow)
    CurrentModelWindow->UpdateConnectorHotSpots();
  // isVisibleTo asks whether the palette would show if pnlClient did, so the answer holds even
  // while the main window itself is hidden.
  if (pnlObjects && pnlObjects->isVisibleTo(pnlClient))
    SetPaletteEnabled(context.editable);
  if (CurrentModelWindow)
    CurrentModelWindow->viewport()->setCursor(EditModeCursor(CurrentModelWindow->EditMode));
  // Only objects are counted here, not connectors. Three selected objects give "3 " followed by
  // TextSelected, while a connector selected alone still reads as nothing selected.
  if (StatusPanels[3])
    StatusPanels[3]->setText(!CurrentModelWindow               ? QString()
                             : context.selectedObjects == 0 ? TextNothingSelected
                             : context.selectedObjects == 1 ? TextOneSelected
                                                            : QString::number(context.selectedObjects) +
                                                                  QLatin1Char(' ') + TextSelected);
  // The floating palette works from one anchor object, so it goes away with no selection as well
  // as with several objects.
  if (context.selectedObjects != 1)
    HideFloatingPalette();
  UpdateAdminTools();
}

void TfrmMDI::UpdateEditRights()
{
  if (!ProcessExplorer)
    return;
  ProcessExplorer->UpdateEditRights();
  // The panel works out the rights first and these fields are copies of its result. Copying before
  // the call would keep the rights of the previous node.
  MayEditProject = ProcessExplorer->MayEditProject;
  MayEditGroup = ProcessExplorer->MayEditGroup;
  MayEditModel = ProcessExplorer->MayEditModel;
}

void TfrmMDI::BuildExplorerTree()
{
  if (!ProcessExplorer)
    return;
  // The user's views and both panels are handed to the tree before it is built. ExplorerHost_ can
  // be used here because CreateExplorerPanel sets it before ProcessExplorer.
  ExplorerHost_->CurrentUser().SetViewTree(&ProcessExplorer->Explorer());
  ProcessExplorer->Explorer().PalettePanel = pnlObjects;
  ProcessExplorer->Explorer().BackgroundPanel = pnlBackground;
  ProcessExplorer->BuildExplorerTree();
  BringApplicationToFront();
  update();
}

void TfrmMDI::SetDefaultExplorerWidth()
{
  if (ProcessExplorer)
    ProcessExplorer->SetDefaultExplorerWidth();
}

bool TfrmMDI::OpenModelAtOccurrence(const QString &modelId, const QString &occurrenceId)
{
  return ProcessExplorer && ProcessExplorer->OpenModelAtOccurrence(modelId, occurrenceId);
}

QString TfrmMDI::CurrentExplorerModelID() const
{
  return ProcessExplorer ? ProcessExplorer->Explorer().ModelID : QString();
}

void TfrmMDI::RenameCurrentNode()
{
  // Through the level's rename command: disabled by context or rights, the
  // key does nothing either.
  if (!ProcessExplorer || !ProcessExplorer->Explorer().CurrentNode)
    return;
  const int level = kClassProcessExplorer::GetNodeLevel(ProcessExplorer->Explorer().CurrentNode);
  // The level of the node picks the rename command. A level whose command name finds no action
  // leaves the key without effect.
  if (QAction *action = ActionByName(ExplorerRenameActionForLevel(level))) {
    action->trigger();
    UpdateActionStates();
  }
}
