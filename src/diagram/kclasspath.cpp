/*
 * Routes a connector between two boxes as a chain of at most six points and finds the spot for its
 * name. The end setters store box, dock side and dock point in public fields. ComputeRoute derives
 * the grid position and step from them, and RouteCase picks a table row whose symbolic terms
 * become coordinates. Name placement then reads the finished points, so it has to run after
 * routing. Coordinates outside the int range raise an exception, which the public routing calls
 * turn into a false result.
 */
#include "kclasspath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "comtobj.h"
#include "kclasspath_routetables.h"

namespace {

// A coordinate that left the 32-bit range: the route is refused.
struct RouteOverflow : std::runtime_error {
  // Derives from std::runtime_error, so the std::exception handlers around routing and name
  // placement catch it together with the missing-row error.
  RouteOverflow() : std::runtime_error("route out of range") {}
};

// Drops the fraction toward zero, so 93.4 becomes 93 and -6.6 becomes -6. The range test is
// written in negated form so that NaN, which fails both comparisons, is refused as well.
int Checked(long double v)
{
  const long double t = std::trunc(v);
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    throw RouteOverflow();
  return static_cast<int>(t);
}

// Sums in 64 bits so that two large coordinates cannot overflow. The division truncates toward
// zero: -3 and 0 give -1.
int Mid(int a, int b)
{
  return static_cast<int>((static_cast<long long>(a) + b) / 2);
}

// Halves go upward for negative values too: 2.5 gives 3 and -2.5 gives -2.
int RoundHalfUp(long double v)
{
  return Checked(std::floor(v + 0.5L));
}

// Everything one route case reads, evaluated once per routing.
struct CaseInput {
  PathRect o, d;
  // Dock points: ax, ay at the origin and bx, by at the destiny.
  int ax, ay, bx, by;
  long double s;
  // Hot spot percent. RouteCase writes it again after setting the path type, which may replace the
  // percent.
  int hs;
};

// Turns a table term into a coordinate; m is the movable coordinate, passed as 0 while the breaks
// are still being worked out. With o.l = 100 and s = 6.6, OlMinusS is 93.4 and yields 93.
int TermValue(RouteTerm t, const CaseInput &in, int m)
{
  const long double s = in.s;
  switch (t) {
    case RouteTerm::None: return 0;
    case RouteTerm::Ax: return in.ax;
    case RouteTerm::Ay: return in.ay;
    case RouteTerm::Bx: return in.bx;
    case RouteTerm::By: return in.by;
    case RouteTerm::M: return m;
    case RouteTerm::OlMinusS: return Checked(in.o.l - s);
    case RouteTerm::OtMinusS: return Checked(in.o.t - s);
    case RouteTerm::OrPlusS: return Checked(in.o.r + s);
    case RouteTerm::ObPlusS: return Checked(in.o.b + s);
    case RouteTerm::DlMinusS: return Checked(in.d.l - s);
    case RouteTerm::DtMinusS: return Checked(in.d.t - s);
    case RouteTerm::DrPlusS: return Checked(in.d.r + s);
    case RouteTerm::DbPlusS: return Checked(in.d.b + s);
    case RouteTerm::AyPlusS: return Checked(in.ay + s);
    case RouteTerm::ByMinusS: return Checked(in.by - s);
    case RouteTerm::ByPlusS: return Checked(in.by + s);
    case RouteTerm::MinOlDlMinusS: return Checked(std::min(in.o.l, in.d.l) - s);
    case RouteTerm::MaxOrDrPlusS: return Checked(std::max(in.o.r, in.d.r) + s);
    case RouteTerm::MinOtDtMinusS: return Checked(std::min(in.o.t, in.d.t) - s);
    case RouteTerm::MaxObDbPlusS: return Checked(std::max(in.o.b, in.d.b) + s);
    // Here the box edge is truncated before it is compared with the dock coordinate, so the dock
    // coordinate takes part unchanged.
    case RouteTerm::MinOtMinusSBy: return std::min(Checked(in.o.t - s), in.by);
    case RouteTerm::MaxObPlusSBy: return std::max(Checked(in.o.b + s), in.by);
    case RouteTerm::MinAyDtMinusS: return std::min(in.ay, Checked(in.d.t - s));
    case RouteTerm::MaxAyDbPlusS: return std::max(in.ay, Checked(in.d.b + s));
  }
  return 0;
}

// Conditions compare the exact reals, before any truncation.
bool WhenHolds(RouteWhen w, const CaseInput &in)
{
  const long double s = in.s;
  const auto &o = in.o;
  const auto &d = in.d;
  const long double ax = in.ax, ay = in.ay, bx = in.bx, by = in.by;
  switch (w) {
    case RouteWhen::Always: return true;
    case RouteWhen::DbPlusSLessAy: return d.b + s < ay;
    case RouteWhen::DbPlusSAtLeastAy: return d.b + s >= ay;
    // Exactness matters here: with d.l = 100, s = 6.6 and ax = 93, 93.4 > 93 holds, while a
    // truncated 93 > 93 would not.
    case RouteWhen::DlMinusSAboveAxOrDrPlusSBelowAx: return d.l - s > ax || d.r + s < ax;
    case RouteWhen::DtMinusSLessAy: return d.t - s < ay;
    case RouteWhen::DtMinusSAtLeastAy: return d.t - s >= ay;
    case RouteWhen::AyWithinD: return d.t <= ay && ay <= d.b;
    // This case and the next split the same overlap by the origin's middle, which is the truncated
    // integer from Mid; a tie goes to the second one.
    case RouteWhen::OlNearBxMidLessBx: return o.l <= bx + s && bx - s <= o.r && Mid(o.l, o.r) < in.bx;
    case RouteWhen::OlNearBxMidAtLeastBx: return o.l <= bx + s && bx - s <= o.r && Mid(o.l, o.r) >= in.bx;
    case RouteWhen::OlFarFromBx: return o.l > bx + s || bx - s > o.r;
    case RouteWhen::OtAboveDt: return o.t > d.t;
    case RouteWhen::ByNearOOtAboveDt: return o.t - s <= by && by <= o.b + s && o.t > d.t;
    case RouteWhen::ByNearOOtNotAboveDt: return o.t - s <= by && by <= o.b + s && o.t <= d.t;
    case RouteWhen::OtNotAboveDt: return o.t <= d.t;
    case RouteWhen::AxLessBxPlusS: return ax < bx + s;
    case RouteWhen::AxAboveBxMinusS: return ax > bx - s;
    case RouteWhen::AxAtMostBxMinusS: return ax <= bx - s;
    case RouteWhen::AxAtLeastBxPlusS: return ax >= bx + s;
    case RouteWhen::AyOutsideD: return ay < d.t || ay > d.b;
    case RouteWhen::BxLessAx: return bx < ax;
    case RouteWhen::BxAboveAx: return bx > ax;
    case RouteWhen::BxAtMostAx: return bx <= ax;
    case RouteWhen::BxAtLeastAx: return bx >= ax;
    case RouteWhen::ByFarFromO: return by < o.t - s || by > o.b + s;
    case RouteWhen::MidOLessBx: return Mid(o.l, o.r) < in.bx;
    case RouteWhen::MidOAtLeastBx: return Mid(o.l, o.r) >= in.bx;
    case RouteWhen::AxLessBx: return ax < bx;
    case RouteWhen::AxAtLeastBx: return ax >= bx;
  }
  return false;
}

// M between the breaks: the product in 32-bit integers (wrapping as the
// routes were designed), the rest with the extended constant 0.01.
int NormalM(int h0, int h1, int hs)
{
  const auto p = static_cast<std::int32_t>((static_cast<std::uint32_t>(h0) - static_cast<std::uint32_t>(h1)) * (100u - static_cast<std::uint32_t>(hs)));
  return Checked(h1 + static_cast<long double>(p) * 0.01L);
}

// A side other than top, bottom or left is treated as right. RouteCase folds the destiny side the
// same way.
std::span<const RouteRow> TableForSide(int originSide)
{
  switch (originSide) {
    case kDockSideTop: return RouteTableFromTop();
    case kDockSideBottom: return RouteTableFromBottom();
    case kDockSideLeft: return RouteTableFromLeft();
    default: return RouteTableFromRight();
  }
}

}  // namespace

