// A press on a connector, moving one of its ends to another object, and
// dragging its hot spot (the break along its route).
#include <QScrollBar>

#include "adoquery.h"
#include "comtdock.h"
#include "formmodel.h"
#include "modelmouse.h"
#include "modelnames.h"

using namespace modelmouse;

bool kModelMouse::AutoScrollUnderPointer()
{
  const QPoint before(window_.HorzPosition(), window_.VertPosition());
  if (!window_.AutoScrollForDrag(client_, QPoint(1, 1), QSize(10, 10)) || window_.ScrollTarget == before)
    return false;
  window_.ScrollTo(window_.ScrollTarget.x(), window_.ScrollTarget.y());
  mouse100_ = window_.ClientToModel(client_.x(), client_.y());
  window_.viewport()->update();
  return true;
}

void kModelMouse::SelectConnector()
{
  comTCxn *cxn = window_.CurrentConnector;
  if (!cxn)
    return;
  window_.SelectOnlyConnector(cxn, true);
  connectorEndNear_ = cxn->cIsNearSide(client_);
  endChangeArmed_ = connectorEndNear_ == eCxnOrigin || connectorEndNear_ == eCxnDestiny;
  window_.SetEditMode(kEdit);
  window_.Host().ReturnToEditMode();
  window_.Host().UpdateActionStates();
}

// ---- Moving an end.

void kModelMouse::StartEndChange()
{
  comTCxn *cxn = window_.CurrentConnector;
  endChangeArmed_ = false;
  if (!cxn || !window_.Editable || !cxn->cOrigin() || !cxn->cDestiny()) {
    window_.SetEditMode(kEdit);
    return;
  }
  const eCxnSide side = connectorEndNear_ == eCxnOrigin ? eCxnOrigin : eCxnDestiny;
  dock_->cCxnChangeStart(window_.ModelType, client_, cxn, side);
  const comTObj *moving = side == eCxnOrigin ? cxn->cOrigin() : cxn->cDestiny();
  endChangeObjOccType_ = moving->cObjOccType;
  endCandidate_ = nullptr;
  TrackEndChange();
}

void kModelMouse::TrackEndChange()
{
  AutoScrollUnderPointer();
  comTCxn *cxn = dock_->cCxn();
  if (!cxn)
    return;
  const int x = client_.x(), y = client_.y();
  comTObj *c = window_.FindObjectOfTypeAt(endChangeObjOccType_, x, y);
  if (!c)
    c = window_.FindNonShapeObjectAt(nullptr, x, y);
  const bool origin = dock_->cCxnSide() == eCxnOrigin;
  const bool acceptable = c && (origin ? window_.CheckNewOrigin(cxn, c) : window_.CheckNewDestiny(cxn, c));
  endCandidate_ = acceptable ? c : nullptr;
  window_.Host().ShowStatus(endCandidate_ ? QStringLiteral(" Criando relacionamento com ") + endCandidate_->cName
                                          : QStringLiteral("..."));
  if (endCandidate_)
    dock_->cDrawPathDocked(client_, endCandidate_);
  else
    dock_->cDrawPathUndocked(client_);
}

void kModelMouse::EndEndChange()
{
  comTCxn *cxn = dock_->cCxn();
  if (!cxn) {
    window_.SetEditMode(kEdit);
    return;
  }
  const int x = client_.x(), y = client_.y();
  comTObj *target = window_.FindNonShapeObjectAt(nullptr, x, y);
  const int side = dock_->cCxnSide();
  const bool origin = side == eCxnOrigin;
  // The dock allows the end's own object or another of its type; the rules
  // then decide the type (and whether the ends turn round).
  const bool allowed = target && dock_->cCanChangeDock(target) &&
                       (origin ? window_.CheckNewOrigin(cxn, target) : window_.CheckNewDestiny(cxn, target));
  bool changed = false;
  if (allowed) {
    kModelEditBracket step(window_.Host(), QStringLiteral("Change connection"));
    dock_->cDrawPathDocked(client_, target);
    window_.PendingConnectorType = window_.EndChangeConnectorType;
    window_.SwapEnds = window_.EndChangeReverse;
    changed = window_.ChangeConnectorEnd(cxn, side, target, dock_->cDestinyDock(), true);
    kAdoQuery q(window_.Connection());
    MoveNameAwayFromConnectors(window_, q, *target, true);
  } else {
    dock_->cDrawPathUndocked(client_);
  }
  dock_->cCxnChangeEnd();
  window_.PendingConnectorType = 0;
  window_.SwapEnds = false;
  endCandidate_ = nullptr;
  if (changed)
    window_.Modified = true;
  window_.SetEditMode(kEdit);
  window_.viewport()->update();
  window_.Host().UpdateActionStates();
}

