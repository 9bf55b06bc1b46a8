/*
 * Routes, draws and hit-tests one connector between two diagram objects. FCalcFrame passes the
 * ends, docks and hot spot to the path object and reads the points back into a working route;
 * outside a drag it also copies them to the frame, whose ends are then shortened for the
 * arrowheads. cDraw goes through this at each paint, though the path computes nothing new while
 * the kept route still matches, and then draws line, arrows and caption. Hit tests use the frame
 * of the last such pass, so they follow what was last routed, not objects moved since.
 */
#include "comtcxn.h"

#include <QList>
#include <algorithm>
#include <cstdlib>
#include <exception>

#include "clock.h"
#include "comtobj.h"
#include "kconnectortypestylesource.h"
#include "kobjecttypestylesource.h"
#include "kzorv_methodology_connectors.h"
#include "kzorv_methodology_frames.h"
#include "programlocale.h"
#include "zcanvas.h"
#include "zodov_constants.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_geometry.h"

namespace {

constexpr std::int32_t kSelectedColor = 0x004080FF;
constexpr std::int32_t kGhostColor = 0x00808080;

int SideOf(eDock dock) { return NotationDockSide(dock); }

bool routesKept = true;
long routesReused = 0;

// The last two fields hold width and height here, while cGetCxnRect fills them with the right and
// bottom edges. That works because these rectangles are only compared with others made by this
// function.
PathRect BoundsOf(const comTObj *o) { return PathRect{o->Left, o->Top, o->Width, o->Height}; }

}  // namespace

void SetConnectorRoutesKept(bool kept) { routesKept = kept; }

long ConnectorRoutesReused() { return routesReused; }

comTCxn::comTCxn() = default;
// As for objects: a newcomer at a freed connector's place is not taken for it.
comTCxn::~comTCxn() { ++elementfields::writes; }

int comTCxn::GetcScale() const
{
  if (parent_) {
    // A missing parent or a tag of zero or less counts as 100 percent.
    const int tag = parent_->ZoomTag();
    if (tag > 0)
      return tag;
  }
  return 100;
}

int comTCxn::FScaleValue(int value) const
{
  // The product is taken in 64 bits so that it cannot overflow before the clamp. Division drops
  // the fraction and a result of 0 becomes 1, so lengths never vanish: 12 at zoom 25 gives 3, and
  // 1 at zoom 50 gives 1.
  const long long v = static_cast<long long>(value) * GetcScale() / 100;
  return v == 0 ? 1 : static_cast<int>(std::clamp<long long>(v, -2000000000LL, 2000000000LL));
}

QString comTCxn::GetcConnectorDesc() const { return NotationConnectorVerb(cConnectorType); }

void comTCxn::SetcSelected(bool selected)
{
  cSelected = selected;
  if (selected)
    cSelectionDate = ClockNow();
}

void comTCxn::SetcFontStyle(int style)
{
  // Turns a style number into one flag bit: 0 gives 1, 3 gives 8. A number outside 0 to 3 clears
  // all styles.
  cFontStyles = (style >= 0 && style <= 3) ? (1 << style) : 0;
}

void comTCxn::SetcConnectorType(std::uint8_t type)
{
  cConnectorType = type;
  // The arrows are looked up once, here, and are off without a methodology, so cSetMethodology has
  // to come before the type is set.
  originArrow_ = methodology_ && methodology_->GetConnectorTypeArrowOrigin(type);
  destinyArrow_ = methodology_ && methodology_->GetConnectorTypeArrowDestiny(type);
  FSetFlagAdherence();
}

void comTCxn::SetcHotSpotPercent(int percent)
{
  // The upper limit follows the path's current type, which is why the percent is clamped again
  // after routing: 200 becomes 100 on a normal path but stays 200 on the others.
  const int top = path_.PathType == ePathTypeNormal ? 100 : 350;
  hotSpotPercent_ = std::clamp(percent, 0, top);
}

void comTCxn::SetcNamePosition(int position)
{
  namePosition_ = position;
  path_.NamePosition = position;
}

