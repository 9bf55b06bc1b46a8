#pragma once
#include <QPoint>
#include <array>
#include <cstdint>

#include "kzorv_methodology_docks.h"
#include "trackedfield.h"

class comTObj;
struct RouteRow;

enum ePathType : std::uint8_t { ePathTypeSimple = 0, ePathTypeNormal = 1, ePathTypeSpecial = 2 };

// Left, top, right, bottom as the routing uses them.
struct PathRect {
  int l = 0, t = 0, r = 0, b = 0;
  bool operator==(const PathRect &) const = default;
};

// Where rectangle d lies as seen from rectangle o on a 3 x 3 grid: 2 above
// left, 3 above, 4 above right, 5 left, 6 overlapping, 7 right, 8 below left,
// 9 below, 10 below right. Touching rectangles count as level.
int NotationRelativePosition(const PathRect &d, const PathRect &o);

// The step of the routing at a zoom: z / 5, with the extended-precision
// constants the routes were designed with (the double just below 6.6 at 33).
double PathStepForZoom(int zoom);

// The orthogonal route of one connector between the dock points of its two
// end objects, with its path type, its movable segment (the hot spot) and
// the place of its name. Keeps only its inputs and the last result; every
// field starts zeroed so nothing is read before it is written.
class kClassPath {
 public:
  kClassPath();

  bool StartFromPoint(comTObj *origin, int x, int y);
  bool DockDestinyAtPoint(comTObj *destiny, int x, int y);
  void SetMoveOffset(int mode, int dx, int dy);
  bool SetEnds(comTObj *origin, eDock originDock, comTObj *destiny, eDock destinyDock, int hotSpotPercent);
  bool SetOriginRect(int hotSpotPercent, const PathRect &rect);
  void ReadResult(int &count, QPoint &p0, QPoint &p1, QPoint &p2, QPoint &p3, QPoint &p4, QPoint &p5,
                  bool &hotSpotExists, bool &hotSpotVertical, int &break0, int &break100, QPoint &hotSpot) const;
  bool ComputeRoute();
  bool PlaceName();
  bool RouteForPrint(int originSide, int destinySide, const PathRect &originRect, QPoint originPoint,
                     const PathRect &destinyRect, QPoint destinyPoint, int hotSpotPercent, int namePosition);
  void RefreshOrigin();
  void RefreshDestiny();
  void SetPathType(ePathType type);

  // ---- Fields the owners read (and the name position, which they write) ----
  double Step = 0;
  int NameOffset = 0;
  comTObj *OriginObject = nullptr;
  eDock OriginDock = eDockNotDefined;
  int OriginSide = 0;
  QPoint OriginPoint;
  comTObj *DestinyObject = nullptr;
  eDock DestinyDock = eDockNotDefined;
  int DestinySide = 0;
  QPoint DestinyPoint;
  int RelativePosition = 0;
  QPoint NamePoint;
  int NamePlacement = 0;
  Tracked<int> NamePosition{50};  // counts its writes, as does the path type
  int HotSpotPercent = 50;
  bool HotSpotExists = false;
  bool HotSpotVertical = false;
  QPoint HotSpotPoint;
  int HotSpotBreak0 = 0;
  int HotSpotBreak100 = 0;
  Tracked<ePathType> PathType{ePathTypeNormal};
  PathRect OriginRect;
  QPoint OriginOffset;
  PathRect DestinyRect;
  QPoint DestinyOffset;
  std::array<QPoint, 6> Points{};
  int PointCount = 0;
  bool RouteValid = false;
  bool OriginMoved = false;
  bool DestinyMoved = false;
  bool PrintMode = false;

  // The row of the case tables the last route followed (null: overlap or
  // no route).
  const RouteRow *LastRow = nullptr;

  bool operator==(const kClassPath &) const = default;

 private:
  void RouteCase();
  void PlaceNameBySide();
  void OffsetName();
  static PathRect BoundsOf(const comTObj *obj);
};
