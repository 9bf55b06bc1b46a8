/*
 * Finds the elements under a point, changes what is selected and arranges the selected objects.
 * The hit tests take their candidates from the kept index, or from all elements without it, in
 * ascending control order, and then pick a winner by their own rules. Selecting sets flags on the
 * elements, and the arranging methods work on whatever carries them, with cFirstSelected naming
 * the reference for centring. Whoever moves an object marks it and its connectors through
 * MarkObjectMoved, sets Modified and asks for a repaint; the layout save goes by those marks.
 */
#include <algorithm>
#include <cmath>

#include "formmodel.h"
#include "kclassmethodology.h"
#include "kmodelhost.h"
#include "modelelementindex.h"
#include "screencursor.h"
#include "kzorv_methodology_types.h"
#include "zodov_functions_geometry.h"
#include "zodov_functions_messages.h"

// Hit tests, selection and arrangement over the window's elements, in
// client coordinates unless said otherwise.

namespace {

// Closed on all four sides: with Left 10 and Width 20, x = 30 still counts, so two objects sharing
// an edge both hold a point on it.
bool Contains(const comTObj &o, int x, int y)
{
  return x >= o.Left && x <= o.Left + o.Width && y >= o.Top && y <= o.Top + o.Height;
}

// The later candidate wins when it is selected and the kept one is not, or
// when the kept one lies lower in z-order.
bool Better(const comTObj *candidate, const comTObj *kept)
{
  if (!kept)
    return true;
  if (candidate->cSelected && !kept->cSelected)
    return true;
  // Selection helps only the later candidate: a kept selected object still gives way to a later
  // one of higher z-order. Equal z-orders leave the kept one.
  return kept->cZOrder < candidate->cZOrder;
}

bool IsShapeOrTitle(std::uint8_t t) { return NotationIsTitleOrShapeType(t); }

// Ascending control-order positions of the elements that may hold the point
// (all of them without the kept index); pad widens the point for lines.
template <class List, class Ask>
const std::vector<int> &ElementsNear(const List &list, bool indexed, Ask ask, int x, int y, int pad)
{
  // Reused across calls, so a hit test need not allocate. The reference holds only until the next
  // call of the same instance on this thread; ObjectsNear returns a copy, so its callers are free
  // of that limit.
  thread_local std::vector<int> near;
  if (indexed) {
    // QRect includes both corners, so a pad of 0 asks for one pixel and not for an empty
    // rectangle.
    ask(QRect(QPoint(x - pad, y - pad), QPoint(x + pad, y + pad)), near);
  } else {
    near.resize(list.size());
    for (std::size_t i = 0; i < near.size(); ++i)
      near[i] = int(i);
  }
  return near;
}

}  // namespace

std::vector<int> TfrmModel::ObjectsNear(int x, int y) const
{
  // Object hit tests need only the objects' part of the index.
  auto ask = [this](const QRect &r, std::vector<int> &out) { Index(false).ObjectsMeeting(r, out); };
  return ElementsNear(objects_, indexUsed_, ask, x, y, 0);
}

// The index only narrows the walk; Contains decides. The predicate runs before Better, so an
// object it rejects cannot hide one beneath.
template <class Pred>
comTObj *TfrmModel::BestObjectAt(int x, int y, Pred pred) const
{
  comTObj *best = nullptr;
  for (int i : ObjectsNear(x, y)) {
    comTObj *o = objects_[std::size_t(i)].get();
    if (o->Visible && Contains(*o, x, y) && pred(*o) && Better(o, best))
      best = o;
  }
  return best;
}

// Walks the control order backwards and takes the first hit. Selection and z-order do not count
// here, and the object's own ContainsPoint stands in for the closed rectangle.
comTObj *TfrmModel::TopmostObjectAt(int x, int y) const
{
  const std::vector<int> near = ObjectsNear(x, y);
  for (auto it = near.rbegin(); it != near.rend(); ++it) {
    comTObj *o = objects_[std::size_t(*it)].get();
    if (o->Visible && o->ContainsPoint(x, y))
      return o;
  }
  return nullptr;
}

