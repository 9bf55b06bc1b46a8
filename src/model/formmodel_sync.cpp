/*
 * Keeps the on-canvas copies of one object or connector definition alike, decides whether a
 * connector end may move to another object, and maintains the stacking order and pasted formats.
 * The copying works on the controls held in objects_ and connectors_, matched by id;
 * SaveObjectSubtype is the one that issues SQL itself. CheckNewEnd answers through its return
 * value and through the members EndChangeConnectorType and EndChangeReverse. Layer tops are either
 * scanned from the objects at each query or kept per window in a static table, which
 * ModelKeepLayerTops switches on and ModelLayerTopsDropped resets.
 */
#include <QHash>
#include <algorithm>
#include <optional>
#include <unordered_set>

#include "adoquery.h"
#include "formmodel.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kmodelhost.h"
#include "kzorv_methodology_types.h"
#include "kzorvobjectformat.h"
#include "modellayertops.h"
#include "zorder.h"

// Occurrences of one definition show the same definition; connector end
// changes follow the methodology's rules; objects stack by layer.

void TfrmModel::CopyDefinition(const comTObj &s, comTObj &t)
{
  // A difference in either type triggers the change. It runs before the assignments below, so the
  // values copied from s win over whatever the type change sets.
  if (s.cObjectType != t.cObjectType || s.cObjOccType != t.cObjOccType)
    t.cChangeObjType(s.cObjectType, s.cObjOccType);
  t.cSubtype = s.cSubtype;
  t.cChildModelID = s.cChildModelID;
  t.cAllocModelID = s.cAllocModelID;
  t.cMetaLane = s.cMetaLane;
  t.FSetcImageBack(s.cImageBack);
  t.FSetcImageIcon(s.cImageIcon);
  t.FSetcImageStatus(s.cImageStatus);
  t.cIndexIconStatus = s.cIndexIconStatus;
  t.cName = s.cName;
  t.cIdentifier = s.cIdentifier;
  t.cDescription = s.cDescription;
  t.FcSetHint(s.cHint);
  t.cLink1 = s.cLink1;
  t.cLink2 = s.cLink2;
  t.cLink3 = s.cLink3;
}

// Returns how many other occurrences were updated: with three occurrences of one object the answer
// is 2, and a null object gives 0.
int TfrmModel::SyncOtherOccurrences(comTObj *object)
{
  if (!object)
    return 0;
  int count = 0;
  for (const auto &o : objects_)
    if (o.get() != object && o->cObjectID == object->cObjectID) {
      CopyDefinition(*object, *o);
      ++count;
    }
  viewport()->update();
  return count;
}

// Unlike CopyDefinition this also replaces cObjectID, cGroupID and cModelID, so afterwards the
// targets are occurrences of the source's object. The occurrence type is assigned directly,
// without cChangeObjType.
bool TfrmModel::ApplyDefinitionToOccurrences(comTObj *object, const comTObj *source)
{
  if (!object || !source)
    return false;
  const QString id = object->cObjectID;
  // Targets are gathered by the old id before anything is written, since the loop below changes
  // the very field they are matched on.
  std::vector<comTObj *> targets;
  for (const auto &o : objects_)
    if (o.get() != object && o->cObjectID == id)
      targets.push_back(o.get());
  targets.push_back(object);
  for (comTObj *t : targets) {
    t->cGroupID = source->cGroupID;
    t->cModelID = source->cModelID;
    t->cObjOccType = source->cObjOccType;
    t->cName = source->cName;
    t->cObjectID = source->cObjectID;
    t->cChildModelID = source->cChildModelID;
    t->cAllocModelID = source->cAllocModelID;
    t->cIdentifier = source->cIdentifier;
    t->cDescription = source->cDescription;
    t->FcSetHint(source->cHint);
    t->cLink1 = source->cLink1;
    t->cLink2 = source->cLink2;
    t->cLink3 = source->cLink3;
    t->cMetaLane = source->cMetaLane;
    t->FSetcNamePosition(source->cNamePosition);
    t->FSetcImageBack(source->cImageBack);
    t->cIndexIconStatus = source->cIndexIconStatus;
  }
  viewport()->update();
  return true;
}

// Type, ends and line style are left alone, so each occurrence keeps its own route while sharing
// name, description and the IT and FTE values.
void TfrmModel::CopyConnectorDefinition(const comTCxn &s, comTCxn &t)
{
  t.cName = s.cName;
  t.cDescription = s.cDescription;
  t.cFlagIT = s.cFlagIT;
  t.cShowIT = s.cShowIT;
  t.cValueIT = s.cValueIT;
  t.cFlagFTE = s.cFlagFTE;
  t.cShowFTE = s.cShowFTE;
  t.cValueFTE = s.cValueFTE;
  // Comes last so that anything it reads from t is already the new definition.
  t.cHintBuild();
}