bool comTCxn::cSetConnector(comTObj *origin, eDock originDock, comTObj *destiny, eDock destinyDock)
{
  origin_ = origin;
  cOriginDock = originDock;
  destiny_ = destiny;
  cDestinyDock = destinyDock;
  // The new ends and docks are already stored when routing throws, so false means that the route
  // failed, not that the old connection was kept.
  try {
    FCalcFrame(QPoint(0, 0), false);
    SetcHotSpotPercent(path_.HotSpotPercent);
    cPathType = path_.PathType;
    FSetFlagAdherence();
  } catch (const std::exception &) {
    return false;
  }
  return true;
}

void comTCxn::cChangeConnectorFinish(comTObj *origin, eDock originDock, comTObj *destiny, eDock destinyDock)
{
  cSetConnector(origin, originDock, destiny, destinyDock);
  SetcHotSpotPercent(path_.HotSpotPercent);
  cPathType = path_.PathType;
  FCalcFrame(QPoint(0, 0), false);
  SetcHotSpotPercent(path_.HotSpotPercent);
  cDraw(0, 0);
}

void comTCxn::FCalcFrame(QPoint offset, bool drag)
{
  if (drag) {
    offset = -offset;
    // In a drag only the ends whose objects are selected move: 4 stands for both, 2 for the
    // origin, 3 for the destiny. With neither selected, the path keeps the offset it had.
    const bool o = origin_ && origin_->cSelected;
    const bool d = destiny_ && destiny_->cSelected;
    if (o && d)
      path_.SetMoveOffset(4, offset.x(), offset.y());
    else if (o)
      path_.SetMoveOffset(2, offset.x(), offset.y());
    else if (d)
      path_.SetMoveOffset(3, offset.x(), offset.y());
  } else {
    path_.SetMoveOffset(4, offset.x(), offset.y());
  }
  if (RouteKept()) {
    ++routesReused;
  } else {
    // Routing can change the path type, so the type it started from is saved for KeepRoute, which
    // needs both.
    const ePathType before = path_.PathType;
    path_.SetEnds(origin_, cOriginDock, destiny_, cDestinyDock, hotSpotPercent_);
    KeepRoute(before);
  }
  QPoint hot;
  path_.ReadResult(workCount_, work_[0], work_[1], work_[2], work_[3], work_[4], work_[5], hotSpotExists_,
                   hotSpotVertical_, hotSpotBreak0_, hotSpotBreak100_, hot);
  SetcHotSpotPercent(path_.HotSpotPercent);
  cPathType = path_.PathType;
  hotSpotX_ = hotSpotExists_ ? hot.x() : -1;
  hotSpotY_ = hotSpotExists_ ? hot.y() : -1;
  hotSpotSize_ = FScaleHotSpot();
  // A drag stops here, having changed only the working route and the hot spot. The docks, end
  // points, frame and arrows still describe the connector at rest, and the ghost takes its points
  // from the working route.
  if (drag)
    return;
  cOriginDock = path_.OriginDock;
  originPoint_ = path_.OriginPoint;
  cDestinyDock = path_.DestinyDock;
  destinyPoint_ = path_.DestinyPoint;
  frameCount_ = workCount_;
  // FCalcArrows moves the ends of the frame inwards, so it needs a fresh copy each time; running
  // it again on the same frame would shorten the line twice. The working route keeps its full
  // length.
  frame_ = work_;
  if (originArrow_ || destinyArrow_)
    FCalcArrows();
}

bool comTCxn::RouteKept() const
{
  if (!routesKept || !keptRoute_ || !origin_ || !destiny_)
    return false;
  // Example: a route that began as simple and ended as normal is not reused, because its two types
  // differ. The next one begins and ends as normal, and from then on it can be reused while the
  // rest stays equal.
  const KeptRoute &k = *keptRoute_;
  // A route computed with the path type it changed to routes the same again
  // (the type decides how the hot spot resets).
  return k.typeBefore == k.after.PathType && k.origin == origin_ && k.destiny == destiny_ &&
         k.originDock == cOriginDock && k.destinyDock == cDestinyDock && k.hotSpotPercent == hotSpotPercent_ &&
         k.zoom == origin_->FGetcScale() && k.originBounds == BoundsOf(origin_) &&
         k.destinyBounds == BoundsOf(destiny_) && path_ == k.after;
}