QPoint TfrmModel::GetCursorCanvasPos(QPoint c) const
{
  // The scroll is added to positive coordinates only. With hpos_ = 300, x = 20 becomes 320, while
  // -5 stays -5.
  return QPoint(c.x() > 0 ? c.x() + hpos_ : c.x(), c.y() > 0 ? c.y() + vpos_ : c.y());
}

QRect TfrmModel::GetCursorRect(QPoint c) const
{
  const QPoint p = GetCursorCanvasPos(c);
  // A square of 64 x 64 around the canvas point; the - 1 is there because QRect includes its
  // second corner.
  return QRect(QPoint(p.x() - 32, p.y() - 32), QPoint(p.x() + 32 - 1, p.y() + 32 - 1));
}

bool TfrmModel::IsCursorPastMargin(QPoint c) const
{
  const QPoint p = GetCursorCanvasPos(c);
  // Measured on the canvas, so a view scrolled by 11 or more both ways passes at any positive
  // client position.
  return p.x() >= 11 && p.y() >= 11;
}

// Takes canvas coordinates; the scroll comes off before the point is mapped to the screen.
void TfrmModel::MoveCursorToCanvasPoint(int x, int y)
{
  MoveScreenCursor(viewport()->mapToGlobal(QPoint(x - hpos_, y - vpos_)));
}

bool TfrmModel::CenterViewOn(int x, int y)
{
  // Takes canvas coordinates and does not scroll below zero: in a view 800 wide, x = 1000 scrolls
  // to 600, but x = 300 scrolls to 0 and ends up left of the middle.
  ScrollTo(std::max(0, x - viewport()->width() / 2), std::max(0, y - viewport()->height() / 2));
  return true;
}

bool TfrmModel::SelectAndShowOccurrence(const QString &objectOccId)
{
  // Looked up before anything is cleared, so an unknown ID leaves the selection as it was.
  comTObj *o = FindObjectByOccId(objectOccId);
  if (!o)
    return false;
  UnselectAll();
  o->FSetcSelected(true);
  o->cFirstSelected = true;
  // Left and Top are relative to the view; adding the scroll gives the canvas point CenterViewOn
  // expects.
  CenterViewOn(o->Left + o->Width / 2 + hpos_, o->Top + o->Height / 2 + vpos_);
  viewport()->update();
  return true;
}

comTObj *TfrmModel::FindObjectOfTypeAt(std::uint8_t occurrenceType, int x, int y) const
{
  return BestObjectAt(x, y, [&](const comTObj &o) { return o.cObjOccType == occurrenceType; });
}

// preferred wins as soon as it is met selected under the point. It is also the answer when no
// selected object is there, so the result may lie elsewhere, or be null if preferred is.
comTObj *TfrmModel::FindSelectedObjectAt(comTObj *preferred, int x, int y) const
{
  comTObj *best = nullptr;
  for (int i : ObjectsNear(x, y)) {
    comTObj *o = objects_[std::size_t(i)].get();
    if (!o->Visible || !o->cSelected || !Contains(*o, x, y))
      continue;
    if (o == preferred)
      return preferred;
    if (Better(o, best))
      best = o;
  }
  return best ? best : preferred;
}

// The excluded object is told by its occurrence ID, not its address; null excludes nothing. Type
// 81 is passed over in any case.
comTObj *TfrmModel::FindObjectAt(const comTObj *excluded, int x, int y) const
{
  return BestObjectAt(x, y, [&](const comTObj &o) {
    return o.cObjOccType != 81 && (!excluded || o.cObjectOccID != excluded->cObjectOccID);
  });
}

