/*
 * Keeps a model's objects and connectors in memory in step with their database rows, so tests can
 * drive editing code and look at both. An element is set up first, its rows are written or queued
 * next, and only then does it enter the slot list, so a failed write adds nothing to the window.
 * Deletes also touch the rows first and drop the slot last. Element positions are screen pixels,
 * turned into model units through the shared zoom and scroll values whenever a row is built.
 * Public flags, counters and an event log let a test force failures and see what was called and in
 * what order.
 */
#pragma once
// A model window over real elements and real repository rows, as the undo
// stack and the smart-model engine see one. It writes rows as the model
// window does: creating and deleting at once, layout through Save().
#include <QHash>
#include <memory>

#include "../diagram/cxntestsupport.h"
#include "adoquery.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "deferredinserts.h"
#include "elementrows.h"
#include "kanalysisoverlay.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kmodelwindowaccess.h"
#include "zodov_functions_system.h"
#include "zorder.h"

// Elements are given the addresses of this window, its styles and its canvas, so the window must
// stay where it is while they exist. Pointers handed out stay valid while the list grows or is
// reordered, and die when the element is deleted or the model reloaded.
class TestModelWindow : public kModelWindowAccess, public kZoomSource {
 public:
  // Only the address of the connection goes to the query, so the connection has to outlive the
  // window.
  TestModelWindow(kAdoConnection &connection, QString modelId, QString groupId)
      : modelId_(std::move(modelId)), groupId_(std::move(groupId)), query_(&connection)
  {
  }
  ~TestModelWindow() override = default;

  // ---- Set-up of a model (rows written at once).
  comTObj *AddObject(std::uint8_t type, int left, int top, const QString &name, QString objectId = QString(),
                     QString occId = QString())
  {
    // The same type serves the object and its occurrence here, while CreateObject takes the two
    // separately. An empty id gets a fresh one with a letter prefix; a test passes its own when it
    // must know the id in advance.
    auto o = NewObject();
    o->cObjOccType = type;
    o->FSetcObjectType(type);
    o->cName = name;
    o->cObjectID = objectId.isEmpty() ? QStringLiteral("O") + GuidCreateText() : objectId;
    o->cObjectOccID = occId.isEmpty() ? QStringLiteral("S") + GuidCreateText() : occId;
    o->Left = left;
    o->Top = top;
    // The new object is not in the list yet, so it is placed one above what the layer held before
    // it.
    o->cZOrder = ZOrderTopOfLayer(Objects(), type) + 1;
    // The object row goes first, and if it fails the occurrence row is not tried. On failure the
    // unique_ptr frees the object and the caller gets null. The modified flag stays as it was,
    // since this is set-up and not an edit.
    if (!DbCreateObjectRow(query_, o->cObjectID, groupId_, name, type, QString(), QString(), User, Machine, 0) ||
        !InsertOccRow(*o))
      return nullptr;
    slots_.push_back({std::move(o), nullptr});
    return slots_.back().object.get();
  }
  // A second occurrence of an object already in the window.
  comTObj *AddOccurrence(const comTObj &of, int left, int top)
  {
    // The object id is shared with the source and the occurrence id is new, so only an occurrence
    // row is inserted. The size and colours are not copied from the source.
    auto o = NewObject();
    o->cObjOccType = of.cObjOccType;
    o->FSetcObjectType(of.cObjectType);
    o->cName = of.cName;
    o->cObjectID = of.cObjectID;
    o->cObjectOccID = QStringLiteral("S") + GuidCreateText();
    o->Left = left;
    o->Top = top;
    if (!InsertOccRow(*o))
      return nullptr;
    slots_.push_back({std::move(o), nullptr});
    return slots_.back().object.get();
  }
  comTCxn *AddConnector(comTObj &origin, comTObj &destiny, std::uint8_t type, const QString &name,
                        QString connectorId = QString(), QString occId = QString())
  {
    auto c = NewConnector(type, origin, eDockRightMiddle, destiny, eDockLeftMiddle);
    c->cName = name;
    c->cConnectorID = connectorId.isEmpty() ? QStringLiteral("C") + GuidCreateText() : connectorId;
    c->cConnectorOccID = occId.isEmpty() ? QStringLiteral("D") + GuidCreateText() : occId;
    bool kept = false;
    // The kept flag is an output the call requires; set-up has no use for it.
    if (!DbRestoreConnectorRows(query_, *c, modelId_, User, Machine, kept))
      return nullptr;
    slots_.push_back({nullptr, std::move(c)});
    return slots_.back().connector.get();
  }
  // Removes an element as a user's delete does (rows included).
  bool Remove(comTObj &o) { return DeleteObjectOccurrence(o); }
  bool Remove(comTCxn &c) { return DeleteConnector(c); }