void comTCxn::KeepRoute(ePathType typeBefore)
{
  if (!routesKept)
    return;
  if (!origin_ || !destiny_) {
    keptRoute_.reset();
    return;
  }
  // Kept from the second routing on: opening a model routes every connector
  // once, and only those painted again need the memory.
  if (!keptRoute_ && !routedOnce_) {
    routedOnce_ = true;
    return;
  }
  // Made afresh, not assigned: copying the path counts no field write.
  keptRoute_ = std::make_unique<KeptRoute>(KeptRoute{origin_, destiny_, BoundsOf(origin_), BoundsOf(destiny_),
                                                     cOriginDock, cDestinyDock, hotSpotPercent_,
                                                     origin_->FGetcScale(), typeBefore, path_});
}

void comTCxn::FCalcArrows()
{
  // Arrowheads are half as wide to each side as they are long, with a minimum size: zoom 100 gives
  // 12 and 6, zoom 25 gives a length of 3 that is raised to 4 and 2, and zoom 20 gives 2, raised
  // to 3 and 2.
  int l = FScaleValue(12);
  int h;
  if (l < 3)
    l = 3, h = 2;
  else if (l <= 4)
    l = 4, h = 2;
  else
    h = l / 2;
  arrowLength_ = l;
  arrowHalf_ = h;
  const int penWidth = cCanvas ? cCanvas->Pen.Width : FCalcPenWidth();
  // With an odd pen width the base reaches one pixel further to the right or downwards.
  const int p = (penWidth % 2 != 0) ? 1 : 0;
  // Puts the tip on the dock and the base one arrow length away from the object, then pulls the
  // frame's end back to the base so that the line stops there. Example at zoom 100 with pen width
  // 2: a top dock at (50, 100) gives (50, 100), (44, 88), (56, 88), and the line ends at y 88.
  auto triangle = [&](eDock dock, QPoint tip, std::array<QPoint, 3> &t, QPoint &end) {
    const int x0 = tip.x(), y0 = tip.y();
    switch (SideOf(dock)) {
      case kDockSideTop:
        t = {tip, QPoint(x0 - h, y0 - l), QPoint(x0 + h + p, y0 - l)};
        end.ry() -= l;
        break;
      case kDockSideBottom:
        t = {tip, QPoint(x0 - h, y0 + l), QPoint(x0 + h + p, y0 + l)};
        end.ry() += l;
        break;
      case kDockSideLeft:
        t = {tip, QPoint(x0 - l, y0 - h), QPoint(x0 - l, y0 + h + p)};
        end.rx() -= l;
        break;
      case kDockSideRight:
        t = {tip, QPoint(x0 + l, y0 - h), QPoint(x0 + l, y0 + h + p)};
        end.rx() += l;
        break;
      default:
        // A dock on none of the four sides gets a triangle shrunk to its tip, and the line keeps
        // its full length.
        t = {tip, tip, tip};
        break;
    }
  };
  // With one point both ends would be the same entry, and with none the last index would lie
  // before the array.
  if (frameCount_ < 2)
    return;
  if (originArrow_)
    triangle(cOriginDock, originPoint_, originTriangle_, frame_[0]);
  if (destinyArrow_)
    triangle(cDestinyDock, destinyPoint_, destinyTriangle_, frame_[frameCount_ - 1]);
}

int comTCxn::FCalcPenWidth() const
{
  // Only these exact zoom steps are matched; a value between them, such as 110, gets width 2.
  switch (GetcScale()) {
    case 25: case 50: return 1;
    case 75: case 100: return 2;
    case 125: case 150: return 3;
    case 175: case 200: return 4;
    case 250: case 300: return 6;
    case 400: return 8;
    case 500: return 10;
    default: return 2;
  }
}

int comTCxn::FScaleHotSpot() const
{
  // Nine percent of the zoom, kept between 4 and 16: zoom 100 gives 9, zoom 25 gives 4 and zoom
  // 200 gives 16.
  return std::clamp(MathRoundToInt(GetcScale() * 9 * 0.01), 4, 16);
}

