/*
 * Carries out the undo stack's and smart model's requests on a live TfrmModel, pairing each
 * control change with its database row. Restoring adopts a control into the window first, fills
 * it, then writes the row and removes the control again if that fails; deleting writes first and
 * frees the control afterwards. The window is held weakly, so methods test it before use and fall
 * back to neutral values. An overlay and a kept book of object names are the only state that lasts
 * between calls.
 */
#include "kmodelwindowadapter.h"

#include "comtcxn.h"
#include "comtobj.h"
#include "elementrows.h"
#include "formmodel.h"
#include "kanalysisoverlay.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_objects.h"
#include "kmodelhost.h"
#include "kmodelopener.h"
#include "modelclaim.h"
#include "modelnames.h"

namespace {

constexpr std::int32_t kDefaultColor = 0x1FFFFFFF;

// Methodology() returns a reference, so a closed window needs an object that outlives the call;
// one shared empty methodology serves.
const kClassMethodology &NoMethodology()
{
  static const kClassMethodology none;
  return none;
}

}  // namespace

kModelWindowAdapter::kModelWindowAdapter(TfrmModel &window, kModelOpener *opener)
    : window_(&window), opener_(opener), query_(window.Connection())
{
}

// The installed painter captures this adapter by raw pointer, so it has to be taken out of a
// window that outlives the adapter.
kModelWindowAdapter::~kModelWindowAdapter()
{
  if (window_)
    window_->OverlayPainter = nullptr;
}

QString kModelWindowAdapter::ModelId() const { return window_ ? window_->ModelID() : QString(); }
QString kModelWindowAdapter::GroupId() const { return window_ ? window_->GroupID : QString(); }
int kModelWindowAdapter::ModelLevel() const { return window_ ? window_->Level : 0; }
std::uint8_t kModelWindowAdapter::ModelType() const { return window_ ? window_->ModelType : 0; }
int kModelWindowAdapter::Zoom() const { return window_ ? window_->Zoom() : 100; }
int kModelWindowAdapter::HorzScroll() const { return window_ ? window_->HorzPosition() : 0; }
int kModelWindowAdapter::VertScroll() const { return window_ ? window_->VertPosition() : 0; }

const kClassMethodology &kModelWindowAdapter::Methodology() const
{
  return window_ ? window_->Host().Methodology() : NoMethodology();
}

QPoint kModelWindowAdapter::ObjectModelPosition(const comTObj &object) const
{
  // Without a window Zoom() is 100 and both scroll positions are 0, so the base calculation
  // returns the object's own Left and Top.
  if (!window_)
    return kModelWindowAccess::ObjectModelPosition(object);
  return window_->ObjectModelPosition(object);
}

void kModelWindowAdapter::SetObjectModelPosition(comTObj &object, QPoint model)
{
  if (window_)
    window_->SetObjectModelPosition(object, model);
}

void kModelWindowAdapter::SetObjectPlace(comTObj &object, QPoint client, QPoint model)
{
  if (window_)
    window_->SetObjectPlace(object, client, model);
}

std::vector<kWindowElement> kModelWindowAdapter::Elements() const
{
  std::vector<kWindowElement> out;
  if (!window_)
    return out;
  // Objects in their stacking order, then the connectors (drawn above them).
  for (comTObj *o : window_->Objects())
    out.push_back({o, nullptr});
  for (comTCxn *c : window_->Connectors())
    out.push_back({nullptr, c});
  return out;
}

void kModelWindowAdapter::RaiseObject(comTObj &object)
{
  if (window_)
    window_->RaiseObject(object);
}

bool kModelWindowAdapter::Modified() const { return window_ && window_->Modified; }

void kModelWindowAdapter::SetModified()
{
  if (!window_)
    return;
  window_->Modified = true;
  // Values drawn over the model no longer hold once it changes.
  SetAnalysisOverlay(nullptr);
}

void kModelWindowAdapter::Repaint()
{
  if (window_)
    window_->viewport()->update();
}

// The window keeps no press flag of its own yet: nothing to clear.
void kModelWindowAdapter::ClearObjectPress() {}

void kModelWindowAdapter::SetAnalysisOverlay(std::shared_ptr<const kAnalysisOverlay> overlay)
{
  overlay_ = std::move(overlay);
  InstallOverlayPainter();
}

// Brings the window's painter in line with overlay_: none when there is no overlay, otherwise one
// that draws it. It can be repeated at will, and ReloadModel calls it again after the elements
// were replaced.
void kModelWindowAdapter::InstallOverlayPainter()
{
  if (!window_)
    return;
  if (!overlay_) {
    window_->OverlayPainter = nullptr;
    return;
  }
  // The overlay is held by the painter too: it stays drawable while shown.
  std::shared_ptr<const kAnalysisOverlay> overlay = overlay_;
  window_->OverlayPainter = [this, overlay](ZCanvas &) { overlay->Paint(*this); };
}

