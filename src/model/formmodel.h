#pragma once
#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "comtcxn.h"
#include "comtobj.h"
#include "kmethodologystylesource.h"
#include "kobjecttypestylesource.h"

class QAction;
class QMenu;
class kAdoConnection;
class kAdoQuery;
class kDeferredInserts;
class kObjectNameBook;
class kModelHost;
class kModelMouse;
class ModelBufferCanvas;
class ModelElementIndex;

// The diagram window of one open model. It owns the model's object and
// connector elements, keeps their places in model units (so zoom and scroll
// never drift), draws them from its paint handler only, and writes their
// layout back when saved. Elements are listed in control order: objects in
// drawing order (restacked by z-order), connectors in creation order.
class TfrmModel : public QAbstractScrollArea, public kZoomSource {
  Q_OBJECT

 public:
  static constexpr int kCanvasUnits = 32000;
  static constexpr int kCanvasMarginLow = 35;
  static constexpr int kCanvasMarginHigh = 31965;
  static constexpr std::int32_t kTypeColor = 0x1FFFFFFF;

  TfrmModel(kModelHost &host, kAdoConnection *connection, QWidget *parent = nullptr);
  ~TfrmModel() override;

  // ---- Header of the shown model.
  std::uint8_t ModelType = 0;
  int EditMode = 0;
  QString ProjectID;
  QString GroupID;
  QString ModelName;
  int Level = 0;
  int PrintScale = 100;
  bool PrintLandscape = true;
  bool Editable = false;
  bool Modified = false;
  comTObj *CurrentObject = nullptr;
  const QString SavedStatusText = QStringLiteral("Modelo alterado");
  const QString SavingStatusText = QString::fromUtf8("Salvando alterações no modelo");
  // Connector end changes (the connector-end handling sets them).
  std::uint8_t PendingConnectorType = 0;
  bool SwapEnds = false;
  std::uint8_t EndChangeConnectorType = 0;
  bool EndChangeReverse = false;
  // While the connected-object command links an object it has just made,
  // that object moves in the connection snap.
  comTObj *NewlyConnectedObject = nullptr;
  // The lane test of the connection snap: the snap code (0 none, 1
  // horizontally, 2 vertically, 3 both) for two objects; unset: no snap.
  std::function<int(const comTObj &, const comTObj &)> LaneSnapTest;

  const QString &ModelID() const { return modelId_; }
  void SetModelID(const QString &id) { modelId_ = id; }
  int Zoom() const { return zoom_; }
  // Stores the percent only; ApplyZoom rescales the elements.
  void SetZoom(int percent);
  int ZoomTag() const override { return zoom_; }
  void SetEditMode(int mode) { EditMode = mode; }
  void UpdateCaption();
  bool IsModelEmpty() const { return objects_.empty(); }
  kModelHost &Host() const { return host_; }
  kAdoConnection *Connection() const { return connection_; }
  const kMethodologyStyleSource &Styles() const { return styles_; }

  // ---- Elements in control order.
  const std::vector<std::unique_ptr<comTObj>> &ObjectList() const { return objects_; }
  const std::vector<std::unique_ptr<comTCxn>> &ConnectorList() const { return connectors_; }
  std::vector<comTObj *> Objects() const;
  std::vector<comTCxn *> Connectors() const;
  int CountObjects() const { return int(objects_.size()); }
  // Puts the objects in the given order (a permutation of Objects()); false,
  // changing nothing, for any other list.
  bool SetObjectOrder(const std::vector<comTObj *> &order);
  // Takes an element made outside (undo, paste) and lends it the window's
  // canvas, styles and zoom; it goes last in control order.
  comTObj *AdoptObject(std::unique_ptr<comTObj> object);
  comTCxn *AdoptConnector(std::unique_ptr<comTCxn> connector);
  // Frees the element (no SQL); the references of the window to it are cleared.
  void RemoveObjectControl(comTObj *object);
  // The same for many at once, in one pass over the window's lists.
  void RemoveObjectControls(const std::vector<comTObj *> &objects);
  void RemoveConnectorControl(comTCxn *connector);
  comTObj *FindObjectByOccId(const QString &objectOccId) const;
  comTCxn *FindConnectorByOccId(const QString &connectorOccId) const;
  // The object with that occurrence id, or null with the status message.
  comTObj *FindObjectOccurrence(const QString &objectOccId);

