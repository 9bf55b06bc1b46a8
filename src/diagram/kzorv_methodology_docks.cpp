/*
 * Turns dock numbers into points on an object's rectangle and finds the dock nearest to a given
 * point. The nearest-dock search measures the distance to one dock point after another, while the
 * side and mirror functions work on the dock number alone, by range or by table. All of it rests
 * on the numbering in the header: docks 3 to 14 must stay consecutive and grouped by side.
 */
#include "kzorv_methodology_docks.h"

#include <cstdint>
#include <cmath>

namespace {

// left + trunc(length x fraction): the product in floating point, truncated
// toward zero. Worked in 64 bits and double so that far-apart edges cannot
// overflow; the result always lies between the two edges.
int Along(int from, std::int64_t length, double fraction)
{
  // The fractions passed in are 0.25, 0.5 and 0.75, which a double holds exactly, so no rounding
  // error can shift the truncation. From 10 with length 7, 0.75 gives 5.25 and the result is 15.
  const double product = static_cast<double>(length) * fraction;
  return static_cast<int>(from + static_cast<std::int64_t>(std::trunc(product)));
}

std::int64_t Distance(const QPoint &p, int x, int y)
{
  const std::int64_t dx = static_cast<std::int64_t>(p.x()) - x;
  const std::int64_t dy = static_cast<std::int64_t>(p.y()) - y;
  return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
}

}  // namespace

QPoint NotationDockPoint(eDock dock, int left, int top, int right, int bottom)
{
  const std::int64_t w = static_cast<std::int64_t>(right) - left;
  const std::int64_t h = static_cast<std::int64_t>(bottom) - top;
  switch (dock) {
    case eDockCenter:
      // Half of the sum is truncated toward zero, not toward the left edge. For edges -5 and 0 the
      // centre is -2, while the top centre dock, -5 + 2, lies at -3.
      return QPoint(Along(0, static_cast<std::int64_t>(left) + right, 0.5),
                    Along(0, static_cast<std::int64_t>(top) + bottom, 0.5));
    case eDockTopLeft: return QPoint(Along(left, w, 0.25), top);
    case eDockTopCenter: return QPoint(Along(left, w, 0.5), top);
    case eDockTopRight: return QPoint(Along(left, w, 0.75), top);
    case eDockBottomLeft: return QPoint(Along(left, w, 0.25), bottom);
    case eDockBottomCenter: return QPoint(Along(left, w, 0.5), bottom);
    case eDockBottomRight: return QPoint(Along(left, w, 0.75), bottom);
    case eDockLeftTop: return QPoint(left, Along(top, h, 0.25));
    case eDockLeftMiddle: return QPoint(left, Along(top, h, 0.5));
    case eDockLeftBottom: return QPoint(left, Along(top, h, 0.75));
    case eDockRightTop: return QPoint(right, Along(top, h, 0.25));
    case eDockRightMiddle: return QPoint(right, Along(top, h, 0.5));
    case eDockRightBottom: return QPoint(right, Along(top, h, 0.75));
    default: return QPoint(0, 0);
  }
}

eDock NotationNearestDock(int left, int top, int right, int bottom, int x, int y)
{
  eDock best = eDockTopLeft;
  std::int64_t bestDistance = Distance(NotationDockPoint(best, left, top, right, bottom), x, y);
  for (int d = eDockTopCenter; d <= eDockRightBottom; ++d) {
    const std::int64_t distance =
        Distance(NotationDockPoint(static_cast<eDock>(d), left, top, right, bottom), x, y);
    // Strictly less keeps the earlier dock on a tie: in a 100 by 100 square at the origin, the
    // point (0, 0) is 25 away from docks 3 and 9, and 3 wins.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<eDock>(d);
    }
  }
  return best;
}

int NotationDockSide(eDock dock)
{
  if (dock >= eDockTopLeft && dock <= eDockTopRight)
    return kDockSideTop;
  if (dock >= eDockBottomLeft && dock <= eDockBottomRight)
    return kDockSideBottom;
  if (dock >= eDockLeftTop && dock <= eDockLeftBottom)
    return kDockSideLeft;
  if (dock >= eDockRightTop && dock <= eDockRightBottom)
    return kDockSideRight;
  return kDockSideNone;
}

eDock NotationMirrorDock(eDock dock, bool mirrorLeftRight, bool mirrorTopBottom)
{
  // Per dock 3..14: left-right only, top-bottom only, both.
  static constexpr int kMirror[12][3] = {
      {5, 6, 8},    {4, 7, 7},    {3, 8, 6},    // top
      {8, 3, 5},    {7, 4, 4},    {6, 5, 3},    // bottom
      {12, 11, 14}, {13, 10, 13}, {14, 9, 12},  // left
      {9, 14, 11},  {10, 13, 10}, {11, 12, 9},  // right
  };
  // This check also keeps the table index within 0 to 11; the centre and an undefined dock come
  // back as they are.
  if (dock < eDockTopLeft || dock > eDockRightBottom || (!mirrorLeftRight && !mirrorTopBottom))
    return dock;
  const int column = mirrorLeftRight && mirrorTopBottom ? 2 : (mirrorLeftRight ? 0 : 1);
  // Dock 9 mirrored both ways reads row 6, column 2, and gives 14.
  return static_cast<eDock>(kMirror[dock - eDockTopLeft][column]);
}

eDock NotationSideCenterDock(eDock dock)
{
  switch (NotationDockSide(dock)) {
    case kDockSideTop: return eDockTopCenter;
    case kDockSideBottom: return eDockBottomCenter;
    case kDockSideLeft: return eDockLeftMiddle;
    case kDockSideRight: return eDockRightMiddle;
    default: return dock;
  }
}
