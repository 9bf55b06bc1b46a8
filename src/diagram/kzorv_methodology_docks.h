#pragma once
#include <QPoint>

// Where a connector meets an object: the centre or one of twelve points on
// the object's rectangle, three per side at 25, 50 and 75 % of its length.
enum eDock : int {
  eDockNotDefined = 1,
  eDockCenter = 2,
  eDockTopLeft = 3,
  eDockTopCenter = 4,
  eDockTopRight = 5,
  eDockBottomLeft = 6,
  eDockBottomCenter = 7,
  eDockBottomRight = 8,
  eDockLeftTop = 9,
  eDockLeftMiddle = 10,
  eDockLeftBottom = 11,
  eDockRightTop = 12,
  eDockRightMiddle = 13,
  eDockRightBottom = 14,
};

// Side codes of a dock: 3 top, 4 bottom, 5 left, 6 right, 2 none.
constexpr int kDockSideNone = 2;
constexpr int kDockSideTop = 3;
constexpr int kDockSideBottom = 4;
constexpr int kDockSideLeft = 5;
constexpr int kDockSideRight = 6;

// The dock's point on the rectangle; (0,0) for a dock that is not a point.
QPoint NotationDockPoint(eDock dock, int left, int top, int right, int bottom);

// The dock 3 to 14 nearest to (x, y) by Manhattan distance; the lower dock
// number wins a tie.
eDock NotationNearestDock(int left, int top, int right, int bottom, int x, int y);

int NotationDockSide(eDock dock);

// The dock after mirroring the object left-right and/or top-bottom.
eDock NotationMirrorDock(eDock dock, bool mirrorLeftRight, bool mirrorTopBottom);

// The middle dock of the dock's side; any other dock is returned unchanged.
eDock NotationSideCenterDock(eDock dock);
