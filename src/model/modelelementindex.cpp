#include "modelelementindex.h"

#include <algorithm>

#include "comtcxn.h"
#include "comtobj.h"
#include "kclasspath.h"
#include "formmodel.h"
#include "kclassmethodology.h"

namespace {

// Cells hold about 256 pixels at zoom 100 and scale with the zoom, so a
// frame asks the same few dozen cells at every zoom.
constexpr int kCellAt100 = 256;
// An item covering more cells is kept on a list every query looks at.
constexpr int kMostCells = 256;

// Text reaches at most this many pixels per character: glyph advances stay
// under 1.25 em, and the font is the object's point size at 96 dots per inch.
int TextReach(int characters, int points, int zoom)
{
  if (characters <= 0)
    return 0;
  const int em = std::max(points, 12) * 4 * zoom / 300 + 1;
  return characters * em * 5 / 4 + 8;
}

unsigned char KindOf(std::uint8_t type)
{
  if (kClassMethodology::IsPoolType(type))
    return 1;
  return kClassMethodology::IsLaneType(type) ? 2 : 0;
}

// Routes are worked out in client pixels, and a few of their steps round
// toward zero: a route whose numbers keep their sign when the view scrolls
// only moves with it, one that crosses an edge of the view may change.
bool KeepsSign(const QRect &canvas, QPoint was, QPoint now)
{
  auto side = [](int low, int high) { return low >= 0 ? 1 : high < 0 ? -1 : 0; };
  const int x = side(canvas.left() - was.x(), canvas.right() - was.x());
  const int y = side(canvas.top() - was.y(), canvas.bottom() - was.y());
  return x != 0 && y != 0 && x == side(canvas.left() - now.x(), canvas.right() - now.x()) &&
         y == side(canvas.top() - now.y(), canvas.bottom() - now.y());
}

// The check before each use reads a few fields of every element; asking for
// the elements a little ahead keeps the loop from waiting on each in turn.
constexpr std::size_t kAhead = 16;

void PrefetchObject(const comTObj *o)
{
  __builtin_prefetch(&o->Left);
  __builtin_prefetch(&o->cObjOccType);
  __builtin_prefetch(&o->cIdentifier);  // with the name's and description's sizes
  __builtin_prefetch(&o->cFontSize);
}

void PrefetchConnector(const comTCxn *c)
{
  __builtin_prefetch(&c->cOriginDock);
  __builtin_prefetch(&c->cFlagProbability);
  __builtin_prefetch(&c->Path().PathType);
  __builtin_prefetch(&c->Path().NamePosition);
  // The ends and the hot spot follow the path.
  __builtin_prefetch(reinterpret_cast<const char *>(&c->Path()) + sizeof(kClassPath));
}

// The window's list holds the elements filed, in the same order.
template <typename T>
bool SameElements(const std::vector<std::unique_ptr<T>> &list, const std::vector<const T *> &filed)
{
  return std::equal(list.begin(), list.end(), filed.begin(), filed.end(),
                    [](const std::unique_ptr<T> &element, const T *was) { return element.get() == was; });
}

}  // namespace

inline ModelElementIndex::ObjectSnap ModelElementIndex::SnapOf(const comTObj &o, QPoint scroll)
{
  return ObjectSnap{o.Left + scroll.x(),  o.Top + scroll.y(),       o.Width,
                    o.Height,             o.cFontSize,              int(o.cName.size()),
                    int(o.cIdentifier.size()), int(o.cDescription.size()), o.cObjOccType};
}

QRect ModelElementIndex::ReachOf(const ObjectSnap &s, int zoom)
{
  // Captions outside the shape and shadows reach past the bounds; long
  // captions reach as far as their text can. Two types join their type name
  // or description to the name.
  int characters = s.name + s.identifier;
  if (s.type == 80 || s.type == 81)
    characters += s.description + 64;
  const int text = TextReach(characters, s.fontSize, zoom);
  const int mx = std::max(std::max(s.width, 160 * zoom / 100) + 8, text);
  const int my = std::max(std::max(s.height, 96 * zoom / 100) + 8, text);
  return QRect(QPoint(s.left - mx, s.top - my), QPoint(s.left + s.width + mx, s.top + s.height + my));
}

QRect ModelElementIndex::ObjectReach(const comTObj &o, int zoom) { return ReachOf(SnapOf(o, QPoint()), zoom); }