// Passes over pools and lanes too, so an object standing in a lane is found and the bare lane is
// not.
comTObj *TfrmModel::FindFlowObjectAt(const comTObj *excluded, int x, int y) const
{
  return BestObjectAt(x, y, [&](const comTObj &o) {
    return o.cObjOccType != 81 && !IsShapeOrTitle(o.cObjOccType) && !NotationIsPoolOrLaneType(o.cObjOccType) &&
           (!excluded || o.cObjectOccID != excluded->cObjectOccID);
  });
}

// Unlike FindFlowObjectAt, this one may answer with a pool or lane.
comTObj *TfrmModel::FindNonShapeObjectAt(const comTObj *excluded, int x, int y) const
{
  return BestObjectAt(x, y, [&](const comTObj &o) {
    return o.cObjOccType != 81 && !IsShapeOrTitle(o.cObjOccType) &&
           (!excluded || o.cObjectOccID != excluded->cObjectOccID);
  });
}

// A selected connector under the point wins at once, otherwise the first in control order. The pad
// follows the zoom with a floor: zoom 200 gives 8 + 1 = 9 pixels, zoom 50 gives 4 + 1 = 5.
comTCxn *TfrmModel::FindConnectorAt(int x, int y) const
{
  comTCxn *first = nullptr;
  // The route lies inside the connector's reach; the pad is the line's hit tolerance.
  const int pad = std::max(zoom_ * 4 / 100, 4) + 1;
  for (int j : ElementsNear(connectors_, indexUsed_,
                            [this](const QRect &r, std::vector<int> &out) { Index().ConnectorsMeeting(r, out); },
                            x, y, pad)) {
    comTCxn *c = connectors_[std::size_t(j)].get();
    if (!c->cOrigin() || !c->cDestiny() || !c->cIsOver(QPoint(x, y), zoom_))
      continue;
    if (c->cSelected)
      return c;
    if (!first)
      first = c;
  }
  return first;
}

// Gives the first object of type 142 in control order that overlaps or touches the given one; it
// need not enclose it. The widened rectangles take in the far edge: an object from 0 to 10 meets a
// group starting at 10, but not one at 11.
comTObj *TfrmModel::FindGroupAround(const comTObj *object) const
{
  if (!object)
    return nullptr;
  // Edges that touch count: closed rectangles on both sides.
  const QRect r(object->Left, object->Top, object->Width + 1, object->Height + 1);
  for (const auto &o : objects_)
    if (o.get() != object && o->cObjectType == 142 && r.intersects(QRect(o->Left, o->Top, o->Width + 1, o->Height + 1)))
      return o.get();
  return nullptr;
}

// x and y count from the object's own corner, not the view's. At zoom 100 the shape must measure
// at least 360 both ways, and in one 400 wide x must lie from 29 to 371.
bool TfrmModel::IsInsideFreeShape(const comTObj &o, int x, int y) const
{
  if (!NotationIsFreeShapeType(o.cObjOccType))
    return false;
  const int min = zoom_ * 360 / 100, m = zoom_ * 28 / 100;
  if (o.Width < min || o.Height < min)
    return false;
  return m < x && x < o.Width - m && m < y && y < o.Height - m;
}

// Null stands for no selection as well as for more than one object.
comTObj *TfrmModel::GetSingleSelectedObject() const
{
  comTObj *found = nullptr;
  for (const auto &o : objects_)
    if (o->cSelected) {
      if (found)
        return nullptr;
      found = o.get();
    }
  return found;
}

// Stops at the second hit, so 2 means two or more and is no total.
int TfrmModel::GetSelectionCount() const
{
  int n = 0;
  for (const auto &o : objects_)
    if (o->cSelected && ++n == 2)
      return 2;
  return n;
}

// Listed in control order, which CentreSelected relies on for its fallback. The objects stay owned
// by objects_.
std::vector<comTObj *> TfrmModel::SelectedObjects() const
{
  std::vector<comTObj *> list;
  for (const auto &o : objects_)
    if (o->cSelected)
      list.push_back(o.get());
  return list;
}

