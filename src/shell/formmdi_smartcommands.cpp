// Smart-model layouts of the main window on the open model: flips around
// the manual activities, flow suggestions from one object and spreading of
// overlapping objects. The engine moves the controls; each command is one
// undo step and the window's save writes the new places.
#include <QAction>
#include <cstdint>
#include <vector>

#include "comtobj.h"
#include "formmdi.h"
#include "formmodel.h"
#include "kclasssmartmodel.h"
#include "kmodelhost.h"
#include "kmodelwindowaccess.h"
#include "messageseam.h"
#include "modeleditbracket.h"

namespace {

const QString &UndoTitle()
{
  static const QString title = QStringLiteral("Undo Smart action");
  return title;
}

// Flips mirror the neighbours around the manual activities.
constexpr std::uint8_t kFlipPivotType = 11;
// Spreading moves objects with at most this many connections.
constexpr int kSpreadMostConnections = 2;

// The open model as the engine sees it, when the user may change it. No
// model: the message; a read-only one: nothing (the command is disabled
// there, its shortcut may still reach here).
kModelWindowAccess *EditableAccess(TfrmMDI &mdi)
{
  if (!mdi.CurrentModelWindow) {
    ShowPlainMessage(QStringLiteral("Open a model before run this routine"));
    return nullptr;
  }
  if (!mdi.CurrentModelEditable || !mdi.CurrentModelWindow->Editable)
    return nullptr;
  return mdi.ModelWindowAccess();
}

void Flip(TfrmMDI &mdi, bool horizontal, bool vertical)
{
  kModelWindowAccess *access = EditableAccess(mdi);
  if (!access)
    return;
  mdi.ReturnToEditMode();
  {
    // No pivot or nothing in range: the engine said so, no step is left.
    kModelEditBracket step(mdi.ModelHost(), UndoTitle());
    mdi.SmartModel.FlipAroundObjects(*access, kFlipPivotType, horizontal, vertical);
  }
  mdi.UpdateActionStates();
}

// Lays the flow out from the one selected object; with none or several
// selected it does nothing, silently.
void Suggest(TfrmMDI &mdi, bool vertical)
{
  kModelWindowAccess *access = EditableAccess(mdi);
  if (!access)
    return;
  kClassSmartModel &engine = mdi.SmartModel;
  engine.Visited.clear();
  const std::vector<comTObj *> selected = access->SelectedObjects();
  if (selected.size() == 1) {
    mdi.ReturnToEditMode();
    kModelHost &host = mdi.ModelHost();
    {
      kModelEditBracket step(host, UndoTitle());
      engine.LayoutFlowFromObject(*access, *selected.front(), host.SpacingLevel(), vertical);
    }
    access->SetModified();
    access->Repaint();
    mdi.UpdateActionStates();
  }
  engine.Visited.clear();
}

}  // namespace

void TfrmMDI::actAdjustFlipHorizontalExecute() { Flip(*this, true, false); }
void TfrmMDI::actAdjustFlipVerticalExecute() { Flip(*this, false, true); }
void TfrmMDI::actAdjustFlipAllExecute() { Flip(*this, true, true); }

void TfrmMDI::actSuggestHorizontalExecute() { Suggest(*this, false); }
void TfrmMDI::actSuggestVerticalExecute() { Suggest(*this, true); }

void TfrmMDI::actAdjustObjectOverlapExecute()
{
  kModelWindowAccess *access = EditableAccess(*this);
  if (!access)
    return;
  ReturnToEditMode();
  {
    kModelEditBracket step(ModelHost(), UndoTitle());
    SmartModel.SpreadOverlappingObjects(*access, kSpreadMostConnections);
  }
  UpdateActionStates();
}
