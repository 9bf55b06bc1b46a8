#include "kclasssmartmodel.h"

#include <QHash>
#include <QRect>
#include <algorithm>
#include <array>
#include <climits>

#include "comtcxn.h"
#include "comtobj.h"
#include "formmodel.h"
#include "kmodelwindowaccess.h"
#include "zorder.h"

namespace {

bool Within(int v, int lo, int hi) { return v >= lo && v <= hi; }

bool IsVerticalLaneType(std::uint8_t t) { return t == 147 || t == 148 || Within(t, 243, 246); }
bool IsHorizontalLaneType(std::uint8_t t) { return t == 145 || t == 146 || Within(t, 239, 242); }
// Titles and drawn shapes stay out of the lanes' content.
bool IsPassedOver(std::uint8_t t) { return Within(t, 81, 89) || Within(t, 93, 99) || t == 109; }

// Where the model window's drawing area ends, in model units.
constexpr int kAreaEnd = TfrmModel::kCanvasMarginHigh;

// In model units: a band is its meta size from its corner.
QRect BandOf(const kModelWindowAccess &window, const comTObj &o)
{
  return QRect(window.ObjectModelPosition(o), QSize(o.cMetaWidth, o.cMetaHeight));
}

// The lanes of bands that a pool of the orientation wholly holds; none when
// the band is no such pool.
std::vector<comTObj *> LanesHeldBy(const kModelWindowAccess &window, const comTObj &band,
                                   const std::vector<comTObj *> &bands, bool vertical)
{
  const std::uint8_t poolType = vertical ? 147 : 145;
  std::vector<comTObj *> held;
  if (band.cObjOccType != poolType)
    return held;
  const QRect place = BandOf(window, band);
  for (comTObj *l : bands)
    if (l->cObjOccType != poolType && place.contains(BandOf(window, *l)))
      held.push_back(l);
  return held;
}

}  // namespace

// ---- Lanes ----

bool kClassSmartModel::ArrangeVerticalLanes(kModelWindowAccess *window, const QSet<const comTObj *> &apart,
                                            const QSet<const comTObj *> &held, LaneArrangement way)
{
  return ArrangeLanes(window, true, apart, held, way);
}
bool kClassSmartModel::ArrangeHorizontalLanes(kModelWindowAccess *window, const QSet<const comTObj *> &apart,
                                              const QSet<const comTObj *> &held, LaneArrangement way)
{
  return ArrangeLanes(window, false, apart, held, way);
}

