#include "modelmouse.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <optional>

#include "comtdock.h"
#include "formmodel.h"
#include "kclassmethodology.h"
#include "kconnectortypechooser.h"
#include "kelementdialogs.h"
#include "zodov_functions_colors.h"
#include "modelautoconnect.h"
#include "kzorv_methodology_frames.h"
#include "kzorv_methodology_types.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_text.h"

using namespace modelmouse;

// The connector controller asks for a repaint; the band is drawn by Paint.
// While an end is moved only the band and the dock marks change: after the
// move's first whole-view paint, only where they were and are now.
class kModelDockHost : public kDockHost {
 public:
  kModelDockHost(TfrmModel &window, const comTDock &dock) : window_(window), dock_(dock) {}
  void RequestRepaint() override
  {
    // The change's start and end (no band yet, none any more) hide and show
    // the connector itself: the whole view then.
    const bool moving = window_.DiagramKeptWhileDragging() && dock_.cDrawing() && dock_.cAction() == eActChange && dock_.BandCount() > 0 &&
                        window_.EditMode == kMoveConnectorEnd;
    const QRect now = moving ? Overlay() : QRect();
    // The object under the end shows its dock points as part of its own
    // drawing: another object there changes the diagram, the whole view.
    if (moving && shown_ && dock_.cDestinyObj() == docked_)
      window_.viewport()->update(shown_->united(now));
    else
      window_.viewport()->update();
    shown_.reset();
    if (moving)
      shown_ = now;
    docked_ = dock_.cDestinyObj();
  }

 private:
  QRect Overlay() const
  {
    QRect r;
    const auto &band = dock_.Band();
    for (int i = 0; i < std::min<int>(dock_.BandCount(), int(band.size())); ++i)
      r |= QRect(band[std::size_t(i)], QSize(1, 1));
    r.adjust(-4, -4, 4, 4);
    // Dock points (at most 8 pixels round) on the ends' frames.
    const comTCxn *cxn = dock_.cCxn();
    for (const comTObj *o : {cxn ? cxn->cOrigin() : nullptr, cxn ? cxn->cDestiny() : nullptr, dock_.cDestinyObj()})
      if (o)
        r |= QRect(o->Left, o->Top, o->Width, o->Height).adjusted(-12, -12, 12, 12);
    return r;
  }

  TfrmModel &window_;
  const comTDock &dock_;
  std::optional<QRect> shown_;
  const comTObj *docked_ = nullptr;
};

kModelMouse::kModelMouse(TfrmModel &window)
    : window_(window), dock_(std::make_unique<comTDock>()), dockHost_(std::make_unique<kModelDockHost>(window, *dock_))
{
  dock_->SetHost(dockHost_.get());
  // By default the program's one chooser, lent by the main window.
  ChooseConnectorType = [this](std::uint8_t modelType, const comTObj &origin, const comTObj &destiny) {
    kElementDialogs *dialogs = window_.Host().ElementDialogs();
    if (!dialogs)
      return kNoConnectorType;
    std::array<QColor, 10> skin;
    const std::array<std::int32_t, 10> colors = window_.Host().SkinColors();
    for (std::size_t i = 0; i < skin.size(); ++i)
      skin[i] = ColorToQColor(colors[i]);
    return ::ChooseConnectorType(const_cast<kClassMethodology &>(window_.Host().Methodology()),
                                 dialogs->ConnectorTypeChooser(), modelType, origin, destiny, skin);
  };
  ClearConnectorRepeat = [this] {
    if (kElementDialogs *dialogs = window_.Host().ElementDialogs())
      dialogs->ConnectorTypeChooser().ClearRepeat();
  };
}
kModelMouse::~kModelMouse() = default;

void kModelMouse::UpdateMousePos(QPoint client)
{
  window_.UpdateMousePosition(client);
  client_ = client;
  prevMouse100_ = mouse100_;
  mouse100_ = window_.ClientToModel(client.x(), client.y());
}

