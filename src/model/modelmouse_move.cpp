// Moving the selection by its ghosts, and resizing the first selected object.
#include <QMouseEvent>

#include "formmodel.h"
#include "modelmouse.h"

using namespace modelmouse;

bool kModelMouse::SelectionBounds100(QRect &bounds) const
{
  bool any = false;
  // Starting values the first selected object replaces: two objects spanning x 100 to 300 and 250
  // to 600 give 100 and 600. With nothing selected they stay as they are and the result is false.
  int l = 50000, t = 50000, r = 0, b = 0;
  for (const auto &o : window_.ObjectList()) {
    if (!o->cSelected)
      continue;
    // Left and Top are client pixels, so both corners are converted to get bounds in model units.
    const QPoint a = window_.ClientToModel(o->Left, o->Top);
    const QPoint z = window_.ClientToModel(o->Left + o->Width, o->Top + o->Height);
    l = std::min(l, a.x()), t = std::min(t, a.y());
    r = std::max(r, z.x()), b = std::max(b, z.y());
    any = true;
  }
  bounds = QRect(QPoint(l, t), QPoint(r, b));
  return any;
}

// Settles the selection first, then records the press. No object moves until EndMove; the steps
// between shift the ghosts only.
void kModelMouse::StartMove(Qt::KeyboardModifiers mods)
{
  comTObj &o = *window_.CurrentObject;
  const int count = window_.GetSelectionCount();
  // With Shift or Ctrl the object joins the selection. The count was taken beforehand, so 0 means
  // it is the first one.
  if (mods & (Qt::ShiftModifier | Qt::ControlModifier)) {
    o.FSetcSelected(true);
    if (count == 0)
      o.cFirstSelected = true;
  } else if (count < 2 || !o.cSelected) {
    // A press on an object outside the selection, or with fewer than two selected, selects that
    // object alone. A press on one of several selected objects skips this, so they move together.
    SelectOnlyObject(o);
    window_.Host().HideFloatingPalette();
    window_.ShowFloatingPalette(&o);
  }
  window_.viewport()->update();
  // Still pending at the release means the pointer never moved, and EndMove then leaves the
  // objects where they are.
  ghostsPending_ = true;
  ghostsShown_ = false;
  grab_ = client_;
  moveStart100_ = moveLast100_ = mouse100_;
  ghostOffset_ = QPoint();
}

void kModelMouse::StepMove(QPoint c)
{
  // The first step only turns the ghosts on and returns; the offset follows from the second step
  // on.
  if (ghostsPending_) {
    ghostsPending_ = false;
    ghostsShown_ = true;
    for (const auto &o : window_.ObjectList())
      if (o->cSelected)
        window_.MarkObjectMoved(*o);
    window_.viewport()->setCursor(Qt::ArrowCursor);
    window_.viewport()->update();
    return;
  }
  // Near the edges the view scrolls under the ghosts while the pressed
  // object (which stays in place) is wholly in view.
  if (pressed_) {
    const QRect control(pressed_->Left, pressed_->Top, pressed_->Width, pressed_->Height);
    const QPoint before(window_.HorzPosition(), window_.VertPosition());
    if (QRect(QPoint(0, 0), window_.viewport()->size()).contains(control) &&
        window_.AutoScrollForDrag(c, grab_ - control.topLeft(), control.size()) && window_.ScrollTarget != before) {
      // If the view scrolls 20 pixels to the right, a grab at x 150 becomes 130; with the pointer
      // still at 200, the ghost offset grows from 50 to 70.
      window_.ScrollTo(window_.ScrollTarget.x(), window_.ScrollTarget.y());
      // The press point keeps its place on the diagram.
      grab_ -= QPoint(window_.HorzPosition(), window_.VertPosition()) - before;
      mouse100_ = window_.ClientToModel(c.x(), c.y());
      window_.viewport()->update();
    }
  }
  QRect bounds;
  SelectionBounds100(bounds);
  // The objects still stand at their old places, so the bounds are first shifted to where the
  // ghosts are. With a start of 1000, a last fit of 1200 and the pointer at 1250, they shift by
  // 200 and are tested for 50 more.
  bounds.translate(moveLast100_ - moveStart100_);
  const QPoint delta = mouse100_ - moveLast100_;
  if (!CanMoveBoundsBy(bounds, delta.x(), delta.y())) {
    // Dropped where it last fitted.
    window_.SetEditMode(kEdit);
    objectButtonDown_ = false;
    EndMove();
    return;
  }
  moveLast100_ = mouse100_;
  // Only where the ghosts were and are now, with their captions' room.
  QRect sel;
  // Client pixels here, unlike the model bounds above, because the ghost offset and the repaint
  // are in pixels.
  window_.GetSelectedObjectsBounds(sel);
  const QRect was = sel.translated(ghostOffset_);
  ghostOffset_ = c - grab_;
  // A mark that changes changes the diagram under the ghosts: all of it.
  if (window_.SelectConnectorsTouchingSelected())
    window_.viewport()->update();
  RepaintRect(was.united(sel.translated(ghostOffset_)).adjusted(-8, -8, 8, 8));
}