  // ---- Objects as rows and elements.
  comTObj *CreateObject(std::uint8_t objectType, std::uint8_t occurrenceType, QPoint centre, const QString &name,
                        const QString &identifier, const QString &description, int width, int height, int lane,
                        std::int32_t color, int zOrder);
  comTObj *CreateImportedObject(std::uint8_t objectType, std::uint8_t occurrenceType, int subtype, QPoint centre,
                                const QString &name, const QString &identifier, const QString &description,
                                int width, int height, int lane, std::int32_t color, int zOrder);
  comTObj *CreateOccurrence(const QString &objectId, std::uint8_t occurrenceType, QPoint centre, int width,
                            int height, int lane, std::int32_t color, int zOrder);
  comTObj *CreateImportedOccurrence(const QString &objectId, std::uint8_t occurrenceType, QPoint centre, int width,
                                    int height, int lane, std::int32_t color, int zOrder);
  struct ObjectRow {
    std::uint8_t objectType = 0, occurrenceType = 0;
    int subtype = 0;
    QPoint modelPosition;  // model units at 100 percent
    QPoint size;           // model units
    int lane = 0, zOrder = 0;
    std::int32_t color = kTypeColor;
    QString name, objectId, objectOccId, childModelId, allocModelId, identifier, description;
    QString link1, link2, link3;
    int status = 0;
    int namePosition = eLeft;
    bool displayName = true;
    QImage picture;
  };
  // An element from stored values; no SQL, no change mark.
  comTObj *LoadObjectOccurrence(const ObjectRow &row);
  comTObj *CreateModelTitle(const QString &name, const QString &description);
  bool LoadObjectDefinition(const QString &objectId, comTObj &object);
  bool LoadOccurrenceFormat(const QString &objectOccId, comTObj &object);
  // The same through a query of the window's connection that a caller loading
  // many occurrences keeps, so its statement is prepared once.
  bool LoadOccurrenceFormat(const QString &objectOccId, comTObj &object, kAdoQuery &query);
  // The display-name flag for a new occurrence: that of the object's most
  // recently changed other occurrence (true when there is none).
  bool GetDisplayNameOfOtherOccurrences(const QString &objectId, const QString &objectOccId);
  // The aggressive drop (mode 2) of an occurrence onto another occurrence of
  // the same type without a detail model: the dropped one takes its place.
  bool ReplaceByDroppedOccurrence(comTObj *dropped, comTObj *target, int mode);
  bool ReplaceOccurrence(comTObj *oldOccurrence, comTObj *newOccurrence);
  bool IsObjectInDatabase(const comTObj &object);

  // ---- Type and status icons.
  bool AssignTypeIcon(comTObj &object);
  bool SetTypeIcon(comTObj &object, int index);
  bool AssignStatusIcon(comTObj &object, int index);

