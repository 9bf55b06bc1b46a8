// What the main window's palette asks of the mouse: the creation ghost
// following an entry held over the canvas, and the end of pending gestures
// when the main window returns to edit mode.
#include "comtdock.h"
#include "formmodel.h"
#include "modelmouse.h"

using namespace modelmouse;

void kModelMouse::MoveCreationGhost(QPoint client)
{
  if (window_.EditMode != kCreate)
    return;
  UpdateMousePos(client);
  Run(Step{kCreate, Effect::FollowGhost}, client, Qt::NoModifier);
}

void kModelMouse::EndPendingGestures()
{
  if (window_.EditMode == kMoveConnectorEnd)
    dock_->cCxnChangeEnd();
  else if (window_.EditMode == kDrawConnector && dock_->cDrawing())
    dock_->cCxnCreateEnd();
  chainConnectors_ = false;
  ghostAt_ = QPoint(-9000, -9000);
  FloatingAnchorOccId.clear();
}