kModelMouse::Hit kModelMouse::ObjectAt(QPoint c) const
{
  // A selected object on top takes the press; else the topmost one.
  comTObj *o = window_.FindSelectedObjectAt(nullptr, c.x(), c.y());
  if (!o)
    o = window_.TopmostObjectAt(c.x(), c.y());
  if (!o)
    return {};
  return Hit{o, QPoint(c.x() - o->Left, c.y() - o->Top)};
}

Event kModelMouse::ClassifyObjectPress(const Hit &hit, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
  comTObj &o = *hit.object;
  if (button == Qt::LeftButton && window_.EditMode == kEdit && window_.Editable && o.cIsResizable &&
      o.cFirstSelected) {
    enuObjectSide side = eSideNone;
    if (o.cIsOverHorzResizePoint(hit.local.x(), hit.local.y(), side) ||
        o.cIsOverVertResizePoint(hit.local.x(), hit.local.y(), side)) {
      resizeSide_ = side;
      switch (side) {
        case eSideLeft: return Event::ObjectDownLeftSide;
        case eSideRight: return Event::ObjectDownRightSide;
        case eSideTop: return Event::ObjectDownTopSide;
        default: return Event::ObjectDownBottomSide;
      }
    }
  }
  if (o.cSelected && (mods & (Qt::ShiftModifier | Qt::ControlModifier)))
    return Event::ObjectDownToggle;
  return Event::ObjectDown;
}

void kModelMouse::Press(QMouseEvent &e)
{
  const QPoint c = e.position().toPoint();
  const Qt::KeyboardModifiers mods = e.modifiers();
  UserActive = true;
  UpdateMousePos(c);
  const Hit hit = ObjectAt(c);
  // A connector passing over an unselected object (or over the canvas) takes
  // the press; so does one passing under a selected group, title or free
  // shape, which the press goes through.
  const bool through = hit.object && hit.object->cSelected &&
                       (hit.object->cObjectType == 142 || NotationIsTitleOrShapeType(hit.object->cObjOccType));
  if (window_.EditMode == kEdit && (!hit.object || !hit.object->cSelected || through)) {
    if (through)
      window_.Host().HideFloatingPalette();
    if (comTCxn *cxn = window_.FindConnectorAt(c.x(), c.y())) {
      if (through) {
        connectorThroughObject_ = true;
        connectorUnderObject_ = cxn;
        enclosingGroup_ = hit.object;
      }
      // A right click shows its popup, a double click its properties.
      if (window_.ConnectorPressCommand(*cxn, e.button(), e.type() == QEvent::MouseButtonDblClick,
                                        e.globalPosition().toPoint()))
        return;
      if (!window_.Editable || e.button() != Qt::LeftButton)
        return;
      canvasButtonDown_ = true;
      const Event ev = (mods & Qt::ControlModifier) ? Event::ConnectorDownCtrl
                       : (cxn->cSelected && cxn->cHotSpotVisible && cxn->cPointIsNearHotSpot(c))
                           ? Event::ConnectorDownHotSpot
                           : Event::ConnectorDown;
      if (auto step = Lookup(window_.EditMode, ev))
        Run(*step, c, mods);
      return;
    }
  }
  // A press deep inside a large free shape belongs to the canvas.
  if (hit.object && !window_.IsInsideFreeShape(*hit.object, hit.local.x(), hit.local.y())) {
    if (e.button() == Qt::RightButton) {
      window_.ShowObjectPopup(*hit.object, e.globalPosition().toPoint());
      return;
    }
    if (e.button() != Qt::LeftButton)
      return;
    // The sub-level and link marks, and the double click (its properties).
    if (window_.EditMode != kCreate &&
        window_.ObjectPressCommand(*hit.object, hit.local, e.type() == QEvent::MouseButtonDblClick))
      return;
    pressed_ = window_.CurrentObject = hit.object;
    // A connector drawn from an object of a group never docks on that group.
    enclosingGroup_ = window_.FindGroupAround(hit.object);
    inGroup_ = enclosingGroup_ != nullptr;
    Event ev = ClassifyObjectPress(hit, e.button(), mods);
    // Moving and resizing change the model: not in a read-only window.
    if (!window_.Editable && ev != Event::ObjectDownToggle)
      return;
    objectButtonDown_ = true;
    if (auto step = Lookup(window_.EditMode, ev))
      Run(*step, c, mods);
    return;
  }
  canvasButtonDown_ = true;
  Event ev = e.button() != Qt::LeftButton ? Event::CanvasOtherDown
             : (mods & Qt::ControlModifier) ? Event::CanvasLeftDownCtrl
                                            : Event::CanvasLeftDown;
  if (!window_.Editable && window_.EditMode == kEdit)
    return;
  if (auto step = Lookup(window_.EditMode, ev))
    Run(*step, c, mods);
}

