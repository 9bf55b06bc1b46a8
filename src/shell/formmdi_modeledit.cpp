// The main window's editing commands on the open model: deleting the
// selection, clearing it, the lane arrangements, the spacing level and the
// editing options, Tab through the objects, and the keys it hands on to the
// model window.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QSet>
#include <QToolButton>

#include "explorerpanel.h"
#include "formmdi.h"
#include "formmodel.h"
#include "modelmouse.h"
#include "kmodelhost.h"
#include "kmodelwindowaccess.h"
#include "hourglassguard.h"
#include "zodov_functions_messages.h"
#include "kclasssmartmodel.h"
#include "modeleditbracket.h"
#include "modeltaborder.h"
#include "zodov_functions_geometry.h"

void TfrmMDI::actEditClearExecute()
{
  TfrmModel *w = CurrentModelWindow;
  // A read-only model deletes nothing, whichever way the command came.
  if (!w || !w->Editable)
    return;
  int objects = 0, connectors = 0;
  for (const comTObj *o : w->Objects())
    objects += o->cSelected ? 1 : 0;
  for (const comTCxn *c : w->Connectors())
    if (c->cSelected || (c->cOrigin() && c->cOrigin()->cSelected) || (c->cDestiny() && c->cDestiny()->cSelected))
      ++connectors;
  if (objects == 0 && connectors == 0)
    return;
  {
    kHourglassGuard wait;
    kModelEditBracket step(ModelHost(), QStringLiteral("Delete objects and connectors"));
    w->DeleteSelection();
  }
  ReturnToEditMode();
  UpdateActionStates();
  ShowActionHint(actEditClear);
}

void TfrmMDI::actEditSelectNoneExecute()
{
  UnselectAllAndRepaint();
  ReturnToEditMode();
  UpdateActionStates();
  ShowActionHint(actEditSelectNone);
}

bool TfrmMDI::UnselectAllAndRepaint()
{
  if (!CurrentModelWindow)
    return false;
  try {
    CurrentModelWindow->UnselectAll();
    CurrentModelWindow->viewport()->update();
    return true;
  } catch (...) {
    return false;
  }
}

// ---- Lanes.

void TfrmMDI::ArrangeLanes(bool vertical, const QStringList &apartOccIds, const QStringList &heldOccIds,
                           kClassSmartModel::LaneArrangement way)
{
  TfrmModel *w = CurrentModelWindow;
  kModelWindowAccess *access = ModelWindowAccess();
  if (w && access && w->Editable) {
    {
      // The state before the first arrangement becomes the first snapshot.
      kUndoEditScope step(UndoStack, *access, QString(), kUndoEditScope::WholeModel);
      QSet<const comTObj *> apart, held;
      for (const QString &id : apartOccIds)
        if (const comTObj *o = w->FindObjectByOccId(id))
          apart.insert(o);
      for (const QString &id : heldOccIds)
        if (const comTObj *o = w->FindObjectByOccId(id))
          held.insert(o);
      if (vertical)
        SmartModel.ArrangeVerticalLanes(access, apart, held, way);
      else
        SmartModel.ArrangeHorizontalLanes(access, apart, held, way);
      w->SetConnectorsSelection(2);
      // The lanes' new z-order is their stacking at once, as an undo back to
      // this step would stack them: otherwise the step restores another front lane.
      w->RestackObjects();
    }
    w->Modified = true;
    w->viewport()->update();
  }
  UpdateActionStates();
}

bool TfrmMDI::LanesStandSideBySide(bool vertical, bool *ofPools)
{
  kModelWindowAccess *access = CurrentModelWindow ? ModelWindowAccess() : nullptr;
  return access && !kClassSmartModel::LanesFollowOneAnother(*access, vertical, ofPools);
}

// The arrangement stacks all lanes in one row: lanes standing side by side
// would pile in it, so it leaves them and says so; it speaks of pools only
// where the lanes side by side are of different pools.
void TfrmMDI::ArrangeLanesByHand(bool vertical)
{
  bool ofPools = false;
  if (CurrentModelWindow && LanesStandSideBySide(vertical, &ofPools)) {
    MsgShowWarning(ofPools ? QStringLiteral("As raias deste modelo não foram organizadas: há raias lado a lado (de "
                                            "pools lado a lado), que a organização empilharia umas sobre as outras.")
                           : QStringLiteral("As raias deste modelo não foram organizadas: há raias lado a lado, que "
                                            "a organização empilharia umas sobre as outras."));
    UpdateActionStates();
    return;
  }
  ArrangeLanes(vertical);
}

void TfrmMDI::actFormatHorzLanesExecute() { ArrangeLanesByHand(false); }
void TfrmMDI::actFormatVertLanesExecute() { ArrangeLanesByHand(true); }

// ---- Spacing level.

int TfrmMDI::GetSpacingLevel() const
{
  const int tag = btnSpacing_Image ? btnSpacing_Image->property("Tag").toInt() : 0;
  return (tag == 1 || tag == 2 || tag == 4 || tag == 5) ? tag : 3;
}

int TfrmMDI::GetHorzSpacingPixels() const
{
  // Without a window the step is taken at 100 %.
  const int zoom = CurrentModelWindow ? CurrentModelWindow->Zoom() : 100;
  return std::max(2, MathScalePercent(GetSpacingLevel() * 16, zoom));
}

