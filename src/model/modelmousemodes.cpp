/*
 * Holds the window's mode changes as a table and the arithmetic its gestures need. Lookup turns a
 * mode and an event into a Step of next mode and effect; nothing here touches a window, so the
 * caller has to store the mode and run the effect. The other functions are pure as well: they turn
 * chooser answers, keys, pointer travel and scroll positions into a choice, a step or a limit
 * check. Zoom is a percentage, and the functions that divide by it need it to be non-zero.
 */
#include "modelmousemodes.h"

#include <array>
#include <algorithm>
#include <cstdlib>

namespace modelmouse {

namespace {

// One transition: in this mode, on this event, go to next and run effect. A next of kKeepMode is
// handed out as it stands, so a caller must not store that -1 as a mode.
struct Row {
  int mode;
  Event event;
  int next;
  Effect effect;
};

// clang-format off
constexpr std::array kTable{
    // Canvas.
    Row{kEdit,          Event::CanvasLeftDown,     kBand,        Effect::StartBand},
    Row{kEdit,          Event::CanvasLeftDownCtrl, kBand,        Effect::StartBand},
    Row{kCreate,        Event::CanvasLeftDown,     kJustCreated, Effect::CreateObject},
    Row{kCreate,        Event::CanvasLeftDownCtrl, kCreate,      Effect::CreateObject},
    Row{kCreate,        Event::CanvasOtherDown,    kBand,        Effect::CancelAndStartBand},
    Row{kConnectorTool, Event::CanvasLeftDown,     kBand,        Effect::CancelAndStartBand},
    Row{kConnectorTool, Event::CanvasLeftDownCtrl, kBand,        Effect::CancelAndStartBand},
    Row{kConnectorTool, Event::CanvasOtherDown,    kBand,        Effect::CancelAndStartBand},
    Row{kBorderHover,   Event::CanvasLeftDown,     kBand,        Effect::CancelAndStartBand},
    Row{kBorderHover,   Event::CanvasLeftDownCtrl, kBand,        Effect::CancelAndStartBand},
    Row{kBorderHover,   Event::CanvasOtherDown,    kBand,        Effect::CancelAndStartBand},
    Row{kBand,          Event::CanvasMove,         kBand,        Effect::TrackBand},
    Row{kConnectorClicked, Event::CanvasMove,      kEdit,        Effect::None},
    Row{kCreate,        Event::CanvasMove,         kCreate,      Effect::FollowGhost},
    Row{kBorderHover,   Event::CanvasMove,         kKeepMode,    Effect::RestoreHoverMode},
    Row{kBand,          Event::CanvasUp,           kEdit,        Effect::EndBand},
    Row{kConnectorClicked, Event::CanvasUp,        kEdit,        Effect::None},
    Row{kJustCreated,   Event::CanvasUp,           kEdit,        Effect::ReturnToEdit},
    // Objects.
    Row{kEdit,          Event::ObjectDown,         kMove,        Effect::StartMove},
    Row{kEdit,          Event::ObjectDownToggle,   kEdit,        Effect::ToggleSelection},
    Row{kEdit,          Event::ObjectDownLeftSide,   kResizeLeft,   Effect::StartResize},
    Row{kEdit,          Event::ObjectDownRightSide,  kResizeRight,  Effect::StartResize},
    Row{kEdit,          Event::ObjectDownTopSide,    kResizeTop,    Effect::StartResize},
    Row{kEdit,          Event::ObjectDownBottomSide, kResizeBottom, Effect::StartResize},
    Row{kCreate,        Event::ObjectDown,         kJustCreated, Effect::CreateObject},
    Row{kCreate,        Event::ObjectMove,         kCreate,      Effect::FollowGhost},
    Row{kMove,          Event::ObjectMove,         kMove,        Effect::StepMove},
    Row{kMove,          Event::ObjectUp,           kEdit,        Effect::EndMove},
    Row{kResizeLeft,    Event::ObjectMove,         kResizeLeft,   Effect::StepResize},
    Row{kResizeRight,   Event::ObjectMove,         kResizeRight,  Effect::StepResize},
    Row{kResizeTop,     Event::ObjectMove,         kResizeTop,    Effect::StepResize},
    Row{kResizeBottom,  Event::ObjectMove,         kResizeBottom, Effect::StepResize},
    Row{kResizeLeft,    Event::ObjectUp,           kEdit,        Effect::EndResize},
    Row{kResizeRight,   Event::ObjectUp,           kEdit,        Effect::EndResize},
    Row{kResizeTop,     Event::ObjectUp,           kEdit,        Effect::EndResize},
    Row{kResizeBottom,  Event::ObjectUp,           kEdit,        Effect::EndResize},
    Row{kJustCreated,   Event::ObjectUp,           kEdit,        Effect::ReturnToEdit},
    // Connectors.
    Row{kEdit,          Event::ConnectorDown,      kEdit,          Effect::SelectConnector},
    Row{kEdit,          Event::ConnectorDownCtrl,  kConnectorClicked, Effect::ToggleConnector},
    Row{kConnectorTool, Event::ObjectDown,         kDrawConnector, Effect::StartConnector},
    Row{kBorderHover,   Event::ObjectDown,         kDrawConnector, Effect::StartConnector},
    Row{kDrawConnector, Event::ObjectMove,         kDrawConnector, Effect::TrackConnector},
    Row{kDrawConnector, Event::CanvasMove,         kDrawConnector, Effect::TrackConnector},
    Row{kDrawConnector, Event::ObjectUp,           kKeepMode,      Effect::EndConnector},
    Row{kDrawConnector, Event::CanvasUp,           kKeepMode,      Effect::EndConnector},
    Row{kDrawConnector, Event::CanvasLeftDown,     kConnectorTool, Effect::EndChain},
    Row{kDrawConnector, Event::CanvasLeftDownCtrl, kConnectorTool, Effect::EndChain},
    // Moving a connector's end.
    Row{kEdit,             Event::CanvasDragArmedEnd, kMoveConnectorEnd, Effect::StartEndChange},
    Row{kMoveConnectorEnd, Event::CanvasMove,         kMoveConnectorEnd, Effect::TrackEndChange},
    Row{kMoveConnectorEnd, Event::ObjectMove,         kMoveConnectorEnd, Effect::TrackEndChange},
    Row{kMoveConnectorEnd, Event::CanvasUp,           kEdit,             Effect::EndEndChange},
    Row{kMoveConnectorEnd, Event::ObjectUp,           kEdit,             Effect::EndEndChange},
    // Dragging the hot spot.
    Row{kEdit,          Event::ConnectorDownHotSpot, kHotSpot,    Effect::StartHotSpot},
    Row{kHotSpot,       Event::CanvasMove,           kHotSpot,    Effect::DragHotSpot},
    Row{kHotSpot,       Event::ObjectMove,           kHotSpot,    Effect::DragHotSpot},
    Row{kHotSpot,       Event::CanvasUp,             kEdit,       Effect::EndHotSpot},
    Row{kHotSpot,       Event::ObjectUp,             kEdit,       Effect::EndHotSpot},
};
// clang-format on

}  // namespace

// Returns the first matching row, so a second row for the same pair would never be reached. For
// example, kCreate with CanvasLeftDown leads to kJustCreated, while CanvasLeftDownCtrl runs the
// same effect but stays in kCreate, ready for another object.
std::optional<Step> Lookup(int mode, Event event)
{
  // Esc leaves every mode.
  if (event == Event::KeyEscape)
    return Step{kEdit, Effect::Cancel};
  for (const Row &r : kTable)
    if (r.mode == mode && r.event == event)
      return Step{r.next, r.effect};
  // No step is not the same as a step with Effect::None: the latter still changes the mode, as
  // when CanvasUp takes kConnectorClicked back to kEdit.
  return std::nullopt;
}

std::optional<std::uint8_t> ConnectorTypeFromAnswer(int answer, bool &cancelled)
{
  // Written on each call, so a flag left over from an earlier answer cannot survive into this one.
  cancelled = answer == 1;
  // Answers above 255 are refused before the cast, which would otherwise wrap them: 258 would come
  // out as type 2.
  if (answer <= 1 || answer > 255)
    return std::nullopt;
  return std::uint8_t(answer);
}

// The backward answer comes as a function because obtaining it is put off until the forward
// direction is known to be refused.
ConnectorChoice ResolveConnectorChoice(int forwardAnswer, const std::function<int()> &backwardAnswer)
{
  bool cancelled = false;
  if (auto t = ConnectorTypeFromAnswer(forwardAnswer, cancelled))
    return {ConnectorChoice::Forward, *t};
  // Must come before the backward question: a user who closed the chooser would otherwise be asked
  // again for the other direction.
  if (cancelled)
    return {ConnectorChoice::Cancelled, 0};
  // An empty function counts as answer 0, so the result is then Refused.
  if (auto t = ConnectorTypeFromAnswer(backwardAnswer ? backwardAnswer() : 0, cancelled))
    return {ConnectorChoice::Backward, *t};
  // The flag now belongs to the backward answer, which overwrote the forward one.
  return {cancelled ? ConnectorChoice::Cancelled : ConnectorChoice::Refused, 0};
}

// Relies on the four resize modes having consecutive values; a new mode numbered between them
// would count as a resize.
bool IsResizeMode(int mode) { return mode >= kResizeLeft && mode <= kResizeBottom; }

bool ResizeWithinLimits(int size) { return size > 16 && size < 30000; }

// Multiplying before dividing keeps the precision: 5 pixels at zoom 150 add 500 / 150 = 3 units.
// The division truncates towards zero, so -5 pixels take away 3.
int ResizedSize(int base, int travelPixels, int zoom) { return base + travelPixels * 100 / zoom; }

// Checks just the edge that leads in the direction of travel, so bounds already outside the limits
// can still be moved back in. With left at 20, a dx of 5 passes although 25 is below 35, while a
// dx of -1 is refused.
bool CanMoveBoundsBy(const QRect &b, int dx, int dy)
{
  constexpr int low = 35, high = 31965;
  if (dx < 0 && b.left() + dx < low)
    return false;
  if (dx > 0 && b.right() + dx > high)
    return false;
  if (dy < 0 && b.top() + dy < low)
    return false;
  if (dy > 0 && b.bottom() + dy > high)
    return false;
  return true;
}

// Either axis alone is enough, and both limits are exclusive: (4, 3) is no move, (5, 0) and (0,
// -4) are.
bool TravelledEnough(QPoint d) { return std::abs(d.x()) > 4 || std::abs(d.y()) > 3; }

std::optional<QPoint> ArrowKeyStep(int key, Qt::KeyboardModifiers modifiers, int zoom)
{
  QPoint dir;
  switch (key) {
    case Qt::Key_PageUp: dir = {1, -1}; break;
    case Qt::Key_PageDown: dir = {1, 1}; break;
    case Qt::Key_End: dir = {-1, 1}; break;
    case Qt::Key_Home: dir = {-1, -1}; break;
    case Qt::Key_Left: dir = {-1, 0}; break;
    case Qt::Key_Up: dir = {0, -1}; break;
    case Qt::Key_Right: dir = {1, 0}; break;
    case Qt::Key_Down: dir = {0, 1}; break;
    default: return std::nullopt;
  }
  int length = 8;
  if (modifiers & Qt::ControlModifier)
    length = 1;
  else if (modifiers & (Qt::ShiftModifier | Qt::AltModifier))
    length = 64;
  // At zoom 50 the plain step of 8 becomes 4, and the Ctrl step of 1 would become 0, so it is
  // raised to 1 to keep the key working.
  length = std::max(1, length * zoom / 100);
  return QPoint(dir.x() * length, dir.y() * length);
}

QPoint ArrowModelStep(QPoint p, int zoom)
{
  // At zoom 150 a plain step of 12 pixels gives 8 units, but a Ctrl step of 1 pixel gives 100 /
  // 150 = 0 and falls back to 1. An axis without movement stays 0 either way.
  const int x = p.x() * 100 / zoom, y = p.y() * 100 / zoom;
  return QPoint(x != 0 ? x : p.x(), y != 0 ? y : p.y());
}

std::optional<EdgeScroll> HotSpotEdgeScroll(int coordinate, int direction, int extent, int position, int maximum,
                                            int zoom)
{
  const double f = zoom * 0.01;
  const int edge = int(64 * f), step = int(32 * f);
  if (direction < 0 && coordinate <= edge) {
    if (position <= 0)
      return EdgeScroll{0, true};
    // Never scrolls past the start: with a step of 32 and the position at 10, the delta is -10.
    return EdgeScroll{-std::min(step, position), false};
  }
  if (direction > 0 && coordinate >= extent - edge) {
    const int left = std::max(0, maximum - position);
    // At the far end the drag goes on without scrolling, unlike at position 0, where it ends.
    if (left == 0 || step == 0)
      return std::nullopt;
    return EdgeScroll{std::min(step, left), false};
  }
  return std::nullopt;
}

// Each axis is clamped by itself. In a client 800 wide, an x of 900 becomes 813 and -200 becomes
// -13, while 0 and 800 stay as they are.
QPoint BandAnchorCorner(QPoint a, QSize client)
{
  int x = a.x(), y = a.y();
  if (x < 0)
    x = -13;
  else if (x > client.width())
    x = client.width() + 13;
  if (y < 0)
    y = -13;
  else if (y > client.height())
    y = client.height() + 13;
  return QPoint(x, y);
}

}  // namespace modelmouse