// Written for vertical lanes; horizontal lanes are the same turned by a
// quarter: "along" is the axis the lanes follow one another on (x for
// vertical lanes), "across" the other one.
bool kClassSmartModel::ArrangeLanes(kModelWindowAccess *window, bool vertical, const QSet<const comTObj *> &apart,
                                    const QSet<const comTObj *> &held, LaneArrangement way)
{
  if (!window)
    return false;
  const std::vector<kWindowElement> elements = window->Elements();
  for (const kWindowElement &e : elements) {
    if (e.Object)
      e.Object->cPositionChanged = true;
    else if (e.Connector)
      e.Connector->cPositionChanged = true;
  }

  struct Lane {
    comTObj *object;
    int index;
  };
  std::vector<Lane> lanes;
  std::vector<comTObj *> content;
  int index = 0;
  for (const kWindowElement &e : elements) {
    comTObj *o = e.Object;
    if (!o)
      continue;
    ++index;
    const std::uint8_t t = o->cObjOccType;
    if (vertical ? IsVerticalLaneType(t) : IsHorizontalLaneType(t)) {
      lanes.push_back({o, index});
      continue;
    }
    o->FSetcSelected(false);
    if (IsPassedOver(t) || (t == 80 && !window->HasConnectors(*o) && !held.contains(o)) || apart.contains(o))
      continue;
    content.push_back(o);
  }
  if (lanes.empty())
    return false;
  // A pool that wholly holds lanes stays out of their stack: it is fitted
  // round the lanes it held once they are stacked.
  struct PoolOfLanes {
    comTObj *pool;
    std::vector<comTObj *> held;
  };
  std::vector<PoolOfLanes> pools;
  const auto place = [&](const comTObj *o) { return BandOf(*window, *o); };
  {
    std::vector<comTObj *> bands;
    for (const Lane &l : lanes)
      bands.push_back(l.object);
    for (comTObj *b : bands)
      if (std::vector<comTObj *> held = LanesHeldBy(*window, *b, bands, vertical); !held.empty())
        pools.push_back({b, std::move(held)});
  }
  int poolHead = 0;
  for (const PoolOfLanes &p : pools) {
    poolHead = std::max(poolHead, p.pool->cMetaLane);
    p.pool->FSetcSelected(false);
    lanes.erase(std::find_if(lanes.begin(), lanes.end(), [&](const Lane &l) { return l.object == p.pool; }));
  }

  const int hx = window->HorzScroll();
  const int hy = window->VertScroll();
  const auto along = [&](const comTObj *o) { return vertical ? o->Left : o->Top; };
  // Smallest canvas position first; of equal ones, the later in control order.
  std::stable_sort(lanes.begin(), lanes.end(), [&](const Lane &a, const Lane &b) {
    if (along(a.object) != along(b.object))
      return along(a.object) < along(b.object);
    return a.index > b.index;
  });
  for (const Lane &l : lanes)
    l.object->FSetcSelected(false);

  int head = 0;
  for (const Lane &l : lanes)
    head = std::max(head, l.object->cMetaLane);

  int minX = 99999, minY = 99999, maxX = -10000, maxY = -10000;
  for (const comTObj *o : content) {
    minX = std::min(minX, o->Left + hx);
    minY = std::min(minY, o->Top + hy);
    maxX = std::max(maxX, o->Left + o->Width + hx);
    maxY = std::max(maxY, o->Top + o->Height + hy);
  }
  for (const kWindowElement &e : elements) {
    if (!e.Connector || apart.contains(e.Connector->cOrigin()) || apart.contains(e.Connector->cDestiny()))
      continue;
    int count = 0;
    std::array<QPoint, comTCxn::kRoutePoints> points{};
    e.Connector->cReadPoints(count, points);
    for (int i = 0; i < count && i < comTCxn::kRoutePoints; ++i) {
      const int x = points[std::size_t(i)].x() + hx;
      const int y = points[std::size_t(i)].y() + hy;
      if (x < minX)
        minX = x;
      else if (x > maxX)
        maxX = x;
      if (y < minY)
        minY = y;
      else if (y > maxY)
        maxY = y;
    }
  }
  if (maxX < 0 || maxY < 0)
    return false;

  // f = 100 / zoom turns screen lengths into lengths at 100 %.
  const double zoom = window->Zoom() > 0 ? window->Zoom() : 100;
  const double f = 100.0 / zoom;
  const double marginLeft = vertical ? 64 : head + 64;
  const double marginTop = vertical ? head + 48 : 48;
  double x0 = minX - marginLeft / f;
  double y0 = minY - marginTop / f;
  const double x1 = maxX + 64 / f;
  const double y1 = maxY + 48 / f;
  const double edge = 35 / f;
  // Room for the heads of the pools holding the lanes before them.
  const double poolRoom = poolHead / f;
  // Never past what the lanes hold, though.
  const auto roomed = [&](double least) { return pools.empty() ? edge : std::min(edge + poolRoom, least); };
  x0 = std::max(x0, vertical ? edge : roomed(minX));
  y0 = std::max(y0, vertical ? roomed(minY) : edge);
  if (way.keepStarts) {
    // Across, the lanes' common start; along, the first lane's start.
    int acrossNow = INT_MAX;
    for (const Lane &l : lanes)
      acrossNow = std::min(acrossNow, vertical ? l.object->Top + hy : l.object->Left + hx);
    double &across = vertical ? y0 : x0;
    if (acrossNow > across && acrossNow <= (vertical ? minY : minX))
      across = acrossNow;
    const int alongNow = vertical ? lanes.front().object->Left + hx : lanes.front().object->Top + hy;
    double &alongFirst = vertical ? x0 : y0;
    if (alongNow > alongFirst && alongNow <= (vertical ? minX : minY))
      alongFirst = alongNow;
  }

  comTObj *first = lanes.front().object;
  const double alongStart = vertical ? x0 - hx : y0 - hy;
  const double acrossStart = vertical ? std::max(y0 - hy, edge - hy) : std::max(x0 - hx, edge - hx);
  const int contentAlongEdge = vertical ? minX - hx : minY - hy;
  if (lanes.size() == 1 || along(lanes[1].object) > contentAlongEdge) {
    if (vertical)
      first->Left = int(alongStart);
    else
      first->Top = int(alongStart);
  }
  if (vertical)
    first->Top = int(acrossStart);
  else
    first->Left = int(acrossStart);

  const double acrossLength = vertical ? (y1 - y0) * f : (x1 - x0) * f;
  const int shared = std::max(int(acrossLength), vertical ? 600 : 768);
  const double farEdge = vertical ? x1 - hx : y1 - hy;
  std::vector<int> lengths(lanes.size());
  if (lanes.size() == 1) {
    const double single = vertical ? (x1 - x0) * f : (y1 - y0) * f;
    lengths[0] = std::max(int(single), vertical ? 544 : 368);
  } else {
    // The pool holding each lane, if any.
    QHash<const comTObj *, const comTObj *> poolOf;
    for (const PoolOfLanes &p : pools)
      for (const comTObj *l : p.held)
        poolOf.insert(l, p.pool);
    for (std::size_t i = 0; i + 1 < lanes.size(); ++i) {
      // Each lane reaches the next one and overlaps it by 12; the last of a
      // pool ends before the next pool's first lane, in whole steps, so that
      // its pool's row, fitted round it, stays out of the next pool.
      const int distance = int((along(lanes[i + 1].object) - along(lanes[i].object)) * f);
      const bool poolEnds = !pools.empty() && poolOf.value(lanes[i].object) != poolOf.value(lanes[i + 1].object);
      const int len = poolEnds ? distance / 16 * 16 : distance + 12;
      lengths[i] = len <= 0 ? -96 : len;  // -96: the type's default size
    }
    const std::size_t last = lanes.size() - 1;
    lengths[last] = std::max(int((farEdge - along(lanes[last].object)) * f), vertical ? 320 : 256);
  }

  int z = 0;
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    comTObj *o = lanes[i].object;
    if (vertical) {
      o->Top = first->Top;
      o->cResize(lengths[i], shared, o->cMetaLane);
    } else {
      o->Left = first->Left;
      o->cResize(shared, lengths[i], o->cMetaLane);
      o->cZOrder = z--;
    }
    o->cPositionChanged = true;
  }
  // Each pool round the lanes it held, its head before theirs, under them.
  // The lanes stand where the model keeps them, so the window shows them
  // alike when the model is opened again.
  if (!pools.empty())
    for (const Lane &l : lanes)
      window->SetObjectModelPosition(*l.object, window->ObjectModelPosition(*l.object));
  // A pool's row rounded up past the next pool's first lane starts as
  // much earlier, where that leaves the pool before it alone.
  std::vector<const PoolOfLanes *> inOrder;
  for (const PoolOfLanes &p : pools)
    inOrder.push_back(&p);
  const auto alongOf = [&](const QRect &r) { return vertical ? r.left() : r.top(); };
  const auto endOf = [&](const QRect &r) { return vertical ? r.left() + r.width() : r.top() + r.height(); };
  const auto firstAlong = [&](const PoolOfLanes &p) {
    int first = INT_MAX;
    for (const comTObj *l : p.held)
      first = std::min(first, alongOf(place(l)));
    return first;
  };
  std::stable_sort(inOrder.begin(), inOrder.end(),
                   [&](const PoolOfLanes *a, const PoolOfLanes *b) { return firstAlong(*a) < firstAlong(*b); });
  int previousEnd = TfrmModel::kCanvasMarginLow + 1;
  for (const PoolOfLanes *pp : inOrder) {
    const PoolOfLanes &p = *pp;
    QRect all;
    int zMin = INT_MAX;
    for (const comTObj *l : p.held) {
      all |= place(l);
      zMin = std::min(zMin, l->cZOrder);
    }
    comTObj *o = p.pool;
    QRect at = PoolRoundLanes(all, o->cMetaLane, vertical);
    int next = INT_MAX;
    for (const Lane &l : lanes)
      if (std::find(p.held.begin(), p.held.end(), l.object) == p.held.end() &&
          alongOf(place(l.object)) >= endOf(all) - 1 && alongOf(place(l.object)) > alongOf(all))
        next = std::min(next, alongOf(place(l.object)));
    if (const int over = endOf(at) - next; next != INT_MAX && over > 0 && alongOf(at) - over >= previousEnd)
      at.translate(vertical ? -over : 0, vertical ? 0 : -over);
    previousEnd = std::max(previousEnd, endOf(at));
    o->cResize(at.width(), at.height(), o->cMetaLane);
    window->SetObjectModelPosition(*o, at.topLeft());
    o->cZOrder = std::min(o->cZOrder, zMin - 1);
    o->cPositionChanged = true;
  }
  if (!apart.isEmpty()) {
    std::vector<comTObj *> arranged;
    for (const Lane &l : lanes)
      arranged.push_back(l.object);
    for (const PoolOfLanes &p : pools)
      arranged.push_back(p.pool);
    KeepApartOffLanes(*window, arranged, apart);
  }
  window->SetModified();
  window->Repaint();
  return true;
}

