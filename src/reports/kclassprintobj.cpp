/*
 * Draws one object occurrence at print scale. Draw sends types 80 and 81 to the text and title
 * routines and other types through the generic sequence: geometry first, then picture or frame,
 * then marks, caption and identifier on top. PrepareDraw is the hinge: it builds the outline in
 * model units and the pixel box that pictures, marks and texts are placed by. The outline is
 * turned into device pixels only when the frame is drawn. The drawing steps share the canvas pen,
 * brush and font, so each one sets what it needs and their order matters.
 */
#include "kclassprintobj.h"

#include <algorithm>
#include <cmath>

#include "kclassmethodology.h"
#include "kzorv_methodology_frames.h"
#include "kzorv_methodology_outlines.h"
#include "kzorv_methodology_types.h"
#include "printscale_p.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_escape.h"
#include "reportcolors_p.h"

namespace {

using reportcolors::kGrey;
using reportcolors::kSilver;
using reportcolors::kWhite;
// Read as 0x00BBGGRR: red 250, green 100, blue 0.
constexpr std::int32_t kLinkOrange = 0x0064FA;

// Of the activity types, these hand their Subtype to the drawing routine; the types in the next
// test are drawn with 0 instead.
bool IsActivityWithMarks(std::uint8_t t) { return t == 130 || t == 131 || (t >= 190 && t <= 197); }
bool IsActivityWithoutMarks(std::uint8_t t) { return t >= 132 && t <= 135; }

// QRect built from two corner points includes both of them, so the corners 0,0 and 10,10 give a
// rectangle 11 pixels wide.
QRect GdiRect(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); }

}  // namespace

// The methodology is kept as a plain pointer and not owned. It may be null; the drawing code then
// falls back to fixed colours and built-in names.
kClassPrintObj::kClassPrintObj(const kClassMethodology *methodology) : methodology_(methodology) {}

int kClassPrintObj::ScaleValue(double v) const
{
  // Zoom is a percentage and DeviceFactor a plain ratio: 40 units at Zoom 150 and factor 2 give
  // 120 pixels. The floor keeps small parts visible: 2 units at Zoom 20 and factor 1 come to 0.4
  // and end as 1.
  const int s = printscale::TruncClamped(static_cast<long double>(v) * Zoom * DeviceFactor / 100.0L);
  return s < 1 ? 1 : s;
}

int kClassPrintObj::CalcPenWidth() const
{
  // Rounded up, so a border never gets thinner than its scaled size: BorderSize 1 at Zoom 150 and
  // factor 1 gives 1.5 and a pen of 2. BorderSize 0 still gives a pen of 1.
  const long double v = std::ceil(static_cast<long double>(BorderSize) * DeviceFactor * Zoom / 100.0L);
  // Infinity and NaN are caught before the conversion to int and give a pen of 2.
  if (!std::isfinite(static_cast<double>(v)))
    return 2;
  const int w = printscale::TruncClamped(v);
  return w < 1 ? 1 : w;
}

// The combined scale, still as a percentage: Zoom 100 with factor 6 gives 600.
int kClassPrintObj::ScaledPenArg() const { return printscale::TruncClamped(static_cast<long double>(Zoom) * DeviceFactor); }

bool kClassPrintObj::IsHorizontalLane() const { return kClassMethodology::IsHorizontalSwimlaneType(OccType); }
bool kClassPrintObj::IsVerticalLane() const { return kClassMethodology::IsVerticalSwimlaneType(OccType); }

void kClassPrintObj::SetColor(std::int32_t color)
{
  // The colour is stored even in monochrome; the drawing code puts white in its place, so leaving
  // monochrome brings it back.
  Color = color;
  if (Monochrome)
    FontColor = kGrey;
}

void kClassPrintObj::SetImageBack(const QImage *picture)
{
  // A null pointer or an empty picture clears the stored one, so passing null is the way to remove
  // a background.
  hasImageBack_ = picture && !picture->isNull() && picture->width() >= 1 && picture->height() >= 1;
  imageBack_ = hasImageBack_ ? *picture : QImage();
}

void kClassPrintObj::SetImageIcon(const QImage *bitmap)
{
  // The test reads OccType, so the type has to be loaded before the icon is set. A refused icon
  // also clears an earlier one.
  hasImageIcon_ = bitmap && !bitmap->isNull() && NotationTypeCanHaveIcon(OccType, OccType);
  imageIcon_ = hasImageIcon_ ? ImageTransparentCopy(*bitmap) : QImage();
}