QRect ModelElementIndex::ConnectorReach(const comTCxn &c, int zoom, bool *pinned)
{
  if (pinned)
    *pinned = false;
  comTObj *a = c.cOrigin(), *b = c.cDestiny();
  if (!a || !b)
    return QRect();
  // Arrows, the hot spot and dock marks sit close to the ends and the route;
  // the route itself may run far around both ends, so it is worked out as
  // the next paint will, on a copy of the connector's path.
  const int m = 112 * zoom / 100 + 8;
  int l = std::min(a->Left, b->Left), t = std::min(a->Top, b->Top);
  int r = std::max(a->Left + a->Width, b->Left + b->Width), bottom = std::max(a->Top + a->Height, b->Top + b->Height);
  QRect caption;
  if (c.cOriginDock != eDockNotDefined && c.cDestinyDock != eDockNotDefined) {
    kClassPath route = c.Path();
    route.SetMoveOffset(4, 0, 0);
    route.SetEnds(a, c.cOriginDock, b, c.cDestinyDock, c.cHotSpotPercent());
    if (pinned)
      *pinned = !route.RouteValid;
    const int n = std::clamp(route.PointCount, 0, int(route.Points.size()));
    for (int i = 0; i < n; ++i) {
      const QPoint p = route.Points[std::size_t(i)];
      l = std::min(l, p.x()), t = std::min(t, p.y()), r = std::max(r, p.x()), bottom = std::max(bottom, p.y());
    }
    // The caption's lines (the name's, split at line breaks of two
    // characters, then a value's) hang from the name point to any side.
    const int length = int(c.cName.size());
    int longest = length, lines = std::min(10, (length + 2) / 3) + 1;
    if (c.cFlagIT || c.cFlagFTE || c.cFlagQuantity || c.cFlagProbability)
      longest = std::max(longest, 24);
    const int w = TextReach(longest, 11, zoom), h = TextReach(2 * lines, 11, zoom);
    caption = QRect(QPoint(route.NamePoint.x() - w, route.NamePoint.y() - h),
                    QPoint(route.NamePoint.x() + w, route.NamePoint.y() + h));
  }
  return QRect(QPoint(l - m, t - m), QPoint(r + m, bottom + m)).united(caption);
}

inline ModelElementIndex::RouteKey ModelElementIndex::KeyOf(const comTCxn &c)
{
  const int flags = int(c.cFlagIT) | int(c.cFlagFTE) << 1 | int(c.cFlagQuantity) << 2 | int(c.cFlagProbability) << 3;
  return RouteKey{c.cOrigin(),         c.cDestiny(),           int(c.cOriginDock),       int(c.cDestinyDock),
                  c.cHotSpotPercent(), int(c.Path().PathType), c.Path().NamePosition, int(c.cName.size()),
                  flags};
}

void ModelElementIndex::Grid::Reset(int cellSize, int extent)
{
  cell = std::max(16, cellSize);
  nx = ny = std::max(1, extent / cell + 1);
  cells.assign(std::size_t(nx) * std::size_t(ny), {});
  big.clear();
}

bool ModelElementIndex::Grid::Range(const QRect &r, int &x0, int &y0, int &x1, int &y1) const
{
  if (r.isEmpty())
    return false;
  // Cells outside the canvas fold onto its edge cells.
  auto at = [&](int v, int n) { return std::clamp(v >= 0 ? v / cell : -1, 0, n - 1); };
  x0 = at(r.left(), nx), x1 = at(r.right(), nx), y0 = at(r.top(), ny), y1 = at(r.bottom(), ny);
  return true;
}

bool ModelElementIndex::Grid::Add(int id, const QRect &r)
{
  int x0, y0, x1, y1;
  if (!Range(r, x0, y0, x1, y1))
    return true;
  if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCells) {
    big.push_back(id);
    return false;
  }
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      cells[std::size_t(y) * nx + x].push_back(id);
  return true;
}

void ModelElementIndex::Grid::Remove(int id, const QRect &r, bool isBig)
{
  auto drop = [id](std::vector<int> &list) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) {
      *it = list.back();
      list.pop_back();
    }
  };
  if (isBig) {
    drop(big);
    return;
  }
  int x0, y0, x1, y1;
  if (!Range(r, x0, y0, x1, y1))
    return;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      drop(cells[std::size_t(y) * nx + x]);
}

void ModelElementIndex::Refile(Grid &grid, int id, const QRect &old, bool oldBig, const QRect &now, bool &nowBig)
{
  int a0, b0, a1, b1, c0, d0, c1, d1;
  const bool hadRange = grid.Range(old, a0, b0, a1, b1), hasRange = grid.Range(now, c0, d0, c1, d1);
  // Most moves stay within the same cells.
  if (!oldBig && hadRange && hasRange && a0 == c0 && b0 == d0 && a1 == c1 && b1 == d1) {
    nowBig = false;
    return;
  }
  grid.Remove(id, old, oldBig);
  nowBig = !grid.Add(id, now);
}

