/*
 * Draws a connector of a printed model in layers: first the line, then its caption, then the arrow
 * heads. Draw looks up the arrow flags and line style of the connector type, builds the heads in
 * model units and cuts the line's ends back inside Points, so Points must be fresh for each draw.
 * Canvas positions come from scaling by EffectiveScale and then adding Shift. The caption is
 * placed from Path, which is routed from FirstPoint and LastPoint rather than from the cut points.
 */
#include "kclassprintcxn.h"

#include <algorithm>
#include <cmath>

#include "kclassmethodology.h"
#include "kzorv_methodology_connectors.h"
#include "kzorv_methodology_docks.h"
#include "kzorv_methodology_frames.h"
#include "printscale_p.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_geometry.h"
#include "zodov_functions_text.h"

namespace {


bool IsTopDock(int d) { return d >= 3 && d <= 5; }
bool IsBottomDock(int d) { return d >= 6 && d <= 8; }
bool IsLeftDock(int d) { return d >= 9 && d <= 11; }
bool IsRightDock(int d) { return d >= 12 && d <= 14; }

// The tip on the dock and the base 12 units out along the connector.
std::array<QPoint, 3> ArrowAt(const QPoint &p, int dock)
{
  // Model units, with y growing downwards: a top dock at (100, 50) gives the tip (100, 50) and the
  // base corners (94, 38) and (106, 38).
  const int x = p.x(), y = p.y();
  if (IsTopDock(dock))
    return {p, QPoint(x - 6, y - 12), QPoint(x + 6, y - 12)};
  if (IsBottomDock(dock))
    return {p, QPoint(x - 6, y + 12), QPoint(x + 6, y + 12)};
  if (IsLeftDock(dock))
    return {p, QPoint(x - 12, y - 6), QPoint(x - 12, y + 6)};
  if (IsRightDock(dock))
    return {p, QPoint(x + 12, y - 6), QPoint(x + 12, y + 6)};
  // A dock outside 3 to 14 has no direction, so all three corners fall on the point itself.
  return {p, p, p};
}

PathRect ToPathRect(const QRect &r)
{
  int l, t, rr, b;
  r.getCoords(&l, &t, &rr, &b);
  return PathRect{l, t, rr, b};
}

}  // namespace

kClassPrintCxn::kClassPrintCxn(const kClassMethodology *methodology) : methodology_(methodology) {}

int kClassPrintCxn::UsedPointCount() const { return std::clamp(PointCount, 0, kPointCapacity); }

// Added after scaling, so it is in canvas pixels. With TargetRect.left() 30, OriginX 10 and scale
// 0.5, model x 100 lands at 50 + 20 = 70.
QPoint kClassPrintCxn::Shift() const { return QPoint(TargetRect.left() - OriginX, TargetRect.top() - OriginY); }

void kClassPrintCxn::Draw()
{
  TextReach = QRect();
  const int count = UsedPointCount();
  if (!Canvas || count <= 0)
    return;
  ArrowOrigin = methodology_ && methodology_->GetConnectorTypeArrowOrigin(ConnectorType);
  ArrowDestiny = methodology_ && methodology_->GetConnectorTypeArrowDestiny(ConnectorType);
  // Copied before CalcArrows cuts Points, so the tips of the heads stay on the docks.
  FirstPoint = Points[0];
  LastPoint = Points[count - 1];
  OriginSide = NotationDockSide(static_cast<eDock>(OriginDock));
  DestinySide = NotationDockSide(static_cast<eDock>(DestinyDock));
  const int style = methodology_ ? methodology_->GetConnectorTypeLineStyle(ConnectorType) : 0;
  CalcArrows();
  // Below 0.61 the line is a single pixel; from there the width is rounded up, so 0.61 gives 2,
  // 1.0 gives 2 and 1.2 gives 3.
  if (EffectiveScale < 0.61)
    PenWidth = 1;
  else
    PenWidth = std::max(1, printscale::TruncClamped(std::ceil(2.0L * EffectiveScale)));
  if (style == 2) {
    if (auto pen = PenCreateDashed(PenWidth, LineColor, printscale::TruncClamped(EffectiveScale * 100.0L))) {
      pen->Mode = pmCopy;
      Canvas->Pen = *pen;
    }
  } else {
    CanvasSetPlainPen(Canvas, PenWidth, pmCopy, psSolid, LineColor);
  }
  DrawCxnFrame();
  Canvas->Brush.Style = bsClear;
  // The font must be set before DrawCaption, which measures the lines with the canvas's current
  // font.
  CanvasSetFont(Canvas, QStringLiteral("Verdana"), 11, LineColor, true);
  NotationSetScaledFontSize(Canvas, 11, int(Zoom));
  Path.RouteForPrint(OriginSide, DestinySide, ToPathRect(OriginRect), FirstPoint, ToPathRect(DestinyRect), LastPoint,
                     HotSpot, NamePosition);
  DrawCaption();
  // The line's pen may be wide or dashed and DrawCaption leaves the brush clear, so both are set
  // again to get filled heads with a thin solid outline.
  CanvasSetPlainPen(Canvas, 1, pmCopy, psSolid, LineColor);
  CanvasSetBrush(Canvas, bsSolid, LineColor);
  DrawCxnArrows();
}

void kClassPrintCxn::DrawCxnFrame()
{
  const int count = UsedPointCount();
  const QPoint shift = Shift();
  QList<QPoint> line;
  for (int i = 0; i < count; ++i) {
    ScaledPoints[i] = PointScale(Points[i], EffectiveScale);
    DevicePoints[i] = ScaledPoints[i] + shift;
    line.append(DevicePoints[i]);
  }
  Canvas->Polyline(line);
}