// Columns and rows count from 0, and the offset 2 makes the codes start at 2. If d lies to the
// right of o and level with it, column is 2 and row is 1, giving 2 + 3 + 2 = 7.
int NotationRelativePosition(const PathRect &d, const PathRect &o)
{
  const int column = o.l > d.r ? 0 : (o.r < d.l ? 2 : 1);
  const int row = o.t > d.b ? 0 : (o.b < d.t ? 2 : 1);
  return 2 + 3 * row + column;
}

// Zoom 100 gives 8000 * 0.25 * 0.01 = 20, the fixed step RouteForPrint uses. The integer product
// wraps for huge zooms.
double PathStepForZoom(int zoom)
{
  const auto z80 = static_cast<std::int32_t>(static_cast<std::uint32_t>(zoom) * 80u);
  return static_cast<double>(static_cast<long double>(z80) * 0.25L * 0.01L);
}

kClassPath::kClassPath() = default;

// Takes a snapshot of the object's position, so later moves of the object reach the route only
// when an end is read again. The pointer is dereferenced unchecked; callers test it first.
PathRect kClassPath::BoundsOf(const comTObj *obj)
{
  // Bounds near the end of the integer range are clamped, not wrapped.
  auto edge = [](int a, int b) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
  };
  return PathRect{obj->Left, obj->Top, edge(obj->Left, obj->Width), edge(obj->Top, obj->Height)};
}