  // ---- Connectors.
  comTCxn *CreateConnector(comTObj *origin, eDock originDock, comTObj *destiny, eDock destinyDock,
                           std::uint8_t connectorType, const QString &name, int hotSpot, ePathType pathType,
                           bool snap, int snapMode);
  // While a queue is set (a paste), CreateObject and CreateConnector queue
  // their new rows there for the caller to write, instead of each writing
  // its own in a transaction.
  void DeferRowInserts(kDeferredInserts *queue) { deferredInserts_ = queue; }
  // While a book is set (an import), CreateObject names new objects by it
  // and tells it each name written, instead of reading the project's names.
  void KeepObjectNames(kObjectNameBook *book) { nameBook_ = book; }
  // The name the next CreateObject call stores in its object's row, whatever
  // the window makes of it for showing (an import keeps names as read).
  void StoreNextObjectName(const QString &name) { nextStoredName_ = name; }
  // Columns the next CreateObject call writes in its new rows besides its
  // own (an import's properties of the object and of the occurrence), as an
  // UPDATE of the new rows right after would. A row written at once that
  // the database refuses with them is written without them, and the call's
  // NewRows says so; queued rows take them as they are.
  using ColumnValues = QList<QPair<QString, QVariant>>;
  void StoreNextObjectColumns(ColumnValues object, ColumnValues occurrence)
  {
    nextColumns_ = {std::move(object), std::move(occurrence)};
  }
  // The rows the last CreateObject call wrote, and whether each took the
  // columns stored for it.
  struct NewRows {
    ColumnValues object, occurrence;
    bool objectTook = false, occurrenceTook = false;
  };
  const NewRows &LastNewRows() const { return lastNewRows_; }
  // The format of an occurrence row just written, given the object as
  // LoadOccurrenceFormat would read it back, without reading it.
  bool ApplyOccurrenceFormat(const ColumnValues &row, comTObj &object);
  comTCxn *LoadConnectorOccurrence(const QString &originOccId, const QString &destinyOccId,
                                   std::uint8_t connectorType, const QString &connectorId,
                                   const QString &connectorOccId, const QString &name, eDock originDock,
                                   eDock destinyDock, int hotSpot, int namePosition);
  // True when the end changed and its rows were written (false leaves the
  // element as far as it got: the caller puts it back).
  bool ChangeConnectorEnd(comTCxn *connector, int side, comTObj *object, eDock dock, bool typeFlag);
  bool SnapConnection(comTCxn *connector, int snapMode, bool undo, int snapCode);
  bool SaveConnectorEnds(const comTCxn &connector);

  // ---- Saving. Each save is one transaction; false keeps the marks.
  bool SaveLayout();
  // Writes the layout of the marked elements as the save does, inside the
  // caller's transaction (which holds the claim), and clears their marks:
  // what an import made is then stored as the window holds it. False when a
  // row failed or was not there; the marks stay then.
  bool StoreMarkedLayout(kAdoQuery &query);
  // The layout columns the save writes, in the order it binds them.
  static const QStringList &ObjectLayoutColumns();
  static const QStringList &ConnectorLayoutColumns();
  bool SaveModelHeader();
  bool TouchLastChange();
  int MarkConnectorsOfMovedObjects();
  bool SaveConnectorDefinition(const comTCxn &connector);

  // ---- Coordinates (integer arithmetic, products first, truncating).
  int HorzPosition() const { return hpos_; }
  int VertPosition() const { return vpos_; }
  // Scrolls so that the canvas point (x, y) is at the client's top-left.
  void ScrollTo(int x, int y);
  int PixelsToModel(int a) const { return a * 100 / zoom_; }
  int ModelToPixels(int a) const { return a * zoom_ / 100; }
  QPoint ClientToModel(int x, int y) const;
  QRect ClientRectToModel(int left, int top, int right, int bottom) const;
  QPoint ModelToClient(int x, int y) const;
  QRect ModelRectToClient(int left, int top, int right, int bottom) const;
  // The object's top-left in model units, kept exactly across zoom changes.
  QPoint ObjectModelPosition(const comTObj &object);
  void SetObjectModelPosition(comTObj &object, QPoint model);
  // Both at once, as a snapshot of this zoom and scroll position holds them.
  void SetObjectPlace(comTObj &object, QPoint client, QPoint model);
  QPoint ClampObjectPosition(const comTObj &object, int x, int y) const;
  bool GetSelectedObjectsBounds(QRect &bounds) const;
  bool GetAllObjectsBounds(QRect &bounds) const;
  bool HasVerticalLanes() const;
  void ShowITAdherence(bool flag);
  void ShowFTEValues(bool flag);
  QSize ClientSize() const;

