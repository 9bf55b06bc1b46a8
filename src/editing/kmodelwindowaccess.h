#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QPoint>

#include "kclasspath.h"
#include "kzorv_methodology_docks.h"

class comTCxn;
class comTObj;
class kAdoQuery;
class kAnalysisOverlay;
class kClassMethodology;
class kDeferredInserts;

// One child control of a model window: an object or a connector.
struct kWindowElement {
  comTObj *Object = nullptr;
  comTCxn *Connector = nullptr;
};

// What an object occurrence needs to come back from a snapshot. Left and
// top are window pixels at the captured zoom and scroll positions; sizes
// are at 100 %; a colour of 0x1FFFFFFF means the type's default.
struct kObjectOccurrenceRestore {
  QString ObjectID;
  QString ObjectOccID;
  QString Name;
  std::uint8_t ObjectType = 0;
  std::uint8_t OccurrenceType = 0;
  int Left = 0;
  int Top = 0;
  int MetaWidth = 0;
  int MetaHeight = 0;
  int LaneSize = 0;
  std::int32_t Color = 0;
  int CapturedHorzScroll = 0;
  int CapturedVertScroll = 0;
  int CapturedZoom = 100;
  // The top-left in model units when known (-1: from the pixels above), so
  // that a restore at any zoom puts the object back exactly.
  int ModelLeft = -1;
  int ModelTop = -1;
};

// What the undo stack and the smart-model engine need of an open model
// window. The model window (above this area's callers, below this area in
// the build) gets an adapter; tests implement it over real elements and
// rows. Every operation runs on the GUI thread; those that write rows use
// Query() and run inside the caller's transaction when one is open.
class kModelWindowAccess {
 public:
  virtual ~kModelWindowAccess();

  // ---- The model shown.
  virtual QString ModelId() const = 0;
  virtual QString GroupId() const = 0;
  virtual int ModelLevel() const = 0;
  virtual std::uint8_t ModelType() const = 0;
  // Zoom percent (25 to 200) and the scroll bars' positions: a control's
  // left plus the horizontal position is its canvas x.
  virtual int Zoom() const = 0;
  virtual int HorzScroll() const = 0;
  virtual int VertScroll() const = 0;
  // The window's own query on the repository connection.
  virtual kAdoQuery &Query() = 0;
  // Runs a writing command's statements on Query() all or nothing. A model
  // window checks its claim on the model first, in the same transaction: a
  // claim found lost writes nothing and the window turns read-only. False
  // when nothing was written.
  virtual bool RunCommandTransaction(const std::function<bool()> &work);
  // False once the window writes nothing more (read-only, or its claim lost).
  virtual bool Writable() const { return true; }
  virtual const kClassMethodology &Methodology() const = 0;

  // The object's top-left in model units, and placing it there. The window
  // keeps them exactly across zoom changes; by default they are worked out
  // from the pixels (truncating).
  virtual QPoint ObjectModelPosition(const comTObj &object) const;
  virtual void SetObjectModelPosition(comTObj &object, QPoint model);
  // The window pixels and the model units of one place (a snapshot taken at
  // the current zoom and scroll position); by default the pixels.
  virtual void SetObjectPlace(comTObj &object, QPoint client, QPoint model);

  // ---- Elements. The child controls in control order (bottom of the
  // stacking first), objects and connectors interleaved as they are.
  virtual std::vector<kWindowElement> Elements() const = 0;
  // Moves the object to the top of the stacking (the end of the order).
  virtual void RaiseObject(comTObj &object) = 0;

  // ---- State.
  virtual bool Modified() const = 0;
  virtual void SetModified() = 0;
  // Asks for a repaint (drawing happens only in the paint handler).
  virtual void Repaint() = 0;
  // Clears the flag that a mouse press on an object sets.
  virtual void ClearObjectPress() = 0;
  // Values to draw over the model (null: none). The window paints them
  // from its paint handler after the elements (kAnalysisOverlay::Paint)
  // and drops them at the next change of the model.
  virtual void SetAnalysisOverlay(std::shared_ptr<const kAnalysisOverlay> overlay) = 0;