QRect kClassSmartModel::PoolRoundLanes(const QRect &lanes, int head, bool vertical)
{
  const auto upTo16 = [](long long v) { return int(std::clamp<long long>((v + 15) / 16 * 16, 16, INT_MAX / 2)); };
  // Not before the drawing area: its head then lies over theirs.
  const int low = TfrmModel::kCanvasMarginLow;
  const QPoint at = vertical ? QPoint(lanes.left(), std::max(std::min(lanes.top(), low), lanes.top() - head))
                             : QPoint(std::max(std::min(lanes.left(), low), lanes.left() - head), lanes.top());
  return QRect(at, QSize(upTo16((long long)lanes.left() + lanes.width() - at.x()),
                         upTo16((long long)lanes.top() + lanes.height() - at.y())));
}

bool kClassSmartModel::LanesFollowOneAnother(const kModelWindowAccess &window, bool vertical, bool *ofPools)
{
  std::vector<comTObj *> bands;
  for (comTObj *o : window.Objects())
    if (vertical ? IsVerticalLaneType(o->cObjOccType) : IsHorizontalLaneType(o->cObjOccType))
      bands.push_back(o);
  // A pool wholly holding lanes is fitted round them by the arrangement.
  struct Spanned {
    long long from, to;
    const comTObj *pool;  // the pool holding it, if any
  };
  std::vector<Spanned> spans;
  QHash<const comTObj *, const comTObj *> poolOf;
  for (const comTObj *o : bands)
    for (const comTObj *l : LanesHeldBy(window, *o, bands, vertical))
      poolOf.insert(l, o);
  for (const comTObj *o : bands)
    if (LanesHeldBy(window, *o, bands, vertical).empty())
      spans.push_back({vertical ? o->Left : o->Top,
                       vertical ? (long long)o->Left + o->Width : (long long)o->Top + o->Height, poolOf.value(o)});
  std::sort(spans.begin(), spans.end(),
            [](const Spanned &a, const Spanned &b) { return std::pair(a.from, a.to) < std::pair(b.from, b.to); });
  bool follow = true;
  if (ofPools)
    *ofPools = false;
  for (std::size_t k = 0; k + 1 < spans.size(); ++k) {
    const Spanned &a = spans[k], &b = spans[k + 1];
    const long long shared = std::min(a.to, b.to) - b.from;
    if (2 * shared > std::min(a.to - a.from, b.to - b.from)) {
      follow = false;
      if (!ofPools)
        break;
      if (a.pool != b.pool)
        *ofPools = true;
    }
  }
  return follow;
}