// Mode 2 shifts the origin, 3 the destiny and 4 both; other values clear the shifts. Each call
// replaces both ends' settings. Nothing is rerouted here: the shift takes effect at the next
// RefreshOrigin or RefreshDestiny.
void kClassPath::SetMoveOffset(int mode, int dx, int dy)
{
  switch (mode) {
    case 2:
      OriginMoved = true, OriginOffset = QPoint(dx, dy);
      DestinyMoved = false, DestinyOffset = QPoint();
      break;
    case 3:
      OriginMoved = false, OriginOffset = QPoint();
      DestinyMoved = true, DestinyOffset = QPoint(dx, dy);
      break;
    case 4:
      OriginMoved = DestinyMoved = true;
      OriginOffset = DestinyOffset = QPoint(dx, dy);
      break;
    default:
      OriginMoved = DestinyMoved = false;
      OriginOffset = DestinyOffset = QPoint();
  }
}

// Rereads the object's box and applies the pending shift before asking for the dock point, so the
// point lies on the shifted box. Without an object the stored values stay. The route itself is not
// recomputed.
void kClassPath::RefreshOrigin()
{
  if (!OriginObject)
    return;
  OriginRect = BoundsOf(OriginObject);
  if (OriginMoved)
    OriginRect = {OriginRect.l + OriginOffset.x(), OriginRect.t + OriginOffset.y(), OriginRect.r + OriginOffset.x(),
                  OriginRect.b + OriginOffset.y()};
  OriginSide = NotationDockSide(OriginDock);
  OriginPoint = NotationDockPoint(OriginDock, OriginRect.l, OriginRect.t, OriginRect.r, OriginRect.b);
}

void kClassPath::RefreshDestiny()
{
  if (!DestinyObject)
    return;
  DestinyRect = BoundsOf(DestinyObject);
  if (DestinyMoved)
    DestinyRect = {DestinyRect.l + DestinyOffset.x(), DestinyRect.t + DestinyOffset.y(),
                   DestinyRect.r + DestinyOffset.x(), DestinyRect.b + DestinyOffset.y()};
  DestinySide = NotationDockSide(DestinyDock);
  DestinyPoint = NotationDockPoint(DestinyDock, DestinyRect.l, DestinyRect.t, DestinyRect.r, DestinyRect.b);
}

// Picks the dock nearest to the given point, using the object's own box without the move offset.
// The result reports the name placement; whether a route was found is in RouteValid, which is
// false while the destiny is still unset.
bool kClassPath::StartFromPoint(comTObj *origin, int x, int y)
{
  OriginObject = origin;
  if (origin) {
    OriginRect = BoundsOf(origin);
    OriginDock = NotationNearestDock(OriginRect.l, OriginRect.t, OriginRect.r, OriginRect.b, x, y);
    OriginSide = NotationDockSide(OriginDock);
    OriginPoint = NotationDockPoint(OriginDock, OriginRect.l, OriginRect.t, OriginRect.r, OriginRect.b);
  }
  ComputeRoute();
  return PlaceName();
}