bool TfrmModel::UnselectAll()
{
  // cFirstSelected is tested too, so an object left with that flag alone also goes through the
  // setter.
  for (const auto &o : objects_)
    if (o->cSelected || o->cFirstSelected)
      o->FSetcSelected(false);
  for (const auto &c : connectors_)
    if (c->cSelected)
      c->SetcSelected(false);
  return true;
}

bool TfrmModel::SetObjectsSelection(int mode, bool repaint)
{
  for (const auto &o : objects_) {
    if (!o->Visible || o->cObjectType == 81)
      continue;
    // Mode 0 selects, 1 inverts and any other value clears. Hidden objects and type 81 keep the
    // state they had.
    const bool next = mode == 0 ? true : (mode == 1 ? !o->cSelected : false);
    if (next != o->cSelected)
      o->FSetcSelected(next);
  }
  if (repaint)
    viewport()->update();
  return true;
}

bool TfrmModel::SetConnectorsSelection(int mode)
{
  // Here a mode outside 0 to 2 changes nothing, while SetObjectsSelection would clear.
  if (mode < 0 || mode > 2)
    return true;
  for (const auto &c : connectors_) {
    const bool next = mode == 0 ? true : (mode == 1 ? !c->cSelected : false);
    if (next != c->cSelected)
      c->SetcSelected(next);
  }
  viewport()->update();
  return true;
}

// Sets the state both ways: a connector with an unselected or missing end loses its selection. The
// repaint is left to the caller.
void TfrmModel::SelectConnectorsBetweenSelected()
{
  for (const auto &c : connectors_) {
    const bool next = c->cOrigin() && c->cDestiny() && c->cOrigin()->cSelected && c->cDestiny()->cSelected;
    if (next != c->cSelected)
      c->SetcSelected(next);
  }
}

// One selected end is enough, and connectors with none are deselected. Returns whether anything
// changed, without asking for a repaint.
bool TfrmModel::SelectConnectorsTouchingSelected()
{
  bool changed = false;
  for (const auto &c : connectors_) {
    const bool next = (c->cOrigin() && c->cOrigin()->cSelected) || (c->cDestiny() && c->cDestiny()->cSelected);
    if (next != c->cSelected) {
      c->SetcSelected(next);
      changed = true;
    }
  }
  return changed;
}

// Keeps a first selected object if there is one, else takes the smallest Left + Top: (10, 50) with
// 60 beats (40, 30) with 70. False means that nothing is selected.
bool TfrmModel::EnsureFirstSelected()
{
  comTObj *pick = nullptr;
  for (const auto &o : objects_) {
    if (!o->cSelected)
      continue;
    if (o->cFirstSelected)
      return true;
    if (!pick || o->Left + o->Top < pick->Left + pick->Top)
      pick = o.get();
  }
  if (!pick)
    return false;
  pick->cFirstSelected = true;
  viewport()->update();
  return true;
}

int TfrmModel::SelectInRect(bool objects, bool connectors, bool repaint, int x1, int y1, int x2, int y2)
{
  // The corners may come in any order; the first one given is remembered before the swap, as
  // nearness is measured from it.
  const int sx = x1, sy = y1;
  if (x1 > x2)
    std::swap(x1, x2);
  if (y1 > y2)
    std::swap(y1, y2);
  int count = 0;
  if (objects) {
    auto inside = [&](const comTObj &o) {
      // The rectangle is in model units, so the object's corners are converted first; it has to
      // lie wholly inside, edges included.
      const QPoint a = ClientToModel(o.Left, o.Top), b = ClientToModel(o.Left + o.Width, o.Top + o.Height);
      return a.x() >= x1 && b.x() <= x2 && a.y() >= y1 && b.y() <= y2;
    };
    // With nothing selected yet, the object whose centre is nearest to the starting corner becomes
    // the first selected one, the reference CentreSelected looks for.
    if (GetSelectionCount() == 0) {
      comTObj *nearest = nullptr;
      double best = 0;
      for (const auto &o : objects_) {
        if (o->cObjectType == 81 || !inside(*o))
          continue;
        const QPoint a = ClientToModel(o->Left, o->Top), b = ClientToModel(o->Left + o->Width, o->Top + o->Height);
        const double d = PointGetDistance((a.x() + b.x()) / 2, (a.y() + b.y()) / 2, sx, sy);
        if (!nearest || d < best)
          nearest = o.get(), best = d;
      }
      if (!nearest)
        return 0;
      nearest->FSetcSelected(true);
      nearest->cFirstSelected = true;
    }
    for (const auto &o : objects_)
      if (inside(*o)) {
        if (!o->cSelected)
          o->FSetcSelected(true);
        // Counts what lies inside, including objects that were selected before.
        ++count;
      }
  }
  // Connectors are not tested against the rectangle; they follow from the selected objects, also
  // those outside it.
  if (connectors)
    SelectConnectorsTouchingSelected();
  if (repaint)
    viewport()->update();
  return count;
}