void kClassSmartModel::KeepApartOffLanes(kModelWindowAccess &window, const std::vector<comTObj *> &lanes,
                                         const QSet<const comTObj *> &apart)
{
  // In model units: a lane's band is its meta size from its top-left.
  int lanesLeft = INT_MAX, lanesTop = INT_MAX, lanesRight = INT_MIN, lanesBottom = INT_MIN;
  for (comTObj *l : lanes) {
    const QPoint p = window.ObjectModelPosition(*l);
    lanesLeft = std::min(lanesLeft, p.x());
    lanesTop = std::min(lanesTop, p.y());
    lanesRight = std::max(lanesRight, p.x() + l->cMetaWidth);
    lanesBottom = std::max(lanesBottom, p.y() + l->cMetaHeight);
  }
  struct Item {
    comTObj *object;
    QRect place;
  };
  std::vector<Item> items;
  const int zoom = window.Zoom() > 0 ? window.Zoom() : 100;
  for (comTObj *o : window.Objects())
    if (apart.contains(o))
      items.push_back({o, QRect(window.ObjectModelPosition(*o), QSize(o->Width * 100 / zoom, o->Height * 100 / zoom))});
  if (items.empty() || lanes.empty())
    return;
  // Strips across: elements whose spans lie about kApartGap from one
  // another or closer (a row of them, the rows below a drawing that share
  // its left edge) go together; a band beside the drawing starts twice as
  // far off and is a strip of its own. Strips moved down, or right with
  // every strip right of them, meet no other.
  std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.place.left() < b.place.left(); });
  struct Strip {
    std::size_t from, to;
    QRect place;
  };
  std::vector<Strip> strips;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const QRect &r = items[i].place;
    if (!strips.empty() && r.left() < strips.back().place.left() + strips.back().place.width() + kApartGap * 3 / 2) {
      strips.back().to = i + 1;
      strips.back().place |= r;
    } else {
      strips.push_back({i, i + 1, r});
    }
  }
  // In model units, exclusive: an edge at the area's end still fits.
  const auto end = [](int from, int size) { return from + size; };
  std::vector<int> rightFrom(strips.size() + 1, INT_MIN);
  for (std::size_t k = strips.size(); k-- > 0;)
    rightFrom[k] = std::max(rightFrom[k + 1], end(strips[k].place.x(), strips[k].place.width()));
  int alongRight = 0;  // how far the strips met so far were moved right
  std::vector<QPoint> shifts(items.size());
  for (std::size_t k = 0; k < strips.size(); ++k) {
    const QRect r = strips[k].place.translated(alongRight, 0);
    QPoint shift(alongRight, 0);
    const bool close = r.x() < lanesRight + kApartGap && end(r.x(), r.width()) + kApartGap > lanesLeft &&
                       r.y() < lanesBottom + kApartGap && end(r.y(), r.height()) + kApartGap > lanesTop;
    if (close) {
      // Down below the lanes, or right of them, whichever is nearer and
      // keeps them inside the drawing area; neither, and they stay.
      const int dy = lanesBottom + kApartGap - r.y();
      const int dx = lanesRight + kApartGap - r.x();
      const bool down = end(r.y(), r.height()) + dy <= kAreaEnd;
      const bool across = rightFrom[k] + alongRight + dx <= kAreaEnd;
      if (down && (dy <= dx || !across)) {
        shift.ry() += dy;
      } else if (across) {
        alongRight += dx;
        shift.rx() += dx;
      }
    }
    for (std::size_t i = strips[k].from; i < strips[k].to; ++i)
      shifts[i] = shift;
  }
  bool moved = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (shifts[i].isNull())
      continue;
    window.SetObjectModelPosition(*items[i].object, items[i].place.topLeft() + shifts[i]);
    items[i].object->cPositionChanged = true;
    moved = true;
  }
  if (!moved)
    return;
  // Their connectors are routed again from the new places, which the next
  // save stores.
  for (comTCxn *c : window.Connectors())
    if (apart.contains(c->cOrigin()) || apart.contains(c->cDestiny()))
      c->FCalcFrame(QPoint(0, 0), false);
}