void ModelElementIndex::Rebuild(const ObjectList &objects, const ConnectorList &connectors, int zoom,
                                std::uint64_t writes)
{
  ++rebuilds_;
  zoom_ = zoom;
  const int cell = kCellAt100 * zoom / 100, extent = TfrmModel::kCanvasUnits * zoom / 100;
  objectGrid_.Reset(cell, extent);
  cxnGrid_.Reset(cell, extent);
  objects_.assign(objects.size(), {});
  pools_.clear();
  lanes_.clear();
  positionOf_.clear();
  positionOf_.reserve(qsizetype(objects.size()));
  objectList_.resize(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    ObjectEntry &e = objects_[i];
    const comTObj *o = objectList_[i] = objects[i].get();
    e.snap = SnapOf(*o, scroll_);
    e.reach = ReachOf(e.snap, zoom);
    e.kind = KindOf(e.snap.type);
    if (e.kind)
      (e.kind == 1 ? pools_ : lanes_).push_back(int(i));
    e.big = !objectGrid_.Add(int(i), e.reach);
    positionOf_.insert(o, int(i));
  }
  cxns_.assign(connectors.size(), {});
  cxnList_.resize(connectors.size());
  for (std::size_t j = 0; j < connectors.size(); ++j) {
    ConnectorEntry &e = cxns_[j];
    const comTCxn *c = cxnList_[j] = connectors[j].get();
    e.key = KeyOf(*c);
    e.originPos = positionOf_.value(e.key.origin, -1);
    e.destinyPos = positionOf_.value(e.key.destiny, -1);
    e.reach = ConnectorReach(*c, zoom, &e.pinned).translated(scroll_);
    e.scroll = scroll_;
    e.big = !cxnGrid_.Add(int(j), e.reach);
  }
  RebuildEnds();
  moved_.assign(objects_.size(), 0);
  objectSeen_.assign(objects_.size(), 0);
  cxnSeen_.assign(cxns_.size(), 0);
  stamp_ = 0;
  objectsSeen_ = cxnsSeen_ = Seen{writes, scroll_, true};
}

void ModelElementIndex::RebuildEnds()
{
  endStart_.assign(objects_.size() + 1, 0);
  for (const ConnectorEntry &e : cxns_) {
    if (e.originPos >= 0)
      ++endStart_[std::size_t(e.originPos) + 1];
    if (e.destinyPos >= 0 && e.destinyPos != e.originPos)
      ++endStart_[std::size_t(e.destinyPos) + 1];
  }
  for (std::size_t i = 1; i < endStart_.size(); ++i)
    endStart_[i] += endStart_[i - 1];
  ends_.assign(std::size_t(endStart_.back()), 0);
  std::vector<int> at(endStart_.begin(), endStart_.end() - 1);
  for (std::size_t j = 0; j < cxns_.size(); ++j) {
    const ConnectorEntry &e = cxns_[j];
    if (e.originPos >= 0)
      ends_[std::size_t(at[std::size_t(e.originPos)]++)] = int(j);
    if (e.destinyPos >= 0 && e.destinyPos != e.originPos)
      ends_[std::size_t(at[std::size_t(e.destinyPos)]++)] = int(j);
  }
}

void ModelElementIndex::Sync(const ObjectList &objects, const ConnectorList &connectors, int zoom, QPoint scroll,
                             bool withConnectors)
{
  scroll_ = scroll;
  // Taken first: writes made while the fields are compared are seen next time.
  const std::uint64_t writes = ElementFieldWrites();
  // A different element at a position (add, delete, restack, undo) rebuilds
  // everything.
  if (zoom != zoom_ || !SameElements(objects, objectList_) || (withConnectors && !SameElements(connectors, cxnList_))) {
    Rebuild(objects, connectors, zoom, writes);
    return;
  }
  // Most elements are as they were: unless no field was written and the
  // view did not move, their fields are compared with the snapshot taken
  // when they were filed, and only those that differ are worked out again.
  auto pass = [&](Seen &seen, auto &&compare) {
    if (seen.Current(writes, scroll)) {
      ++fieldPassesSkipped_;
      return;
    }
    compare();
    seen = Seen{writes, scroll, true};
  };
  pass(objectsSeen_, [&] { SyncObjectFields(objects, scroll, zoom); });
  // Objects moved since the connectors were last looked at stay marked
  // until they are.
  if (withConnectors)
    pass(cxnsSeen_, [&] { SyncConnectorFields(connectors, scroll, zoom); });
}