  // ---- Cursor bookkeeping and auto-scroll. The cursor is given in client
  // pixels (the caller reads it through the cursor seam); targets come back
  // in client pixels too.
  QPoint CursorClient;
  QPoint MousePos100, PrevMousePos100;
  QPoint ScrollTarget, CursorTarget, ScrollStep;
  bool CreationLeftScrollArmed = false;
  // First step of every mouse handler: nothing changes for the same point.
  void UpdateMousePosition(QPoint cursorClient);
  // The pointer's screen position in client pixels, without touching the
  // members above.
  QPoint GetCursorClientPos() const;
  // While dragging a rectangle grabbed at grab: true when the caller is to
  // scroll to ScrollTarget and move the cursor to CursorTarget.
  bool AutoScrollForDrag(QPoint cursorClient, QPoint grab, QSize rect);
  // While the creation ghost follows the cursor (sizes in model units).
  bool AutoScrollForCreation(QPoint cursorClient, int width, int height, int headWidth, int headHeight);

  // ---- Zoom: rescales every element from its model units and centres the
  // target (the selection, else the cursor square, else the whole model).
  // cursorClient: the cursor's client position, or none; a cursor on the
  // canvas is moved to the target's centre.
  bool ApplyZoom(int percent, const QPoint *cursorClient = nullptr);
  bool FitToClientArea();

  // ---- Painting (from the paint handler only): the elements draw on the
  // window's canvas, culled to the clip rectangle (client pixels).
  void PaintModel(const QRect &clip);
  void SetPaintNothing(bool nothing) { paintNothing_ = nothing; viewport()->update(); }
  QRect GetPrintablePageRect() const;
  static double GetPrinterScreenRatio(int printerDpi, int screenDpi);
  // The page grid lines in client pixels (x of the vertical, y of the horizontal).
  void PageBreakLines(const QRect &page, std::vector<int> &xs, std::vector<int> &ys) const;
  // Last paint's draw order, for tests: occurrence ids ("S..") and connector
  // occurrence ids ("D..") in the order they were drawn.
  void SetDrawLog(std::vector<QString> *log) { drawLog_ = log; }
  // Renders the whole client area into an image as the paint handler does.
  QImage Render();
  // For tests: what the last paints left on the screen (the window's image).
  QImage ScreenImage() const;
  // For tests: true paints every frame (from the next paint on) into the
  // window's own image and copies it to the screen, as before frames were
  // drawn in place.
  void SetPaintBuffered(bool buffered) { paintBuffered_ = buffered; }
  bool PaintBuffered() const { return paintBuffered_; }
  // For tests: how many paints drew straight into the device.
  int PaintsInPlace() const { return paintsInPlace_; }
  // For tests and benchmarks: false makes every drag move paint the diagram
  // afresh, as before the diagram under a drag was kept.
  void SetDiagramKeptWhileDragging(bool kept) { keepDiagram_ = kept; }
  bool DiagramKeptWhileDragging() const { return keepDiagram_; }
  // For tests: false makes paints draw every element unculled and hit tests
  // scan every element, as a fresh full pass would.
  void SetElementIndexUsed(bool used);
  bool ElementIndexUsed() const { return indexUsed_; }
  // For tests: empty when the kept element index and connector table answer
  // the client rectangle as a fresh scan of the elements does; else what differs.
  QString CheckElementIndex(const QRect &clientRect) const;
  // For tests and benchmarks: the kept element index as of its last sync
  // (null before the first paint or hit test).
  const ModelElementIndex *KeptElementIndex() const { return index_.get(); }