// ---- Z-order layers ----

int kClassSmartModel::GetTopZOrder(const kModelWindowAccess &window, std::uint8_t occurrenceType) const
{
  return ZOrderTopOfLayer(window.Objects(), occurrenceType);
}

int kClassSmartModel::GetBottomZOrder(const kModelWindowAccess &window, std::uint8_t occurrenceType) const
{
  return ZOrderBottomOfLayer(window.Objects(), occurrenceType);
}

int kClassSmartModel::BringObjectToFront(kModelWindowAccess &window, comTObj &object, bool restack)
{
  if (ZOrderBringToFront(window.Objects(), object)) {
    window.SetModified();
    if (restack)
      RestackByZOrder(window);
  }
  return 1;
}

int kClassSmartModel::SendObjectToBack(kModelWindowAccess &window, comTObj &object, bool restack)
{
  if (ZOrderSendToBack(window.Objects(), object)) {
    window.SetModified();
    if (restack)
      RestackByZOrder(window);
  }
  return 1;
}

bool kClassSmartModel::RestackByZOrder(kModelWindowAccess &window)
{
  const std::vector<comTObj *> sequence = ZOrderRestackSequence(window.Objects());
  for (comTObj *o : sequence)
    window.RaiseObject(*o);
  if (!sequence.empty()) {
    window.SetModified();
    window.Repaint();
  }
  return true;
}

// ---- Import adjustments ----

bool kClassSmartModel::IsBpmnGatewayType(std::uint8_t t) { return Within(t, 150, 156); }
bool kClassSmartModel::IsBpmnStartEventType(std::uint8_t t) { return Within(t, 160, 168) || Within(t, 205, 207); }
bool kClassSmartModel::IsBpmnIntermediateEventType(std::uint8_t t)
{
  return Within(t, 170, 179) || Within(t, 208, 210) || Within(t, 214, 216);
}
bool kClassSmartModel::IsBpmnEndEventType(std::uint8_t t) { return Within(t, 180, 189) || Within(t, 211, 213); }