  // Writes the occurrence rows of the changed elements, as the window's save.
  bool Save()
  {
    // Only objects flagged as changed are written; connectors are passed over.
    for (const Slot &s : slots_) {
      if (s.object && s.object->cPositionChanged) {
        const comTObj &o = *s.object;
        // Positions are converted to model units, while the sizes are stored as they are. Only a
        // negative result counts as failure, so an update that matches no row still passes.
        if (SqlUpdateRows(query_, QStringLiteral("dbObjectOcc"),
                          {{QStringLiteral("PositionX"), ToModel(o.Left + hx_)},
                           {QStringLiteral("PositionY"), ToModel(o.Top + vy_)},
                           {QStringLiteral("SizeX"), o.cMetaWidth},
                           {QStringLiteral("SizeY"), o.cMetaHeight},
                           {QStringLiteral("Color"), int(o.cColor)},
                           {QStringLiteral("ZOrder"), o.cZOrder}},
                          {QStringLiteral("ObjectOccID = ?"), {o.cObjectOccID}}) < 0)
          return false;
        // Cleared only after its own row is written. If a later object fails, the earlier ones
        // stay clear and the failed one keeps its flag, so the next save resumes there.
        s.object->cPositionChanged = false;
      }
    }
    return true;
  }

  // ---- kModelWindowAccess
  QString ModelId() const override { return modelId_; }
  QString GroupId() const override { return groupId_; }
  int ModelLevel() const override { return level; }
  std::uint8_t ModelType() const override { return modelType; }
  int Zoom() const override { return zoom_; }
  int HorzScroll() const override { return hx_; }
  int VertScroll() const override { return vy_; }
  kAdoQuery &Query() override { return query_; }
  const kClassMethodology &Methodology() const override { return methodology; }
  // Each entry carries one null pointer, because a slot holds either an object or a connector. The
  // vector is a copy of the list's order, but its pointers are borrowed from the slots.
  std::vector<kWindowElement> Elements() const override
  {
    std::vector<kWindowElement> out;
    out.reserve(slots_.size());
    for (const Slot &s : slots_)
      out.push_back({s.object.get(), s.connector.get()});
    return out;
  }
  void RaiseObject(comTObj &object) override
  {
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].object.get() == &object) {
        // Moved out before the erase, which would otherwise destroy the object. Only the place in
        // the list changes: the object keeps its address, and neither its z-order nor its row is
        // touched.
        Slot s = std::move(slots_[i]);
        slots_.erase(slots_.begin() + std::ptrdiff_t(i));
        slots_.push_back(std::move(s));
        return;
      }
  }
  bool Modified() const override { return modified; }
  void SetModified() override { modified = true; }
  // Paints the overlay as the window's paint handler does, onto a
  // recording canvas, and logs what was drawn.
  void Repaint() override
  {
    ++repaints;
    // Without this, the drawing calls of an earlier repaint would be logged again.
    canvas.Calls.clear();
    if (overlay)
      overlay->Paint(*this);
    // Turns the recorded calls into one log entry with colours in hexadecimal. An ellipse with
    // brush colour 255 gives "paint[bullet@ff]", and a window without an overlay gives "paint[]".
    // Other drawing calls are left out of the entry.
    QStringList drawn;
    for (const auto &call : canvas.Calls) {
      if (call.Op == QLatin1String("TextOut"))
        drawn.append(call.Text + QLatin1Char('@') + QString::number(call.Font.Color, 16));
      else if (call.Op == QLatin1String("Ellipse"))
        drawn.append(QStringLiteral("bullet@") + QString::number(call.Brush.Color, 16));
    }
    events.append(QStringLiteral("paint[") + drawn.join(QLatin1Char(' ')) + QLatin1Char(']'));
  }
  // Setting an overlay paints nothing by itself; it shows up at the next Repaint.
  void SetAnalysisOverlay(std::shared_ptr<const kAnalysisOverlay> o) override { overlay = std::move(o); }
  void ClearObjectPress() override { objectPressed = false; }

  comTObj *RestoreObjectOccurrence(const kObjectOccurrenceRestore &r) override
  {
    if (failRestoreObject)
      return nullptr;
    auto o = NewObject();
    o->cObjectOccID = r.ObjectOccID;
    o->cObjOccType = r.OccurrenceType;
    o->cZOrder = ZOrderTopOfLayer(Objects(), r.OccurrenceType) + 1;
    // An object that still has its row keeps the type and name stored there, even when the
    // captured ones differ. The captured values are used only when the row is gone and has to be
    // created again.
    if (!SqlOpenQuery(query_, QStringLiteral("SELECT ObjectType, Name FROM dbObject WHERE ObjectID = ?"), {r.ObjectID}))
      return nullptr;
    if (!query_.Eof()) {
      const int type = query_.Field(0).toInt();
      const QString name = query_.Field(1).toString();
      o->FSetcObjectType(std::uint8_t(type));
      o->cName = name;
    } else {
      if (!DbCreateObjectRow(query_, r.ObjectID, groupId_, r.Name, r.ObjectType, QString(), QString(), User, Machine,
                             0))
        return nullptr;
      o->FSetcObjectType(r.ObjectType);
      o->cName = r.Name;
    }
    query_.Close();
    o->cObjectID = r.ObjectID;
    // This one value leaves the colour the new object already has.
    if (r.Color != 0x1FFFFFFF)
      o->cColor = r.Color;
    // One unusable measure drops both, together with the captured lane: 120 by 0 becomes
    // cResize(0, 0, 112).
    if (r.MetaWidth <= 0 || r.MetaHeight <= 0)
      o->cResize(0, 0, 112);
    else
      o->cResize(r.MetaWidth, r.MetaHeight, r.LaneSize);
    // Scales the captured scroll plus position from the old zoom to the present one, then takes
    // off the present scroll. Left 50 captured at zoom 100 and scroll 0 becomes 50 * 200 / 100 -
    // 30 = 70 at zoom 200 and scroll 30. The captured zoom must not be zero, and the 64-bit
    // product avoids an int overflow.
    o->Left = int((qint64(r.CapturedHorzScroll) + r.Left) * zoom_ / r.CapturedZoom - hx_);
    o->Top = int((qint64(r.CapturedVertScroll) + r.Top) * zoom_ / r.CapturedZoom - vy_);
    o->cPositionChanged = true;
    if (!InsertOccRow(*o))
      return nullptr;
    modified = true;
    slots_.push_back({std::move(o), nullptr});
    return slots_.back().object.get();
  }
  // Reuses the ids passed in, so the connector comes back under its old identity. Both ends must
  // already be in the window, which means objects are restored before their connectors.
  comTCxn *RestoreConnector(const QString &connectorId, const QString &connectorOccId, comTObj &origin,
                            eDock originDock, comTObj &destiny, eDock destinyDock, std::uint8_t type,
                            bool &definitionKept) override
  {
    auto c = NewConnector(type, origin, originDock, destiny, destinyDock);
    c->cConnectorID = connectorId;
    c->cConnectorOccID = connectorOccId;
    c->cPositionChanged = true;
    if (!DbRestoreConnectorRows(query_, *c, modelId_, User, Machine, definitionKept))
      return nullptr;
    modified = true;
    slots_.push_back({nullptr, std::move(c)});
    return slots_.back().connector.get();
  }
  bool DeleteConnector(comTCxn &connector) override
  {
    // The ids are read from the connector, so the rows go before Erase frees it. After a true
    // result the caller's reference is dead; after false the connector is still in the list.
    if (!SqlDeleteConnectorOccurrence(query_, connector.cConnectorOccID, connector.cConnectorID))
      return false;
    Erase(&connector);
    modified = true;
    return true;
  }
  bool DeleteObjectOccurrence(comTObj &object) override
  {
    if (SqlDeleteRows(query_, QStringLiteral("dbObjectOcc"), {QStringLiteral("ObjectOccID = ?"), {object.cObjectOccID}}) <
        0)
      return false;
    // Connectors attached at either end go before the object does, since they point to it.
    for (comTCxn *c : Connectors())
      if ((c->cOrigin() == &object || c->cDestiny() == &object) && !DeleteConnector(*c))
        return false;
    Erase(&object);
    modified = true;
    return true;
  }
  int SaveConnectorDefinition(comTCxn &connector) override
  {
    // The forced failure returns before any SQL runs, so the stored definition stays unchanged.
    return failSaveConnector ? -1 : SqlSaveConnectorDefinition(query_, connector);
  }
  bool ReloadModel() override
  {
    ++reloads;
    // Every element is freed here, before the first query. Callers must look their elements up
    // again by occurrence id, even when the reload fails, and a failed reload leaves the list
    // empty or partly filled.
    slots_.clear();
    // Lets the connector rows find the objects just built, which is why objects are loaded first.
    QHash<QString, comTObj *> byOcc;
    if (!SqlOpenQuery(query_,
                      QStringLiteral("SELECT oc.ObjectOccID, oc.ObjectID, oc.ObjectOccType, oc.PositionX, oc.PositionY, "
                                     "oc.SizeX, oc.SizeY, oc.SizeLane, oc.Color, oc.ZOrder, o.ObjectType, o.Name "
                                     "FROM dbObjectOcc oc, dbObject o WHERE oc.ObjectID = o.ObjectID AND "
                                     "oc.ModelID = ? ORDER BY oc.ZOrder, oc.ObjectOccID"),
                      {modelId_}))
      return false;
    // Fields are read by their position in the SELECT, so a change to the column list must be
    // matched here. The query's order also makes the slots run from low to high z-order.
    for (; !query_.Eof(); query_.Next()) {
      auto o = NewObject();
      o->cObjectOccID = query_.Field(0).toString();
      o->cObjectID = query_.Field(1).toString();
      o->cObjOccType = std::uint8_t(query_.Field(2).toInt());
      o->FSetcObjectType(std::uint8_t(query_.Field(10).toInt()));
      o->cName = query_.Field(11).toString();
      o->cResize(query_.Field(5).toInt(), query_.Field(6).toInt(), query_.Field(7).toInt());
      o->cColor = query_.Field(8).toInt();
      o->cZOrder = query_.Field(9).toInt();
      // The reverse of ToModel: a stored 50 at zoom 200 and scroll 30 gives 50 * 200 / 100 - 30 =
      // 70.
      o->Left = query_.Field(3).toInt() * zoom_ / 100 - hx_;
      o->Top = query_.Field(4).toInt() * zoom_ / 100 - vy_;
      byOcc.insert(o->cObjectOccID, o.get());
      slots_.push_back({std::move(o), nullptr});
    }
    if (!SqlOpenQuery(query_,
                      QStringLiteral("SELECT co.ConnectorOccID, co.ConnectorID, co.ObjectOccIDOrigin, "
                                     "co.ObjectOccIDDestiny, co.DockOrigin, co.DockDestiny, c.ConnectorType, c.Name "
                                     "FROM dbConnectorOcc co, dbConnector c WHERE co.ConnectorID = c.ConnectorID AND "
                                     "co.ModelID = ? ORDER BY co.ConnectorOccID"),
                      {modelId_}))
      return false;
    for (; !query_.Eof(); query_.Next()) {
      comTObj *origin = byOcc.value(query_.Field(2).toString());
      comTObj *destiny = byOcc.value(query_.Field(3).toString());
      // A connector needs both ends, so a row whose origin or destiny was not loaded is skipped
      // without failing the reload.
      if (!origin || !destiny)
        continue;
      auto c = NewConnector(std::uint8_t(query_.Field(6).toInt()), *origin, eDock(query_.Field(4).toInt()), *destiny,
                            eDock(query_.Field(5).toInt()));
      c->cConnectorOccID = query_.Field(0).toString();
      c->cConnectorID = query_.Field(1).toString();
      c->cName = query_.Field(7).toString();
      slots_.push_back({nullptr, std::move(c)});
    }
    query_.Close();
    modified = false;
    return true;
  }
  bool MakeObjectNameUnique(QString &name, comTObj &object, bool ask) override
  {
    // Only trims the name and logs the object's type. Nothing is compared with other names, so
    // duplicates pass, and the ask argument has no effect.
    name = name.trimmed();
    uniqueNameCalls.append(object.cObjectType);
    return true;
  }

  // ---- Creating elements for commands. Sizes come from the window's
  // methodology (as the builders read them); no connection snap.
  comTObj *CreateObject(std::uint8_t objectType, std::uint8_t occurrenceType, QPoint centre, const QString &name,
                        const QString &identifier, const QString &description, int width, int height, int lane,
                        std::int32_t color, int zOrder) override
  {
    // A limit of 2 lets two objects through and refuses the third; 0 refuses the first, and a
    // negative limit turns this off. The count covers successful calls of this method only and is
    // not reset here.
    if (failCreateObjectAfter >= 0 && createdObjects >= failCreateObjectAfter)
      return nullptr;
    auto o = NewObject();
    o->cObjOccType = occurrenceType;
    o->FSetcObjectType(objectType);
    o->cObjectID = QStringLiteral("O") + GuidCreateText();
    o->cObjectOccID = QStringLiteral("S") + GuidCreateText();
    o->cName = name.isEmpty() ? methodology.GetObjectTypeName(occurrenceType, true) : name;
    const QSize size = methodology.GetObjectTypeSize(occurrenceType);
    // The caller's size counts only when both measures are positive; otherwise the methodology's
    // size for the occurrence type is used. The lane is chosen separately.
    if (width > 0 && height > 0)
      o->cResize(width, height, lane > 0 ? lane : 112);
    else
      o->cResize(size.width(), size.height(), lane > 0 ? lane : 112);
    if (color != 0x1FFFFFFF)
      o->cColor = color;
    o->cZOrder = zOrder != 0 ? zOrder : ZOrderTopOfLayer(Objects(), occurrenceType) + 1;
    // Comes after the resize because it needs the final width and height. The lower bound keeps
    // the model position from going negative: with scroll 30, centre 10 and width 100, the left
    // would be -40, is raised to -30, and is stored as 0.
    o->Left = std::max(centre.x() - o->Width / 2, -hx_);
    o->Top = std::max(centre.y() - o->Height / 2, -vy_);
    // Queued while the caller defers them, else written at once.
    if (!SqlInsertNewRows(query_, deferred_,
                          {{QStringLiteral("dbObject"), DbNewObjectRow(o->cObjectID, groupId_, o->cName, objectType,
                                                                       identifier, description, User, Machine, 0)},
                           {QStringLiteral("dbObjectOcc"), OccRow(*o)}}))
      return nullptr;
    ++createdObjects;
    modified = true;
    events.append(QStringLiteral("object %1/%2").arg(objectType).arg(occurrenceType));
    slots_.push_back({std::move(o), nullptr});
    return slots_.back().object.get();
  }
  comTCxn *CreateConnector(comTObj *origin, eDock originDock, comTObj *destiny, eDock destinyDock,
                           std::uint8_t connectorType, const QString &name, int hotSpot, ePathType pathType,
                           bool snap, int snapMode) override
  {
    if (!origin || !destiny || failCreateConnector)
      return nullptr;
    auto c = NewConnector(connectorType, *origin, originDock, *destiny, destinyDock);
    c->cConnectorID = QStringLiteral("C") + GuidCreateText();
    c->cConnectorOccID = QStringLiteral("D") + GuidCreateText();
    if (!name.isEmpty())
      c->cName = name;
    const auto side = [](eDock d) { return d >= 9 && d <= 14; };
    // A negative hot spot asks for a default: 50 when both docks are the centre or either has a
    // value from 9 to 14, otherwise 5. Zero and above are taken as given.
    if (hotSpot < 0)
      hotSpot = (originDock == eDockCenter && destinyDock == eDockCenter) || side(originDock) || side(destinyDock)
                    ? 50
                    : 5;
    c->SetcHotSpotPercent(hotSpot);
    bool kept = false;
    // A queued connector is new: its rows are those of a missing definition.
    if (deferred_ ? !SqlInsertNewRows(query_, deferred_,
                                      {{QStringLiteral("dbConnector"),
                                        DbNewConnectorRow(c->cConnectorID, c->cGroupID, c->cName, c->cConnectorType,
                                                          origin->cObjectID, destiny->cObjectID, User, Machine)},
                                       {QStringLiteral("dbConnectorOcc"),
                                        DbNewConnectorOccRow(c->cConnectorOccID, c->cConnectorID, modelId_,
                                                             origin->cObjectOccID, destiny->cObjectOccID,
                                                             c->cHotSpotPercent(), static_cast<signed char>(originDock),
                                                             static_cast<signed char>(destinyDock))}})
                  : !DbRestoreConnectorRows(query_, *c, modelId_, User, Machine, kept))
      return nullptr;
    modified = true;
    // Logs the resolved hot spot, not the negative value a caller may have passed. The snap and
    // path arguments are only recorded here and do not affect the connector.
    events.append(QStringLiteral("connector %1 %2>%3 hot %4 snap %5/%6 path %7")
                      .arg(connectorType)
                      .arg(int(originDock))
                      .arg(int(destinyDock))
                      .arg(hotSpot)
                      .arg(snap)
                      .arg(snapMode)
                      .arg(int(pathType)));
    slots_.push_back({nullptr, std::move(c)});
    return slots_.back().connector.get();
  }

  // Affects CreateObject and CreateConnector alone; the set-up and restore methods keep writing at
  // once. The queue is borrowed, so pass null before it is destroyed.
  void DeferRowInserts(kDeferredInserts *queue) override { deferred_ = queue; }

  // ---- View.
  void SetView(int zoom, int horz, int vert)
  {
    // The elements' pixel positions are not recalculated, so the same Left now stands for another
    // model position. The zoom must not be zero, because ToModel divides by it.
    zoom_ = zoom;
    hx_ = horz;
    vy_ = vert;
  }
  int ZoomTag() const override { return zoom_; }
  comTObj *ObjectByOcc(const QString &occId) const
  {
    for (const Slot &s : slots_)
      if (s.object && s.object->cObjectOccID == occId)
        return s.object.get();
    return nullptr;
  }
  comTCxn *ConnectorByOcc(const QString &occId) const
  {
    for (const Slot &s : slots_)
      if (s.connector && s.connector->cConnectorOccID == occId)
        return s.connector.get();
    return nullptr;
  }

  QString User = QStringLiteral("tester");
  QString Machine = QStringLiteral("bench-01");
  int level = 1;
  std::uint8_t modelType = 20;
  bool modified = false;
  // Only ever cleared by this class, so a test sets it to true first to see that ClearObjectPress
  // was called.
  bool objectPressed = false;
  int repaints = 0;
  // Paints and successful creations share this one log, so a test can check their order against
  // each other.
  QStringList events;
  std::shared_ptr<const kAnalysisOverlay> overlay;
  MetricCanvas canvas;
  int reloads = 0;
  bool failRestoreObject = false;
  bool failSaveConnector = false;
  int failCreateObjectAfter = -1;  // objects created before creation fails
  int createdObjects = 0;
  bool failCreateConnector = false;
  QList<int> uniqueNameCalls;
  kClassMethodology methodology;
  FakeTypeStyles styles;
  FakeConnectorStyles connectorStyles;

 private:
  // One of the two pointers is set and the other null. The slot owns the element, and the vector
  // moves only the pointers, not the elements.
  struct Slot {
    std::unique_ptr<comTObj> object;
    std::unique_ptr<comTCxn> connector;
  };

  // Leaves ids, types and position to the caller and does not add the object to the list.
  std::unique_ptr<comTObj> NewObject()
  {
    auto o = std::make_unique<comTObj>();
    o->cSetMethodology(&styles);
    o->SetParent(this);
    o->cModelID = modelId_;
    o->cGroupID = groupId_;
    o->cCanvas = &canvas;
    return o;
  }
  std::unique_ptr<comTCxn> NewConnector(std::uint8_t type, comTObj &origin, eDock od, comTObj &destiny, eDock dd)
  {
    auto c = std::make_unique<comTCxn>();
    c->cSetMethodology(&connectorStyles);
    c->SetParent(this);
    c->SetcConnectorType(type);
    // Attaches the connector to both objects by address, so neither may be freed while the
    // connector is in use.
    c->cSetConnector(&origin, od, &destiny, dd);
    c->cModelID = modelId_;
    c->cGroupID = groupId_;
    return c;
  }
  // Integer division drops the fraction, so a round trip can lose a pixel: 50 at zoom 150 is
  // stored as 33 and loads as 49.
  int ToModel(int pixels) const { return int(qint64(pixels) * 100 / zoom_); }
  // Takes the object's values as they are now, so position, size and z-order must be final before
  // the row is built.
  SqlColumnValues OccRow(const comTObj &o) const
  {
    return DbNewObjectOccRow(o.cObjectOccID, o.cObjOccType, o.cObjectID, modelId_, ToModel(o.Left + hx_),
                             ToModel(o.Top + vy_), o.cMetaWidth, o.cMetaHeight, o.cMetaLane, o.cColor, o.cHeadColor,
                             o.cBorderColor, User, Machine, o.cZOrder, 0);
  }
  bool InsertOccRow(const comTObj &o) { return SqlInsertRow(query_, QStringLiteral("dbObjectOcc"), OccRow(o)) == 1; }
  template <typename T>
  void Erase(T *element)
  {
    // Comparing plain addresses lets one template serve objects and connectors. The null half of a
    // slot cannot match, since callers pass the address of a real element. The erase also frees
    // it.
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if ((slots_[i].object.get() == static_cast<const void *>(element)) ||
          (slots_[i].connector.get() == static_cast<const void *>(element))) {
        slots_.erase(slots_.begin() + std::ptrdiff_t(i));
        return;
      }
  }

  QString modelId_;
  QString groupId_;
  kAdoQuery query_;
  int zoom_ = 100;
  int hx_ = 0;
  int vy_ = 0;
  // Declared after the canvas and the styles, so the elements are destroyed before the things they
  // were given.
  std::vector<Slot> slots_;
  kDeferredInserts *deferred_ = nullptr;
};