  // ---- Selection, hit tests, arrangement.
  QPoint GetCursorCanvasPos(QPoint cursorClient) const;
  QRect GetCursorRect(QPoint cursorClient) const;
  bool IsCursorPastMargin(QPoint cursorClient) const;
  // Moves the mouse pointer to the canvas point (client plus scroll).
  void MoveCursorToCanvasPoint(int x, int y);
  bool CenterViewOn(int x, int y);
  bool SelectAndShowOccurrence(const QString &objectOccId);
  comTObj *FindObjectOfTypeAt(std::uint8_t occurrenceType, int x, int y) const;
  comTObj *FindSelectedObjectAt(comTObj *preferred, int x, int y) const;
  comTObj *FindObjectAt(const comTObj *excluded, int x, int y) const;
  comTObj *FindFlowObjectAt(const comTObj *excluded, int x, int y) const;
  comTObj *FindNonShapeObjectAt(const comTObj *excluded, int x, int y) const;
  comTCxn *FindConnectorAt(int x, int y) const;
  // The first object group (object type 142) other than the object whose
  // rectangle touches or overlaps the object's; null when none.
  comTObj *FindGroupAround(const comTObj *object) const;
  // The last visible object in control order whose bounds hold the point.
  comTObj *TopmostObjectAt(int x, int y) const;
  bool IsInsideFreeShape(const comTObj &object, int x, int y) const;
  bool HasObjects() const { return !objects_.empty(); }
  comTObj *GetSingleSelectedObject() const;
  int GetSelectionCount() const;
  comTObj *LocateObjectByOccId(const QString &objectOccId) const { return FindObjectByOccId(objectOccId); }
  bool UnselectAll();
  bool SetObjectsSelection(int mode, bool repaint);
  bool SetConnectorsSelection(int mode);
  void SelectConnectorsBetweenSelected();
  // True when some connector's mark changed.
  bool SelectConnectorsTouchingSelected();
  bool EnsureFirstSelected();
  int SelectInRect(bool objects, bool connectors, bool repaint, int x1, int y1, int x2, int y2);
  void MarkObjectMoved(comTObj &object);
  void AlignSelected(int side);
  void CentreSelected(bool vertical);
  bool SpaceSelected(int vertical, int level);
  bool SnapObjectBeside(const comTObj &anchor, comTObj &moving, int positionCode, int giveWaySide, int level,
                        bool avoidOverlaps, int keep);
  static int GetSideOfObject(const comTObj &anchor, const comTObj &other, bool vertical);

  // ---- Occurrence sync, connector rules, z-order.
  static void CopyDefinition(const comTObj &source, comTObj &target);
  int SyncOtherOccurrences(comTObj *object);
  bool ApplyDefinitionToOccurrences(comTObj *object, const comTObj *source);
  static void CopyConnectorDefinition(const comTCxn &source, comTCxn &target);
  int SyncOtherConnectorOccurrences(comTCxn *connector);
  void MarkConnectorsChanged(const comTObj &object);
  bool SaveObjectSubtype(const comTObj &object, int subtype);
  bool HasConnectorBetween(const comTObj *origin, const comTObj *destiny) const;
  bool AreObjectsConnected(const QString &objectIdA, const QString &objectIdB) const;
  bool HasConnectors(const comTObj *object) const;
  bool CheckNewOrigin(const comTCxn *connector, const comTObj *object);
  bool CheckNewDestiny(const comTCxn *connector, const comTObj *object);
  // The top z-order of a layer (its base 100, 400, 700, 1000 or 3000 when
  // the layer is empty); a new element takes it plus one.
  int GetTopZOrder(std::uint8_t occurrenceType) const;
  int GetTopZOrderOfLayer(std::uint8_t occurrenceType) const;
  // The stacking follows cZOrder (objects whose z-order is 0 take the next
  // of their layer first); every restacked object is marked changed.
  void RestackObjects();
  // Moves the object to the top of the stacking (the end of the order).
  void RaiseObject(comTObj &object);
  // Drops every element (no SQL), as before a reload.
  void ClearElements();
  // Room for the elements an open is about to read: the window's arena
  // (elementarena.h), its lists and its table of places.
  void ReserveElements(int objects, int connectors);
  // Painted from the paint handler after the elements (analysis values and
  // other overlays of the areas above); empty: none.
  std::function<void(ZCanvas &)> OverlayPainter;
  bool BringObjectToFront(comTObj *object, bool restack);
  bool SendObjectToBack(comTObj *object, bool restack);