  // ---- Elements with their rows. A null result or false means that a
  // row could not be written; the control is then not in the window.
  //
  // A new object control with the occurrence id and type, the definition
  // loaded from dbObject (inserted with that id, name and type in the
  // window's group when missing), sized (the type's default when a size is
  // 0 or less), coloured unless 0x1FFFFFFF, placed at
  // (captured scroll + left) x zoom / captured zoom - scroll, kept inside
  // the canvas, its dbObjectOcc row inserted, marked changed, the window
  // modified.
  virtual comTObj *RestoreObjectOccurrence(const kObjectOccurrenceRestore &occurrence) = 0;
  // A new connector control of the type between the two objects with the
  // given ids; its rows as DbRestoreConnectorRows writes them (a definition
  // that still exists is kept and read into the control: definitionKept).
  virtual comTCxn *RestoreConnector(const QString &connectorId, const QString &connectorOccId, comTObj &origin,
                                    eDock originDock, comTObj &destiny, eDock destinyDock,
                                    std::uint8_t connectorType, bool &definitionKept) = 0;
  // Deletes the connector's occurrence row and its definition when no other
  // occurrence is left (SqlDeleteConnectorOccurrence), then frees it.
  virtual bool DeleteConnector(comTCxn &connector) = 0;
  // Deletes the object's occurrence row and the connectors attached to it
  // (as DeleteConnector), then frees it. The dbObject row stays.
  virtual bool DeleteObjectOccurrence(comTObj &object) = 0;
  // SqlSaveConnectorDefinition: 1 written, 0 a row missing, -1 failed.
  virtual int SaveConnectorDefinition(comTCxn &connector) = 0;
  // Throws the controls away and loads the model from the repository again
  // (after a rolled-back transaction); false when it could not be read.
  virtual bool ReloadModel() = 0;
  // The main window's name uniqueness rule for the object's type (may ask
  // when ask is true); false when the user cancelled.
  virtual bool MakeObjectNameUnique(QString &name, comTObj &object, bool ask) = 0;
  // For a command that names many objects in a row: while kept, the rule
  // without asking reads the project's names once and learns each name the
  // command writes (ObjectNameWritten); keeping again reads afresh.
  virtual void KeepObjectNames(bool keep) { (void)keep; }
  virtual void ObjectNameWritten(const comTObj &object) { (void)object; }

  // ---- Creating elements for commands (template groups, sub-levels).
  // As the model window creates them by hand: the rows are written at once
  // and the window is marked modified; null when a row could not be
  // written (the control is then not in the window).
  //
  // A new object and its occurrence ("O" / "S" + GUID), centred on the
  // client point and kept inside the canvas. Colour 0x1FFFFFFF is the
  // type's; z-order 0 the next free one of its layer; width and height
  // count only when both are above 0; a name is made unique without asking.
  virtual comTObj *CreateObject(std::uint8_t objectType, std::uint8_t occurrenceType, QPoint centre,
                                const QString &name, const QString &identifier, const QString &description,
                                int width, int height, int lane, std::int32_t color, int zOrder) = 0;
  // A new connector ("C" / "D" + GUID) of the type; a hot spot below 0
  // takes the default by docks. With snap set (and the window's option on)
  // the free end is aligned along the connector, without an undo step.
  virtual comTCxn *CreateConnector(comTObj *origin, eDock originDock, comTObj *destiny, eDock destinyDock,
                                   std::uint8_t connectorType, const QString &name, int hotSpot,
                                   ePathType pathType, bool snap, int snapMode) = 0;
  // While a queue is set, CreateObject and CreateConnector queue their new
  // rows there (their ids are new GUIDs: nothing waits for the database)
  // and the caller writes them before anything could read them; null:
  // written at once again. A window that cannot queue writes at once.
  virtual void DeferRowInserts(kDeferredInserts *queue) { (void)queue; }

  // ---- Conveniences over Elements().
  std::vector<comTObj *> Objects() const;
  std::vector<comTCxn *> Connectors() const;
  // The objects whose cSelected is set, in control order.
  std::vector<comTObj *> SelectedObjects() const;
  // True when a connector starts or ends at the object.
  bool HasConnectors(const comTObj &object) const;
};