void kModelMouse::Move(QMouseEvent &e)
{
  const QPoint c = e.position().toPoint();
  UserActive = true;
  UpdateMousePos(c);
  std::optional<Step> step;
  if (objectButtonDown_)
    step = Lookup(window_.EditMode, Event::ObjectMove);
  else if (canvasButtonDown_ && endChangeArmed_ && window_.EditMode == kEdit)
    step = Lookup(window_.EditMode, Event::CanvasDragArmedEnd);
  else
    step = Lookup(window_.EditMode, Event::CanvasMove);
  if (step) {
    Run(*step, c, e.modifiers());
    return;
  }
  if (!objectButtonDown_ && !canvasButtonDown_)
    UpdateHover(c);
}

void kModelMouse::Release(QMouseEvent &e)
{
  const QPoint c = e.position().toPoint();
  UserActive = true;
  UpdateMousePos(c);
  const bool onObject = objectButtonDown_;
  objectButtonDown_ = canvasButtonDown_ = false;
  endChangeArmed_ = false;
  if (auto step = Lookup(window_.EditMode, onObject ? Event::ObjectUp : Event::CanvasUp))
    Run(*step, c, e.modifiers());
  else if (onObject)
    window_.Host().UpdateActionStates();
  pressed_ = nullptr;
  // A chain of connectors goes on from the same object.
  if (window_.EditMode != kDrawConnector)
    ClearGroupFlags();
}

void kModelMouse::UpdateHover(QPoint c)
{
  // The resize cursors over the first selected object's side handles.
  const Hit hit = ObjectAt(c);
  Qt::CursorShape shape = Qt::ArrowCursor;
  resizeSide_ = eSideNone;
  if (hit.object && hit.object->cIsResizable && hit.object->cFirstSelected && window_.Editable) {
    enuObjectSide side = eSideNone;
    if (hit.object->cIsOverHorzResizePoint(hit.local.x(), hit.local.y(), side))
      shape = Qt::SizeHorCursor;
    else if (hit.object->cIsOverVertResizePoint(hit.local.x(), hit.local.y(), side))
      shape = Qt::SizeVerCursor;
    resizeSide_ = side;
  }
  // Over the border of an object that may take connectors: draw one from it.
  if (window_.EditMode == kBorderHover &&
      (!hit.object || !hit.object->cIsOverBorder(hit.local.x(), hit.local.y()))) {
    window_.SetEditMode(savedMode_);
  } else if (hit.object && window_.EditMode != kBorderHover && window_.Editable && shape == Qt::ArrowCursor &&
             (window_.EditMode == kEdit || window_.EditMode == kConnectorTool) &&
             hit.object->cIsOverBorder(hit.local.x(), hit.local.y()) && MayConnect(*hit.object)) {
    savedMode_ = window_.EditMode;
    window_.SetEditMode(kBorderHover);
    shape = Qt::CrossCursor;
  }
  if (window_.EditMode == kBorderHover || window_.EditMode == kConnectorTool)
    shape = Qt::CrossCursor;
  if (hit.object && window_.CurrentObject != hit.object) {
    window_.CurrentObject = hit.object;
    window_.Host().ShowStatus(hit.object->cName);
  }
  if (window_.EditMode != kCreate)
    window_.viewport()->setCursor(shape);
}