int TfrmModel::SyncOtherConnectorOccurrences(comTCxn *connector)
{
  if (!connector)
    return 0;
  int count = 0;
  for (const auto &c : connectors_)
    if (c.get() != connector && c->cConnectorID == connector->cConnectorID) {
      CopyConnectorDefinition(*connector, *c);
      ++count;
    }
  viewport()->update();
  return count;
}

// Ends are compared by address, not by cObjectID: connectors attached to another occurrence of the
// same object are not flagged.
void TfrmModel::MarkConnectorsChanged(const comTObj &object)
{
  for (const auto &c : connectors_)
    if (c->cOrigin() == &object || c->cDestiny() == &object)
      c->cPositionChanged = true;
  viewport()->update();
}

// True only if exactly one row was updated; an id without a row gives false. The control's own
// cSubtype is not touched.
bool TfrmModel::SaveObjectSubtype(const comTObj &object, int subtype)
{
  kAdoQuery q(connection_);
  return SqlUpdateRows(q, QStringLiteral("dbObject"), {{QStringLiteral("Subtype"), subtype}},
                       {QStringLiteral("ObjectID = ?"), {object.cObjectID}}) == 1;
}

// Directed and matched by cObjectID: a connector from A to B also counts when it joins other
// occurrences of A and B, but it does not answer for B to A.
bool TfrmModel::HasConnectorBetween(const comTObj *origin, const comTObj *destiny) const
{
  if (!origin || !destiny)
    return false;
  for (const auto &c : connectors_)
    if (c->cOrigin() && c->cDestiny() && c->cOrigin()->cObjectID == origin->cObjectID &&
        c->cDestiny()->cObjectID == destiny->cObjectID)
      return true;
  return false;
}

// Same match by id as HasConnectorBetween, but in either direction.
bool TfrmModel::AreObjectsConnected(const QString &a, const QString &b) const
{
  for (const auto &c : connectors_) {
    if (!c->cOrigin() || !c->cDestiny())
      continue;
    const QString &o = c->cOrigin()->cObjectID, &d = c->cDestiny()->cObjectID;
    if ((o == a && d == b) || (o == b && d == a))
      return true;
  }
  return false;
}

bool TfrmModel::HasConnectors(const comTObj *object) const
{
  for (const auto &c : connectors_)
    if (c->cOrigin() == object || c->cDestiny() == object)
      return true;
  return false;
}

// On true, EndChangeConnectorType is the type to use, with 0 meaning the present one stays, and
// EndChangeReverse tells that this type was found for the swapped direction. Both are reset at
// each call and set only just before returning true, so a refusal leaves 0 and false. Read them
// before the next check.
bool TfrmModel::CheckNewEnd(const comTCxn *connector, const comTObj *object, bool origin)
{
  EndChangeConnectorType = 0;
  EndChangeReverse = false;
  try {
    if (!connector)
      return false;
    const comTObj *present = origin ? connector->cOrigin() : connector->cDestiny();
    const comTObj *other = origin ? connector->cDestiny() : connector->cOrigin();
    // Tested ahead of the missing-end check, so dropping an end back on its own object is accepted
    // even if the other end is absent.
    if (object && object == present)
      return true;
    if (!connector->cOrigin() || !connector->cDestiny() || !object)
      return false;
    // The pair as it would be after the move. For a connector from A to B and a new object C,
    // moving the origin gives C to B, moving the destiny gives A to C.
    const comTObj *from = origin ? object : other;
    const comTObj *to = origin ? other : object;
    // Refuses a second connector in the same direction, and a connector from an object to itself,
    // including to another occurrence of it.
    if (HasConnectorBetween(from, to) || object->cObjectID == other->cObjectID)
      return false;
    // The replaced object had the same occurrence type, so the connector type stays without asking
    // the methodology.
    if (object->cObjOccType == present->cObjOccType)
      return true;
    kClassMethodology &m = const_cast<kClassMethodology &>(host_.Methodology());
    if (m.IsConnectorRuleDefined(ModelType, connector->cConnectorType, from->cObjOccType, to->cObjOccType)) {
      EndChangeConnectorType = connector->cConnectorType;
      return true;
    }
    int type = m.GetDefaultConnectorType(ModelType, from->cObjOccType, to->cObjOccType);
    if (type > 0) {
      EndChangeConnectorType = std::uint8_t(type);
      return true;
    }
    // The swapped direction is tried last, and only if no connector already runs that way.
    if (HasConnectorBetween(to, from))
      return false;
    type = m.GetDefaultConnectorType(ModelType, to->cObjOccType, from->cObjOccType);
    if (type > 0) {
      EndChangeConnectorType = std::uint8_t(type);
      EndChangeReverse = true;
      return true;
    }
    return false;
  } catch (...) {
    return false;
  }
}