// A moved end changes the route, so the object's connectors are marked for saving with it. Callers
// set Modified themselves; without it SaveLayout returns before it looks at the marks.
void TfrmModel::MarkObjectMoved(comTObj &object)
{
  object.cPositionChanged = true;
  for (const auto &c : connectors_)
    if (c->cOrigin() == &object || c->cDestiny() == &object)
      c->cPositionChanged = true;
}

// Brings the selected objects to the outermost edge on the given side, so Lefts of 40, 10 and 25
// all become 10. A side other than right, top or bottom counts as left.
void TfrmModel::AlignSelected(int side)
{
  const auto list = SelectedObjects();
  if (list.empty())
    return;
  int l = 100000, t = 100000, r = -100000, b = -100000;
  for (const comTObj *o : list) {
    l = std::min<int>(l, o->Left), t = std::min<int>(t, o->Top);
    r = std::max(r, o->FGetcRight()), b = std::max(b, o->FGetcBottom());
  }
  for (comTObj *o : list) {
    switch (side) {
      case eRight: o->FSetcRight(r); break;
      case eTop: o->Top = t; break;
      case eBottom: o->FSetcBottom(b); break;
      default: o->Left = l; break;
    }
    MarkObjectMoved(*o);
  }
  Modified = true;
  viewport()->update();
}

void TfrmModel::CentreSelected(bool vertical)
{
  const auto list = SelectedObjects();
  if (list.size() < 2)
    return;
  // The first selected object is the reference; without one, the first in control order serves.
  const comTObj *ref = list.front();
  for (const comTObj *o : list)
    if (o->cFirstSelected) {
      ref = o;
      break;
    }
  const int low = zoom_ * 35 / 100;
  for (comTObj *o : list) {
    if (!vertical) {
      // A reference at 100 with width 51 has its centre at 125, so an object 20 wide goes to 115.
      // Equal widths take over Left directly. An object that would start before the low margin on
      // the canvas keeps its place.
      const int centre = ref->Left + ref->Width / 2;
      if (o->Width == ref->Width)
        o->Left = ref->Left;
      else if (centre - o->Width / 2 + hpos_ >= low)
        o->Left = centre - o->Width / 2;
    } else {
      const int centre = ref->Top + ref->Height / 2;
      if (o->Height == ref->Height)
        o->Top = ref->Top;
      else if (centre - o->Height / 2 + vpos_ >= low)
        o->Top = centre - o->Height / 2;
    }
    MarkObjectMoved(*o);
  }
  Modified = true;
  viewport()->update();
}