void kClassPrintObj::SetImageStatus(const QImage *bitmap)
{
  // Depends on OccType being loaded first, as for the icon.
  hasImageStatus_ = bitmap && !bitmap->isNull() && NotationTypeCanHaveImage(OccType, OccType);
  imageStatus_ = hasImageStatus_ ? ImageTransparentCopy(*bitmap) : QImage();
}

void kClassPrintObj::Draw()
{
  // Cleared before the canvas test, so a draw without a canvas reports no text instead of the
  // reach of the previous draw.
  TextReach = QRect();
  if (!Canvas)
    return;
  if (OccType == 80)
    DrawObjText();
  else if (OccType == 81)
    DrawObjTitle();
  else
    DrawObjGeneric();
}

void kClassPrintObj::DrawObjGeneric()
{
  PrepareDraw();
  // A background picture stands in for both frame and icon. CanHaveImageBack is fresh here because
  // PrepareDraw has just computed it.
  if (hasImageBack_ && CanHaveImageBack) {
    DrawImageBack();
  } else {
    DrawFrame();
    DrawImageIcon();
  }
  DrawImageStatus();
  DrawSublevelMarks();
  DrawLinks();
  if (DisplayName)
    DrawCaption();
  DrawIdentifierIfShown();
}

void kClassPrintObj::PrepareDraw()
{
  DefineFrame(SizeX, SizeY, SizeLane);
  CanvasSetScaledPen(Canvas, CalcPenWidth(), pmCopy, BorderLine, BorderColor, ScaledPenArg());
  CanvasSetBrush(Canvas, bsSolid, Monochrome ? kWhite : Color);
  // The origin is subtracted after scaling, so it is in device pixels. With OriginX 500 and a
  // target starting at 20 the shift is -480, and an object scaled to 600 lands at 120.
  ShiftX = TargetRect.left() - OriginX;
  ShiftY = TargetRect.top() - OriginY;
  PixelLeft = ScaleValue(PositionX) + ShiftX;
  PixelTop = ScaleValue(PositionY) + ShiftY;
  PixelWidth = ScaleValue(SizeX);
  PixelHeight = ScaleValue(SizeY);
  CanHaveImageBack = NotationTypeCanHaveImage(OccType, OccType);
}

// Builds the outline around its own zero point and then moves it to the object's position. Points
// stays in model units so that the shadow offset can be added before scaling.
void kClassPrintObj::DefineFrame(int width, int height, int head)
{
  // Huge stored values are held where the outline arithmetic cannot overflow.
  width = printscale::ClampModel(width);
  height = printscale::ClampModel(height);
  head = printscale::ClampModel(head);
  FrameWidth = width;
  FrameHeight = height;
  Points.fill(QPoint());
  PointCount = 0;
  PolygonHighIndex = 0;
  bool ok;
  if (IsHorizontalLane()) {
    HeadSize = head;
    // A head wider than its lane would leave no body, so the frame is widened: head 50 in a width
    // of 40 gives a frame of 150. PixelWidth still follows SizeX.
    if (head > width)
      FrameWidth = 3 * head;
    ok = NotationLaneOutline(OccType, FrameWidth, FrameHeight, HeadSize, Points, PointCount, PolygonHighIndex);
  } else if (IsVerticalLane()) {
    HeadSize = head;
    ok = NotationLaneOutline(OccType, width, height, head, Points, PointCount, PolygonHighIndex);
  } else {
    ok = NotationShapeOutline(OccType, width, height, Points, PointCount, PolygonHighIndex);
  }
  // Without an outline the count is zero, and DrawFrameOnCanvas then draws nothing.
  if (!ok)
    PointCount = 0;
  // Keeps the loops over Points inside the array of 20 entries.
  PointCount = std::clamp(PointCount, 0, kPointCapacity);
  const QPoint at(printscale::ClampModel(PositionX), printscale::ClampModel(PositionY));
  for (int i = 0; i < PointCount; ++i)
    Points[i] += at;
}