bool TfrmModel::CheckNewOrigin(const comTCxn *connector, const comTObj *object)
{
  return CheckNewEnd(connector, object, true);
}

bool TfrmModel::CheckNewDestiny(const comTCxn *connector, const comTObj *object)
{
  return CheckNewEnd(connector, object, false);
}

// ---- Z-order. Three tables on purpose: the loader's counters, the tops of
// a layer for pastes, and the layer bases of new elements.

namespace {

// The kept tops of a window over its objects [0, counted).
struct KeptLayerTops {
  // Empty until the first GetTopZOrder after keeping starts or is reset.
  std::optional<kZOrderLayerTops> tops;
  std::size_t counted = 0;
  bool vertical = false;
  // Separate from counted because the lane scan and the tops scan advance independently.
  std::size_t laneCounted = 0;
};

// Keyed by the window's address, so an entry must be removed before its window goes away; a later
// window at that address would inherit it. The table is never deleted and stays usable during
// static destruction.
QHash<const TfrmModel *, KeptLayerTops> &KeptTops()
{
  static auto *kept = new QHash<const TfrmModel *, KeptLayerTops>();
  return *kept;
}

}  // namespace

void ModelKeepLayerTops(const TfrmModel &window, bool keep)
{
  if (keep)
    KeptTops()[&window] = KeptLayerTops();
  else
    KeptTops().remove(&window);
}

// The window stays enrolled but counts again from the start. Needed after a counted object changes
// its type or cZOrder, or leaves the list, because counted objects are not read again.
void ModelLayerTopsDropped(const TfrmModel &window)
{
  const auto it = KeptTops().find(&window);
  if (it != KeptTops().end())
    *it = KeptLayerTops();
}

// Returns -1 if the window keeps no tops, otherwise 1 or 0 for whether a vertical lane was found.
int ModelKeptVerticalLanes(const TfrmModel &window, const std::vector<std::unique_ptr<comTObj>> &objects)
{
  const auto kept = KeptTops().isEmpty() ? KeptTops().end() : KeptTops().find(&window);
  if (kept == KeptTops().end())
    return -1;
  if (kept->laneCounted > objects.size()) {
    kept->vertical = false;
    kept->laneCounted = 0;
  }
  // Stops at the first hit: with a 147 as third of five objects, laneCounted ends at 3, and later
  // calls answer 1 without reading further.
  for (; kept->laneCounted < objects.size() && !kept->vertical; ++kept->laneCounted) {
    const int t = objects[kept->laneCounted]->cObjOccType;
    kept->vertical = t == 147 || t == 148 || (t >= 243 && t <= 246);
  }
  return kept->vertical ? 1 : 0;
}

int TfrmModel::GetTopZOrder(std::uint8_t occurrenceType) const
{
  const auto kept = KeptTops().isEmpty() ? KeptTops().end() : KeptTops().find(this);
  if (kept == KeptTops().end())
    return ZOrderTopOfLayer(Objects(), occurrenceType);
  // Objects are only added at the end while kept: those added since the
  // last answer are folded in.
  if (!kept->tops || kept->counted > objects_.size()) {
    kept->tops.emplace(std::vector<comTObj *>());
    kept->counted = 0;
  }
  // With 10 counted and 12 objects now, only indexes 10 and 11 are folded in.
  for (; kept->counted < objects_.size(); ++kept->counted) {
    const comTObj &o = *objects_[kept->counted];
    kept->tops->Added(o.cObjOccType, o.cZOrder);
  }
  return kept->tops->Top(occurrenceType);
}

