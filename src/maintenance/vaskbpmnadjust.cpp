/*
 * Tidies a BPMN model in an open model window by resizing, moving, restacking and recolouring its
 * objects. AdjustImportedBpmnModel runs the steps in a fixed order, and each step can also be
 * called alone on a window. Left, Top, Width and Height are treated as window pixels, and moves go
 * through Place, which works out the matching model place. The three neighbour passes share one
 * set of marks, so an object centred on an axis by an earlier pass is not moved on that axis by a
 * later one.
 */
#include "vaskbpmnadjust.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "comtcxn.h"
#include "comtobj.h"
#include "kclassmethodology.h"
#include "kclasssmartmodel.h"
#include "kmodelwindowaccess.h"
#include "kzorv_functions.h"
#include "kzorv_methodology_docks.h"
#include "vasktoolshost.h"
#include "zodov_functions_text.h"

namespace {

constexpr std::uint8_t kTitleType = 81;
constexpr std::uint8_t kTextType = 80;
constexpr int kLaneHead = 112;
// Neighbours nearer than this to their centred place are centred.
constexpr int kAlignReach = 40;

void Finish(kModelWindowAccess &window)
{
  window.SetModified();
  window.Repaint();
}

// Moves the object to window pixels, keeping its model place in step.
void Place(kModelWindowAccess &window, comTObj &o, int left, int top)
{
  // A zoom of 0 or less counts as 100. At zoom 200 with a scroll of 50, a left of 150 gives the
  // model place (150 + 50) * 100 / 200 = 100; the sum is 64-bit so that the product cannot
  // overflow an int.
  const int zoom = window.Zoom() > 0 ? window.Zoom() : 100;
  window.SetObjectPlace(o, {left, top},
                        {int((qint64(left) + window.HorzScroll()) * 100 / zoom),
                         int((qint64(top) + window.VertScroll()) * 100 / zoom)});
}

bool IsBpmnActivity(const comTObj &o) { return IsActivityType(o.cObjOccType, 0) == 1; }
// Markers are told by cObjectType, activities by cObjOccType; the two fields are not
// interchangeable in these tests.
bool IsMarker(const comTObj &o) { return o.cObjectType == 100 || o.cObjectType == 143; }

// Activities by left, then top; full ties keep control order.
std::vector<comTObj *> ActivitiesInReadingOrder(const kModelWindowAccess &window)
{
  std::vector<comTObj *> out;
  for (comTObj *o : window.Objects())
    if (IsBpmnActivity(*o))
      out.push_back(o);
  // The order decides results: in AlignActivityNeighbours the first activity to centre a neighbour
  // on an axis keeps it.
  std::stable_sort(out.begin(), out.end(), [](const comTObj *a, const comTObj *b) {
    return a->Left != b->Left ? a->Left < b->Left : a->Top < b->Top;
  });
  return out;
}

void SetMark(kAlignMarks &marks, const comTObj &o, int bit)
{
  marks[&o] |= bit;
}

// Centres b on a across the connection when it lies near.
void AlignTo(kModelWindowAccess &window, kAlignMarks &marks, const comTCxn &c, const comTObj &a, comTObj &b)
{
  // Only a connection between opposite sides aligns anything: sides 5 and 6 move b vertically, 3
  // and 4 horizontally. With a at top 100 and height 80 and b of height 40, the target is 120; b
  // at 150 is moved, b at 160 is not, since the distance must stay below 40. A b already in place
  // is marked too, which holds it against later passes.
  const int s1 = NotationDockSide(c.cOriginDock), s2 = NotationDockSide(c.cDestinyDock);
  const bool horizontal = (s1 == 5 && s2 == 6) || (s1 == 6 && s2 == 5);
  const bool vertical = (s1 == 3 && s2 == 4) || (s1 == 4 && s2 == 3);
  const int mark = marks.value(&b);
  if (!(mark & 1) && horizontal) {
    const int target = a.Top + (a.Height - b.Height) / 2;
    if (std::abs(target - b.Top) < kAlignReach) {
      Place(window, b, b.Left, target);
      b.cPositionChanged = true;
      SetMark(marks, b, 1);
    }
  }
  if (!(marks.value(&b) & 2) && vertical) {
    const int target = a.Left + (a.Width - b.Width) / 2;
    if (std::abs(target - b.Left) < kAlignReach) {
      Place(window, b, target, b.Top);
      b.cPositionChanged = true;
      SetMark(marks, b, 2);
    }
  }
}

template <typename Test>
void AlignAroundConnectorEnds(kModelWindowAccess &window, kAlignMarks &marks, Test test)
{
  // Destinations of matching origins are handled before origins of matching destinations, so they
  // win where both would move the same object. Connectors lacking an end are skipped.
  const std::vector<comTCxn *> connectors = window.Connectors();
  for (comTCxn *c : connectors)
    if (c->cOrigin() && c->cDestiny() && test(*c->cOrigin()))
      AlignTo(window, marks, *c, *c->cOrigin(), *c->cDestiny());
  for (comTCxn *c : connectors)
    if (c->cOrigin() && c->cDestiny() && test(*c->cDestiny()))
      AlignTo(window, marks, *c, *c->cDestiny(), *c->cOrigin());
  Finish(window);
}

}  // namespace

