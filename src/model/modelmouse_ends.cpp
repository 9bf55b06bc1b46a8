// A press on a connector, moving one of its ends to another object, and
// dragging its hot spot (the break along its route).
#include <QScrollBar>
#include <algorithm>

#include "adoquery.h"
#include "comtdock.h"
#include "formmodel.h"
#include "modelclaim.h"
#include "modelmouse.h"
#include "modelnames.h"
#include "modeltransaction.h"
#include "zodov_functions_messages.h"

using namespace modelmouse;

// Returns true only when the view really scrolled. A target equal to the present position counts
// as no scroll, which avoids a needless repaint.
bool kModelMouse::AutoScrollUnderPointer()
{
  const QPoint before(window_.HorzPosition(), window_.VertPosition());
  if (!window_.AutoScrollForDrag(client_, QPoint(1, 1), QSize(10, 10)) || window_.ScrollTarget == before)
    return false;
  window_.ScrollTo(window_.ScrollTarget.x(), window_.ScrollTarget.y());
  // The pointer has not moved, but the diagram has moved under it, so the model point must be
  // worked out again.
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
  // The side nearest the press decides what a drag would do: 2 or 3 arms an end change, and any
  // other answer only selects the connector.
  connectorEndNear_ = cxn->cIsNearSide(client_);
  endChangeArmed_ = connectorEndNear_ == eCxnOrigin || connectorEndNear_ == eCxnDestiny;
  window_.SetEditMode(kEdit);
  window_.Host().ReturnToEditMode();
  window_.Host().UpdateActionStates();
}

// ---- Moving an end.

kModelMouse::ConnectorEndState kModelMouse::CaptureEndState(comTCxn &cxn,
                                                            std::initializer_list<comTObj *> objects) const
{
  ConnectorEndState s;
  s.cxn = &cxn;
  s.origin = cxn.cOrigin();
  s.destiny = cxn.cDestiny();
  s.originDock = int(cxn.cOriginDock);
  s.destinyDock = int(cxn.cDestinyDock);
  s.type = cxn.cConnectorType;
  s.hotSpot = cxn.cHotSpotPercent();
  s.positionChanged = cxn.cPositionChanged;
  for (comTObj *o : objects) {
    // Skips nulls and repeats. CommitEndChange passes origin, destiny and target; when only the
    // dock changes, the target is already one of the ends and is stored once.
    if (!o || std::any_of(s.objects.begin(), s.objects.end(), [o](const ObjectState &k) { return k.object == o; }))
      continue;
    s.objects.push_back(ObjectState{o, window_.ObjectModelPosition(*o), int(o->cNamePosition), o->cPositionChanged});
  }
  return s;
}

// Puts back a captured state, objects before the connector. Each changed flag is written after the
// setters, so that whatever they do to it is overruled by the captured value.
void kModelMouse::ApplyEndState(const ConnectorEndState &s)
{
  for (const ObjectState &o : s.objects) {
    window_.SetObjectModelPosition(*o.object, o.model);
    o.object->FSetcNamePosition(o.namePosition);
    o.object->cPositionChanged = o.positionChanged;
  }
  comTCxn &cxn = *s.cxn;
  if (cxn.cConnectorType != s.type)
    cxn.SetcConnectorType(s.type);
  // The ends go back before the hot spot, which is a share of the route between them.
  cxn.cChangeConnectorFinish(s.origin, eDock(s.originDock), s.destiny, eDock(s.destinyDock));
  window_.SetConnectorHotSpot(cxn, s.hotSpot);
  cxn.cPositionChanged = s.positionChanged;
}

void kModelMouse::RestoreEndChangeStart()
{
  // Starting a change may move a normal path's break to the middle: a
  // change that comes to nothing puts it back.
  if (endChangeStart_) {
    // A failure while restoring is swallowed, so that the callers can still finish closing the
    // gesture and the capture is dropped in any case.
    try {
      ApplyEndState(*endChangeStart_);
    } catch (...) {
    }
  }
  endChangeStart_.reset();
}

// These belong to one gesture and are cleared together, so that no group or connector pointer is
// left behind without its flag.
void kModelMouse::ClearGroupFlags()
{
  inGroup_ = connectorThroughObject_ = false;
  enclosingGroup_ = nullptr;
  connectorUnderObject_ = nullptr;
}

