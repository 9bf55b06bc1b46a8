// Zoom and the view options of the open model window.
#include <QComboBox>
#include <QCursor>

#include "comtcxn.h"
#include "formmdi.h"
#include "formmodel.h"
#include "modelzoom.h"

void TfrmMDI::actViewZoomComboExecute()
{
  TfrmModel *window = CurrentModelWindow;
  if (!window || !window->HasObjects() || !cboZoom)
    return;
  // Text that is not a plain number converts to 0 and is rejected. The comparison with the current
  // zoom makes a repeated call with the same percentage harmless.
  const int percent = cboZoom->currentText().toInt();
  if (percent <= 0 || percent == window->Zoom())
    return;
  const QPoint cursor = window->viewport()->mapFromGlobal(QCursor::pos());
  window->ApplyZoom(percent, &cursor);
  bool zoomIn = true, zoomOut = true;
  ZoomActionStates(cboZoom->currentIndex(), zoomIn, zoomOut);
  actViewZoomIn->setEnabled(zoomIn);
  actViewZoomOut->setEnabled(zoomOut);
  window->viewport()->update();
  UpdateActionStates();
}

// Moves the combo box by delta and then applies its new text: 1 zooms in, -1 zooms out and 0 is
// the reset. ZoomTargetIndex decides which entry that means.
void TfrmMDI::StepZoom(QAction *action, int delta)
{
  HideFloatingPalette();
  if (cboZoom) {
    const int current = cboZoom->currentIndex();
    const int target = ZoomTargetIndex(current, delta);
    // If the target is the current entry nothing is applied, but the status line still shows the
    // percentage.
    if (target != current) {
      cboZoom->setCurrentIndex(target);
      actViewZoomComboExecute();
    }
  }
  UpdateActionStates();
  ShowStatus(action->statusTip() + QStringLiteral("  (") + (cboZoom ? cboZoom->currentText() : QString()) +
             QStringLiteral(" %)"));
}

void TfrmMDI::actViewZoomInExecute() { StepZoom(actViewZoomIn, 1); }
void TfrmMDI::actViewZoomOutExecute() { StepZoom(actViewZoomOut, -1); }
void TfrmMDI::actViewZoomResetExecute() { StepZoom(actViewZoomReset, 0); }

// Reads the action's checked state, so it has to be called after the action has been toggled.
void TfrmMDI::ShowOptionState(QAction *action)
{
  ShowStatus(action->text() +
             (action->isChecked() ? QStringLiteral(" ativado ") : QStringLiteral(" desativado ")));
  HideFloatingPalette();
}

void TfrmMDI::actViewPageBreaksExecute()
{
  ShowOptionState(actViewPageBreaks);
  if (CurrentModelWindow)
    CurrentModelWindow->viewport()->update();
}

void TfrmMDI::actViewFreezedLanesExecute()
{
  ShowOptionState(actViewFreezedLanes);
  if (CurrentModelWindow)
    CurrentModelWindow->viewport()->update();
}

void TfrmMDI::actOptionsFTEExecute()
{
  ShowOptionState(actOptionsFTE);
  // The flag is stored even with no model open; an open window is also told directly.
  ShowFTE = actOptionsFTE->isChecked();
  if (CurrentModelWindow)
    CurrentModelWindow->ShowFTEValues(actOptionsFTE->isChecked());
}