// Rebuilds an occurrence in a fixed order: definition row, control, size, place, occurrence row.
// Null means failure, and once the control is adopted each failing path also removes it from the
// window.
comTObj *kModelWindowAdapter::RestoreObjectOccurrence(const kObjectOccurrenceRestore &r)
{
  if (!window_)
    return nullptr;
  TfrmModel &w = *window_;
  kModelHost &host = w.Host();
  // A negative count is a failed query and ends the restore; only a count of 0 leads to inserting
  // the definition, so an existing one keeps its present name and values.
  const int found = SqlCountRows(query_, QStringLiteral("dbObject"), {QStringLiteral("ObjectID = ?"), {r.ObjectID}});
  if (found < 0)
    return nullptr;
  if (found == 0 && !DbCreateObjectRow(query_, r.ObjectID, w.GroupID, r.Name, r.ObjectType, QString(), QString(),
                                       host.ChangeUserName(), host.ComputerName(), 0))
    return nullptr;
  // The window owns the control from here; the plain pointer serves for filling it in and as the
  // result.
  comTObj *o = w.AdoptObject(std::make_unique<comTObj>());
  if (!o)
    return nullptr;
  o->cObjectOccID = r.ObjectOccID;
  o->cObjOccType = r.OccurrenceType;
  o->cModelID = w.ModelID();
  o->cGroupID = w.GroupID;
  o->cZOrder = w.GetTopZOrder(r.OccurrenceType) + 1;
  if (!w.LoadObjectDefinition(r.ObjectID, *o)) {
    w.RemoveObjectControl(o);
    return nullptr;
  }
  o->cObjectID = r.ObjectID;
  o->cColor = r.Color != kDefaultColor ? r.Color : host.Methodology().GetObjectTypeColor(r.OccurrenceType);
  // One size of 0 or less is enough to discard both and take the type's size, with the lane at
  // 112.
  if (r.MetaWidth <= 0 || r.MetaHeight <= 0) {
    const QSize s = host.Methodology().GetObjectTypeSize(r.OccurrenceType);
    o->cResize(s.width(), s.height(), 112);
  } else {
    o->cResize(r.MetaWidth, r.MetaHeight, r.LaneSize > 0 ? r.LaneSize : 112);
  }
  const int zoom = w.Zoom() > 0 ? w.Zoom() : 100;
  const int capturedZoom = r.CapturedZoom > 0 ? r.CapturedZoom : 100;
  // Captured scroll 100, left 50 and captured zoom 50, shown at zoom 100 and scroll 30: 150 * 100
  // / 50 - 30 = 270 pixels. Adding the scroll position again below gives 300 model units.
  const qint64 left = (qint64(r.CapturedHorzScroll) + r.Left) * zoom / capturedZoom - w.HorzPosition();
  const qint64 top = (qint64(r.CapturedVertScroll) + r.Top) * zoom / capturedZoom - w.VertPosition();
  // Model units when the snapshot kept them: pixels at a zoom below 100 %
  // lose a unit on the way back.
  QPoint m = r.ModelLeft >= 0 && r.ModelTop >= 0
                 ? QPoint(r.ModelLeft, r.ModelTop)
                 : QPoint(int((left + w.HorzPosition()) * 100 / zoom), int((top + w.VertPosition()) * 100 / zoom));
  // Inside the canvas, in model units.
  const int mw = o->cMetaWidth, mh = o->cMetaHeight;
  // The inner max keeps the upper bound from falling below 36, since std::clamp is undefined when
  // its bounds cross. A width of 200 allows x from 36 to 31764; a width of 32000 leaves only 36.
  m.setX(std::clamp(m.x(), 36, std::max(36, 31964 - mw)));
  m.setY(std::clamp(m.y(), 36, std::max(36, 31964 - mh)));
  w.SetObjectModelPosition(*o, m);
  o->Visible = true;
  // The row stores the clamped place in model units, not pixels, so it does not depend on the
  // window's zoom or scroll position.
  if (!DbCreateObjectOccRow(query_, o->cObjectOccID, o->cObjOccType, o->cObjectID, w.ModelID(), m.x(), m.y(), mw,
                            mh, o->cMetaLane, o->cColor, o->cHeadColor, o->cBorderColor, host.ChangeUserName(),
                            host.ComputerName(), o->cZOrder, 0)) {
    w.RemoveObjectControl(o);
    return nullptr;
  }
  o->cPositionChanged = true;
  w.Modified = true;
  return o;
}