void comTCxn::cDraw(int x, int y)
{
  if (!cVisible || !origin_ || !destiny_ || cOriginDock == eDockNotDefined || cDestinyDock == eDockNotDefined ||
      !cCanvas)
    return;
  lineColor_ = cSelected ? kSelectedColor
                         : (methodology_ ? methodology_->GetConnectorLineColor(origin_->cObjectType,
                                                                               destiny_->cObjectType)
                                         : 0x00404040);
  // The pen must be set before FCalcFrame, because FCalcArrows reads its width from the canvas.
  CanvasSetPlainPen(cCanvas, FCalcPenWidth(), pmCopy, cLineStyle, lineColor_);
  // Painting routes again, and a straight route reads its break as 0: the
  // connector keeps the break it holds, as its row does.
  const int kept = hotSpotPercent_;
  FCalcFrame(QPoint(x, y), false);
  if (path_.PathType == ePathTypeSimple)
    SetcHotSpotPercent(kept);
  DrawFrame();
  if ((originArrow_ || destinyArrow_) && path_.RelativePosition != 6)
    DrawArrows();
  flagCaption_ = false;
  // A caption with one of these flags is drawn at any relative position, while a name alone is
  // left out at position 6, as the arrows are.
  if (cFlagIT || cFlagFTE || cFlagQuantity || cFlagProbability)
    FDrawCaption();
  else if (NameShown() && path_.RelativePosition != 6)
    FDrawCaption();
}

void comTCxn::DrawFrame()
{
  QList<QPoint> pts(frame_.begin(), frame_.begin() + std::clamp(frameCount_, 0, kRoutePoints));
  if (cLineStyle == psDot) {
    // The dashed pen replaces the canvas's pen for this one line, so the old pen is put back for
    // what is drawn next. If no dashed pen is made, the line is drawn with the current one.
    const ZPen kept = cCanvas->Pen;
    if (auto pen = PenCreateDashed(cCanvas->Pen.Width, lineColor_, GetcScale())) {
      pen->Mode = pmCopy;
      cCanvas->Pen = *pen;
    }
    cCanvas->Polyline(pts);
    cCanvas->Pen = kept;
  } else {
    cCanvas->Polyline(pts);
  }
  if (cSelected && hotSpotExists_ && cHotSpotVisible) {
    CanvasSetPenAndBrush(cCanvas, 1, pmCopy, psSolid, lineColor_, bsSolid, 0x000000FF);
    CanvasDrawCircle(cCanvas, hotSpotX_, hotSpotY_, hotSpotSize_);
  }
}

void comTCxn::DrawArrowAt(eDock dock, QPoint tip, const std::array<QPoint, 3> &triangle)
{
  if (dock == eDockCenter) {
    const int half = arrowLength_ / 2;
    cCanvas->Ellipse(tip.x() - half, tip.y() - half, tip.x() + half, tip.y() + half);
  } else if (dock != eDockNotDefined) {
    cCanvas->Polygon(QList<QPoint>(triangle.begin(), triangle.end()));
  }
}

void comTCxn::DrawArrows()
{
  CanvasSetPenAndBrush(cCanvas, 1, pmCopy, psSolid, lineColor_, bsSolid, lineColor_);
  if (originArrow_)
    DrawArrowAt(cOriginDock, originPoint_, originTriangle_);
  if (destinyArrow_)
    DrawArrowAt(cDestinyDock, destinyPoint_, destinyTriangle_);
}

void comTCxn::DrawGhost()
{
  if (!cCanvas || ghostCount_ < 2)
    return;
  // In this pen mode, drawing the same line twice restores the pixels below it, so ghost_ must
  // stay exactly as it was last drawn until it has been erased.
  CanvasSetPlainPen(cCanvas, 1, pmNotXor, psSolid, kGhostColor);
  cCanvas->Brush.Style = bsClear;
  cCanvas->Polyline(QList<QPoint>(ghost_.begin(), ghost_.begin() + ghostCount_));
}

void comTCxn::cGhostStart(QPoint p)
{
  FCalcFrame(p, true);
  ghostCount_ = std::clamp(workCount_, 0, kRoutePoints);
  ghost_ = work_;
  DrawGhost();
}