void kClassPrintObj::DrawFrameOnCanvas(bool shadow)
{
  if (PointCount <= 0)
    return;
  NotationOutlinePoints device{};
  // The shadow offset is in model units and so grows with the print scale: at Zoom 200 and factor
  // 1 it is 12 pixels right and 8 down.
  const int dx = shadow ? 6 : 0;
  const int dy = shadow ? 4 : 0;
  for (int i = 0; i < PointCount; ++i)
    device[i] = QPoint(ScaleValue(double(Points[i].x()) + dx) + ShiftX, ScaleValue(double(Points[i].y()) + dy) + ShiftY);
  // A shadow pass takes precedence over the fuzzy style, and monochrome output turns the fuzzy
  // style off.
  const int mode = shadow ? eShapeDrawShadow : (Fuzzy && !Monochrome ? eShapeDrawFuzzy : eShapeDrawFrame);
  const std::int32_t fill = Monochrome ? kWhite : Color;
  const std::int32_t head = Monochrome ? kWhite : ColorLaneHead;
  if (IsActivityWithMarks(OccType))
    NotationDrawActivity(OccType, Canvas, device, PolygonHighIndex, mode, Subtype, BorderColor);
  else if (IsActivityWithoutMarks(OccType))
    NotationDrawActivity(OccType, Canvas, device, PolygonHighIndex, mode, 0, BorderColor);
  else if (IsHorizontalLane())
    NotationDrawHorzLane(OccType, Canvas, device, PolygonHighIndex, head, fill, false, mode, true);
  else if (IsVerticalLane())
    NotationDrawVertLane(OccType, Canvas, device, PolygonHighIndex, head, fill, false, mode, true);
  else
    NotationDrawFrame(OccType, Canvas, device, PolygonHighIndex, mode, BorderColor, false);
}

void kClassPrintObj::DrawShadow()
{
  if (!Shadow || hasImageBack_ || Monochrome)
    return;
  CanvasSetPlainPen(Canvas, 1, pmCopy, psSolid, kSilver);
  CanvasSetBrush(Canvas, bsSolid, kSilver);
  DrawFrameOnCanvas(true);
}

void kClassPrintObj::DrawFrame()
{
  // The shadow goes first so that the frame covers it. It leaves a silver pen and brush behind,
  // which is why both are set again below.
  DrawShadow();
  const std::int32_t pen = Monochrome ? kGrey : BorderColor;
  const std::int32_t fill = Monochrome ? kWhite : Color;
  CanvasSetScaledPen(Canvas, CalcPenWidth(), pmCopy, BorderLine, pen, ScaledPenArg());
  CanvasSetBrush(Canvas, bsSolid, fill);
  DrawFrameOnCanvas(false);
}

// ---- Pictures ----

std::int32_t kClassPrintObj::ColorToGray(std::int32_t color)
{
  int r = 0, g = 0, b = 0;
  ColorSplitRgb(color, r, g, b);
  if (r < 0 || g < 0 || b < 0 || r > 255 || g > 255 || b > 255)
    return kSilver;
  // Integer mean, repeated in the three colour bytes: 250, 100 and 0 give 116, which is 0x74, and
  // so 0x747474.
  const int m = (r + g + b) / 3;
  return m * 0x010101;
}

bool kClassPrintObj::BitmapToGray(const QImage &source, QImage &target)
{
  if (source.isNull())
    return false;
  // This format holds one unpremultiplied QRgb per pixel, which the cast below needs; alpha is
  // carried over unchanged.
  target = source.convertToFormat(QImage::Format_ARGB32);
  if (target.isNull())
    return false;
  for (int y = 0; y < target.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(target.scanLine(y));
    for (int x = 0; x < target.width(); ++x) {
      const QRgb p = line[x];
      const int m = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
      line[x] = qRgba(m, m, m, qAlpha(p));
    }
  }
  return true;
}

void kClassPrintObj::DrawPicture(const QRect &target, const QImage &image, bool transparent)
{
  if (!Monochrome) {
    Canvas->StretchDraw(target, transparent ? ImageTransparentCopy(image) : image);
    return;
  }
  // Greying comes before the transparent copy. A picture that cannot be converted is left out
  // rather than printed in colour.
  QImage grey;
  if (!BitmapToGray(image, grey))
    return;
  Canvas->StretchDraw(target, transparent ? ImageTransparentCopy(grey) : grey);
}

void kClassPrintObj::DrawImageBack()
{
  if (!hasImageBack_)
    return;
  DrawPicture(GdiRect(PixelLeft, PixelTop, PixelLeft + PixelWidth, PixelTop + PixelHeight), imageBack_, true);
}

void kClassPrintObj::DrawImageIcon()
{
  if (!NotationTypeCanHaveIcon(OccType, OccType) || !hasImageIcon_)
    return;
  // The icon never gets smaller than 10 pixels: at Zoom 10 and factor 1 the scaled 4 becomes 10.
  const int s = std::max(10, ScaleValue(40));
  // The inset is read from the pen on the canvas, so the icon has to follow the frame to clear its
  // border.
  const int i = Canvas->Pen.Width + 1;
  DrawPicture(GdiRect(PixelLeft + i, PixelTop + i, PixelLeft + i + s, PixelTop + i + s), imageIcon_, false);
}