// The control is completed before the rows are written because DbRestoreConnectorRows works from
// it. If that fails the control is removed again and the caller gets null.
comTCxn *kModelWindowAdapter::RestoreConnector(const QString &connectorId, const QString &connectorOccId,
                                               comTObj &origin, eDock originDock, comTObj &destiny,
                                               eDock destinyDock, std::uint8_t connectorType, bool &definitionKept)
{
  // Set before the first return, so the caller never reads an undefined flag after a failure.
  definitionKept = false;
  if (!window_)
    return nullptr;
  TfrmModel &w = *window_;
  comTCxn *c = w.AdoptConnector(std::make_unique<comTCxn>());
  if (!c)
    return nullptr;
  c->SetcConnectorType(connectorType);
  c->cSetConnector(&origin, originDock, &destiny, destinyDock);
  c->cConnectorID = connectorId;
  c->cConnectorOccID = connectorOccId;
  c->cModelID = w.ModelID();
  c->cGroupID = w.GroupID;
  c->cPositionChanged = true;
  if (!DbRestoreConnectorRows(query_, *c, w.ModelID(), w.Host().ChangeUserName(), w.Host().ComputerName(),
                              definitionKept)) {
    w.RemoveConnectorControl(c);
    return nullptr;
  }
  w.Modified = true;
  return c;
}

// The rows go first: if that fails, the control is still in the window and the reference stays
// valid. After true the connector is gone and must not be used.
bool kModelWindowAdapter::DeleteConnector(comTCxn &connector)
{
  if (!window_ || !SqlDeleteConnectorOccurrence(query_, connector.cConnectorOccID, connector.cConnectorID))
    return false;
  window_->RemoveConnectorControl(&connector);
  window_->Modified = true;
  return true;
}

bool kModelWindowAdapter::DeleteObjectOccurrence(comTObj &object)
{
  if (!window_)
    return false;
  // Only a negative result is a failure; an occurrence whose row is already gone still has its
  // control removed.
  if (SqlDeleteRows(query_, QStringLiteral("dbObjectOcc"), {QStringLiteral("ObjectOccID = ?"), {object.cObjectOccID}}) <
      0)
    return false;
  // Attached connectors point at the object, so they are deleted before its control. A failure
  // here returns with the occurrence row already deleted, which is why the caller needs a
  // transaction around the call.
  for (comTCxn *c : window_->Connectors())
    if ((c->cOrigin() == &object || c->cDestiny() == &object) && !DeleteConnector(*c))
      return false;
  window_->RemoveObjectControl(&object);
  window_->Modified = true;
  return true;
}

int kModelWindowAdapter::SaveConnectorDefinition(comTCxn &connector)
{
  return SqlSaveConnectorDefinition(query_, connector);
}

bool kModelWindowAdapter::ReloadModel()
{
  // An adapter built without an opener cannot reload and reports false.
  if (!window_ || !opener_)
    return false;
  const bool ok = opener_->ReloadModel(*window_);
  InstallOverlayPainter();
  return ok;
}

bool kModelWindowAdapter::MakeObjectNameUnique(QString &name, comTObj &object, bool ask)
{
  if (!window_)
    return false;
  // The kept book answers only when no question may be put to the user; with ask set, the rule
  // runs against the database even while names are kept.
  if (names_ && !ask)
    return names_->MakeUnique(name, object);
  return ::MakeObjectNameUnique(query_, window_->Host().Methodology(), window_->Host().CurrentProjectID(), name,
                                object, ask);
}

void kModelWindowAdapter::KeepObjectNames(bool keep)
{
  // The old book goes in either case, so keeping twice in a row starts from the project's current
  // names and keeping off just drops them.
  names_.reset();
  if (keep && window_)
    names_ = std::make_unique<kObjectNameBook>(query_, window_->Host().Methodology(),
                                               window_->Host().CurrentProjectID());
}

void kModelWindowAdapter::ObjectNameWritten(const comTObj &object)
{
  if (names_)
    names_->Written(object, object.cGroupID);
}

comTObj *kModelWindowAdapter::CreateObject(std::uint8_t objectType, std::uint8_t occurrenceType, QPoint centre,
                                           const QString &name, const QString &identifier,
                                           const QString &description, int width, int height, int lane,
                                           std::int32_t color, int zOrder)
{
  return window_ ? window_->CreateObject(objectType, occurrenceType, centre, name, identifier, description, width,
                                         height, lane, color, zOrder)
                 : nullptr;
}

comTCxn *kModelWindowAdapter::CreateConnector(comTObj *origin, eDock originDock, comTObj *destiny,
                                              eDock destinyDock, std::uint8_t connectorType, const QString &name,
                                              int hotSpot, ePathType pathType, bool snap, int snapMode)
{
  return window_ ? window_->CreateConnector(origin, originDock, destiny, destinyDock, connectorType, name, hotSpot,
                                            pathType, snap, snapMode)
                 : nullptr;
}

void kModelWindowAdapter::DeferRowInserts(kDeferredInserts *queue)
{
  if (window_)
    window_->DeferRowInserts(queue);
}

bool kModelWindowAdapter::RunCommandTransaction(const std::function<bool()> &work)
{
  // A closed window gives false without running the work, the same answer as when nothing was
  // written.
  return window_ && RunClaimedModelTransaction(*window_, query_, work);
}

bool kModelWindowAdapter::Writable() const { return window_ && window_->Editable; }