void ModelElementIndex::SyncObjectFields(const ObjectList &objects, QPoint scroll, int zoom)
{
  ++fieldPasses_;
  bool kindsChanged = false;
  const std::size_t n = objects.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n)
      PrefetchObject(objects[i + kAhead].get());
    const comTObj *o = objects[i].get();
    ObjectEntry &e = objects_[i];
    const ObjectSnap now = SnapOf(*o, scroll);
    if (now == e.snap)
      continue;
    if (now.left != e.snap.left || now.top != e.snap.top || now.width != e.snap.width || now.height != e.snap.height)
      moved_[i] = 1;
    if (now.type != e.snap.type) {
      e.kind = KindOf(now.type);
      kindsChanged = true;
    }
    e.snap = now;
    const QRect reach = ReachOf(now, zoom);
    if (reach != e.reach) {
      bool big = false;
      Refile(objectGrid_, int(i), e.reach, e.big, reach, big);
      e.reach = reach;
      e.big = big;
    }
  }
  if (kindsChanged) {
    pools_.clear();
    lanes_.clear();
    for (std::size_t i = 0; i < objects_.size(); ++i)
      if (objects_[i].kind)
        (objects_[i].kind == 1 ? pools_ : lanes_).push_back(int(i));
  }
}

void ModelElementIndex::SyncConnectorFields(const ConnectorList &connectors, QPoint scroll, int zoom)
{
  ++fieldPasses_;
  bool endsChanged = false;
  const std::size_t m = connectors.size();
  for (std::size_t j = 0; j < m; ++j) {
    if (j + kAhead < m)
      PrefetchConnector(connectors[j + kAhead].get());
    const comTCxn *c = connectors[j].get();
    ConnectorEntry &e = cxns_[j];
    const RouteKey key = KeyOf(*c);
    if (key.origin != e.key.origin || key.destiny != e.key.destiny) {
      endsChanged = true;
      e.originPos = positionOf_.value(key.origin, -1);
      e.destinyPos = positionOf_.value(key.destiny, -1);
    } else if (key == e.key && !(e.originPos >= 0 ? moved_[std::size_t(e.originPos)] : key.origin != nullptr) &&
               !(e.destinyPos >= 0 ? moved_[std::size_t(e.destinyPos)] : key.destiny != nullptr) &&
               (e.scroll == scroll || (!e.pinned && (e.reach.isEmpty() || KeepsSign(e.reach, e.scroll, scroll))))) {
      // An end missing from the list is not followed by the snapshots: such
      // a connector is worked out again on every pass; so is one whose route
      // may change as the view scrolls.
      continue;
    }
    e.key = key;
    e.scroll = scroll;
    const QRect reach = ConnectorReach(*c, zoom, &e.pinned).translated(scroll);
    if (reach == e.reach)
      continue;
    bool big = false;
    Refile(cxnGrid_, int(j), e.reach, e.big, reach, big);
    e.reach = reach;
    e.big = big;
  }
  if (endsChanged)
    RebuildEnds();
  std::fill(moved_.begin(), moved_.end(), 0);
}

void ModelElementIndex::Collect(const Grid &grid, const QRect &canvas, std::vector<int> &out,
                                std::vector<unsigned> &seen, bool objects) const
{
  out.clear();
  if (++stamp_ == 0) {
    std::fill(objectSeen_.begin(), objectSeen_.end(), 0);
    std::fill(cxnSeen_.begin(), cxnSeen_.end(), 0);
    stamp_ = 1;
  }
  auto take = [&](int id) {
    if (seen[std::size_t(id)] == stamp_)
      return;
    seen[std::size_t(id)] = stamp_;
    const QRect &reach = objects ? objects_[std::size_t(id)].reach : cxns_[std::size_t(id)].reach;
    if (Meets(reach, canvas))
      out.push_back(id);
  };
  for (int id : grid.big)
    take(id);
  int x0, y0, x1, y1;
  if (grid.Range(canvas, x0, y0, x1, y1))
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        for (int id : grid.cells[std::size_t(y) * grid.nx + x])
          take(id);
  std::sort(out.begin(), out.end());
}

void ModelElementIndex::ObjectsMeeting(const QRect &client, std::vector<int> &out) const
{
  Collect(objectGrid_, client.translated(scroll_), out, objectSeen_, true);
}

void ModelElementIndex::ConnectorsMeeting(const QRect &client, std::vector<int> &out) const
{
  Collect(cxnGrid_, client.translated(scroll_), out, cxnSeen_, false);
}