  // ---- Object and connector commands, the object popup and the window's
  // captions (formmodel_commands.cpp).
  // Connector of the last press: the relationship commands' target.
  comTCxn *CurrentConnector = nullptr;
  // The links of the object last prepared (1..3 at 0..2).
  std::array<QString, 3> LinkTargets, LinkTitles, LinkParameters;
  std::array<bool, 3> LinkPresent{};
  QString LevelCaption, LinkHintPrefix, CreateSublevelCaption, OpenSublevelCaption, DeleteSublevelCaption,
      CreateDetailViewCaption, OpenDetailViewCaption, DeleteDetailViewCaption;
  // The model type each sub-level creation entry creates.
  std::array<std::uint8_t, 5> SublevelModelType{};
  // Behind occurrence menu item i: its model and its occurrence.
  QStringList OccurrenceModelIDs, OccurrenceObjectOccIDs;
  QMenu *popObject = nullptr;
  QMenu *mnuOccurrences = nullptr;
  QMenu *mnuObjectShortcut = nullptr;
  QAction *actObjEditProperties = nullptr, *actObjEditName = nullptr, *actCxnEditProperties = nullptr,
          *actModelOpenChild = nullptr, *actModelOpenAlloc = nullptr, *actObjBringToFront = nullptr,
          *actObjSendToBack = nullptr, *actObjDeleteOcc = nullptr, *actObjDeleteChild = nullptr,
          *actObjDeleteAlloc = nullptr;
  std::array<QAction *, 3> actObjOpenLink{};
  std::array<QAction *, 5> actCreateSublevelType{};
  std::array<QAction *, 9> mnuObjShortcut{};
  // Shows a menu at a screen point; the chosen entry has run when it
  // returns. Unset: the menu's own modal loop. Tests answer instead and
  // return the entry to run.
  std::function<QAction *(QMenu &, QPoint)> PopupRunner;
  // Relative object links resolve against it (the data folder's Link).
  QString LinkFolder;
  void SetCaptions();
  void actObjEditPropertiesExecute();
  void actObjEditNameExecute();
  void actCxnEditPropertiesExecute();
  void actModelOpenChildExecute();
  void actModelOpenAllocExecute();
  void actObjOpenLink1Execute() { OpenObjectLink(1); }
  void actObjOpenLink2Execute() { OpenObjectLink(2); }
  void actObjOpenLink3Execute() { OpenObjectLink(3); }
  void actObjBringToFrontExecute();
  void actObjSendToBackExecute();
  void actObjDeleteChildExecute();
  void actObjDeleteAllocExecute();
  void actCreateSublevelExecute(int index);     // 0..4
  void mnuObjShortcutClick(int slot);           // 1..9
  void mnuOccurrenceClick(int tag);
  bool PrepareSublevelActions(const comTObj &object);
  bool PrepareLinkActions(const comTObj &object);
  bool LoadObjectLink(const comTObj &object, int link);
  bool FillOccurrencesMenu(const QString &objectId, const QString &objectOccId);
  QString FormatOccurrenceCaption(const QString &modelName, std::uint8_t modelType, int modelLevel) const;
  bool UpdateSublevelDeleteActions(const comTObj &object);
  bool OwnsChildModel(const comTObj &object);
  bool OwnsAllocModel(const comTObj &object);
  // The name of a new relationship leaving a decision: "sim", then "não".
  void SuggestDecisionBranchName(const comTObj &origin, QString &name) const;
  // Sets up every entry of the object popup for the object; ShowObjectPopup
  // also shows it (false when the object has no rows any more).
  bool PrepareObjectPopup(comTObj &object);
  bool ShowObjectPopup(comTObj &object, QPoint screen);
  // A left press on an object: its sub-level and link marks, and the double
  // click; true when one of them took the press.
  bool ObjectPressCommand(comTObj &object, QPoint local, bool doubleClick);
  // A right click on a connector shows its popup (at the screen point), a
  // double click opens its properties.
  bool ConnectorPressCommand(comTCxn &connector, Qt::MouseButton button, bool doubleClick, QPoint screen = {});
  // F2 (name) and F3 (properties) on what lies under the cursor.
  void EditElementUnderCursor(bool nameOnly);
  // The file or address a stored link opens: ".\" and other relative paths
  // resolve against the link folder; addresses stay as they are.
  static QString ResolveObjectLink(const QString &linkFolder, const QString &target);