void kModelMouse::Run(Step step, QPoint c, Qt::KeyboardModifiers mods)
{
  const int before = window_.EditMode;
  if (step.next != kKeepMode)
    window_.SetEditMode(step.next);
  switch (step.effect) {
    case Effect::None: break;
    case Effect::StartBand: StartBand(mods); break;
    case Effect::CancelAndStartBand:
      window_.UnselectAll();
      window_.Host().ReturnToEditMode();
      window_.SetEditMode(kBand);
      StartBand(mods);
      break;
    case Effect::TrackBand: TrackBand(); break;
    case Effect::EndBand: EndBand(); break;
    case Effect::CreateObject: CreateObject(mods & Qt::ControlModifier); break;
    case Effect::FollowGhost: {
      const QRect old(ghostAt_ - QPoint(400, 400), QSize(800, 800));
      ghostAt_ = c;
      RepaintRect(old.united(QRect(c - QPoint(400, 400), QSize(800, 800))));
      break;
    }
    case Effect::ReturnToEdit: ReturnToEditMode(true); break;
    case Effect::StartMove: StartMove(mods); break;
    case Effect::StepMove: StepMove(c); break;
    case Effect::EndMove: EndMove(); break;
    case Effect::ToggleSelection: ToggleSelection(); break;
    case Effect::StartResize: StartResize(); break;
    case Effect::StepResize: StepResize(c); break;
    case Effect::EndResize: EndResize(); break;
    case Effect::RestoreHoverMode:
      window_.SetEditMode(savedMode_);
      window_.viewport()->setCursor(savedMode_ == kConnectorTool ? Qt::CrossCursor : Qt::ArrowCursor);
      break;
    case Effect::StartConnector:
      connectFromHover_ = before == kBorderHover;
      StartConnector(mods);
      break;
    case Effect::TrackConnector: TrackConnector(); break;
    case Effect::EndConnector: EndConnector(mods); break;
    case Effect::EndChain: EndChain(); break;
    case Effect::SelectConnector: SelectConnector(); break;
    case Effect::ToggleConnector:
      if (comTCxn *cxn = window_.CurrentConnector) {
        cxn->SetcSelected(!cxn->cSelected);
        window_.UpdateConnectorHotSpots();
      }
      window_.viewport()->update();
      window_.Host().UpdateActionStates();
      break;
    case Effect::StartEndChange: StartEndChange(); break;
    case Effect::TrackEndChange: TrackEndChange(); break;
    case Effect::EndEndChange: EndEndChange(); break;
    case Effect::StartHotSpot: StartHotSpot(); break;
    case Effect::DragHotSpot:
      DragHotSpot();
      // At the very edge the view scrolls under the pointer too; the hot spot follows.
      if (window_.EditMode == kHotSpot && AutoScrollUnderPointer())
        DragHotSpot();
      break;
    case Effect::EndHotSpot: EndHotSpot(); break;
    case Effect::Cancel: Cancel(); break;
  }
}

void kModelMouse::RepaintRect(const QRect &r) { window_.viewport()->update(r.adjusted(-2, -2, 2, 2)); }

// ---- Rubber band.

void kModelMouse::StartBand(Qt::KeyboardModifiers mods)
{
  window_.Host().HideFloatingPalette();
  window_.Host().ReturnToEditMode();
  window_.SetEditMode(kBand);
  if (!(mods & Qt::ControlModifier))
    window_.UnselectAll();
  bandAnchor100_ = mouse100_;
  band_ = QRect(client_, client_);
  // The whole view once: the band's moves then redraw only its rectangles
  // over the diagram kept from this paint.
  window_.viewport()->update();
}

void kModelMouse::TrackBand()
{
  // Near the edges the view scrolls under the band; only the cursor's
  // position counts (a 16 x 16 rectangle grabbed at (1, 1)).
  if (window_.AutoScrollForDrag(client_, QPoint(1, 1), QSize(16, 16)) &&
      window_.ScrollTarget != QPoint(window_.HorzPosition(), window_.VertPosition())) {
    window_.ScrollTo(window_.ScrollTarget.x(), window_.ScrollTarget.y());
    window_.viewport()->update();
  }
  const QRect old = band_;
  const QPoint a = window_.ModelToClient(bandAnchor100_.x(), bandAnchor100_.y());
  const QPoint corner = BandAnchorCorner(a, window_.viewport()->size());
  band_ = QRect(corner, client_).normalized();
  RepaintRect(old.united(band_));
}