// Counterpart of StartFromPoint for the other end. A null object clears the end, which makes
// ComputeRoute refuse, but leaves its last box and dock in place.
bool kClassPath::DockDestinyAtPoint(comTObj *destiny, int x, int y)
{
  DestinyObject = destiny;
  if (destiny) {
    DestinyRect = BoundsOf(destiny);
    DestinyDock = NotationNearestDock(DestinyRect.l, DestinyRect.t, DestinyRect.r, DestinyRect.b, x, y);
    DestinySide = NotationDockSide(DestinyDock);
    DestinyPoint = NotationDockPoint(DestinyDock, DestinyRect.l, DestinyRect.t, DestinyRect.r, DestinyRect.b);
  }
  ComputeRoute();
  return PlaceName();
}

// The docks must be stored before the refresh calls, which derive side and point from them. The
// percent given here can still be replaced during routing if the path type changes.
bool kClassPath::SetEnds(comTObj *origin, eDock originDock, comTObj *destiny, eDock destinyDock, int hotSpotPercent)
{
  OriginObject = origin;
  OriginDock = originDock;
  RefreshOrigin();
  DestinyObject = destiny;
  DestinyDock = destinyDock;
  RefreshDestiny();
  HotSpotPercent = hotSpotPercent;
  ComputeRoute();
  return PlaceName();
}

// Routes from a box the caller supplies instead of the object's own. The dock and its side are
// kept, the name is not placed again, and the next RefreshOrigin overwrites the box.
bool kClassPath::SetOriginRect(int hotSpotPercent, const PathRect &rect)
{
  OriginRect = rect;
  OriginPoint = NotationDockPoint(OriginDock, rect.l, rect.t, rect.r, rect.b);
  HotSpotPercent = hotSpotPercent;
  return ComputeRoute();
}

// Points beyond count may be left over from an earlier, longer route, and nothing here tells a
// failed route from a good one; RouteValid does.
void kClassPath::ReadResult(int &count, QPoint &p0, QPoint &p1, QPoint &p2, QPoint &p3, QPoint &p4, QPoint &p5,
                            bool &hotSpotExists, bool &hotSpotVertical, int &break0, int &break100,
                            QPoint &hotSpot) const
{
  count = PointCount;
  p0 = Points[0], p1 = Points[1], p2 = Points[2], p3 = Points[3], p4 = Points[4], p5 = Points[5];
  hotSpotExists = HotSpotExists;
  hotSpotVertical = HotSpotVertical;
  break0 = HotSpotBreak0;
  break100 = HotSpotBreak100;
  hotSpot = HotSpotPoint;
}

// A percent set by the user survives as long as the type stays normal or special; entering normal
// resets it to 50 and entering special to 0. Simple sets 0 each time. In print mode the caller's
// percent is kept.
void kClassPath::SetPathType(ePathType type)
{
  if (!PrintMode) {
    if (type == ePathTypeSimple)
      HotSpotPercent = 0;
    else if (type == ePathTypeNormal && PathType != ePathTypeNormal)
      HotSpotPercent = 50;
    else if (type == ePathTypeSpecial && PathType != ePathTypeSpecial)
      HotSpotPercent = 0;
  }
  PathType = type;
}