// A negative level spreads the inner objects evenly and leaves the two outer ones in place. From
// zero up, the first stays and the others follow at a fixed gap of level * 16 at the current zoom.
bool TfrmModel::SpaceSelected(int vertical, int level)
{
  auto list = SelectedObjects();
  if (list.size() < 2) {
    MsgShowInfo(QString::fromUtf8(
        " EDIÇÃO DE PROCESSOS \r\n \r\n Favor selecionar \r\n \r\n mais que um objeto \r\n \r\n para espaçar "));
    return false;
  }
  if (vertical != 0 && vertical != 1)
    return false;
  const bool v = vertical == 1;
  // These helpers hide the axis, so the steps below serve both directions.
  auto start = [v](const comTObj *o) { return v ? o->Top : o->Left; };
  auto cross = [v](const comTObj *o) { return v ? o->Left : o->Top; };
  auto end = [v](const comTObj *o) { return v ? o->FGetcBottom() : o->FGetcRight(); };
  auto extent = [v](const comTObj *o) { return v ? o->Height : o->Width; };
  auto setStart = [v](comTObj *o, int value) { (v ? o->Top : o->Left) = value; };
  // Ordered as a chain: each next one is the nearest after the one before.
  std::vector<comTObj *> order;
  auto first = std::min_element(list.begin(), list.end(), [&](const comTObj *a, const comTObj *b) {
    return start(a) != start(b) ? start(a) < start(b) : cross(a) < cross(b);
  });
  order.push_back(*first);
  list.erase(first);
  while (!list.empty()) {
    const comTObj *prev = order.back();
    auto next = std::min_element(list.begin(), list.end(), [&](const comTObj *a, const comTObj *b) {
      // The distance is signed: an object overlapping the previous one has a negative distance and
      // comes before those further along.
      const int da = start(a) - end(prev), db = start(b) - end(prev);
      return da != db ? da < db : cross(a) < cross(b);
    });
    order.push_back(*next);
    list.erase(next);
  }
  const int n = int(order.size());
  if (level < 0) {
    int inner = 0;
    for (int i = 1; i < n - 1; ++i)
      inner += extent(order[i]);
    // For objects at 0 to 20, 50 to 80 and 200 to 220 the gap is (180 - 30) / 2 = 75, and the
    // middle one moves to 95. Crowded objects give a negative gap, and with two objects nothing
    // moves.
    const int gap = (start(order.back()) - end(order.front()) - inner) / (n - 1);
    for (int i = 1; i < n - 1; ++i)
      setStart(order[i], end(order[i - 1]) + gap);
  } else {
    const int gap = MathScalePercent(level * 16, zoom_);
    // The end of the last object is worked out before any is moved, so a refusal leaves the layout
    // as it was.
    int last = end(order.front());
    for (int i = 1; i < n; ++i)
      last += gap + extent(order[i]);
    if (last + (v ? vpos_ : hpos_) > zoom_ * kCanvasMarginHigh / 100) {
      MsgShowWarning(QString::fromUtf8(" EDIÇÃO DE PROCESSOS \r\n \r\n Sistema não pôde \r\n \r\n distribuir Objetos "
                                       "\r\n \r\n Limite do Modelo ultrapassado \r\n \r\n Reveja seleção e tente "
                                       "novamente "));
      return false;
    }
    // Goes in ascending order, because each start builds on the end of the object placed just
    // before.
    for (int i = 1; i < n; ++i)
      setStart(order[i], end(order[i - 1]) + gap);
  }
  for (comTObj *o : order)
    MarkObjectMoved(*o);
  Modified = true;
  viewport()->update();
  return true;
}

// Compares centres: 0 is left, 1 right, 2 above, 3 below, the same numbers SnapObjectBeside takes
// as way. Equal centres count as right or below.
int TfrmModel::GetSideOfObject(const comTObj &anchor, const comTObj &other, bool vertical)
{
  if (vertical)
    return other.Top + other.Height / 2 < anchor.Top + anchor.Height / 2 ? 2 : 3;
  return other.Left + other.Width / 2 >= anchor.Left + anchor.Width / 2 ? 1 : 0;
}

