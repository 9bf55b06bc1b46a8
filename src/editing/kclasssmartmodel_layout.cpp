/*
 * Rearranges a model window's objects by writing their Left and Top directly and marking them with
 * cPositionChanged. The flow layout indexes the connectors by object once, then walks depth first
 * from a start object: a successor is placed from its predecessor's current position, its role and
 * resource objects are put beside it, and the whole model is shifted back into view whenever a
 * branch ends. Visited is shared state that the walk reads and adds to but does not empty, so an
 * object entered there is not placed again by a later walk. Flipping, the free-place search and
 * transposing work independently of that walk.
 */
#include "kclasssmartmodel.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "comtcxn.h"
#include "comtobj.h"
#include "kmodelwindowaccess.h"
#include "messageseam.h"

namespace {

bool InSpan(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Flipped objects stay inside this band of the canvas.
constexpr int kFlipLow = 35;
// Both limits are themselves out of bounds: a flip is refused when the new far edge is at or past
// this value, or the new near edge is at or before kFlipLow.
constexpr int kFlipHigh = 31965;

int Right(const comTObj &o) { return o.Left + o.Width; }
int Bottom(const comTObj &o) { return o.Top + o.Height; }
int CentreX(const comTObj &o) { return o.Left + o.Width / 2; }
int CentreY(const comTObj &o) { return o.Top + o.Height / 2; }

// One spacing step at the object's zoom: zoom x (level x 16) / 100.
int Spacing(const comTObj &o, int level) { return o.FGetcScale() * (level * 16) / 100; }

bool IsRoleType(std::uint8_t t) { return InSpan(t, 20, 22); }
bool IsResourceType(std::uint8_t t) { return InSpan(t, 30, 34) || t == 36 || t == 40 || InSpan(t, 50, 52); }
bool IsLogicalOperator(std::uint8_t t) { return InSpan(t, 90, 92); }

bool FollowsDownward(std::uint8_t t) { return t == 11 || t == 13 || t == 14 || t == 92; }
// A successor whose type is not accepted here is neither placed nor walked through, so whatever
// hangs behind it stays where it is unless another path reaches it.
bool FollowsRightward(std::uint8_t t)
{
  return t == 5 || t == 11 || t == 13 || t == 14 || t == 16 || t == 17 || InSpan(t, 90, 92);
}

// Object centres by grid cell, so that a free-place test looks at the
// objects nearby only.
class CentreGrid {
 public:
  explicit CentreGrid(const std::vector<comTObj *> &objects)
  {
    for (comTObj *o : objects)
      Insert(o);
  }
  // True when no other object's centre lies closer than distance on both axes.
  bool Free(const comTObj &object, int distance) const
  {
    // The cells from centre - d to centre + d hold every object that could be too close. With a
    // centre x of 300 and a distance of 90 these are the cells of 210 to 390, that is 1 to 3. A
    // cell can also hold objects further off, hence the exact test inside. A distance of 0 or less
    // makes any place free.
    const int cx = CentreX(object), cy = CentreY(object);
    const int d = std::max(distance, 0);
    for (qint64 gx = Cell(cx - d); gx <= Cell(cx + d); ++gx)
      for (qint64 gy = Cell(cy - d); gy <= Cell(cy + d); ++gy) {
        auto it = cells_.constFind(Key(gx, gy));
        if (it == cells_.constEnd())
          continue;
        for (const comTObj *o : *it)
          if (o != &object && std::abs(CentreX(*o) - cx) < distance && std::abs(CentreY(*o) - cy) < distance)
            return false;
      }
    return true;
  }
  // After the object moved.
  void Update(comTObj *object)
  {
    // The old cell has to come from at_, because the object's own coordinates have already
    // changed. Without this call after a move, Free would look for the object in its new cell and
    // miss it.
    auto was = at_.constFind(object);
    if (was != at_.constEnd()) {
      std::vector<comTObj *> &v = cells_[*was];
      v.erase(std::remove(v.begin(), v.end(), object), v.end());
    }
    Insert(object);
  }

 private:
  static constexpr int kCell = 128;
  // Rounds down on both sides of zero, so that all cells are equally wide: -1 and -128 give cell
  // -1, -129 gives -2. Widening before the negation keeps the lowest int from overflowing.
  static qint64 Cell(int v) { return v >= 0 ? v / kCell : -((-qint64(v) + kCell - 1) / kCell); }
  // gy is cut to 32 bits first; the sign bits of a negative gy would otherwise flip the half that
  // holds gx.
  static quint64 Key(qint64 gx, qint64 gy) { return (quint64(gx) << 32) ^ quint64(quint32(gy)); }
  void Insert(comTObj *o)
  {
    const quint64 key = Key(Cell(CentreX(*o)), Cell(CentreY(*o)));
    cells_[key].push_back(o);
    at_.insert(o, key);
  }
  QHash<quint64, std::vector<comTObj *>> cells_;
  // The key each object was last filed under in cells_; Insert writes both tables so that they
  // agree.
  QHash<const comTObj *, quint64> at_;
};

// The free-place search of MoveToFreePlace over a test of choice.
template <typename IsFree>
bool SearchFreePlace(comTObj &object, IsFree isFree)
{
  // Tries the present place, then ten steps to the right, ten down and ten along the diagonal, and
  // stops at the first free one. For an object 100 wide and 60 high the centres must be 90 apart
  // on at least one axis, and the steps are 120 right and 90 down, so a single step already clears
  // an object lying exactly underneath.
  const int d = object.Width * 9 / 10;
  if (isFree(d))
    return true;
  const int dx = object.Width * 12 / 10;
  const int dy = object.Height * 3 / 2;
  const int x0 = object.Left, y0 = object.Top;
  object.cPositionChanged = true;
  for (int k = 1; k <= 10; ++k) {
    object.Left = x0 + k * dx;
    if (isFree(d))
      return true;
  }
  // The downward tries run in the original column, so the last step to the right is taken back
  // first.
  object.Left = x0;
  for (int k = 1; k <= 10; ++k) {
    object.Top = y0 + k * dy;
    if (isFree(d))
      return true;
  }
  for (int k = 1; k <= 10; ++k) {
    object.Left = x0 + k * dx;
    object.Top = y0 + k * dy;
    if (isFree(d))
      return true;
  }
  return false;
}

}  // namespace

// Mirrors the selected neighbours of each selected pivot to its other side, keeping their gap.
// Neighbours are found through connectors in either direction, and one of the pivot's own type is
// left alone. Returns false when nothing moved.
bool kClassSmartModel::FlipAroundObjects(kModelWindowAccess &window, std::uint8_t pivotType, bool horizontal,
                                         bool vertical)
{
  std::vector<comTObj *> pivots;
  for (comTObj *o : window.SelectedObjects())
    if (o->cObjectType == pivotType)
      pivots.push_back(o);
  if (pivots.empty()) {
    ShowPlainMessage(MessageText(2));
    return false;
  }
  const std::vector<comTCxn *> connectors = window.Connectors();
  bool moved = false;
  for (comTObj *p : pivots) {
    for (comTCxn *c : connectors) {
      comTObj *n = nullptr;
      if (c->cOrigin() == p && c->cDestiny() && c->cDestiny()->cSelected && c->cDestiny()->cObjectType != pivotType)
        n = c->cDestiny();
      else if (c->cDestiny() == p && c->cOrigin() && c->cOrigin()->cSelected &&
               c->cOrigin()->cObjectType != pivotType)
        n = c->cOrigin();
      if (!n)
        continue;
      // The first object that would leave the band ends the flipping on
      // that axis for the rest of the run.
      if (horizontal) {
        if (CentreX(*n) < CentreX(*p)) {
          // The gap is carried over: with a pivot from 400 to 500 and a neighbour from 200 to 280,
          // the gap of 120 puts the neighbour's left edge at 620.
          const int left = Right(*p) + (p->Left - Right(*n));
          if (left + n->Width >= kFlipHigh) {
            horizontal = false;
          } else {
            n->Left = left;
            n->cPositionChanged = moved = true;
          }
        } else {
          // Equal centres come here too, with a negative gap: a neighbour of width 80 at 410,
          // centred on a pivot from 400 to 500, gets 400 + 90 - 80 = 410 and stays in place.
          const int left = p->Left - (n->Left - Right(*p)) - n->Width;
          if (left <= kFlipLow) {
            horizontal = false;
          } else {
            n->Left = left;
            n->cPositionChanged = moved = true;
          }
        }
      }
      if (vertical) {
        if (CentreY(*n) < CentreY(*p)) {
          const int top = Bottom(*p) + (p->Top - Bottom(*n));
          if (top + n->Height >= kFlipHigh) {
            vertical = false;
          } else {
            n->Top = top;
            n->cPositionChanged = moved = true;
          }
        } else {
          const int top = p->Top - (n->Top - Bottom(*p)) - n->Height;
          if (top <= kFlipLow) {
            vertical = false;
          } else {
            n->Top = top;
            n->cPositionChanged = moved = true;
          }
        }
      }
      // Asked after the moves, because the flags may just have been cleared: an axis on which the
      // neighbour was refused is then not mirrored at the docks either.
      c->cOriginDock = NotationMirrorDock(c->cOriginDock, horizontal, vertical);
      c->cDestinyDock = NotationMirrorDock(c->cDestinyDock, horizontal, vertical);
      c->cPositionChanged = true;
    }
  }
  if (moved) {
    window.SetModified();
    window.Repaint();
  }
  return moved;
}

bool kClassSmartModel::CenterSelectedConnectorDocks(kModelWindowAccess &window)
{
  bool changed = false;
  for (comTCxn *c : window.Connectors()) {
    if (!c->cSelected)
      continue;
    c->cOriginDock = NotationSideCenterDock(c->cOriginDock);
    c->cDestinyDock = NotationSideCenterDock(c->cDestinyDock);
    // A selected connector counts as changed even if its docks were already centred.
    c->cPositionChanged = changed = true;
  }
  if (changed) {
    window.SetModified();
    window.Repaint();
  }
  return changed;
}

// Collects the connectors for a single object. LayoutFlow calls PlaceAttached with lists from its
// own index instead, which spares a pass over all connectors per object.
bool kClassSmartModel::PlaceAttachedObjects(kModelWindowAccess &window, comTObj &p, int spacingLevel, bool vertical)
{
  std::vector<comTCxn *> atP;
  for (comTCxn *c : window.Connectors())
    if (c->cOrigin() == &p || c->cDestiny() == &p)
      atP.push_back(c);
  return PlaceAttached(window, p, spacingLevel, vertical, atP);
}

// Roles go before p (left of it when vertical, above it otherwise) and resources after it, centred
// on the other axis. With p from 200 to 300, a spacing of 32 and a width of 80, a role gets Left
// 88 and a resource 332. Objects of other types are passed over.
bool kClassSmartModel::PlaceAttached(kModelWindowAccess &window, comTObj &p, int spacingLevel, bool vertical,
                                     const std::vector<comTCxn *> &connectorsAtP)
{
  // At a scale of 100, level 2 gives 100 x 32 / 100 = 32; at 75 it gives 24.
  const int s = Spacing(p, spacingLevel);
  bool placed = false;
  for (comTCxn *c : connectorsAtP) {
    comTObj *n = c->cOrigin() == &p ? c->cDestiny() : c->cDestiny() == &p ? c->cOrigin() : nullptr;
    // A connector from p to itself would otherwise place p relative to itself.
    if (!n || n == &p)
      continue;
    const bool role = IsRoleType(n->cObjectType);
    if (!role && !IsResourceType(n->cObjectType))
      continue;
    eDock pEnd = eDockNotDefined, nEnd = eDockNotDefined;
    if (vertical) {
      n->Top = p.Top + (p.Height - n->Height) / 2;
      if (role) {
        n->Left = p.Left - s - n->Width;
        pEnd = eDockLeftMiddle;
        nEnd = eDockRightMiddle;
      } else {
        n->Left = Right(p) + s;
        pEnd = eDockRightMiddle;
        nEnd = eDockLeftMiddle;
      }
    } else {
      n->Left = p.Left + (p.Width - n->Width) / 2;
      if (role) {
        n->Top = p.Top - n->Height - s;
        pEnd = eDockTopCenter;
        nEnd = eDockBottomCenter;
      } else {
        n->Top = Bottom(p) + s;
        pEnd = eDockBottomCenter;
        nEnd = eDockTopCenter;
      }
    }
    // pEnd belongs to p and nEnd to the attached object, whichever way the connector runs.
    if (c->cOrigin() == &p) {
      c->cOriginDock = pEnd;
      c->cDestinyDock = nEnd;
    } else {
      c->cOriginDock = nEnd;
      c->cDestinyDock = pEnd;
    }
    n->cPositionChanged = c->cPositionChanged = true;
    n->FSetcSelected(true);
    c->SetcSelected(true);
    placed = true;
  }
  if (placed)
    window.SetModified();
  return placed;
}

bool kClassSmartModel::LayoutFlowFromObject(kModelWindowAccess &window, comTObj &start, int spacingLevel,
                                            bool vertical)
{
  return LayoutFlow(window, start, spacingLevel, vertical, false, false);
}

// Moves successors along x, and along y only when centreRows asks for it. The docks of the flow
// connectors are kept, while attached objects still go above and below with new docks.
bool kClassSmartModel::LayoutFlowRightward(kModelWindowAccess &window, comTObj &start, int spacingLevel,
                                           bool centreRows)
{
  return LayoutFlow(window, start, spacingLevel, false, true, centreRows);
}

bool kClassSmartModel::LayoutFlow(kModelWindowAccess &window, comTObj &start, int spacingLevel, bool vertical,
                                  bool rightward, bool centreRows)
{
  // The walk goes depth first as a recursion would, on a stack of its own:
  // a long flow must not exhaust the program's stack.
  struct Frame {
    comTObj *object;
    // Where the search in this object's connector list resumes. If A leads to B and C, A's frame
    // waits past the connector to B until B's whole branch is done, then goes on with C.
    std::size_t next;
  };
  // The connectors at each object, in control order.
  ConnectorIndex atObject;
  for (comTCxn *c : window.Connectors()) {
    if (c->cOrigin())
      atObject[c->cOrigin()].push_back(c);
    // A connector from an object to itself is listed once.
    if (c->cDestiny() && c->cDestiny() != c->cOrigin())
      atObject[c->cDestiny()].push_back(c);
  }
  const std::vector<comTObj *> objects = window.Objects();
  static const std::vector<comTCxn *> none;
  // Hands out references into the index, which stay valid because the index is not changed once
  // built; objects without connectors share the empty list.
  const auto at = [&](const comTObj *o) -> const std::vector<comTCxn *> & {
    auto it = atObject.constFind(o);
    return it == atObject.constEnd() ? none : *it;
  };
  std::vector<Frame> stack;
  PlaceAttached(window, start, spacingLevel, vertical, at(&start));
  stack.push_back({&start, 0});
  while (!stack.empty()) {
    comTObj *p = stack.back().object;
    const std::vector<comTCxn *> &connectors = at(p);
    std::size_t i = stack.back().next;
    // The lists hold incoming connectors as well, and the walk follows outgoing ones only.
    while (i < connectors.size() && connectors[i]->cOrigin() != p)
      ++i;
    if (i >= connectors.size()) {
      stack.pop_back();
      // All objects shift by the same amount and the predecessor's position is read afresh for
      // each successor, so branches still to come fit those already placed.
      if (ShiftIntoView(objects))
        window.SetModified();
      continue;
    }
    // Stored before the push below, after which stack.back() is the successor's frame.
    stack.back().next = i + 1;
    comTCxn *c = connectors[i];
    comTObj *n = c->cDestiny();
    if (!n || !(rightward ? FollowsRightward(n->cObjectType) : FollowsDownward(n->cObjectType)))
      continue;
    if (Visited.contains(n->cObjectOccID))
      continue;
    // Entered before the successor's own connectors are walked, so a loop in the flow comes to an
    // end.
    Visited.insert(n->cObjectOccID);

    const int s = Spacing(*p, spacingLevel);
    if (rightward) {
      n->Left = Right(*p) + s;
      if (centreRows) {
        // Behind a logical operator, a successor is centred only if it has several outgoing
        // connectors; otherwise it keeps its row, so parallel branches are not drawn onto one
        // line. Behind other objects everything but an operator is centred.
        const bool centre = IsLogicalOperator(p->cObjectType) ? CountOutgoingConnections(window, *n) > 1
                                                               : !IsLogicalOperator(n->cObjectType);
        if (centre)
          n->Top = p->Top + (p->Height - n->Height) / 2;
      }
    } else if (vertical) {
      n->Top = Bottom(*p) + s;
      if (p->cObjectType == 92) {
        // Spreads the branches to both sides of p's middle, left before right. With s = 32 the
        // offsets are 288, 768, 1152 and so on. The distance of 1 rejects a place only if another
        // object has exactly the same centre. When all twenty places are taken, the last one on
        // the right is kept.
        for (int k = 1; k <= 10; ++k) {
          const int u = k == 1 ? 9 * s : 12 * s * k;
          n->Left = p->Left + p->Width / 2 - u;
          if (IsPlaceFree(window, *n, 1))
            break;
          n->Left = p->Left + p->Width / 2 + u - n->Width;
          if (IsPlaceFree(window, *n, 1))
            break;
        }
      } else {
        n->Left = p->Left + (p->Width - n->Width) / 2;
      }
      // Chosen from where the successor came to lie: one wholly beside p is reached from that
      // side, one overlapping p's width from below.
      c->cOriginDock = Right(*p) < n->Left   ? eDockRightMiddle
                       : Right(*n) < p->Left ? eDockLeftMiddle
                                             : eDockBottomCenter;
      c->cDestinyDock = eDockTopCenter;
    } else {
      n->Left = Right(*p) + s;
      if (p->cObjectType == 92) {
        // The same spreading along y, above before below; with s = 32 the offsets are 192, 480,
        // 720 and so on.
        for (int k = 1; k <= 10; ++k) {
          const int u = k == 1 ? 6 * s : 15 * s * k / 2;  // 7.5 x s x k, truncated
          n->Top = p->Top + p->Height / 2 - u;
          if (IsPlaceFree(window, *n, 1))
            break;
          n->Top = p->Top + p->Height / 2 + u - n->Height;
          if (IsPlaceFree(window, *n, 1))
            break;
        }
      } else {
        n->Top = p->Top + (p->Height - n->Height) / 2;
      }
      c->cOriginDock = Bottom(*p) < n->Top   ? eDockBottomCenter
                       : Bottom(*n) < p->Top ? eDockTopCenter
                                             : eDockRightMiddle;
      c->cDestinyDock = eDockLeftMiddle;
    }
    n->cPositionChanged = c->cPositionChanged = true;
    n->FSetcSelected(true);
    window.SetModified();
    const bool attachVertical = rightward ? false : vertical;
    // (The successor's own walk would place them again, to the same places.)
    PlaceAttached(window, *n, spacingLevel, attachVertical, at(n));
    // From here p's remaining connectors wait until this successor's frame has been popped.
    stack.push_back({n, 0});
  }
  return true;
}

bool kClassSmartModel::ShiftObjectsIntoView(kModelWindowAccess &window)
{
  if (!ShiftIntoView(window.Objects()))
    return false;
  window.SetModified();
  return true;
}

bool kClassSmartModel::ShiftIntoView(const std::vector<comTObj *> &objects)
{
  // An axis is shifted only when its smallest edge is negative; an edge at 0 stays. With a
  // smallest Left of -20, dx is 72 and the leftmost object ends at 52. An empty list keeps the
  // start values and gives false.
  int minLeft = 99999, minTop = 99999;
  for (const comTObj *o : objects) {
    minLeft = std::min<int>(minLeft, o->Left);
    minTop = std::min<int>(minTop, o->Top);
  }
  // 52.5 - the smallest edge, truncated.
  const int dx = minLeft < 0 ? int(std::trunc(52.5 - minLeft)) : 0;
  const int dy = minTop < 0 ? int(std::trunc(52.5 - minTop)) : 0;
  if (dx <= 0 && dy <= 0)
    return false;
  for (comTObj *o : objects) {
    o->Left += dx;
    o->Top += dy;
    o->cPositionChanged = true;
  }
  return true;
}

// The same test as CentreGrid::Free, but over all objects and always from their present positions,
// so nothing has to be updated after a move.
bool kClassSmartModel::IsPlaceFree(const kModelWindowAccess &window, const comTObj &object, int distance) const
{
  const int cx = CentreX(object), cy = CentreY(object);
  for (const comTObj *o : window.Objects())
    if (o != &object && std::abs(CentreX(*o) - cx) < distance && std::abs(CentreY(*o) - cy) < distance)
      return false;
  return true;
}

// A connector from the object to itself counts once, as in the tally of SpreadOverlappingObjects.
int kClassSmartModel::CountConnections(const kModelWindowAccess &window, const comTObj &object) const
{
  int n = 0;
  for (const comTCxn *c : window.Connectors())
    if (c->cOrigin() == &object || c->cDestiny() == &object)
      ++n;
  return n;
}

int kClassSmartModel::CountOutgoingConnections(const kModelWindowAccess &window, const comTObj &object) const
{
  int n = 0;
  for (const comTCxn *c : window.Connectors())
    if (c->cOrigin() == &object)
      ++n;
  return n;
}

bool kClassSmartModel::MoveToFreePlace(kModelWindowAccess &window, comTObj &object)
{
  const int x0 = object.Left, y0 = object.Top;
  const bool found = SearchFreePlace(object, [&](int d) { return IsPlaceFree(window, object, d); });
  // The positions are compared because the result is also true for an object that already stood
  // free and did not move.
  if (object.Left != x0 || object.Top != y0)
    window.SetModified();
  return found;
}

// Objects with more than mostConnections connectors are not moved; a negative limit works like 0
// and moves unconnected objects only.
void kClassSmartModel::SpreadOverlappingObjects(kModelWindowAccess &window, int mostConnections)
{
  const std::vector<comTObj *> objects = window.Objects();
  QHash<const comTObj *, int> connections;
  for (const comTCxn *c : window.Connectors()) {
    if (c->cOrigin())
      ++connections[c->cOrigin()];
    if (c->cDestiny() && c->cDestiny() != c->cOrigin())
      ++connections[c->cDestiny()];
  }
  CentreGrid grid(objects);
  bool moved = false;
  // The least connected objects move first; the well connected stay.
  for (int count = 0; count <= std::max(mostConnections, 0); ++count)
    for (comTObj *o : objects) {
      if (connections.value(o) != count)
        continue;
      const int x0 = o->Left, y0 = o->Top;
      SearchFreePlace(*o, [&](int d) { return grid.Free(*o, d); });
      if (o->Left != x0 || o->Top != y0) {
        // Refiled at once, since the searches for the following objects must see this one at its
        // new place.
        grid.Update(o);
        moved = true;
      }
    }
  if (moved)
    window.SetModified();
  window.Repaint();
}

// Mirrors the model on its diagonal: an object at 100, 300 with a meta size of 80 x 50 goes to
// 300, 100 with 50 x 80, so a flow running down then runs to the right.
bool kClassSmartModel::TransposeModel(kModelWindowAccess &window)
{
  for (comTObj *o : window.Objects()) {
    std::swap(o->Left, o->Top);
    const int width = o->cMetaHeight, height = o->cMetaWidth;
    o->cResize(width, height, 0);
    o->cPositionChanged = true;
  }
  window.SetModified();
  return true;
}