void comTCxn::cGhostDraw(QPoint p)
{
  // Erases the ghost at its old place before the route is recomputed, then draws the new one.
  // cGhostStart has to come first, as it draws without erasing.
  DrawGhost();
  FCalcFrame(p, true);
  ghostCount_ = std::clamp(workCount_, 0, kRoutePoints);
  ghost_ = work_;
  DrawGhost();
}

bool comTCxn::cIsOver(QPoint p, int zoom) const
{
  // The reach grows with the zoom but is at least 4 pixels: zoom 100 gives 4, zoom 250 gives 10.
  const int tolerance = std::max(zoom * 4 / 100, 4);
  for (int i = 0; i + 1 < frameCount_ && i + 1 < kRoutePoints; ++i)
    if (PointIsNearSegment(tolerance, p, frame_[i], frame_[i + 1]))
      return true;
  return false;
}

eCxnSide comTCxn::cIsNearSide(QPoint p) const
{
  if (frameCount_ < 1)
    return eCxnDestiny;
  const QPoint first = frame_[0];
  const QPoint last = frame_[std::min(frameCount_, kRoutePoints) - 1];
  // Distance is the sum of the x and y differences, taken in 64 bits so that far coordinates
  // cannot overflow. A tie goes to the destiny end, as does an empty frame.
  const long long dFirst = std::llabs(static_cast<long long>(p.x()) - first.x()) + std::llabs(static_cast<long long>(p.y()) - first.y());
  const long long dLast = std::llabs(static_cast<long long>(p.x()) - last.x()) + std::llabs(static_cast<long long>(p.y()) - last.y());
  return dLast > dFirst ? eCxnOrigin : eCxnDestiny;
}

bool comTCxn::cPointIsNearHotSpot(QPoint p) const
{
  if (!hotSpotExists_)
    return false;
  return std::abs(p.x() - hotSpotX_) <= hotSpotSize_ + 1 && std::abs(p.y() - hotSpotY_) <= hotSpotSize_ + 1;
}

void comTCxn::cReadPoints(int &count, std::array<QPoint, kRoutePoints> &points) const
{
  // Hands out the working route, not the frame: its ends are not shortened for arrows, and during
  // a drag it holds the dragged points.
  count = workCount_;
  points = work_;
}

PathRect comTCxn::cGetCxnRect() const
{
  const int n = std::clamp(frameCount_, 0, kRoutePoints);
  if (n == 0)
    return PathRect{50000, 50000, 0, 0};
  // From the first point, so scrolled (negative) and far coordinates count.
  PathRect r{frame_[0].x(), frame_[0].y(), frame_[0].x(), frame_[0].y()};
  for (int i = 1; i < n; ++i) {
    r.l = std::min(r.l, frame_[i].x());
    r.t = std::min(r.t, frame_[i].y());
    r.r = std::max(r.r, frame_[i].x());
    r.b = std::max(r.b, frame_[i].y());
  }
  return r;
}

bool comTCxn::NameShown() const
{
  return !cName.isEmpty() && cName != UnsetText && !NotationIsDefaultConnectorName(cName);
}

void comTCxn::FCaptionPrepare()
{
  QString text = NameShown() ? cName : QString();
  auto add = [&](const QString &line) {
    if (!text.isEmpty())
      text += QStringLiteral("\r\n");
    text += line;
  };
  const QString sep = ProgramLocale().decimalPoint();
  // At most one value line is added, and the first case that holds wins. A flagged value that is
  // not above the default Currency is passed over, so a quantity can still show when the FTE flag
  // is set without a value.
  if (cFlagIT && cShowIT && cValueIT != 0) {
    add(NotationAdherenceGrade(cValueIT));
  } else if (cShowFTE && cFlagFTE && cValueFTE > Currency()) {
    add(cValueFTE.ToText(sep));
  } else if (cShowFTE && cFlagQuantity && cValueQuantity > Currency()) {
    add(cValueQuantity.ToText(sep));
  } else if (cShowFTE && cFlagProbability && cValueProbability > Currency()) {
    add(cValueProbability.ToText(sep) + QStringLiteral("%"));
  }
  lineCount_ = 0;
  // A name may itself hold several lines. Blank pieces and a lone 0 are dropped without using up a
  // place, so "A", an empty line and "B" make two lines.
  for (const QString &piece : text.split(QStringLiteral("\r\n"))) {
    if (lineCount_ >= kCaptionLineCapacity)
      break;
    const QString line = piece.trimmed();
    if (line.isEmpty() || line == QStringLiteral("0"))
      continue;
    if (lines_.size() <= std::size_t(lineCount_))
      lines_.resize(std::size_t(lineCount_) + 1);
    lines_[std::size_t(lineCount_++)] = line;
  }
}