  // ---- Connector ends, hot spot and selection helpers (formmodel_connectorends.cpp).
  bool SelectOnlyObject(comTObj *object, bool repaint);
  bool SelectOnlyConnector(comTCxn *connector, bool repaint);
  bool ClearSelection(bool repaint);
  // Shows the hot spot of the only selected connector; with several
  // selected, none shows.
  void UpdateConnectorHotSpots();
  // The hot spot percent for a point on the connector's break line; the
  // current one when it has no hot spot or the line has no length.
  static int HotSpotPercentFromX(const comTCxn &connector, int x, int y);
  static int HotSpotPercentFromY(const comTCxn &connector, int x, int y);
  // Sets the percent and routes the connector again.
  void SetConnectorHotSpot(comTCxn &connector, int percent);
  // The dragged hot spot is written at once (no save needed).
  bool WriteConnectorHotSpot(const comTCxn &connector);
  // The connector popup's hot-spot presets on CurrentConnector: the break
  // and the name position are written at once, under the model's claim, as
  // one undo step; false, the connector as it was, when that failed.
  bool SetCurrentConnectorHotSpotPreset(int percent);
  // The connector popup: the relationship's properties and the five break
  // presets (a read-only window offers the properties alone).
  QMenu *popConnector = nullptr;
  QAction *actCxnShape15 = nullptr, *actCxnShape35 = nullptr, *actCxnShape50 = nullptr, *actCxnShape65 = nullptr,
          *actCxnShape85 = nullptr;
  // Selects the connector alone and shows its popup at a screen point.
  bool ShowConnectorPopup(comTCxn &connector, QPoint screen);
  void actCxnShape15Execute();
  void actCxnShape35Execute();
  void actCxnShape50Execute();
  void actCxnShape65Execute();
  void actCxnShape85Execute();
  // ---- Mouse and keyboard editing (formmodel_mouse.cpp, modelmouse*.cpp).
  kModelMouse &Mouse();
  // ---- Deleting (formmodel_delete.cpp). Each answers false, keeping the
  // controls, when a row could not be deleted.
  bool DeleteSelection();
  void actObjDeleteOccExecute();
  bool DeleteConnector(comTCxn *connector);
  bool DeleteObjectOccurrence(comTObj *object);
  // ---- Undo hooks (formmodel_undohooks.cpp): elements come back with their
  // old ids and rows. x and y are window pixels at the captured zoom and
  // scroll; sizes model units. Null when a row could not be written.
  comTObj *RestoreObjectOccurrence(const QString &objectId, const QString &objectOccId, const QString &name,
                                   std::uint8_t objectType, std::uint8_t occurrenceType, int x, int y, int width,
                                   int height, int lane, std::int32_t color, int capturedHorz, int capturedVert,
                                   int capturedZoom);
  bool RecreateObjectDefinition(const QString &objectId, const QString &name, std::uint8_t objectType);
  // The definition row is written only when it is missing (definitionKept).
  comTCxn *RestoreConnector(const QString &connectorId, const QString &connectorOccId, comTObj *origin,
                            eDock originDock, comTObj *destiny, eDock destinyDock, std::uint8_t connectorType,
                            bool &definitionKept);

  // ---- The floating palette beside an object (formmodel_floating.cpp).
  bool ShowFloatingPalette(comTObj *object);
  bool HideFloatingPalette();
  bool IsWellInsideClient(const comTObj &object) const;

  // ---- Events. The window's close writes layout and header (an editor's).
  bool CloseModel();

 Q_SIGNALS:
  void closed(TfrmModel *window);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void changeEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  // ---- Canvas context menu (formmodel_canvaspopup.cpp): on empty canvas
  // the host shows the template popup at the point in client pixels.
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  struct LayoutWritten {
    std::vector<comTObj *> savedObjects, goneObjects;
    std::vector<comTCxn *> savedConnectors, goneConnectors;
  };
  bool WriteLayoutRows(kAdoQuery &q, const QString &user, const QString &machine, const QString &stamp,
                       LayoutWritten &written);
  std::unique_ptr<comTObj> MakeObjectControl();
  std::unique_ptr<comTCxn> MakeConnectorControl();
  void PlaceObject(comTObj &object, QPoint client);
  void UpdateScrollRanges();
  void ShiftElements(int dx, int dy);
  void PaintConnectorsOfObject(const ModelElementIndex &index, int object);
  bool ObjectVisibleIn(const comTObj &object, const QRect &r) const;
  bool ConnectorVisibleIn(const comTCxn &connector, const QRect &r) const;
  template <class Pred>
  comTObj *BestObjectAt(int x, int y, Pred pred) const;
  std::vector<int> ObjectsNear(int x, int y) const;
  std::vector<comTObj *> SelectedObjects() const;
  bool CheckNewEnd(const comTCxn *connector, const comTObj *object, bool origin);