void kModelMouse::CancelEndChange()
{
  if (dock_->cDrawing() && dock_->cAction() == eActChange) {
    dock_->cDrawPathUndocked(client_);
    dock_->cCxnChangeEnd();
  }
  endCandidate_ = nullptr;
  window_.SetEditMode(kEdit);
  window_.viewport()->update();
}

// ---- The hot spot.

void kModelMouse::StartHotSpot()
{
  comTCxn *cxn = window_.CurrentConnector;
  if (!cxn) {
    window_.SetEditMode(kEdit);
    return;
  }
  hotSpotBracket_.emplace(window_.Host(), QStringLiteral("Change HotSpot"));
  window_.viewport()->setCursor(cxn->cHotSpotVertical() ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

void kModelMouse::DragHotSpot()
{
  comTCxn *cxn = window_.CurrentConnector;
  if (!cxn)
    return;
  const bool vertical = cxn->cHotSpotVertical();
  const QSize client = window_.viewport()->size();
  const int coordinate = vertical ? client_.y() : client_.x();
  const int travel = vertical ? mouse100_.y() - prevMouse100_.y() : mouse100_.x() - prevMouse100_.x();
  QScrollBar *bar = vertical ? window_.verticalScrollBar() : window_.horizontalScrollBar();
  const int position = vertical ? window_.VertPosition() : window_.HorzPosition();
  if (const auto edge = HotSpotEdgeScroll(coordinate, travel < 0 ? -1 : (travel > 0 ? 1 : 0),
                                          vertical ? client.height() : client.width(), position, bar->maximum(),
                                          window_.Zoom())) {
    if (edge->endDrag) {
      // At the canvas edge the drag ends as at a release.
      objectButtonDown_ = canvasButtonDown_ = false;
      window_.SetEditMode(kEdit);
      EndHotSpot();
      return;
    }
    if (vertical)
      window_.ScrollTo(window_.HorzPosition(), position + edge->delta);
    else
      window_.ScrollTo(position + edge->delta, window_.VertPosition());
    mouse100_ = window_.ClientToModel(client_.x(), client_.y());
  }
  // The break line follows the scroll before the pointer is read against it.
  cxn->FCalcFrame(QPoint(0, 0), false);
  const int percent = vertical ? TfrmModel::HotSpotPercentFromY(*cxn, client_.x(), client_.y())
                               : TfrmModel::HotSpotPercentFromX(*cxn, client_.x(), client_.y());
  window_.SetConnectorHotSpot(*cxn, percent);
  window_.viewport()->update();
}

void kModelMouse::EndHotSpot()
{
  comTCxn *cxn = window_.CurrentConnector;
  if (cxn && hotSpotBracket_) {
    cxn->FCalcFrame(QPoint(0, 0), false);
    const int percent = cxn->cHotSpotVertical() ? TfrmModel::HotSpotPercentFromY(*cxn, client_.x(), client_.y())
                                                : TfrmModel::HotSpotPercentFromX(*cxn, client_.x(), client_.y());
    window_.SetConnectorHotSpot(*cxn, percent);
    cxn->cPositionChanged = true;
  }
  hotSpotBracket_.reset();
  if (cxn) {
    // Written at once: the break is stored before any save.
    window_.WriteConnectorHotSpot(*cxn);
    window_.Modified = true;
  }
  window_.SetEditMode(kEdit);
  window_.viewport()->setCursor(Qt::ArrowCursor);
  window_.viewport()->update();
  window_.Host().UpdateActionStates();
}

void kModelMouse::EndConnectorGestures()
{
  if (dock_->cDrawing()) {
    if (dock_->cAction() == eActChange) {
      dock_->cDrawPathUndocked(client_);
      dock_->cCxnChangeEnd();
    } else {
      dock_->cCxnCreateEnd();
    }
  }
  chainConnectors_ = false;
  endChangeArmed_ = false;
  endCandidate_ = nullptr;
  candidate_ = nullptr;
  if (hotSpotBracket_) {
    const int mode = window_.EditMode;
    EndHotSpot();
    window_.SetEditMode(mode);
  }
}
