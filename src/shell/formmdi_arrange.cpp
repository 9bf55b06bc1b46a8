// Selection and arranging commands of the main window on the open model:
// select all, objects, connectors, invert; align, space and distribute the
// selection; open space at the cursor; centre connector docks; consolidate
// duplicate objects.
#include <QAction>
#include <QCursor>
#include <optional>

#include "formmdi.h"
#include "formmodel.h"
#include "kmodelhost.h"
#include "kmodelwindowaccess.h"
#include "modelarrange.h"
#include "modeleditbracket.h"
#include "zodov_functions_messages.h"

namespace {

// One selection command: objects and connectors each take their mode.
void ChangeSelection(TfrmMDI &mdi, QAction *action, int objectsMode, int connectorsMode, bool ensureFirst)
{
  TfrmModel *window = mdi.CurrentModelWindow;
  if (!window)
    return;
  window->SetObjectsSelection(objectsMode, false);
  window->SetConnectorsSelection(connectorsMode);
  if (ensureFirst)
    window->EnsureFirstSelected();
  window->viewport()->update();
  mdi.ReturnToEditMode();
  mdi.UpdateActionStates();
  mdi.ShowActionHint(action);
}

// The window that an arranging command may change; null when none is open
// or the user may not change it.
TfrmModel *EditableWindow(TfrmMDI &mdi)
{
  return mdi.CurrentModelWindow && mdi.CurrentModelEditable && mdi.CurrentModelWindow->Editable
             ? mdi.CurrentModelWindow
             : nullptr;
}

void Align(TfrmMDI &mdi, QAction *action, const char *title, int side, bool centre, bool vertical)
{
  TfrmModel *window = EditableWindow(mdi);
  if (!window)
    return;
  mdi.ReturnToEditMode();
  {
    kModelEditBracket step(mdi.ModelHost(), QString::fromLatin1(title));
    if (centre)
      window->CentreSelected(vertical);
    else
      window->AlignSelected(side);
  }
  mdi.UpdateActionStates();
  mdi.ShowActionHint(action);
}

// Spacing at the main window's level, or even distribution (level -1). A
// spacing refused (too few objects, past the model's edge) leaves the undo
// history as it was.
void Space(TfrmMDI &mdi, QAction *action, const char *title, bool vertical, bool even)
{
  TfrmModel *window = EditableWindow(mdi);
  if (!window)
    return;
  mdi.ReturnToEditMode();
  kModelHost &host = mdi.ModelHost();
  {
    kModelEditBracket step(host, QString::fromLatin1(title));
    window->SpaceSelected(vertical ? 1 : 0, even ? -1 : host.SpacingLevel());
  }
  mdi.UpdateActionStates();
  mdi.ShowActionHint(action);
}

void OpenSpace(TfrmMDI &mdi, bool vertical)
{
  mdi.HideFloatingPalette();
  TfrmModel *window = EditableWindow(mdi);
  if (!window) {
    mdi.UpdateActionStates();
    return;
  }
  kModelHost &host = mdi.ModelHost();
  const int gap = OpenSpaceGap(vertical, window->Zoom(), host.SpacingLevel());
  mdi.ReturnToEditMode();
  const QPoint cursor = window->viewport()->mapFromGlobal(QCursor::pos());
  if (cursor.x() < 0 || cursor.y() < 0) {
    MsgShowInfo(mdi.TextShortcutUsage + (vertical ? QStringLiteral(" Shift+V") : QStringLiteral(" Shift+H")));
    return;
  }
  // The step opens with the first object that moves; a lane arrangement
  // that follows takes its closing snapshot.
  std::optional<kModelEditBracket> step;
  const int moved = OpenSpaceBeyond(*window, vertical, vertical ? cursor.y() : cursor.x(), gap,
                                    [&] { step.emplace(host, QStringLiteral("Open Space")); });
  if (moved > 0) {
    if (mdi.ReapplyLaneFormat() && step)
      step->ClosedByCommand();
    window->Modified = true;
    window->viewport()->update();
  }
  step.reset();
  mdi.UpdateActionStates();
}

}  // namespace