void kClassPrintObj::DrawImageStatus()
{
  if (!hasImageStatus_)
    return;
  // The status picture stands outside the box, one pixel past its right edge and level with its
  // top.
  const int s = ScaleValue(40);
  const int r = PixelLeft + PixelWidth;
  DrawPicture(GdiRect(r + 1, PixelTop, r + 1 + s, PixelTop + s), imageStatus_, false);
}

// ---- Marks ----

void kClassPrintObj::DrawSublevelMarks()
{
  const bool child = !StrIsUnset(ModelIDChild);
  const bool alloc = !StrIsUnset(ModelIDAlloc);
  if (!child && !alloc)
    return;
  // On a lane the marks are placed against the head only, so the box is cut to SizeLane across or
  // down.
  int w = PixelWidth, h = PixelHeight;
  if (IsHorizontalLane())
    w = ScaleValue(SizeLane);
  else if (IsVerticalLane())
    h = ScaleValue(SizeLane);
  const int penWidth = ScaleValue(2);
  std::int32_t pen = kGrey, childFill = kWhite, allocFill = kWhite;
  if (!Monochrome) {
    pen = methodology_ ? methodology_->GetObjectLineColor(OccType) : 0x404040;
    // A reference back to the object's own model gets a darker fill than one to another model.
    childFill = ModelIDChild == ModelID ? 0xA0A0A0 : 0xCDCDCD;
    allocFill = ModelIDAlloc == ModelID ? 0xA0A0A0 : 0xCDCDCD;
  }
  if (child)
    NotationDrawChildMark(Canvas, PixelLeft, PixelTop, PixelLeft + w, PixelTop + h, penWidth, pen, childFill, 0);
  if (alloc)
    NotationDrawAllocMark(Canvas, PixelLeft, PixelTop, PixelLeft + w, PixelTop + h, penWidth, pen, allocFill, 0);
}

void kClassPrintObj::DrawLinks()
{
  if (Link1.isEmpty() && Link2.isEmpty() && Link3.isEmpty())
    return;
  const std::int32_t pen = Monochrome ? kGrey : (methodology_ ? methodology_->GetObjectLineColor(OccType) : 0x404040);
  DrawLinkMarks(pen, Monochrome ? kSilver : kLinkOrange);
}

void kClassPrintObj::DrawLinkMarks(int color, int fill)
{
  CanvasSetPlainPen(Canvas, 1, pmCopy, psSolid, color);
  CanvasSetBrush(Canvas, bsSolid, fill);
  // At scale 1 the marks are 12 wide and 6 high with a gap of 1, so their tops lie 1, 8 and 15
  // pixels below the top of the box.
  const int w = std::max(5, int(0.8 * ScaleValue(16)));
  const int h = std::max(3, int(0.75 * ScaleValue(8)));
  const int g = std::max(1, int(0.5 * ScaleValue(1)));
  const int r = PixelLeft + PixelWidth;
  const int x = r - w - 1;
  const QString *links[3] = {&Link1, &Link2, &Link3};
  for (int k = 0; k < 3; ++k) {
    // An empty link keeps its slot free, so Link3 alone still appears in the third place.
    if (links[k]->isEmpty())
      continue;
    const int top = PixelTop + k * (h + g) + 1;
    Canvas->Rectangle(x, top, r - 1, top + h);
  }
}

void kClassPrintObj::DrawIdentifierIfShown()
{
  // The literal counts as no identifier, just like an empty string. Swimlanes never show one.
  if (Identifier != QStringLiteral("xxZORVxx") && !Identifier.isEmpty() &&
      !kClassMethodology::IsSwimlaneType(OccType))
    DrawIdentifier();
}

void kClassPrintObj::DrawIdentifier()
{
  Canvas->Brush.Style = bsClear;
  ZFont &f = Canvas->Font;
  f.Name = QStringLiteral("Verdana");
  f.SetSize(10);
  f.Color = 0x000000;
  FontSetBoldItalic(&f, true, false);
  NotationSetFontSize10Scaled(&f, int(Zoom));
  // The text sits directly above the box. Its height is measured here because it depends on the
  // font set just before.
  PutText(PixelLeft, PixelTop - Canvas->TextHeight(Identifier), Identifier);
}

void kClassPrintObj::PutText(int x, int y, const QString &text)
{
  Canvas->TextOut(x, y, text);
  // The floor of 1 keeps an empty text from yielding a null rectangle, which the union would
  // ignore.
  TextReach |= QRect(x, y, std::max(1, Canvas->TextWidth(text)), std::max(1, Canvas->TextHeight(text)));
}