void kModelMouse::EndBand()
{
  if (bandAnchor100_.x() == mouse100_.x() || bandAnchor100_.y() == mouse100_.y()) {
    window_.UnselectAll();
  } else {
    window_.SelectInRect(true, false, false, bandAnchor100_.x(), bandAnchor100_.y(), mouse100_.x(),
                         mouse100_.y());
    window_.SelectConnectorsBetweenSelected();
  }
  band_ = QRect();
  window_.viewport()->update();
  window_.Host().UpdateActionStates();
}

// ---- Creating objects.

void kModelMouse::ArmCreation(std::uint8_t objectType, std::uint8_t occurrenceType, const QString &existingObjectId)
{
  if (!window_.Editable)
    return;
  window_.UnselectAll();
  armedObjectType_ = objectType;
  armedOccType_ = occurrenceType;
  armedExistingId_ = existingObjectId;
  ghostAt_ = QPoint(-9000, -9000);
  window_.SetEditMode(kCreate);
  window_.viewport()->setCursor(Qt::CrossCursor);
  window_.viewport()->update();
}

bool kModelMouse::CreationGhostShown() const
{
  return window_.EditMode == kCreate && ghostAt_.x() > -9000;
}

void kModelMouse::CreateObject(bool keepMode)
{
  if (!window_.Editable) {
    window_.SetEditMode(kEdit);
    return;
  }
  comTObj *o = nullptr;
  {
    // An id of at most one character, "0" and the unset sentinel all mean a new object.
    const bool fresh = armedExistingId_.size() <= 1 || armedExistingId_ == QLatin1String("xxZORVxx");
    kModelHost &host = window_.Host();
    kModelEditBracket step(host, fresh ? QStringLiteral("Create a new object")
                                       : QStringLiteral("Create a new occurrence"));
    o = fresh ? window_.CreateObject(armedObjectType_, armedOccType_, client_, QString(), QString(), QString(), 0,
                                     0, 0, TfrmModel::kTypeColor, 0)
              : window_.CreateOccurrence(armedExistingId_, armedOccType_, client_, 0, 0, 0, TfrmModel::kTypeColor,
                                         0);
    if (o) {
      // Pointing at it later names nothing new: the status stays.
      window_.CurrentObject = o;
      if (fresh)
        host.ShowStatus(QString::fromUtf8(" Novo objeto criado: ") + StrReplaceLineBreaks(o->cName));
      window_.BringObjectToFront(o, false);
      if (comTObj *anchor = FloatingAnchorOccId.isEmpty() ? nullptr : window_.FindObjectByOccId(FloatingAnchorOccId)) {
        modelautoconnect::ConnectNewObjectTo(window_, *anchor, *o);
        FloatingAnchorOccId.clear();
      } else if (host.SuggestConnection()) {
        modelautoconnect::ConnectToNearestObject(window_, *o);
      }
      // The pointer goes to the new object's centre, ready to drag it.
      window_.MoveCursorToCanvasPoint(o->Left + o->Width / 2 + window_.HorzPosition(),
                                      o->Top + o->Height / 2 + window_.VertPosition());
      // The lanes grow around anything new but a pool or lane; their
      // command's own snapshot then closes the step.
      if (!kClassMethodology::IsSwimlaneType(o->cObjOccType) && host.ReapplyLaneFormat())
        step.ClosedByCommand();
      window_.RestackObjects();
    }
  }
  if (!o) {
    window_.SetEditMode(keepMode ? kCreate : kEdit);
    return;
  }
  if (keepMode) {
    window_.SetEditMode(kCreate);
    ghostAt_ = QPoint(-9000, -9000);
  } else {
    window_.SetEditMode(kJustCreated);
    window_.UnselectAll();
    o->FSetcSelected(true);
    window_.ShowFloatingPalette(o);
    window_.viewport()->setCursor(Qt::ArrowCursor);
  }
  window_.viewport()->update();
}

