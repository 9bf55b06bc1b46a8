/*
 * Joins a new object to another one by choosing the neighbour, the connector type and direction,
 * and the docks at both ends. Both entry points ask the methodology for a type, trying the pair in
 * either direction, and then hand over to Connect. Connect orders the ends, derives the docks from
 * the rectangles and has the window create the connector. The nearest-object search also limits
 * the distance, while the direct call does not. Pools, lanes and occurrence type 81 are left out
 * by both.
 */
#include "modelautoconnect.h"

#include "formmodel.h"
#include "kclassmethodology.h"
#include "kmodelhost.h"

namespace modelautoconnect {

namespace {

// QRect's right and bottom are one short of the edge the controls use.
int R(const QRect &r) { return r.left() + r.width(); }
int B(const QRect &r) { return r.top() + r.height(); }
QRect RectOf(const comTObj &o) { return QRect(o.Left, o.Top, o.Width, o.Height); }

bool IsSwimlaneOrTitle(const comTObj &o)
{
  return o.cObjOccType == 81 || kClassMethodology::IsPoolType(o.cObjOccType) ||
         kClassMethodology::IsLaneType(o.cObjOccType);
}

kClassMethodology &MethodologyOf(TfrmModel &w) { return const_cast<kClassMethodology &>(w.Host().Methodology()); }

// The default type for a -> b, else for b -> a (reversed).
int FindConnectorTypeBetween(TfrmModel &w, const comTObj &a, const comTObj &b, bool &reversed)
{
  reversed = false;
  int t = MethodologyOf(w).GetDefaultConnectorType(w.ModelType, a.cObjectType, b.cObjectType);
  // Type 0 means no rule was found. Equal types are not asked again, since swapping them would
  // repeat the same lookup.
  if (t == 0 && a.cObjectType != b.cObjectType) {
    t = MethodologyOf(w).GetDefaultConnectorType(w.ModelType, b.cObjectType, a.cObjectType);
    reversed = t != 0;
  }
  return t;
}

int FlowOf(TfrmModel &w, const comTObj &g)
{
  int outSide = 0, outOther = 0, inSide = 0, inOther = 0;
  // Relies on the enum order: docks between these two values count as side docks, the rest as
  // other.
  const auto side = [](eDock d) { return d >= eDockLeftTop && d <= eDockRightBottom; };
  for (const comTCxn *c : w.Connectors()) {
    if (c->cOrigin() == &g)
      (side(c->cOriginDock) ? outSide : outOther)++;
    if (c->cDestiny() == &g)
      (side(c->cDestinyDock) ? inSide : inOther)++;
  }
  return GatewayFlowDirection(outSide, outOther, inSide, inOther);
}

bool Connect(TfrmModel &w, comTObj &other, comTObj &n, int type, bool reversed)
{
  comTObj &origin = reversed ? n : other;
  comTObj &destiny = reversed ? other : n;
  // Compares definitions, not controls, so two occurrences of one object are not joined.
  if (origin.cObjectID == destiny.cObjectID)
    return false;
  eDock originDock = eDockNotDefined, destinyDock = eDockNotDefined;
  // The destiny dock is passed before the origin dock; both have the same type, so swapping them
  // would still compile.
  if (!ChooseDocksBetween(RectOf(origin), IsGatewayType(origin.cObjOccType),
                          IsGatewayType(origin.cObjOccType) ? FlowOf(w, origin) : 0, RectOf(destiny), destinyDock,
                          originDock))
    return false;
  // Set only while the connector is being created, and cleared whether or not that succeeds.
  w.NewlyConnectedObject = &n;
  comTCxn *c = w.CreateConnector(&origin, originDock, &destiny, destinyDock, std::uint8_t(type), QString(), -10,
                                 ePathTypeNormal, true, 1);
  w.NewlyConnectedObject = nullptr;
  return c != nullptr;
}

}  // namespace

Nearness IsNearEnough(const QRect &n, const QRect &o, int zoom, bool bothProcesses)
{
  // Relation 2 with gap 0 stands for overlapping or touching edges. If o ends at 260 and n starts
  // at 300, the horizontal gap is 40: near at zoom 100 (limit 48), too far at zoom 50 (limit 24).
  Nearness r;
  if (R(o) < n.left())
    r.horzRelation = 0, r.horzGap = n.left() - R(o);
  else if (o.left() > R(n))
    r.horzRelation = 1, r.horzGap = o.left() - R(n);
  if (B(o) < n.top())
    r.vertRelation = 0, r.vertGap = n.top() - B(o);
  else if (o.top() > B(n))
    r.vertRelation = 1, r.vertGap = o.top() - B(n);
  const int limit = 48 * zoom / 100;
  // With a limit of 0 even a 1 pixel gap fails, so two processes must overlap or touch
  // horizontally.
  const int horzLimit = bothProcesses ? 0 : limit;
  // Each axis is tested by itself: gaps of 40 and 40 pass at zoom 100 although they add up to 80.
  r.nearEnough = !((r.horzRelation < 2 && r.horzGap > horzLimit) || (r.vertRelation < 2 && r.vertGap > limit));
  return r;
}

bool ChooseDocksBetween(const QRect &s, bool sIsGateway, int sFlow, const QRect &d, eDock &destinyDock,
                        eDock &originDock)
{
  const int dx = int(d.left() + d.width() / 2.0), dy = int(d.top() + d.height() / 2.0);
  if (!sIsGateway) {
    // Left and right are tried before top and bottom. With s from 100 to 200 and the centre of d
    // at x = 250, the connector leaves at the right middle and enters at the left middle, however
    // far d lies above or below.
    if (s.left() >= dx) {
      originDock = eDockLeftMiddle, destinyDock = eDockRightMiddle;
    } else if (R(s) <= dx) {
      originDock = eDockRightMiddle, destinyDock = eDockLeftMiddle;
    } else if (s.top() < dy && dy < B(s)) {
      // The centre of d lies inside s, so no side faces it.
      return false;
    } else if (s.top() < dy) {
      originDock = eDockBottomCenter, destinyDock = eDockTopCenter;
    } else {
      originDock = eDockTopCenter, destinyDock = eDockBottomCenter;
    }
    return true;
  }
  const int sx = int(s.left() + s.width() / 2.0), sy = int(s.top() + s.height() / 2.0);
  if (sFlow == 1) {
    if (sx < dx) {
      destinyDock = eDockLeftMiddle;
      // The origin dock follows the height of d's centre. With s from y = 100 to 140, a centre at
      // 120 takes the right side, 200 the bottom and 80 the top.
      originDock = (s.top() < dy && dy <= B(s)) ? eDockRightMiddle : (B(s) < dy ? eDockBottomCenter : eDockTopCenter);
    } else {
      destinyDock = eDockRightMiddle;
      // The same three cases in another order, with the left side for a centre level with s.
      originDock = s.top() >= dy ? eDockTopCenter : (B(s) < dy ? eDockBottomCenter : eDockLeftMiddle);
    }
    return true;
  }
  // The horizontal case with the axes exchanged: d is entered from above or below, and the x of
  // its centre picks the origin dock.
  if (sFlow == 2) {
    if (sy < dy) {
      destinyDock = eDockTopCenter;
      originDock = (s.left() < dx && dx <= R(s)) ? eDockBottomCenter : (R(s) < dx ? eDockRightMiddle : eDockLeftMiddle);
    } else {
      destinyDock = eDockBottomCenter;
      originDock = s.left() >= dx ? eDockLeftMiddle : (R(s) < dx ? eDockRightMiddle : eDockTopCenter);
    }
    return true;
  }
  return false;
}

int GatewayFlowDirection(int outSide, int outOther, int inSide, int inOther)
{
  const int total = outSide + outOther + inSide + inOther;
  if (total == 0 || total == 2)
    return 0;
  // A single incoming connector decides alone: docked at a side it gives 1, elsewhere 2, whatever
  // the outgoing ones do.
  if (inSide + inOther == 1)
    return inOther == 1 ? 2 : 1;
  if (outSide == 1)
    return outOther == 1 ? 2 : 1;
  return 0;
}

bool IsGatewayType(int t) { return t == 15 || (t >= 90 && t <= 92) || (t >= 150 && t <= 156); }

bool IsProcessType(int t) { return t == 5 || t == 7 || t == 10 || (t >= 231 && t <= 233); }

bool ConnectToNearestObject(TfrmModel &w, comTObj &n)
{
  if (IsSwimlaneOrTitle(n))
    return false;
  comTObj *best = nullptr;
  int bestType = 0, bestSum = 0;
  bool bestReversed = false;
  for (comTObj *o : w.Objects()) {
    if (o == &n || IsSwimlaneOrTitle(*o))
      continue;
    bool reversed = false;
    // The existing object comes first, so where rules allow both directions the connector runs
    // from it to the new object.
    const int type = FindConnectorTypeBetween(w, *o, n, reversed);
    if (type == 0)
      continue;
    const Nearness near = IsNearEnough(RectOf(n), RectOf(*o), w.Zoom(),
                                       IsProcessType(n.cObjectType) && IsProcessType(o->cObjectType));
    if (!near.nearEnough)
      continue;
    const int sum = near.horzGap + near.vertGap;
    // An overlapping axis adds 0 to the sum. On equal sums the object earlier in control order
    // stays chosen.
    if (!best || sum < bestSum)
      best = o, bestType = type, bestSum = sum, bestReversed = reversed;
  }
  // Only the nearest candidate is tried; if no docks can be chosen for it, the result is false.
  return best && Connect(w, *best, n, bestType, bestReversed);
}

bool ConnectNewObjectTo(TfrmModel &w, comTObj &a, comTObj &n)
{
  if (IsSwimlaneOrTitle(n) || &a == &n || IsSwimlaneOrTitle(a))
    return false;
  bool reversed = false;
  const int type = FindConnectorTypeBetween(w, a, n, reversed);
  return type != 0 && Connect(w, a, n, type, reversed);
}

}  // namespace modelautoconnect
