#pragma once
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <initializer_list>
#include <vector>

#include "modeleditbracket.h"
#include "modelmousemodes.h"

class QKeyEvent;
class QMouseEvent;
class TfrmModel;
class ZCanvas;
class comTObj;
class comTCxn;
class comTDock;

// The model window's mouse and keyboard: classifies each event, looks up
// the mode table and runs the effect. Gestures only compute overlay state
// (band, ghosts) and ask for a repaint; Paint draws them from the window's
// paint handler.
class kModelMouse {
 public:
  explicit kModelMouse(TfrmModel &window);
  ~kModelMouse();

  void Press(QMouseEvent &event);
  void Move(QMouseEvent &event);
  void Release(QMouseEvent &event);
  // True when the key was consumed (every key the window gets is).
  bool Key(QKeyEvent &event);
  void Paint(ZCanvas &canvas);

  // The palette arms the creation of a type (mode 3); an existing object id
  // places a new occurrence of that object instead.
  void ArmCreation(std::uint8_t objectType, std::uint8_t occurrenceType, const QString &existingObjectId = {});
  // The main window's edit mode: mode 0, gestures dropped. After a
  // creation the status bar keeps naming the new object.
  void ReturnToEditMode(bool afterCreation = false);
  // The main window arms the connector tool (mode 6).
  void ArmConnectorTool();
  // ---- The palette's gestures (modelmouse_palette.cpp).
  // A palette entry held over the canvas moves the creation ghost (client pixels).
  void MoveCreationGhost(QPoint client);
  // Ends a connector being drawn or an end being moved, drops the creation
  // ghost and the floating palette's anchor; the window's mode is left alone.
  void EndPendingGestures();

  // The relationship-type chooser (the main window's): answers 0 when no
  // rule allows the pair, 1 when the user closed it without a choice, else
  // the type. ClearRepeat switches its repeat memory off. Unset: refused.
  std::function<int(std::uint8_t modelType, const comTObj &origin, const comTObj &destiny)> ChooseConnectorType;
  std::function<void()> ClearConnectorRepeat;
  // The object beside which the floating palette armed the type: the next
  // object created connects to it (then it is cleared).
  QString FloatingAnchorOccId;

  // ---- Connector ends and the hot spot (modelmouse_ends.cpp).
  // Ends a connector being drawn or an end being moved (nothing is made or
  // changed); a hot-spot drag ends as at a release. The mode is left as it is.
  void EndConnectorGestures();
  // The end of the pressed connector that a drag would move (2 origin, 3
  // destiny), and whether a press armed it.
  int ConnectorEndNear() const { return connectorEndNear_; }
  bool EndChangeArmed() const { return endChangeArmed_; }
  // Object groups: the pressed object lies on a group (InGroup), or the
  // press went through a selected group, title or free shape to a connector
  // under it, or the end being moved is over an object of a group
  // (ConnectorThroughObject); EnclosingGroup is that group (or that object).
  bool InGroup() const { return inGroup_; }
  bool ConnectorThroughObject() const { return connectorThroughObject_; }
  comTObj *EnclosingGroup() const { return enclosingGroup_; }

  // ---- Read by tests and the paint handler.
  bool BandShown() const;
  QRect BandRect() const { return band_; }
  bool MoveGhostsShown() const { return ghostsShown_; }
  QPoint GhostOffset() const { return ghostOffset_; }
  bool CreationGhostShown() const;
  bool UserActive = false;

 private:
  struct Hit {
    comTObj *object = nullptr;
    QPoint local;
  };
  Hit ObjectAt(QPoint client) const;
  modelmouse::Event ClassifyObjectPress(const Hit &hit, Qt::MouseButton button, Qt::KeyboardModifiers mods);
  void Run(modelmouse::Step step, QPoint client, Qt::KeyboardModifiers mods);
  void UpdateMousePos(QPoint client);
  void UpdateHover(QPoint client);

