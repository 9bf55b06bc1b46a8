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
  ConnectorDownHotSpot,  // on the visible hot spot of the selected connector
  CanvasDragArmedEnd,    // the first move with the button down after a connector press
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
  StartEndChange,      // the nearer end of the pressed connector follows the pointer
  TrackEndChange,
  EndEndChange,        // one undo step "Change connection" when the end may dock there
  StartHotSpot,        // undo "before" ("Change HotSpot") at the press
  DragHotSpot,
  EndHotSpot,          // undo "after", the percent written at once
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
// The hot-spot drag near an edge (coordinate along the hot spot's axis,
// direction of travel -1 towards 0, +1 away, client extent, scroll position
// and maximum): the edge zone is 64 px and the step 32 px, both scaled by the
// zoom. Moving towards 0 inside the zone scrolls back by the step (no more
// than the position) and at position 0 ends the drag; moving away inside the
// far zone scrolls on by the step (no more than what is left). None: no
// edge scrolling, the hot spot follows the pointer.
struct EdgeScroll {
  int delta = 0;
  bool endDrag = false;
};
std::optional<EdgeScroll> HotSpotEdgeScroll(int coordinate, int direction, int extent, int position, int maximum,
                                            int zoom);
// The band's anchor corner in client pixels: kept 13 pixels outside the
// client when it lies beyond it.
QPoint BandAnchorCorner(QPoint anchorClient, QSize client);

}  // namespace modelmouse