void kClassPath::RouteCase()
{
  LastRow = nullptr;
  // Overlapping boxes are joined centre to centre, ignoring the docks and the tables.
  if (RelativePosition == 6) {
    SetPathType(ePathTypeSimple);
    HotSpotExists = false;
    PointCount = 2;
    Points[0] = QPoint(Mid(OriginRect.l, OriginRect.r), Mid(OriginRect.t, OriginRect.b));
    Points[1] = QPoint(Mid(DestinyRect.l, DestinyRect.r), Mid(DestinyRect.t, DestinyRect.b));
    return;
  }
  const int destSide = (DestinySide >= kDockSideTop && DestinySide <= kDockSideLeft) ? DestinySide : kDockSideRight;
  CaseInput in{OriginRect, DestinyRect, OriginPoint.x(), OriginPoint.y(), DestinyPoint.x(), DestinyPoint.y(),
               static_cast<long double>(Step), HotSpotPercent};
  const RouteRow *row = nullptr;
  // The first matching row wins, so the order of rows matters wherever their conditions overlap.
  for (const RouteRow &r : TableForSide(OriginSide)) {
    if (r.position == RelativePosition && r.destSide == destSide && WhenHolds(r.when, in)) {
      row = &r;
      break;
    }
  }
  if (!row)
    throw std::logic_error("no route case");

  // Must come before M is computed: when a special path with 80 percent turns normal, the percent
  // becomes 50 and M has to use that.
  SetPathType(static_cast<ePathType>(row->pathType));
  in.hs = HotSpotPercent;
  int m = 0;
  if (row->move != RouteMove::None) {
    const int h0 = TermValue(row->h0, in, 0);
    int h1 = 0;
    // The travel range of an open-ended hot spot: 60 steps, or 1200 at step 20.
    const long double far = 60.0L * in.s;
    switch (row->move) {
      case RouteMove::Normal:
        h1 = TermValue(row->h1, in, 0);
        m = NormalM(h0, h1, in.hs);
        break;
      case RouteMove::NormalFar:
        h1 = Checked(h0 + far);
        m = NormalM(h0, h1, in.hs);
        break;
      case RouteMove::Up:
      case RouteMove::Left:
        h1 = Checked(h0 - far);
        // Equals h0 at 0 percent and reaches the far break at 100. With s = 20, hs = 50 and h0 =
        // 700 the shift is 600, so M is 100.
        m = Checked(static_cast<long double>(h0) - RoundHalfUp(in.hs * 0.6L * in.s));
        break;
      default:
        h1 = Checked(h0 + far);
        m = Checked(static_cast<long double>(h0) + RoundHalfUp(in.hs * 0.6L * in.s));
        break;
    }
    // Keeps M at least one step from zero on rows that ask for it: M = 3 with s = 6.6 becomes 6.
    // The breaks are not adjusted.
    if (row->atLeastS && m < in.s)
      m = Checked(in.s);
    // If M serves as a y coordinate, the hot spot moves up and down; otherwise it moves sideways.
    bool vertical = false;
    for (int i = 0; i < row->pointCount; ++i)
      vertical = vertical || row->points[i].y == RouteTerm::M;
    // When the row names two terms and they are equal, the movable segment has no length and there
    // is nothing to drag.
    HotSpotExists = row->hotIfA == RouteTerm::None || TermValue(row->hotIfA, in, m) != TermValue(row->hotIfB, in, m);
    HotSpotVertical = vertical;
    HotSpotBreak0 = h0;
    HotSpotBreak100 = h1;
  }
  // The points are worked out aside first, so an overflow in one of them does not leave Points
  // half rewritten. Five entries plus the origin fill the six of Points.
  std::array<QPoint, 5> pts{};
  for (int i = 0; i < row->pointCount; ++i)
    pts[i] = QPoint(TermValue(row->points[i].x, in, m), TermValue(row->points[i].y, in, m));
  PointCount = 1 + row->pointCount;
  for (int i = 0; i < row->pointCount; ++i)
    Points[1 + i] = pts[i];
  if (row->move != RouteMove::None) {
    auto coord = [&](const RouteMid &c) {
      return c.b == RouteTerm::None ? TermValue(c.a, in, m) : Mid(TermValue(c.a, in, m), TermValue(c.b, in, m));
    };
    HotSpotPoint = QPoint(coord(row->hotX), coord(row->hotY));
  } else {
    HotSpotExists = false;
  }
  // Assigned last, so it stays null if a step above threw.
  LastRow = row;
}

// Works on the stored boxes and dock points; from the objects it reads just the origin's scale. A
// missing end, or one object at both ends, is refused before anything but RouteValid changes.
bool kClassPath::ComputeRoute()
{
  if (!OriginObject || !DestinyObject || OriginObject == DestinyObject) {
    RouteValid = false;
    return false;
  }
  try {
    RelativePosition = NotationRelativePosition(DestinyRect, OriginRect);
    Step = PathStepForZoom(OriginObject->FGetcScale());
    Points[0] = OriginPoint;
    PointCount = 2;
    RouteCase();
  } catch (const std::exception &) {
    RouteValid = false;
    return false;
  }
  RouteValid = true;
  return true;
}