const QString &comTCxn::CaptionLine(int i) const
{
  // Static because a reference is returned, which must outlive the call for an index out of range.
  static const QString none;
  return i >= 0 && std::size_t(i) < lines_.size() ? lines_[std::size_t(i)] : none;
}

void comTCxn::FDrawCaption()
{
  if (!cCanvas)
    return;
  cCanvas->Font.Name = cFontName;
  cCanvas->Font.Style = cFontStyles;
  cCanvas->Font.Color = cSelected ? kSelectedColor : cFontColor;
  // The font has to be complete before the lines are measured, since the widths and heights below
  // place the caption.
  NotationSetScaledFontSize(cCanvas, 11, GetcScale());
  flagCaption_ = true;
  FCaptionPrepare();
  int w = 0, h = 0;
  keptLines_.resize(std::size_t(lineCount_));
  for (int i = 0; i < lineCount_; ++i) {
    w = std::max(w, keptLines_[std::size_t(i)].Width(cCanvas, lines_[std::size_t(i)]));
    h += cCanvas->TextHeight(lines_[std::size_t(i)]);
  }
  const int xn = path_.NamePoint.x(), yn = path_.NamePoint.y();
  int x, y;
  // The placement tells which point of the text block lies on the name point. For a block of 40 by
  // 20 at (100, 100), case 2 starts at (60, 80) with its lower right corner on the point, case 10
  // starts at (100, 100), and the default centres it from (80, 90).
  switch (path_.NamePlacement) {
    case 2: x = xn - w, y = yn - h; break;
    case 3: x = xn - w / 2, y = yn - h; break;
    case 4: x = xn, y = yn - h; break;
    case 5: x = xn - w, y = yn - h / 2; break;
    case 7: x = xn, y = yn - h / 2; break;
    case 8: x = xn - w, y = yn; break;
    case 9: x = xn - w / 2, y = yn; break;
    case 10: x = xn, y = yn; break;
    default: x = xn - w / 2, y = yn - h / 2; break;
  }
  // Stored before the loop below moves y down line by line.
  captionRect_ = PathRect{x, y, x + w, y + h};
  cCanvas->Brush.Style = bsClear;
  for (int i = 0; i < lineCount_; ++i) {
    keptLines_[std::size_t(i)].TextOut(cCanvas, x, y, lines_[std::size_t(i)]);
    y += cCanvas->TextHeight(lines_[std::size_t(i)]);
  }
}

void comTCxn::cHintBuild()
{
  QString hint;
  if (NameShown())
    hint = cName + QStringLiteral("\r\n");
  hint += GetcConnectorDesc();
  if (cDescription != UnsetText)
    hint += QStringLiteral("\r\n") + cDescription;
  Hint = hint;
}

void comTCxn::FSetFlagAdherence()
{
  // The flags need both ends and a type other than 0. SetcConnectorType and cSetConnector both
  // come here, so the two can be called in either order.
  if (origin_ && destiny_ && cConnectorType != 0) {
    cFlagIT = false;
    cFlagFTE = NotationCxnHasFte(origin_->cObjectType, destiny_->cObjectType);
    cFlagQuantity = NotationCxnHasQuantity(origin_->cObjectType, destiny_->cObjectType);
    cFlagProbability = NotationCxnHasProbability(origin_->cObjectType, destiny_->cObjectType);
  } else {
    cFlagIT = cFlagFTE = cFlagQuantity = cFlagProbability = false;
  }
}