void ApplyDefaultSizeAndColorInModel(kModelWindowAccess &window)
{
  const kClassMethodology &methodology = window.Methodology();
  for (comTObj *o : window.Objects()) {
    if (kClassMethodology::IsSwimlaneType(o->cObjOccType) || o->cObjectType == kTitleType)
      continue;
    const QSize size = methodology.GetObjectTypeSize(o->cObjOccType);
    o->cResize(size.width(), size.height(), kLaneHead);
    o->cColor = methodology.GetObjectTypeColor(o->cObjOccType);
    o->cPositionChanged = true;
  }
  Finish(window);
}

void ScaleObjectPositions(kModelWindowAccess &window, float factor)
{
  // The factor is widened before multiplying: 1.16f lies below 1.16, so
  // 100 gives 115 and 50 gives 57.
  const double f = double(factor);
  for (comTObj *o : window.Objects()) {
    if (o->cObjectType == kTitleType)
      continue;
    // Objects other than lanes also shift right by 100 after scaling: a left of 100 becomes 115 +
    // 100 = 215, while a lane's becomes 115.
    int left = int(std::trunc(f * o->Left));
    const int top = int(std::trunc(f * o->Top));
    if (!kClassMethodology::IsSwimlaneType(o->cObjOccType))
      left += 100;
    Place(window, *o, left, top);
    o->cPositionChanged = true;
  }
  Finish(window);
}

void BringObjectTypeToFront(kModelWindowAccess &window, kClassSmartModel &engine, std::uint8_t objectType)
{
  // The start value ends above the highest order among objects other than titles, so the raised
  // type lands on top; its objects then take consecutive orders in control order.
  int z = 0;
  for (const comTObj *o : window.Objects())
    if (o->cObjectType != kTitleType && z < o->cZOrder)
      z = o->cZOrder + 1;
  z += 2;
  for (comTObj *o : window.Objects())
    if (o->cObjectType == objectType) {
      o->cZOrder = z++;
      window.RaiseObject(*o);
      o->cPositionChanged = true;
    }
  window.SetModified();
  engine.RestackByZOrder(window);
  window.Repaint();
}

void FitTextObjectsToText(kModelWindowAccess &window)
{
  // This only sets a flag on the text objects; no size is changed here.
  for (comTObj *o : window.Objects())
    if (o->cObjectType == kTextType)
      o->cFlagResizeObjText = true;
  window.Repaint();
}

void StackOverlappingHorizontalLanes(kModelWindowAccess &window)
{
  std::vector<comTObj *> lanes;
  for (comTObj *o : window.Objects())
    if (kClassMethodology::IsHorizontalSwimlaneType(o->cObjOccType))
      lanes.push_back(o);
  if (lanes.size() < 2)
    return;
  std::stable_sort(lanes.begin(), lanes.end(), [](const comTObj *a, const comTObj *b) { return a->Top < b->Top; });
  // cResize takes sizes at zoom 100, so pixel sizes are converted back: at zoom 50 the factor is
  // 2.
  const double f = 100.0 / (window.Zoom() > 0 ? window.Zoom() : 100);
  for (std::size_t i = 1; i < lanes.size(); ++i) {
    comTObj &before = *lanes[i - 1];
    comTObj &lane = *lanes[i];
    // Lanes are compared in pairs from the top down. If one spans 0 to 200 and the next 150 to
    // 400, the overlap is 50: the second moves to 200 and its height drops from 250 to 200.
    const int overlap = before.Top + before.Height - lane.Top;
    if (overlap <= 0)
      continue;
    // The top moves down, the bottom edge stays.
    Place(window, lane, lane.Left, lane.Top + overlap);
    lane.cResize(int(lane.Width * f), int((lane.Height - overlap) * f), kLaneHead);
    lane.cPositionChanged = true;
  }
  Finish(window);
}

