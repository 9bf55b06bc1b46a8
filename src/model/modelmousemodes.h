#pragma once
#include <QPoint>
#include <QRect>
#include <Qt>
#include <cstdint>
#include <functional>
#include <optional>

// The model window's interaction modes (EditMode) and the table that says,
// for a mode and a mouse or key event, which mode follows and what the window
// does. The window's handlers classify an event, look it up here and run the
// effect; an event with no row does nothing.
namespace modelmouse {

enum Mode : int {
  kEdit = 0,
  kBand = 1,
  kConnectorClicked = 2,
  kCreate = 3,
  kJustCreated = 4,
  kMove = 5,
  kConnectorTool = 6,
  kBorderHover = 7,
  kMoveConnectorEnd = 8,
  kDrawConnector = 9,
  kHotSpot = 10,
  kResizeLeft = 12,
  kResizeRight = 13,
  kResizeTop = 14,
  kResizeBottom = 15,
};

enum class Event {
  CanvasLeftDown,
  CanvasLeftDownCtrl,
  CanvasOtherDown,
  CanvasMove,
  CanvasUp,
  ObjectDown,        // plain press on an object
  ObjectDownToggle,  // Shift or Ctrl on a selected object
  ObjectDownLeftSide,
  ObjectDownRightSide,
  ObjectDownTopSide,
  ObjectDownBottomSide,
  ObjectMove,
  ObjectUp,
  ConnectorDown,      // a press on a connector
  ConnectorDownCtrl,
  KeyEscape,
};

enum class Effect {
  None,
  StartBand,           // unselect (unless Ctrl), anchor the band
  CancelAndStartBand,  // leave creation or the connector tool, then start a band
  TrackBand,
  EndBand,             // select what lies wholly inside
  CreateObject,        // one undo step; Ctrl keeps mode 3
  FollowGhost,
  ReturnToEdit,        // the main window's edit mode
  StartMove,
  StepMove,
  EndMove,             // one undo step "Move objects" when it travelled
  ToggleSelection,
  StartResize,         // undo "before" at the press
  StepResize,
  EndResize,           // undo "after" at the release
  RestoreHoverMode,
  StartConnector,      // from the pressed object
  TrackConnector,
  EndConnector,        // one undo step "Insert connection" when one is made
  EndChain,            // a canvas press ends a chain drawn with Ctrl
  SelectConnector,     // the connector alone
  ToggleConnector,
  Cancel,              // Esc
};

struct Step {
  int next;  // kKeepMode: the effect decides
  Effect effect;
};
constexpr int kKeepMode = -1;

// The row for (mode, event), or none.
std::optional<Step> Lookup(int mode, Event event);
bool IsResizeMode(int mode);

// ---- The relationship type of a new connector. The chooser answers 0
// (no rule allows the pair), 1 (closed without a choice) or a type; type 1
// is a real type elsewhere, so the answer becomes a choice right here.
struct ConnectorChoice {
  enum Kind { Refused, Cancelled, Forward, Backward } kind = Refused;
  std::uint8_t type = 0;
};
std::optional<std::uint8_t> ConnectorTypeFromAnswer(int answer, bool &cancelled);
// Forward first; the reverse direction only when no rule allows forward.
ConnectorChoice ResolveConnectorChoice(int forwardAnswer, const std::function<int()> &backwardAnswer);

// ---- Limits and steps.
// A resize goes on while 16 < size < 30000 (model units).
bool ResizeWithinLimits(int size);
// New meta size of a resize step: base + travel x 100 div zoom (travel in
// pixels, positive outwards).
int ResizedSize(int base, int travelPixels, int zoom);
// The selection's bounds (model units) may move by (dx, dy) without leaving
// 35 .. 31965 in the direction of travel.
bool CanMoveBoundsBy(const QRect &bounds100, int dx, int dy);
// A drag counts as a move when it travelled more than 4 across or 3 down.
bool TravelledEnough(QPoint delta100);
// The arrow and paging keys: the pixel step for the key at that zoom
// (8 px; 1 with Ctrl; 64 with Shift or Alt; Ctrl wins; scaled by zoom, at
// least 1), or none for another key.
std::optional<QPoint> ArrowKeyStep(int key, Qt::KeyboardModifiers modifiers, int zoom);
// Its model-unit step: pixel x 100 div zoom per axis, the pixel step where
// that gives 0.
QPoint ArrowModelStep(QPoint pixelStep, int zoom);
// The band's anchor corner in client pixels: kept 13 pixels outside the
// client when it lies beyond it.
QPoint BandAnchorCorner(QPoint anchorClient, QSize client);

}  // namespace modelmouse