void kClassPrintCxn::CalcArrows()
{
  // Set before the calls below, which read them; they match the 12 and 6 that ArrowAt uses for the
  // base.
  ArrowLength = 12;
  ArrowHalfWidth = 6;
  if (ArrowOrigin) {
    CalcArrowAtOrigin();
    CalcArrowDiscount(OriginDock, 0);
  }
  if (ArrowDestiny) {
    CalcArrowAtDestiny();
    CalcArrowDiscount(DestinyDock, UsedPointCount() - 1);
  }
}

void kClassPrintCxn::CalcArrowAtOrigin() { OriginArrow = ArrowAt(FirstPoint, OriginDock); }

void kClassPrintCxn::CalcArrowAtDestiny()
{
  DestinyArrow = ArrowAt(LastPoint, DestinyDock);
  // The label's routing sees the end moved left; the tip stays on the dock.
  if (IsRightDock(DestinyDock))
    LastPoint.rx() -= 2 * ArrowLength;
}

// Moves the line's end from the tip to the middle of the head's base, so a thick line does not
// show around the tip: a top dock at (100, 50) ends the line at (100, 38). Other docks leave the
// point alone. With a single point, both ends cut the same one.
void kClassPrintCxn::CalcArrowDiscount(int dock, int index)
{
  if (index < 0 || index >= kPointCapacity)
    return;
  QPoint &p = Points[index];
  if (IsTopDock(dock))
    p.ry() -= ArrowLength;
  else if (IsBottomDock(dock))
    p.ry() += ArrowLength;
  else if (IsLeftDock(dock))
    p.rx() -= ArrowLength;
  else if (IsRightDock(dock))
    p.rx() += ArrowLength;
}

void kClassPrintCxn::DrawCxnArrows()
{
  const QPoint shift = Shift();
  // Converts the corners in place, so the array holds canvas pixels afterwards; CalcArrows has to
  // rebuild it before another draw.
  auto drawEnd = [&](std::array<QPoint, 3> &arrow, int dock) {
    if (dock == eDockCenter) {
      const QPoint &c = arrow[0];
      const QRect r = RectScale(QRect(QPoint(c.x() - 6, c.y() - 6), QPoint(c.x() + 6, c.y() + 6)), EffectiveScale);
      int l, t, rr, b;
      r.getCoords(&l, &t, &rr, &b);
      Canvas->Ellipse(l + shift.x(), t + shift.y(), rr + shift.x(), b + shift.y());
    } else if (dock >= 3 && dock <= 14) {
      for (QPoint &p : arrow)
        p = PointScale(p, EffectiveScale) + shift;
      Canvas->Polygon(QList<QPoint>(arrow.begin(), arrow.end()));
    }
  };
  if (ArrowOrigin)
    drawEnd(OriginArrow, OriginDock);
  if (ArrowDestiny)
    drawEnd(DestinyArrow, DestinyDock);
}

void kClassPrintCxn::CaptionPrepare()
{
  const QString text = NotationIsDefaultConnectorName(Caption) ? QString() : Caption;
  CaptionLineCount = 0;
  auto add = [&](const QString &line) {
    // The vector grows but does not shrink between draws; entries at or past CaptionLineCount may
    // be left over from a longer caption.
    if (int(CaptionLines.size()) <= CaptionLineCount)
      CaptionLines.resize(CaptionLineCount + 1);
    CaptionLines[CaptionLineCount++] = line;
  };
  printscale::ForEachCaptionPiece(text, true, add, [this] { return CaptionLineCount < kLabelLineLimit; });
}

void kClassPrintCxn::DrawCaption()
{
  const QPoint a = PointScale(Path.NamePoint, EffectiveScale) + Shift();
  CaptionPrepare();
  int h = 0, w = 0;
  for (int i = 0; i < CaptionLineCount; ++i) {
    h += Canvas->TextHeight(CaptionLines[i]);
    w = std::max(w, Canvas->TextWidth(CaptionLines[i]));
  }
  int x, y;
  // Places the whole block of w by h around the anchor. For anchor (200, 100), w 60 and h 30, case
  // 2 starts at (140, 70), above and to the left, case 10 at (200, 100), and the default centres
  // it at (170, 85).
  switch (Path.NamePlacement) {
    case 2: x = a.x() - w; y = a.y() - h; break;
    case 3: x = a.x() - w / 2; y = a.y() - h; break;
    case 4: x = a.x(); y = a.y() - h; break;
    case 5: x = a.x() - w; y = a.y() - h / 2; break;
    case 7: x = a.x(); y = a.y() - h / 2; break;
    case 8: x = a.x() - w; y = a.y(); break;
    case 9: x = a.x() - w / 2; y = a.y(); break;
    case 10: x = a.x(); y = a.y(); break;
    default: x = a.x() - w / 2; y = a.y() - h / 2; break;
  }
  Canvas->Brush.Style = bsClear;
  for (int i = 0; i < CaptionLineCount; ++i) {
    Canvas->TextOut(x, y, CaptionLines[i]);
    // Each line counts for at least 1 by 1 pixel, so an empty one still gives a valid rectangle to
    // unite.
    TextReach |= QRect(x, y, std::max(1, Canvas->TextWidth(CaptionLines[i])),
                       std::max(1, Canvas->TextHeight(CaptionLines[i])));
    y += Canvas->TextHeight(CaptionLines[i]);
  }
}