void CentreConnectorDocks(kModelWindowAccess &window)
{
  for (comTCxn *c : window.Connectors()) {
    c->cOriginDock = NotationSideCenterDock(c->cOriginDock);
    c->cDestinyDock = NotationSideCenterDock(c->cDestinyDock);
    c->cPositionChanged = true;
  }
  Finish(window);
}

void AlignActivityNeighbours(kModelWindowAccess &window, kAlignMarks &marks)
{
  // Clearing here makes this the first of the neighbour passes; run later, it would discard what
  // the gateway and event passes had marked.
  marks.clear();
  const std::vector<comTObj *> activities = ActivitiesInReadingOrder(window);
  const std::vector<comTCxn *> connectors = window.Connectors();
  for (comTObj *a : activities)
    for (comTCxn *c : connectors)
      if (c->cOrigin() == a && c->cDestiny())
        AlignTo(window, marks, *c, *a, *c->cDestiny());
  for (comTObj *a : activities)
    for (comTCxn *c : connectors)
      if (c->cDestiny() == a && c->cOrigin())
        AlignTo(window, marks, *c, *a, *c->cOrigin());
  Finish(window);
}

void AlignGatewayNeighbours(kModelWindowAccess &window, kAlignMarks &marks)
{
  AlignAroundConnectorEnds(window, marks, [](const comTObj &o) { return IsLogicalRuleType(o.cObjOccType); });
}

void AlignEventNeighbours(kModelWindowAccess &window, kAlignMarks &marks)
{
  AlignAroundConnectorEnds(window, marks, [](const comTObj &o) { return IsEventType(o.cObjOccType); });
}

void PlaceMarkersOnActivityEdges(kModelWindowAccess &window)
{
  std::vector<comTObj *> activities, markers;
  for (comTObj *o : window.Objects()) {
    if (IsBpmnActivity(*o))
      activities.push_back(o);
    if (IsMarker(*o))
      markers.push_back(o);
  }
  // A marker belongs to an activity when its left edge lies strictly between the activity's sides
  // and it straddles the top edge. It is then centred on that edge: for a top of 100 and a marker
  // height of 30, its top becomes 85.
  for (const comTObj *a : activities) {
    const int right = a->Left + a->Width;
    std::vector<comTObj *> taken;
    for (comTObj *m : markers)
      if (a->Left < m->Left && m->Left < right && m->Top < a->Top && a->Top < m->Top + m->Height) {
        Place(window, *m, m->Left, int(std::trunc(a->Top - m->Height * 0.5)));
        m->cPositionChanged = true;
        taken.push_back(m);
      }
    if (taken.empty())
      continue;
    // The marker reaching furthest right, even a lone one, is set flush with the activity's right
    // edge; on a tie the first found is taken.
    comTObj *rightmost = taken.front();
    for (comTObj *m : taken)
      if (m->Left + m->Width > rightmost->Left + rightmost->Width)
        rightmost = m;
    Place(window, *rightmost, right - rightmost->Width, rightmost->Top);
  }
  Finish(window);
}

void MarkDefaultNamedObjects(kModelWindowAccess &window, std::uint8_t occurrenceType)
{
  // Both names pass through the same key function, so they are compared in its form and not letter
  // by letter.
  const QString key = StrMakeCompareKey(window.Methodology().GetObjectTypeName(occurrenceType, false));
  for (comTObj *o : window.Objects())
    if (o->cObjOccType == occurrenceType && StrMakeCompareKey(o->cName) == key) {
      o->cColor = 255;
      o->cPositionChanged = true;
    }
  Finish(window);
}

bool AdjustImportedBpmnModel(kVaskToolsHost &host, kModelWindowAccess &window)
{
  try {
    // Zoom and scroll are reset first because the later steps use fixed pixel distances. Sizes are
    // set before the alignment, which centres by width and height, and type 143 is raised after
    // type 100 so that it ends above it.
    host.ResetZoomAndScroll();
    ApplyDefaultSizeAndColorInModel(window);
    ScaleObjectPositions(window, 1.16f);
    BringObjectTypeToFront(window, host.SmartModel(), 100);
    BringObjectTypeToFront(window, host.SmartModel(), 143);
    FitTextObjectsToText(window);
    StackOverlappingHorizontalLanes(window);
    host.ArrangeHorizontalLanesIfEnabled();
    window.Repaint();
    CentreConnectorDocks(window);
    kAlignMarks marks;
    AlignActivityNeighbours(window, marks);
    AlignGatewayNeighbours(window, marks);
    AlignEventNeighbours(window, marks);
    PlaceMarkersOnActivityEdges(window);
    MarkDefaultNamedObjects(window, 100);
  } catch (...) {
    // Steps completed before the exception keep their effect on the window.
    return false;
  }
  Finish(window);
  return true;
}