int TfrmModel::GetTopZOrderOfLayer(std::uint8_t occurrenceType) const
{
  const int layer = NotationZOrderLayer(occurrenceType);
  // Marks a layer without numbered objects; objects at 0 are skipped. A layer holding 105, 0 and
  // 130 gives 130, while an empty layer 10 gives its base, 101.
  int top = -77777;
  for (const auto &o : objects_)
    if (o->cZOrder != 0 && NotationZOrderLayer(o->cObjOccType) == layer)
      top = std::max(top, o->cZOrder);
  if (top != -77777)
    return top;
  switch (layer) {
    case 10: return 101;
    case 20: return 401;
    case 30: return 1001;
    case 40: return 701;
    default: return 3001;
  }
}

void TfrmModel::RestackObjects()
{
  // Unnumbered objects get their number first, as the restack sequence is computed from these
  // objects afterwards.
  for (const auto &o : objects_)
    if (o->cZOrder == 0)
      o->cZOrder = GetTopZOrder(o->cObjOccType) + 1;
  // Raised one after the other to the top: the stacking follows cZOrder.
  // Each object is raised once at most, so the end is the others in their
  // order followed by the raised ones in theirs.
  const std::vector<comTObj *> all = Objects();
  const std::vector<comTObj *> raised = ZOrderRestackSequence(all);
  const std::unordered_set<const comTObj *> moved(raised.begin(), raised.end());
  std::vector<comTObj *> order;
  order.reserve(all.size());
  for (comTObj *o : all)
    if (!moved.count(o))
      order.push_back(o);
  // For A B C D with C and A raised in that sequence, the result is B D C A.
  order.insert(order.end(), raised.begin(), raised.end());
  SetObjectOrder(order);
  viewport()->update();
}

// Moves the object to the end of the list without changing its cZOrder; one that is not in this
// window is ignored.
void TfrmModel::RaiseObject(comTObj &object)
{
  std::vector<comTObj *> order = Objects();
  auto it = std::find(order.begin(), order.end(), &object);
  if (it == order.end())
    return;
  order.erase(it);
  order.push_back(&object);
  SetObjectOrder(order);
  viewport()->update();
}

// True means the object was not null, not that its order changed; Modified records the change.
// Passing restack as false lets a caller move several objects and call RestackObjects once.
bool TfrmModel::BringObjectToFront(comTObj *object, bool restack)
{
  if (!object)
    return false;
  if (ZOrderBringToFront(Objects(), *object))
    Modified = true;
  if (restack)
    RestackObjects();
  return true;
}

bool TfrmModel::SendObjectToBack(comTObj *object, bool restack)
{
  if (!object)
    return false;
  if (ZOrderSendToBack(Objects(), *object))
    Modified = true;
  if (restack)
    RestackObjects();
  return true;
}

// Works on the selected objects and returns false when none is selected.
bool PasteObjectFormat(TfrmModel *window, const kZorvObjectFormat &format, bool size, bool colour, bool border,
                       bool font)
{
  if (!window || !format.Copied || !(size || colour || border || font))
    return false;
  kModelHost &host = window->Host();
  host.HideFloatingPalette();
  int changed = 0;
  for (comTObj *o : window->Objects()) {
    if (!o->cSelected)
      continue;
    // Pushed at the first selected object, before it is altered, so an empty selection pushes
    // nothing.
    if (changed++ == 0)
      host.PushBeforeEdit(QStringLiteral("Paste object format"));
    const bool lane = kClassMethodology::IsSwimlaneType(o->cObjOccType);
    const bool fromLane = format.IsLane;
    if (size && !lane)
      o->cResize(format.MetaWidth, format.MetaHeight, 112);
    if (colour) {
      o->cColor = format.Color;
      // The head colour passes only from lane to lane, the shadow only between two lanes or two
      // non-lanes, and the font size everywhere except from a non-lane to a lane.
      if (fromLane && lane)
        o->cHeadColor = format.HeadColor;
    }
    if (border) {
      o->cBorderLine = format.BorderLine;
      o->cBorderSize = format.BorderSize;
      o->FSetcBorderColor(format.BorderColor);
      if (fromLane == lane)
        o->cBorderShadow = format.BorderShadow;
      o->cBorderFuzzy = format.BorderFuzzy;
    }
    if (font) {
      o->FSetcFontName(format.FontName);
      if (!lane || fromLane)
        o->cFontSize = format.FontSize;
      o->FSetcFontColor(format.FontColor);
      o->cFontBold = format.FontBold;
      o->cFontItalic = format.FontItalic;
    }
    o->cPositionChanged = true;
    window->Modified = true;
  }
  if (changed > 0) {
    host.PushAfterEdit();
    // Done after the loop, which depends on cSelected.
    window->UnselectAll();
    window->viewport()->update();
  }
  host.UpdateActionStates();
  return changed > 0;
}