void kModelMouse::ReturnToEditMode(bool afterCreation)
{
  // The main window's edit mode may come back here: once is enough.
  if (returningToEdit_)
    return;
  returningToEdit_ = true;
  EndConnectorGestures();
  if (afterCreation)
    window_.Host().ReturnToEditModeAfterCreation();
  else
    window_.Host().ReturnToEditMode();
  returningToEdit_ = false;
  window_.SetEditMode(kEdit);
  ghostAt_ = QPoint(-9000, -9000);
  window_.viewport()->setCursor(Qt::ArrowCursor);
}

void kModelMouse::Cancel()
{
  EndConnectorGestures();
  chainConnectors_ = false;
  resizeBracket_.reset();
  ghostsPending_ = ghostsShown_ = false;
  band_ = QRect();
  objectButtonDown_ = canvasButtonDown_ = false;
  ReturnToEditMode();
  window_.UnselectAll();
  window_.viewport()->update();
}

void kModelMouse::SelectOnlyObject(comTObj &object)
{
  // Moves and resizes hide the floating palette: it is not offered here.
  window_.UnselectAll();
  object.FSetcSelected(true);
  object.cFirstSelected = true;
  window_.viewport()->update();
}

// ---- Keyboard.

bool kModelMouse::Key(QKeyEvent &e)
{
  // Any key but Ctrl ends a connector being drawn, without one; any key
  // ends the move of a connector's end, leaving it where it was.
  if (window_.EditMode == kDrawConnector && e.key() != Qt::Key_Control) {
    dock_->cDrawPathUndocked(client_);
    dock_->cCxnCreateEnd();
    chainConnectors_ = false;
    ClearGroupFlags();
    window_.SetEditMode(kEdit);
  }
  if (window_.EditMode == kMoveConnectorEnd)
    CancelEndChange();
  UserActive = true;
  if (e.key() == Qt::Key_Escape) {
    if (auto step = Lookup(window_.EditMode, Event::KeyEscape))
      Run(*step, client_, e.modifiers());
    window_.Host().UpdateActionStates();
    return true;
  }
  if (auto px = ArrowKeyStep(e.key(), e.modifiers(), window_.Zoom())) {
    if (window_.Editable) {
      window_.Host().HideFloatingPalette();
      ArrowKey(*px);
      window_.Host().UpdateActionStates();
    }
    return true;
  }
  if (e.key() == Qt::Key_F2 || e.key() == Qt::Key_F3) {
    window_.EditElementUnderCursor(e.key() == Qt::Key_F2);
    window_.Host().UpdateActionStates();
    return true;
  }
  // Digits and letters choose palette entries; any other key is taken all
  // the same.
  if (!(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    window_.Host().ChoosePaletteEntry(e.key());
  return true;
}

void kModelMouse::ArrowKey(QPoint px)
{
  QRect bounds;
  const int zoom = window_.Zoom();
  const QPoint step100 = ArrowModelStep(px, zoom);
  if (SelectionBounds100(bounds) && !CanMoveBoundsBy(bounds, step100.x(), step100.y()))
    return;
  if (MoveSelectionBy(step100.x(), step100.y()) == 0) {
    window_.ScrollTo(window_.HorzPosition() + px.x(), window_.VertPosition() + px.y());
  } else {
    window_.Modified = true;
    // Keep the moved selection in view.
    QRect now;
    window_.GetSelectedObjectsBounds(now);
    const QSize client = window_.viewport()->size();
    int sx = 0, sy = 0;
    if (px.x() < 0 && now.left() < 0)
      sx = px.x();
    if (px.x() > 0 && now.right() > client.width())
      sx = px.x();
    if (px.y() < 0 && now.top() < 0)
      sy = px.y();
    if (px.y() > 0 && now.bottom() > client.height())
      sy = px.y();
    if (sx || sy)
      window_.ScrollTo(window_.HorzPosition() + sx, window_.VertPosition() + sy);
  }
  window_.viewport()->update();
}

// ---- Overlays, drawn from the paint handler only.

namespace {

enum class GhostShape { Rounded, RoundedWide, Rect, Ellipse, HeadTop, HeadLeft, Polygon };

bool InList(int t, std::initializer_list<std::pair<int, int>> ranges)
{
  for (auto [a, b] : ranges)
    if (t >= a && t <= b)
      return true;
  return false;
}

GhostShape GhostShapeOf(int t)
{
  if (InList(t, {{11, 11}, {16, 17}, {32, 32}, {65, 65}, {82, 85}, {93, 93}, {100, 100}, {120, 120}, {124, 124},
                 {130, 135}, {142, 142}, {190, 197}, {234, 236}}))
    return GhostShape::Rounded;
  if (t == 29 || t == 47)
    return GhostShape::RoundedWide;
  if (InList(t, {{20, 24}, {30, 31}, {33, 34}, {36, 36}, {50, 51}, {53, 53}, {57, 57}, {59, 59}, {64, 64},
                 {80, 80}, {94, 94}, {112, 112}, {141, 141}, {143, 144}, {202, 202}, {220, 220}}))
    return GhostShape::Rect;
  if (InList(t, {{48, 48}, {73, 73}, {90, 92}, {109, 109}, {121, 123}, {160, 168}, {170, 189}, {203, 203},
                 {205, 216}}))
    return GhostShape::Ellipse;
  if (InList(t, {{145, 146}, {200, 200}, {239, 242}}))
    return GhostShape::HeadTop;
  if (InList(t, {{147, 148}, {201, 201}, {243, 246}}))
    return GhostShape::HeadLeft;
  return GhostShape::Polygon;
}

}  // namespace

void kModelMouse::Paint(ZCanvas &canvas)
{
  if ((window_.EditMode == kDrawConnector || window_.EditMode == kMoveConnectorEnd) && dock_->cDrawing()) {
    dock_->cCanvas = &canvas;
    dock_->cDrawCurrent();
  }
  if (window_.EditMode == kBand && band_.isValid()) {
    // The mask mode only darkens: the band shows the diagram through it.
    CanvasSetPenAndBrush(&canvas, 1, pmMask, psClear, 0, bsSolid, 0xC0C0C0);
    canvas.Rectangle(band_.left(), band_.top(), band_.right() + 1, band_.bottom() + 1);
  }
  if (window_.EditMode == kMove && ghostsShown_) {
    // Dotted blue outlines at the cursor's travel since the press.
    for (const auto &o : window_.ObjectList())
      if (o->cSelected) {
        CanvasSetPenAndBrush(&canvas, 1, pmNotXor, psDot, 0xFF0000, bsClear, 0xFFFFFF);
        o->cGhostDeltaX = o->Left + ghostOffset_.x();
        o->cGhostDeltaY = o->Top + ghostOffset_.y();
        o->FDrawFrameOnCanvas2018(o->cGhostDeltaX, o->cGhostDeltaY, eShapeDrawGhost);
      }
  }
  if (CreationGhostShown()) {
    const QSize size = window_.Host().Methodology().GetObjectTypeSize(armedOccType_);
    const int w = size.width() * window_.Zoom() / 100, h = size.height() * window_.Zoom() / 100;
    const int l = ghostAt_.x() - w / 2, t = ghostAt_.y() - h / 2;
    CanvasSetPenAndBrush(&canvas, 1, pmNotXor, psSolid, 0x808080, bsSolid,
                         window_.Host().Methodology().GetObjectTypeColor(armedOccType_));
    switch (GhostShapeOf(armedOccType_)) {
      case GhostShape::Rounded: canvas.RoundRect(l, t, l + w, t + h, h / 5, h / 5); break;
      case GhostShape::RoundedWide: canvas.RoundRect(l, t, l + w, t + h, h * 4 / 5, h * 4 / 5); break;
      case GhostShape::Ellipse: canvas.Ellipse(l, t, l + w, t + h); break;
      default: canvas.Rectangle(l, t, l + w, t + h); break;
    }
  }
}

bool kModelMouse::BandShown() const { return window_.EditMode == kBand; }