int TfrmMDI::GetVertSpacingPixels() const { return GetHorzSpacingPixels(); }

void TfrmMDI::SetSpacingLevel(int level)
{
  static constexpr std::array<QAction *TfrmMDI::*, 5> kLevels = {&TfrmMDI::actSpacing_One, &TfrmMDI::actSpacing_Two,
                                                                &TfrmMDI::actSpacing_Three, &TfrmMDI::actSpacing_Four,
                                                                &TfrmMDI::actSpacing_Five};
  if (level < 1 || level > 5)
    return;
  HideFloatingPalette();
  if (btnSpacing_Image) {
    if (QAction *action = this->*kLevels[std::size_t(level - 1)]; action && !action->icon().isNull())
      btnSpacing_Image->setIcon(action->icon());
    btnSpacing_Image->setProperty("Tag", level);
  }
  if (pnlSidebar_Spacing.outer)
    pnlSidebar_Spacing.outer->hide();
}

void TfrmMDI::actSpacing_OneExecute() { SetSpacingLevel(1); }
void TfrmMDI::actSpacing_TwoExecute() { SetSpacingLevel(2); }
void TfrmMDI::actSpacing_ThreeExecute() { SetSpacingLevel(3); }
void TfrmMDI::actSpacing_FourExecute() { SetSpacingLevel(4); }
void TfrmMDI::actSpacing_FiveExecute() { SetSpacingLevel(5); }

// ---- Editing options: the action's check toggles itself; the handlers report it.

void TfrmMDI::InitEditOptions()
{
  actOptionsSuggestCxn->setChecked(true);
  actOptionsSnapConnect->setChecked(true);
  actOptionsSnapChange->setChecked(false);
  auto *group = new QActionGroup(this);
  group->setExclusive(true);
  for (QAction *a : {actOptionsSnapTiny, actOptionsSnapSmall, actOptionsSnapAverage, actOptionsSnapLarge,
                     actOptionsSnapBig}) {
    a->setCheckable(true);
    group->addAction(a);
  }
  actOptionsSnapAverage->setChecked(true);
  SnapLevel = 3;
}

void TfrmMDI::actOptionsSuggestCxnExecute() { ShowOptionState(actOptionsSuggestCxn); }
void TfrmMDI::actOptionsSnapConnectExecute() { ShowOptionState(actOptionsSnapConnect); }
void TfrmMDI::actOptionsSnapChangeExecute() { ShowOptionState(actOptionsSnapChange); }

namespace {

void ChooseSnapLevel(TfrmMDI &mdi, QAction *action, int level)
{
  mdi.SnapLevel = level;
  mdi.ShowOptionState(action);
}

}  // namespace

void TfrmMDI::actOptionsSnapTinyExecute() { ChooseSnapLevel(*this, actOptionsSnapTiny, 1); }
void TfrmMDI::actOptionsSnapSmallExecute() { ChooseSnapLevel(*this, actOptionsSnapSmall, 2); }
void TfrmMDI::actOptionsSnapAverageExecute() { ChooseSnapLevel(*this, actOptionsSnapAverage, 3); }
void TfrmMDI::actOptionsSnapLargeExecute() { ChooseSnapLevel(*this, actOptionsSnapLarge, 4); }
void TfrmMDI::actOptionsSnapBigExecute() { ChooseSnapLevel(*this, actOptionsSnapBig, 5); }

// ---- Tab and Shift+Tab.

void TfrmMDI::SelectNextObject(bool forward)
{
  if (!CurrentModelWindow)
    return;
  try {
    if (modeltaborder::SelectNextObject(*CurrentModelWindow, forward))
      ReturnToEditMode();
  } catch (...) {
  }
}

// ---- Keys the main window hands on to the open model window.

bool TfrmMDI::ModelWindowTakesKey(QKeyEvent *event)
{
  if (!CurrentModelWindow || !ProcessExplorer)
    return false;
  // The tree level of the current node: 0 project, 1 group, 2 first-level model.
  const int selected = ProcessExplorer->Explorer().SelectedLevel;
  const int level = selected >= 1 ? selected + 1 : (selected == -1 ? 1 : 0);
  // A first-level model takes them only while the pointer is over it; F2 and
  // F3 rename its explorer node otherwise.
  const QPoint cursor = CurrentModelWindow->GetCursorClientPos();
  if (level >= 3 || (level == 2 && cursor.x() > 0)) {
    // The dialogs open for the element under the pointer: the keyboard
    // focus may be elsewhere (the explorer) and the window may have seen no
    // move since the pointer came in.
    const int key = event->key();
    if ((key == Qt::Key_F2 || key == Qt::Key_F3) && CurrentModelWindow->viewport()->rect().contains(cursor))
      CurrentModelWindow->UpdateMousePosition(cursor);
    SendKeyToModelWindow(event);
    return true;
  }
  return false;
}

void TfrmMDI::SendKeyToModelWindow(QKeyEvent *event)
{
  if (!CurrentModelWindow)
    return;
  try {
    CurrentModelWindow->Mouse().Key(*event);
  } catch (...) {
  }
}