  kModelHost &host_;
  kAdoConnection *connection_;
  kDeferredInserts *deferredInserts_ = nullptr;
  kObjectNameBook *nameBook_ = nullptr;
  QString nextStoredName_;
  std::pair<ColumnValues, ColumnValues> nextColumns_;
  NewRows lastNewRows_;
  kMethodologyStyleSource styles_;
  // The elements draw in place when the paint lands on a plain 32-bit image
  // (the window system's back store, or the image of a render): screen_
  // shows the client's part of it, so the pen's raster modes work and text
  // is drawn as on any image. Elsewhere the window draws into buffer_ and
  // copies it. The canvas (lent to every element) stays the same object for
  // the window's life.
  QImage buffer_;
  QImage screen_;
  bool paintBuffered_ = false;
  int paintsInPlace_ = 0;
  bool AimAtDevice(QRegion &clip);
  std::vector<int> walk_, cxnsInView_;
  std::unique_ptr<ModelBufferCanvas> canvas_;
  // While a band, ghosts or a connector's end are dragged the diagram under
  // them stays as it is: a whole-view paint keeps it here, and the drag's
  // partial paints copy it and draw only the overlay.
  QImage static_;
  QPoint staticScroll_;
  int staticZoom_ = 0;
  bool staticScrolling_ = false;
  bool keepDiagram_ = true;
  bool DragKeepsDiagram() const;
  QString modelId_;
  int zoom_ = 100;
  int hpos_ = 0, vpos_ = 0;
  bool syncingBars_ = false;
  // While a scroll bar's thumb is dragged, lanes are drawn without their
  // frozen headers.
  bool ScrollInProgress = false;
  int wheelUpNotches_ = 0, wheelDownNotches_ = 0;
  bool paintNothing_ = false;
  bool closed_ = false;
  // Declared before the elements: they go first, then the arena lets go of
  // its room (an element living on elsewhere keeps it until freed).
  kElementArena elementArena_;
  std::vector<std::unique_ptr<comTObj>> objects_;
  std::vector<std::unique_ptr<comTCxn>> connectors_;
  // Occurrence id -> position in objects_ (the first object with that id),
  // built on the first look-up after the list changed.
  mutable QHash<QString, int> occIndex_;
  mutable bool occIndexValid_ = false;
  void ObjectsChanged() { occIndexValid_ = false; }
  struct Place {
    QPoint model;
    QPoint client;
  };
  QHash<const comTObj *, Place> places_;
  // Element bounds on a grid and connectors by end object, kept across
  // paints and brought up to date with the elements before each use.
  struct ElementIndexDeleter {
    void operator()(ModelElementIndex *index) const;
  };
  mutable std::unique_ptr<ModelElementIndex, ElementIndexDeleter> index_;
  bool indexUsed_ = true;
  // Without connectors only the objects' part is brought up to date.
  ModelElementIndex &Index(bool withConnectors = true) const;
  QRect paintClip_;
  std::vector<QString> *drawLog_ = nullptr;
  mutable QRect pageRect_;
  mutable bool pageRectKnown_ = false;
  void PaintEditOverlay();
  void CreateObjectCommands();
  void CreateConnectorCommands();
  QAction *presetSeparator_ = nullptr;
  void OpenObjectLink(int link);
  void OpenSubModel(bool allocation);
  struct MouseDeleter {
    void operator()(kModelMouse *mouse) const;
  };
  std::unique_ptr<kModelMouse, MouseDeleter> mouse_;
};
