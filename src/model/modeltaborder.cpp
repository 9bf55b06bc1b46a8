/*
 * Moves the selection to the next or previous object in an order taken from the objects' centres.
 * SelectNextObject gathers the navigable objects, lets the connectors' docks decide whether the
 * flow runs across or down, and passes the centres to the Find functions, which answer with an
 * index into that same list. Objects are ordered along the flow first and across it second, and
 * the walk wraps round at both ends.
 */
#include "modeltaborder.h"

#include "formmodel.h"
#include "kmodelhost.h"

namespace modeltaborder {

namespace {

// Swapping the axes here lets one search serve both flows: (30, 70) is 30 along a horizontal flow
// and 70 along a vertical one.
int Along(QPoint p, bool h) { return h ? p.x() : p.y(); }
int Across(QPoint p, bool h) { return h ? p.y() : p.x(); }

}  // namespace

// The types listed are neither stops in the walk nor counted as connector ends when the flow is
// judged.
bool IsNavigableType(int t)
{
  return !(t == 80 || t == 81 || t == 141 || t == 142 || (t >= 145 && t <= 148) || t == 200 || (t >= 239 && t <= 246));
}

bool IsHorizontalFlow(const std::vector<int> &docks)
{
  int horizontal = 0, vertical = 0;
  for (int d : docks) {
    if (d >= 3 && d <= 8)
      ++vertical;
    else if (d >= 9 && d <= 14)
      ++horizontal;
  }
  // A tie, or no docks at all, counts as vertical.
  return horizontal > vertical;
}

// Returns -1 for an empty list; of equal centres the lowest index wins.
int FindFirst(const std::vector<QPoint> &c, bool h)
{
  int best = -1;
  for (int i = 0; i < int(c.size()); ++i)
    if (best < 0 || Along(c[i], h) < Along(c[best], h) ||
        (Along(c[i], h) == Along(c[best], h) && Across(c[i], h) < Across(c[best], h)))
      best = i;
  return best;
}

int FindLast(const std::vector<QPoint> &c, bool h)
{
  int best = -1;
  for (int i = 0; i < int(c.size()); ++i)
    if (best < 0 || Along(c[i], h) > Along(c[best], h) ||
        (Along(c[i], h) == Along(c[best], h) && Across(c[i], h) > Across(c[best], h)))
      best = i;
  return best;
}

// Prefers the nearest object level with the current one, then the nearest level further on, then
// the first of all. With centres (10,10), (10,50) and (40,5) in a horizontal flow, the walk goes
// 0, 1, 2 and back to 0.
int FindNext(const std::vector<QPoint> &c, int cur, bool h)
{
  int same = -1, next = -1;
  for (int i = 0; i < int(c.size()); ++i) {
    if (i == cur)
      continue;
    const int along = Along(c[i], h) - Along(c[cur], h), across = Across(c[i], h) - Across(c[cur], h);
    if (along == 0 && across >= 0) {
      if (same < 0 || across <= Across(c[same], h) - Across(c[cur], h))
        same = i;
    } else if (along > 0) {
      const int bestAlong = next < 0 ? 0 : Along(c[next], h) - Along(c[cur], h);
      if (next < 0 || along < bestAlong || (along == bestAlong && Across(c[i], h) <= Across(c[next], h)))
        next = i;
    }
  }
  if (same >= 0)
    return same;
  if (next >= 0)
    return next;
  const int first = FindFirst(c, h);
  return first >= 0 ? first : cur;
}

// Mirrors FindNext: in the same example, index 0 wraps back to 2.
int FindPrior(const std::vector<QPoint> &c, int cur, bool h)
{
  int same = -1, prior = -1;
  for (int i = 0; i < int(c.size()); ++i) {
    if (i == cur)
      continue;
    const int along = Along(c[i], h) - Along(c[cur], h), across = Across(c[i], h) - Across(c[cur], h);
    if (along == 0 && across <= 0) {
      if (same < 0 || across >= Across(c[same], h) - Across(c[cur], h))
        same = i;
    } else if (along < 0) {
      const int bestAlong = prior < 0 ? 0 : Along(c[prior], h) - Along(c[cur], h);
      if (prior < 0 || along > bestAlong || (along == bestAlong && Across(c[i], h) >= Across(c[prior], h)))
        prior = i;
    }
  }
  if (same >= 0)
    return same;
  if (prior >= 0)
    return prior;
  const int last = FindLast(c, h);
  return last >= 0 ? last : cur;
}

comTObj *SelectNextObject(TfrmModel &w, bool forward)
{
  std::vector<comTObj *> objects;
  std::vector<QPoint> centres;
  int current = -1;
  for (comTObj *o : w.Objects()) {
    if (!IsNavigableType(o->cObjOccType))
      continue;
    // The size before the push is the index this object is about to get.
    if (current < 0 && o->cFirstSelected)
      current = int(objects.size());
    objects.push_back(o);
    centres.push_back(QPoint(o->Left + o->Width / 2, o->Top + o->Height / 2));
  }
  if (objects.empty())
    return nullptr;
  if (objects.size() == 1)
    return current >= 0 ? objects[0] : nullptr;
  std::vector<int> docks;
  for (const comTCxn *c : w.Connectors())
    if (c->cOrigin() && c->cDestiny() && IsNavigableType(c->cOrigin()->cObjOccType) &&
        IsNavigableType(c->cDestiny()->cObjOccType))
      docks.push_back(c->cDestinyDock);
  const bool h = IsHorizontalFlow(docks);
  // Without a current object the direction does not matter: the walk starts at the first one.
  const int pick = current < 0 ? FindFirst(centres, h)
                   : forward   ? FindNext(centres, current, h)
                               : FindPrior(centres, current, h);
  if (pick < 0)
    return nullptr;
  comTObj *o = objects[std::size_t(pick)];
  w.UnselectAll();
  w.Host().ReturnToEditMode();
  w.SetEditMode(0);
  o->FSetcSelected(true);
  // Marks where the next call will start from.
  o->cFirstSelected = true;
  const QPoint centre = centres[std::size_t(pick)];
  w.CenterViewOn(centre.x() + w.HorzPosition(), centre.y() + w.VertPosition());
  w.viewport()->update();
  return o;
}

}  // namespace modeltaborder