bool kClassSmartModel::PlaceBpmnNamePositions(kModelWindowAccess &window)
{
  if (window.ModelType() != 150)
    return false;
  // The sides taken by connector ends, for every object in one pass over the
  // connectors (as PlaceBpmnNamePosition finds them for one object).
  QHash<const comTObj *, std::array<bool, 4>> taken;
  const auto take = [&](const comTObj *object, eDock dock) {
    enuAlignType side = eLeft;
    if (object && GetDockSide(dock, side))
      taken[object][side] = true;
  };
  for (const comTCxn *c : window.Connectors()) {
    take(c->cOrigin(), c->cOriginDock);
    take(c->cDestiny(), c->cDestinyDock);
  }
  for (comTObj *o : window.Objects()) {
    const std::uint8_t t = o->cObjectType;
    const int family = IsBpmnGatewayType(t)             ? 150
                       : IsBpmnStartEventType(t)        ? 160
                       : IsBpmnIntermediateEventType(t) ? 170
                       : IsBpmnEndEventType(t)          ? 180
                                                        : 0;
    if (family == 0)
      continue;
    const std::array<bool, 4> sides = taken.value(o, std::array<bool, 4>{false, false, false, false});
    o->FSetcNamePosition(ChooseNamePosition(family, !sides[eLeft], !sides[eRight], !sides[eTop], !sides[eBottom]));
    o->cPositionChanged = true;
  }
  return true;
}

bool kClassSmartModel::GetDockSide(eDock dock, enuAlignType &side)
{
  if (Within(dock, eDockTopLeft, eDockTopRight))
    side = eTop;
  else if (Within(dock, eDockBottomLeft, eDockBottomRight))
    side = eBottom;
  else if (Within(dock, eDockLeftTop, eDockLeftBottom))
    side = eLeft;
  else if (Within(dock, eDockRightTop, eDockRightBottom))
    side = eRight;
  else
    return false;
  return true;
}

bool kClassSmartModel::PlaceBpmnNamePosition(const kModelWindowAccess &window, comTObj &object, int family)
{
  bool taken[4] = {false, false, false, false};  // indexed by enuAlignType
  const auto take = [&](eDock dock) {
    enuAlignType side = eLeft;
    if (GetDockSide(dock, side))
      taken[side] = true;
  };
  for (const comTCxn *c : window.Connectors()) {
    if (c->cOrigin() == &object)
      take(c->cOriginDock);
    if (c->cDestiny() == &object)
      take(c->cDestinyDock);
  }
  object.FSetcNamePosition(ChooseNamePosition(family, !taken[eLeft], !taken[eRight], !taken[eTop], !taken[eBottom]));
  object.cPositionChanged = true;
  return true;
}

enuAlignType kClassSmartModel::ChooseNamePosition(int family, bool leftFree, bool rightFree, bool topFree,
                                                  bool bottomFree)
{
  const auto isFree = [&](enuAlignType s) {
    switch (s) {
      case eLeft: return leftFree;
      case eRight: return rightFree;
      case eTop: return topFree;
      default: return bottomFree;
    }
  };
  std::array<enuAlignType, 4> order{};
  enuAlignType fallback = eTop;
  switch (family) {
    case 150:
    case 170:
      order = {eBottom, eRight, eTop, eLeft};
      fallback = eBottom;
      break;
    case 160:
      order = {eTop, eBottom, eLeft, eRight};
      break;
    case 180:
      order = {eTop, eBottom, eRight, eLeft};
      break;
    default:
      return eTop;
  }
  for (enuAlignType s : order)
    if (isFree(s))
      return s;
  return fallback;
}

bool kClassSmartModel::DockTextObjectConnectors(kModelWindowAccess *window)
{
  if (!window)
    return false;
  bool changed = false;
  for (comTCxn *c : window->Connectors()) {
    if (c->cOrigin() && c->cOrigin()->cObjectType == 80) {
      c->cOriginDock = eDockLeftMiddle;
      changed = true;
    }
    if (c->cDestiny() && c->cDestiny()->cObjectType == 80) {
      c->cDestinyDock = eDockLeftMiddle;
      changed = true;
    }
  }
  return changed;
}