// Needs connectorEndNear_ from SelectConnector. It captures the connector, hands it to the dock
// and makes a first tracking pass, so the preview is right before the pointer moves again.
void kModelMouse::StartEndChange()
{
  comTCxn *cxn = window_.CurrentConnector;
  // The arming serves one start only, even when the checks below turn it down.
  endChangeArmed_ = false;
  if (!cxn || !window_.Editable || !cxn->cOrigin() || !cxn->cDestiny()) {
    window_.SetEditMode(kEdit);
    return;
  }
  // Must come before cCxnChangeStart, which may already shift the break. No objects are captured
  // here; CommitEndChange adds them when it knows the target.
  endChangeStart_ = CaptureEndState(*cxn, {});
  // Anything other than the origin counts as the destiny.
  const eCxnSide side = connectorEndNear_ == eCxnOrigin ? eCxnOrigin : eCxnDestiny;
  dock_->cCxnChangeStart(window_.ModelType, client_, cxn, side);
  const comTObj *moving = side == eCxnOrigin ? cxn->cOrigin() : cxn->cDestiny();
  // Kept so that TrackEndChange can look first for an object of the type the end is attached to
  // now.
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
  // An object of the moving end's own type wins over others under the pointer; only when there is
  // none is any other non-shape object taken.
  comTObj *c = window_.FindObjectOfTypeAt(endChangeObjOccType_, x, y);
  if (!c)
    c = window_.FindNonShapeObjectAt(nullptr, x, y);
  if (c) {
    // An object of a group is reached through its group.
    enclosingGroup_ = window_.FindGroupAround(c);
    connectorThroughObject_ = enclosingGroup_ != nullptr;
  }
  const bool origin = dock_->cCxnSide() == eCxnOrigin;
  // The rule check depends on which end moves, since the candidate would take a different role in
  // the connector. Over empty canvas no check is made.
  const bool acceptable = c && (origin ? window_.CheckNewOrigin(cxn, c) : window_.CheckNewDestiny(cxn, c));
  endCandidate_ = acceptable ? c : nullptr;
  window_.Host().ShowStatus(endCandidate_ ? QStringLiteral(" Criando relacionamento com ") + endCandidate_->cName
                                          : QStringLiteral("..."));
  if (endCandidate_)
    dock_->cDrawPathDocked(client_, endCandidate_);
  else
    dock_->cDrawPathUndocked(client_);
}

// Stores the change first and builds the undo step afterwards. In between, the connector is put
// back in memory and then changed again inside a bracket, so a failed write leaves no step behind.
bool kModelMouse::CommitEndChange(comTCxn &cxn, int side, comTObj &target, int dock)
{
  const bool wasModified = window_.Modified;
  // The connector as the press found it, with the objects the change may
  // move (the snap) or whose name it may move.
  ConnectorEndState before = endChangeStart_ ? *endChangeStart_ : CaptureEndState(cxn, {});
  const ConnectorEndState objects = CaptureEndState(cxn, {cxn.cOrigin(), cxn.cDestiny(), &target});
  // The result mixes two moments: the connector's fields as the press found them, and the objects'
  // places and name positions as they are just before the write.
  before.objects = objects.objects;
  // The type and the turning round of the ends travel through these window fields rather than as
  // arguments. They hold for this transaction only and are reset below whether it succeeds or not.
  window_.PendingConnectorType = window_.EndChangeConnectorType;
  window_.SwapEnds = window_.EndChangeReverse;
  kAdoQuery q(window_.Connection());
  // Tells three outcomes apart: -1 when the claim was never asked for, 1 when it is held, 0 when
  // it is lost. A 0 leads to ModelClaimLost; other failures show the general message.
  int held = -1;
  const bool ok = RunModelTransaction(q, [&] {
    held = RefreshModelClaim(window_, q);
    if (held != 1)
      return false;
    // Its rows are written inside this transaction (a savepoint of it).
    if (!window_.ChangeConnectorEnd(&cxn, side, &target, eDock(dock), true))
      return false;
    // Inside the transaction, so the moved name and the new end are stored or dropped together.
    MoveNameAwayFromConnectors(window_, q, target, true);
    return true;
  });
  window_.PendingConnectorType = 0;
  window_.SwapEnds = false;
  if (!ok) {
    ApplyEndState(before);
    endChangeStart_.reset();
    // A refused change must not leave the window marked as modified if it was not so before.
    window_.Modified = wasModified;
    if (held == 0)
      ModelClaimLost(window_);
    else
      MsgShowError(QString::fromUtf8(" RELACIONAMENTO \r\n \r\n Não foi possível gravar a nova ponta do "
                                     "relacionamento. \r\n \r\n O relacionamento ficou como estava. "));
    return false;
  }
  // One undo step, taken only now that the rows hold the change: the
  // snapshot before it sees the connector as the press found it.
  const ConnectorEndState after = CaptureEndState(cxn, {cxn.cOrigin(), cxn.cDestiny(), &target});
  // For an end moved from A to B, the connector goes back to A here, the bracket opens on A, and
  // the second ApplyEndState puts it on B before the bracket closes.
  ApplyEndState(before);
  {
    kModelEditBracket step(window_.Host(), QStringLiteral("Change connection"));
    ApplyEndState(after);
  }
  endChangeStart_.reset();
  window_.Modified = true;
  return true;
}