// NamePosition 50 puts the name along the route, other values put it at the origin. NamePlacement
// uses the same 2 to 10 grid as the relative position and is chosen to keep the name off the line:
// leaving the top and turning left gives 4, above right.
void kClassPath::PlaceNameBySide()
{
  const QPoint &p0 = Points[0], &p1 = Points[1], &p2 = Points[2], &p3 = Points[3];
  // The two-point overlap route has no P2: its name goes between its points.
  if (PointCount < 3) {
    NamePoint = QPoint(Mid(p0.x(), p1.x()), Mid(p0.y(), p1.y()));
    NamePlacement = 6;
    return;
  }
  const bool nearOrigin = NamePosition != 50;
  // Guards the reads of p3, which with three points would hold a leftover from an earlier route.
  const bool four = PointCount >= 4;
  switch (OriginSide) {
    case kDockSideTop:
      if (nearOrigin)
        NamePoint = p0, NamePlacement = p2.x() < p1.x() ? 4 : 2;
      else if (RelativePosition == 3)
        NamePoint = p1, NamePlacement = p2.x() < p1.x() ? 7 : 5;
      else
        NamePoint = QPoint(Mid(p1.x(), p2.x()), p1.y()), NamePlacement = four && p2.y() >= p3.y() ? 9 : 3;
      break;
    case kDockSideBottom:
      if (nearOrigin)
        NamePoint = p0, NamePlacement = p2.x() < p1.x() ? 10 : 8;
      else if (RelativePosition == 9)
        NamePoint = p1, NamePlacement = p2.x() < p1.x() ? 7 : 5;
      else
        NamePoint = QPoint(Mid(p1.x(), p2.x()), p1.y()), NamePlacement = four && p2.y() < p3.y() ? 3 : 9;
      break;
    case kDockSideLeft:
      if (nearOrigin)
        NamePoint = p0, NamePlacement = p2.y() < p1.y() ? 8 : 2;
      else if (RelativePosition == 5)
        NamePoint = p1, NamePlacement = p2.y() < p1.y() ? 9 : 3;
      else
        NamePoint = QPoint(p1.x(), Mid(p1.y(), p2.y())), NamePlacement = four && p2.x() >= p3.x() ? 7 : 5;
      break;
    default:
      if (nearOrigin)
        NamePoint = p0, NamePlacement = p2.y() < p1.y() ? 10 : 4;
      else if (RelativePosition == 7)
        NamePoint = p1, NamePlacement = p2.y() < p1.y() ? 9 : 3;
      else
        NamePoint = QPoint(p1.x(), Mid(p1.y(), p2.y())), NamePlacement = four && p2.x() < p3.x() ? 5 : 7;
      break;
  }
}

// Shifts the name by NameOffset in the direction of its placement: offset 5 and placement 4 move
// it by (5, -5). It adds to NamePoint, so it must run once after each PlaceNameBySide. Entries 0
// and 1 are fillers.
void kClassPath::OffsetName()
{
  const int d = NameOffset;
  static constexpr int kDx[11] = {0, 0, -1, 0, 1, -1, 0, 1, -1, 0, 1};
  static constexpr int kDy[11] = {0, 0, -1, -1, -1, 0, 0, 0, 1, 1, 1};
  if (NamePlacement >= 2 && NamePlacement <= 10)
    NamePoint += QPoint(kDx[NamePlacement] * d, kDy[NamePlacement] * d);
}

bool kClassPath::PlaceName()
{
  try {
    // A twelfth of the origin's height: 30 gives 2.5, rounded to 3.
    NameOffset = RoundHalfUp(static_cast<long double>(OriginRect.b - OriginRect.t) / 12.0L);
    PlaceNameBySide();
    OffsetName();
  } catch (const std::exception &) {
    return false;
  }
  return true;
}

// Needs no objects or docks, since the caller hands over sides, points and boxes. These overwrite
// the stored ones, so the ends must be set again before further routing on screen.
bool kClassPath::RouteForPrint(int originSide, int destinySide, const PathRect &originRect, QPoint originPoint,
                               const PathRect &destinyRect, QPoint destinyPoint, int hotSpotPercent, int namePosition)
{
  OriginRect = originRect;
  OriginPoint = originPoint;
  OriginSide = originSide;
  DestinyRect = destinyRect;
  DestinyPoint = destinyPoint;
  DestinySide = destinySide;
  HotSpotPercent = hotSpotPercent;
  NamePosition = namePosition;
  // Makes SetPathType keep the given percent. Both exits clear it, or later routes would stop
  // resetting the percent on a type change.
  PrintMode = true;
  try {
    RelativePosition = NotationRelativePosition(DestinyRect, OriginRect);
    Step = 20.0;
    NameOffset = RoundHalfUp(static_cast<long double>(OriginRect.b - OriginRect.t) / 12.0L);
    Points[0] = OriginPoint;
    PointCount = 2;
    RouteCase();
    PlaceNameBySide();
    OffsetName();
  } catch (const std::exception &) {
    PrintMode = false;
    RouteValid = false;
    return false;
  }
  RouteValid = true;
  PrintMode = false;
  return true;
}