// code picks a place around the anchor: 2 to 4 above, 5 and 7 beside, 8 to 10 below; other codes
// are refused. keep 0 refuses as well, 1 holds the present Top, 2 the present Left. The place is
// worked out in local variables, so a refusal leaves moving where it was.
bool TfrmModel::SnapObjectBeside(const comTObj &anchor, comTObj &moving, int code, int way, int level,
                                 bool avoidOverlaps, int keep)
{
  if (keep == 0)
    return false;
  const int g = MathScalePercent(level * 16, zoom_);
  const int A = anchor.Left, T = anchor.Top, W = anchor.Width, H = anchor.Height;
  const int w = moving.Width, h = moving.Height;
  int left, top;
  // With A = 100, W = 80, w = 40 and g = 16, code 2 gives left 44, code 3 gives 120 and code 4
  // gives 196.
  switch (code) {
    case 2: left = A - w - g, top = T - h - g; break;
    case 3: left = A + (W - w) / 2, top = T - h - g; break;
    case 4: left = A + W + g, top = T - h - g; break;
    case 5: left = A - w - g, top = T + (H - h) / 2; break;
    case 7: left = A + W + g, top = T + (H - h) / 2; break;
    case 8: left = A - w - g, top = T + H + g; break;
    case 9: left = A + (W - w) / 2, top = T + H + g; break;
    case 10: left = A + W + g, top = T + H + g; break;
    default: return false;
  }
  if (keep == 1)
    top = moving.Top;
  else if (keep == 2)
    left = moving.Left;
  if (avoidOverlaps) {
    // Titles, shapes, type 142, pools and lanes may be overlapped; the anchor is tested like any
    // other object.
    auto obstacle = [](std::uint8_t t) {
      return !(NotationIsTitleOrShapeType(t) || t == 142 || NotationIsPoolOrLaneType(t));
    };
    // Each give-way step moves strictly one way, so the walk ends; a bound
    // keeps a pathological layout from spinning.
    for (int guard = 0; guard < 100000; ++guard) {
      // A step aside may run into an object already passed in this round, so rounds go on until
      // one finds no overlap.
      bool moved = false;
      for (const auto &o : objects_) {
        if (o.get() == &moving || !obstacle(o->cObjOccType))
          continue;
        const bool overlap =
            left < o->Left + o->Width && o->Left < left + w && top < o->Top + o->Height && o->Top < top + h;
        if (!overlap)
          continue;
        const int proposedTop = top;
        switch (way) {
          case 0: {
            left = o->Left - g - w;
            // If the place asked for was right of the anchor but giving way left puts the centre
            // over the anchor, one more step of g + w carries it on.
            const int cx = left + w / 2;
            if ((code == 4 || code == 10) && cx > A && cx < A + W)
              left -= g + w;
            break;
          }
          case 1: {
            left = o->Left + o->Width + g;
            const int cx = left + w / 2;
            if ((code == 2 || code == 8) && cx > A && cx < A + W)
              left += g + w;
            break;
          }
          case 2: {
            // Vertical steps go by the moving object's own height plus the gap, not to the
            // obstacle's edge: h = 50 and g = 16 move it 66 at a time, so a tall obstacle may take
            // several.
            top = proposedTop - g - h;
            const int cy = top + h / 2;
            if ((code == 8 || code == 10) && cy > T && cy < T + H)
              top = proposedTop - 2 * h - 2 * g;
            break;
          }
          default: {
            top = proposedTop + h + g;
            const int cy = top + h / 2;
            if ((code == 2 || code == 4) && cy > T && cy < T + H)
              top = proposedTop + 2 * h + 2 * g;
            break;
          }
        }
        moved = true;
      }
      if (!moved)
        break;
    }
  }
  // Tested after giving way, since that may have pushed the place off the canvas. The limits
  // follow the zoom, and the scroll is added to compare canvas positions.
  const int low = zoom_ * kCanvasMarginLow / 100, high = zoom_ * kCanvasMarginHigh / 100;
  if (left + hpos_ < low || top + vpos_ < low || left + w + hpos_ > high || top + h + vpos_ > high)
    return false;
  moving.Left = left;
  moving.Top = top;
  MarkObjectMoved(moving);
  Modified = true;
  viewport()->update();
  return true;
}