void TfrmMDI::actEditSelectAllObjExecute() { ChangeSelection(*this, actEditSelectAllObj, 0, 2, true); }
void TfrmMDI::actEditSelectAllExecute() { ChangeSelection(*this, actEditSelectAll, 0, 0, true); }
void TfrmMDI::actEditSelectAllCxnExecute() { ChangeSelection(*this, actEditSelectAllCxn, 2, 0, false); }
void TfrmMDI::actEditSelectInvertExecute() { ChangeSelection(*this, actEditSelectInvert, 1, 1, true); }

void TfrmMDI::actToolsAlignLeftExecute() { Align(*this, actToolsAlignLeft, "Undo Align Left", eLeft, false, false); }
void TfrmMDI::actToolsAlignCenterExecute()
{
  Align(*this, actToolsAlignCenter, "Undo Align Center", 0, true, false);
}
void TfrmMDI::actToolsAlignRightExecute()
{
  Align(*this, actToolsAlignRight, "Undo Align Right", eRight, false, false);
}
void TfrmMDI::actToolsAlignTopExecute() { Align(*this, actToolsAlignTop, "Undo Align Top", eTop, false, false); }
void TfrmMDI::actToolsAlignMiddleExecute()
{
  Align(*this, actToolsAlignMiddle, "Undo Align Middle", 0, true, true);
}
void TfrmMDI::actToolsAlignBottomExecute()
{
  Align(*this, actToolsAlignBottom, "Undo Align Bottom", eBottom, false, false);
}

void TfrmMDI::actToolsSpaceHorizontallyExecute()
{
  Space(*this, actToolsSpaceHorizontally, "Undo Distribute Horizontally", false, false);
}
void TfrmMDI::actToolsSpaceVerticallyExecute()
{
  Space(*this, actToolsSpaceVertically, "Undo Distribute Vertically", true, false);
}
void TfrmMDI::actToolsDistributeHorizontallyExecute()
{
  Space(*this, actToolsDistributeHorizontally, "Undo Distribute Horizontally", false, true);
}
void TfrmMDI::actToolsDistributeVerticallyExecute()
{
  Space(*this, actToolsDistributeVertically, "Undo Distribute Vertically", true, true);
}

void TfrmMDI::actInsertSpaceHorizontalExecute() { OpenSpace(*this, false); }
void TfrmMDI::actInsertSpaceVerticalExecute() { OpenSpace(*this, true); }

bool TfrmMDI::ReapplyLaneFormat()
{
  // The lane commands take their own undo snapshots. A model with lanes of
  // both directions enables neither; lanes side by side are left unstacked.
  if (actFormatHorzLanes && actFormatHorzLanes->isEnabled()) {
    if (LanesStandSideBySide(false))
      return false;
    actFormatHorzLanes->trigger();
    return true;
  }
  if (actFormatVertLanes && actFormatVertLanes->isEnabled()) {
    if (LanesStandSideBySide(true))
      return false;
    actFormatVertLanes->trigger();
    return true;
  }
  return false;
}

void TfrmMDI::actObjFormatResetDockpointsExecute()
{
  TfrmModel *window = EditableWindow(*this);
  kModelWindowAccess *access = ModelWindowAccess();
  if (!window || !access)
    return;
  ReturnToEditMode();
  {
    kModelEditBracket step(ModelHost(), QStringLiteral("Undo Smart action"));
    SmartModel.CenterSelectedConnectorDocks(*access);
  }
  UpdateActionStates();
}

bool TfrmMDI::ConsolidateSelectedObjects()
{
  TfrmModel *window = EditableWindow(*this);
  return window && ::ConsolidateSelectedObjects(*window, qryMain);
}

void TfrmMDI::actObjConsolidateExecute()
{
  if (!CurrentModelWindow)
    return;
  ReturnToEditMode();
  ConsolidateSelectedObjects();
  UpdateActionStates();
}