  // Effects.
  void StartBand(Qt::KeyboardModifiers mods);
  void TrackBand();
  void EndBand();
  void CreateObject(bool keepMode);
  void StartMove(Qt::KeyboardModifiers mods);
  void StepMove(QPoint client);
  void EndMove();
  void ToggleSelection();
  void StartResize();
  void StepResize(QPoint client);
  void EndResize();
  void Cancel();
  void StartConnector(Qt::KeyboardModifiers mods);
  void TrackConnector();
  void EndConnector(Qt::KeyboardModifiers mods);
  void EndChain();
  bool MayConnect(const comTObj &object) const;
  void SelectConnector();
  void StartEndChange();
  void TrackEndChange();
  void EndEndChange();
  void CancelEndChange();
  // Re-attaches the moving end under the model's claim, one transaction and
  // one undo step; false (the connector as it was, said) when refused.
  bool CommitEndChange(comTCxn &cxn, int side, comTObj &target, int dock);
  void RestoreEndChangeStart();
  void ClearGroupFlags();
  void StartHotSpot();
  void DragHotSpot();
  void EndHotSpot();
  // Near the edges the view scrolls under a dragged point (10 x 10 grabbed at (1, 1)).
  bool AutoScrollUnderPointer();
  void SelectOnlyObject(comTObj &object);
  int MoveSelectionBy(int dx100, int dy100);
  bool SelectionBounds100(QRect &bounds) const;
  void ArrowKey(QPoint pixelStep);
  void RepaintRect(const QRect &r);

  TfrmModel &window_;
  QPoint client_, mouse100_, prevMouse100_;
  bool objectButtonDown_ = false;
  bool canvasButtonDown_ = false;
  comTObj *pressed_ = nullptr;
  // Band.
  QPoint bandAnchor100_;
  QRect band_;
  // Move.
  bool ghostsPending_ = false, ghostsShown_ = false;
  QPoint grab_, moveStart100_, moveLast100_, ghostOffset_;
  // Resize.
  int resizeSide_ = 255;
  int resizeBase_ = 0;
  QPoint resizeGrab_;
  QRect resizeStart_;
  std::optional<kModelEditBracket> resizeBracket_;
  // Creation.
  std::uint8_t armedObjectType_ = 0, armedOccType_ = 0;
  QString armedExistingId_;
  QPoint ghostAt_{-9000, -9000};
  // Hover mode 7.
  int savedMode_ = 0;
  // Connectors.
  std::unique_ptr<comTDock> dock_;
  std::unique_ptr<class kModelDockHost> dockHost_;
  comTObj *candidate_ = nullptr;
  bool connectFromHover_ = false, chainConnectors_ = false;
  // Connector ends and the hot spot.
  int connectorEndNear_ = 3;
  bool endChangeArmed_ = false;
  std::uint8_t endChangeObjOccType_ = 0;
  comTObj *endCandidate_ = nullptr;
  // What an end change may touch, as it was: put back when the change is
  // refused, cancelled or cannot be stored.
  struct ObjectState {
    comTObj *object = nullptr;
    QPoint model;
    int namePosition = 0;
    bool positionChanged = false;
  };
  struct ConnectorEndState {
    comTCxn *cxn = nullptr;
    comTObj *origin = nullptr, *destiny = nullptr;
    int originDock = 0, destinyDock = 0;
    std::uint8_t type = 0;
    int hotSpot = 0;
    bool positionChanged = false;
    std::vector<ObjectState> objects;
  };
  ConnectorEndState CaptureEndState(comTCxn &cxn, std::initializer_list<comTObj *> objects) const;
  void ApplyEndState(const ConnectorEndState &state);
  std::optional<ConnectorEndState> endChangeStart_;
  bool inGroup_ = false, connectorThroughObject_ = false;
  comTObj *enclosingGroup_ = nullptr;
  comTCxn *connectorUnderObject_ = nullptr;
  std::optional<kModelEditBracket> hotSpotBracket_;
  bool returningToEdit_ = false;
};