// Looks the target up again at the release point and checks it anew; endCandidate_ served the
// preview only. Whatever the outcome, the method ends in edit mode with the dock gesture closed
// and the group flags cleared.
void kModelMouse::EndEndChange()
{
  comTCxn *cxn = dock_->cCxn();
  if (!cxn) {
    ClearGroupFlags();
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
    // Drawn once more against the final target so that the dock read below belongs to it.
    dock_->cDrawPathDocked(client_, target);
    const comTObj *present = origin ? cxn->cOrigin() : cxn->cDestiny();
    const int presentDock = int(origin ? cxn->cOriginDock : cxn->cDestinyDock);
    // The dock reports the moving end's place as its destiny dock, also when the origin is the end
    // being moved. Dropping on the same object at another dock therefore counts as a change.
    const int dock = int(dock_->cDestinyDock());
    // Dropped back where it was: nothing to write.
    if (target != present || dock != presentDock)
      changed = CommitEndChange(*cxn, side, *target, dock);
  } else {
    dock_->cDrawPathUndocked(client_);
  }
  // The dock lets go before the start state is put back, so the restore works on a connector no
  // longer in a gesture.
  dock_->cCxnChangeEnd();
  if (!changed)
    RestoreEndChangeStart();
  endChangeStart_.reset();
  window_.PendingConnectorType = 0;
  window_.SwapEnds = false;
  endCandidate_ = nullptr;
  ClearGroupFlags();
  window_.SetEditMode(kEdit);
  window_.viewport()->update();
  window_.Host().UpdateActionStates();
}

void kModelMouse::CancelEndChange()
{
  // The same dock object also draws new connectors, so the action is checked too. When no end
  // change is running, the capture is dropped without being applied.
  if (dock_->cDrawing() && dock_->cAction() == eActChange) {
    dock_->cDrawPathUndocked(client_);
    dock_->cCxnChangeEnd();
    RestoreEndChangeStart();
  }
  endChangeStart_.reset();
  endCandidate_ = nullptr;
  ClearGroupFlags();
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
  // Stays open for the whole drag and is closed in EndHotSpot, so many small moves make one undo
  // step.
  hotSpotBracket_.emplace(window_.Host(), QStringLiteral("Change HotSpot"));
  window_.viewport()->setCursor(cxn->cHotSpotVertical() ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

// Moves the break along one axis only: y for a vertical hot spot, x otherwise. The edge scroll
// comes first, then the percentage is read from the pointer.
void kModelMouse::DragHotSpot()
{
  comTCxn *cxn = window_.CurrentConnector;
  if (!cxn)
    return;
  const bool vertical = cxn->cHotSpotVertical();
  const QSize client = window_.viewport()->size();
  const int coordinate = vertical ? client_.y() : client_.x();
  // Only the sign is passed on: going from 1200 to 1170 is a travel of -30 and becomes -1, and a
  // pointer at rest gives 0.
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

// Reads the break a last time at the release point, closes the undo step and writes the value.
// DragHotSpot also calls it when the drag runs into the canvas edge.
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
  // Closed after the last position is set, so the step ends on the final break. With no bracket
  // open this does nothing.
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

// Tells the dock's two uses apart: an end change is undone from its capture, while a connector
// being drawn is simply dropped.
void kModelMouse::EndConnectorGestures()
{
  if (dock_->cDrawing()) {
    if (dock_->cAction() == eActChange) {
      dock_->cDrawPathUndocked(client_);
      dock_->cCxnChangeEnd();
      RestoreEndChangeStart();
    } else {
      dock_->cCxnCreateEnd();
    }
  }
  chainConnectors_ = false;
  endChangeArmed_ = false;
  endChangeStart_.reset();
  endCandidate_ = nullptr;
  candidate_ = nullptr;
  ClearGroupFlags();
  if (hotSpotBracket_) {
    // EndHotSpot switches to edit mode, so the caller's mode is saved and put back.
    const int mode = window_.EditMode;
    EndHotSpot();
    window_.SetEditMode(mode);
  }
}
