/*
 * Works out where the canvas and the cursor should go while something is dragged or created near
 * an edge of the viewport. The two auto-scroll methods move nothing themselves: they leave the
 * answer in ScrollTarget and CursorTarget and return true when the cursor has to move. A cursor
 * past a limit is first put one pixel inside it, then shifted against the scroll step.
 */
#include <QCursor>
#include <QScrollBar>

#include "formmodel.h"

// Scrolling while something is dragged near the window's edges: the canvas
// moves by a few pixels and the cursor moves back by as much, so it stays
// over the same point of the diagram.

namespace {

// A step pointing outwards at either end of the scroll range becomes 0, so the cursor is not
// shifted for a scroll that cannot happen.
int LimitStep(int step, int position, int maximum)
{
  if ((step < 0 && position <= 0) || (step > 0 && position >= maximum))
    return 0;
  return step;
}

}  // namespace

void TfrmModel::UpdateMousePosition(QPoint cursorClient)
{
  // The model point is compared as well: a still cursor over a canvas that moved beneath it counts
  // as a move.
  if (cursorClient == CursorClient && MousePos100 == ClientToModel(cursorClient.x(), cursorClient.y()))
    return;
  CursorClient = cursorClient;
  PrevMousePos100 = MousePos100;
  MousePos100 = ClientToModel(cursorClient.x(), cursorClient.y());
}

QPoint TfrmModel::GetCursorClientPos() const { return viewport()->mapFromGlobal(QCursor::pos()); }

bool TfrmModel::AutoScrollForDrag(QPoint c, QPoint grab, QSize rect)
{
  ScrollTarget = QPoint(hpos_, vpos_);
  CursorTarget = c;
  const QSize client = viewport()->size();
  // The largest cursor x that keeps the dragged rectangle inside: client width 800, rectangle 100
  // and grab 30 give 730.
  const int xmax = client.width() - rect.width() + grab.x();
  const int ymax = client.height() - rect.height() + grab.y();
  QPoint to = c;
  int dirX = 0, dirY = 0;
  if (c.x() < grab.x())
    to.setX(grab.x() + 1), dirX = -1;
  else if (c.x() > xmax)
    to.setX(xmax - 1), dirX = 1;
  if (c.y() < grab.y())
    to.setY(grab.y() + 1), dirY = -1;
  else if (c.y() > ymax)
    to.setY(ymax - 1), dirY = 1;
  if (to != c)
    CursorTarget = to;
  // With a single step of 20 and the cursor at 20 for a grab of 30, dx is -8 and the cursor goes
  // to 31 + 8 = 39.
  const int dx = LimitStep(int(horizontalScrollBar()->singleStep() * dirX * 0.4), hpos_,
                           horizontalScrollBar()->maximum());
  const int dy = LimitStep(int(verticalScrollBar()->singleStep() * dirY * 0.4), vpos_,
                           verticalScrollBar()->maximum());
  ScrollTarget += QPoint(dx, dy);
  CursorTarget -= QPoint(dx, dy);
  return CursorTarget != c;
}

bool TfrmModel::AutoScrollForCreation(QPoint c, int width, int height, int headWidth, int headHeight)
{
  ScrollTarget = QPoint(hpos_, vpos_);
  CursorTarget = c;
  ScrollStep = QPoint();
  const double f = zoom_ * 0.01;
  const int w = int(width * f), h = int(height * f), hw = int(headWidth * f), hh = int(headHeight * f);
  // At least 2, so that half of it, the scroll step below, is still one pixel at tiny zooms; at
  // zoom 100 it is 32 and the step 16.
  const int m = std::max(2, int(32 * f));
  const QSize client = viewport()->size();
  // A ghost filling most of the window never scrolls it.
  constexpr double kMostOfTheWindow = 0.5882352941176471;
  if (h > kMostOfTheWindow * client.height() || w > kMostOfTheWindow * client.width())
    return false;
  int left, right, top, bottom;
  if (hw > 0) {
    left = m + hw / 2, right = client.width() + hw / 2 - m - w;
    top = m + h / 2, bottom = client.height() - m - h / 2;
  } else if (hh > 0) {
    left = m + w / 2, right = client.width() - m - w / 2;
    top = m + hh / 2, bottom = client.height() + hh / 2 - m - h;
  } else {
    left = m + w / 2, right = client.width() - m - w / 2;
    top = m + h / 2, bottom = client.height() - m - h / 2;
  }
  QPoint to = c;
  int dirX = 0, dirY = 0;
  if (client.width() >= w) {
    // Scrolling left waits until the cursor has once been seen right of the left limit without
    // also being past the right one.
    const bool wantLeft = c.x() < left && CreationLeftScrollArmed;
    const bool wantRight = c.x() > right;
    if (wantLeft != wantRight) {
      to.setX(wantLeft ? left + 1 : right - 1);
      dirX = wantLeft ? -1 : 1;
    } else if (c.x() > left) {
      CreationLeftScrollArmed = true;
    }
  }
  if (client.height() >= h) {
    const bool wantUp = c.y() < top, wantDown = c.y() > bottom;
    if (wantUp != wantDown) {
      to.setY(wantUp ? top + 1 : bottom - 1);
      dirY = wantUp ? -1 : 1;
    }
  }
  if (to != c)
    CursorTarget = to;
  const int dx = LimitStep(int(m * dirX * 0.5), hpos_, horizontalScrollBar()->maximum());
  const int dy = LimitStep(int(m * dirY * 0.5), vpos_, verticalScrollBar()->maximum());
  ScrollStep = QPoint(dx, dy);
  ScrollTarget += ScrollStep;
  CursorTarget -= ScrollStep;
  return CursorTarget != c;
}