// Moves in model units, so that the stored places never drift with the zoom.
int kModelMouse::MoveSelectionBy(int dx, int dy)
{
  // Returns how many objects moved; EndMove marks the window modified only when that is above 0.
  int moved = 0;
  if (dx == 0 && dy == 0)
    return 0;
  // Looks for a selected object before the bracket opens, so that no undo step is made for
  // nothing.
  bool any = false;
  for (const auto &o : window_.ObjectList())
    any = any || o->cSelected;
  if (!any)
    return 0;
  kModelEditBracket step(window_.Host(), QStringLiteral("Move objects"));
  for (const auto &o : window_.ObjectList()) {
    if (!o->cSelected)
      continue;
    window_.SetObjectModelPosition(*o, window_.ObjectModelPosition(*o) + QPoint(dx, dy));
    window_.MarkObjectMoved(*o);
    ++moved;
  }
  window_.Host().UpdateActionStates();
  return moved;
}

void kModelMouse::EndMove()
{
  if (!ghostsPending_) {
    // Uses the last point that fitted and not the pointer, so a move stopped at the limits lands
    // where its ghosts last could.
    const QPoint d = moveLast100_ - moveStart100_;
    if (TravelledEnough(d)) {
      window_.Host().HideFloatingPalette();
      if (MoveSelectionBy(d.x(), d.y()) > 0)
        window_.Modified = true;
    }
  }
  ghostsPending_ = ghostsShown_ = false;
  ghostOffset_ = QPoint();
  window_.SelectConnectorsBetweenSelected();
  window_.viewport()->update();
  window_.SetEditMode(kEdit);
  window_.Host().UpdateActionStates();
}

// Only takes the current object out of the selection; it does not add one.
void kModelMouse::ToggleSelection()
{
  comTObj &o = *window_.CurrentObject;
  // Read before deselecting, which could change it. If the object was the first selected, another
  // has to take over that role.
  const bool wasFirst = o.cFirstSelected;
  o.FSetcSelected(false);
  if (wasFirst)
    window_.EnsureFirstSelected();
  objectButtonDown_ = false;
  window_.viewport()->update();
  window_.Host().UpdateActionStates();
}

void kModelMouse::StartResize()
{
  comTObj &o = *window_.CurrentObject;
  // Every side is bracketed under the titles the window has always used.
  resizeBracket_.emplace(window_.Host(), window_.EditMode == kResizeRight ? QStringLiteral("Shape resizing right")
                                                                         : QStringLiteral("Shape resizing left"));
  SelectOnlyObject(o);
  const bool horizontal = window_.EditMode == kResizeLeft || window_.EditMode == kResizeRight;
  // Only the dragged dimension is kept, in the object's own units. StepResize works out each size
  // from this base.
  resizeBase_ = horizontal ? o.cMetaWidth : o.cMetaHeight;
  resizeGrab_ = client_;
  resizeStart_ = QRect(o.Left, o.Top, o.Width, o.Height);
}

// Each size comes from the starting size and the whole travel since the press, so rounding does
// not add up from step to step.
void kModelMouse::StepResize(QPoint c)
{
  comTObj *o = window_.CurrentObject;
  if (!o)
    return;
  const int mode = window_.EditMode, zoom = window_.Zoom();
  int travel = 0;
  // Positive travel means growing, whichever side is held: from x 300 to 280 is 20 on the left
  // side and -20 on the right.
  switch (mode) {
    case kResizeLeft: travel = resizeGrab_.x() - c.x(); break;
    case kResizeRight: travel = c.x() - resizeGrab_.x(); break;
    case kResizeTop: travel = resizeGrab_.y() - c.y(); break;
    default: travel = c.y() - resizeGrab_.y(); break;
  }
  const int size = ResizedSize(resizeBase_, travel, zoom);
  if (!ResizeWithinLimits(size)) {
    // Ends at the last valid size.
    objectButtonDown_ = false;
    EndResize();
    return;
  }
  const QRect old(o->Left, o->Top, o->Width, o->Height);
  if (mode == kResizeLeft || mode == kResizeRight)
    o->cResize(size, o->cMetaHeight, 112);
  else
    o->cResize(o->cMetaWidth, size, 112);
  // The opposite edge stays fixed: with a start at 100 and a width of 200, a new width of 220 puts
  // Left at 80. The width is read back after cResize, not taken from the requested size.
  if (mode == kResizeLeft)
    o->Left = resizeStart_.left() + resizeStart_.width() - o->Width;
  if (mode == kResizeTop)
    o->Top = resizeStart_.top() + resizeStart_.height() - o->Height;
  window_.ObjectModelPosition(*o);
  // Covers the old and the new frame, with a wide margin for what is drawn around the object.
  RepaintRect(old.united(QRect(o->Left, o->Top, o->Width, o->Height)).adjusted(-200, -120, 200, 120));
}

void kModelMouse::EndResize()
{
  if (comTObj *o = window_.CurrentObject) {
    o->cPositionChanged = true;
    window_.MarkObjectMoved(*o);
  }
  window_.Modified = true;
  window_.SetEditMode(kEdit);
  resizeSide_ = eSideNone;
  window_.viewport()->setCursor(Qt::ArrowCursor);
  window_.Host().UpdateActionStates();
  // Closed only after the object is marked as moved, so the step ends with the final size and
  // flags.
  resizeBracket_.reset();
  window_.viewport()->update();
}
