/*
 * Gives a diagram element its type defaults, size, painting and hit tests. Choosing a type derives
 * name, colours and an unscaled outline, from which the zoomed Width and Height follow; painting
 * scales that outline again and shifts it to the wanted place, so shadow, frame and drag ghost
 * share one geometry. The type has to be set before drawing and before icon or status pictures,
 * because both depend on it. Drawing also needs the lent canvas and runs from frame to marks to
 * caption, with later steps covering earlier ones. The hit tests take coordinates relative to the
 * element and repeat the drawing's measures.
 */
#include "diagramdraw_p.h"
#include "comtobj.h"

#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

#include "kobjecttypestylesource.h"
#include "zcanvas.h"
#include "zodov_constants.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_geometry.h"
#include "zodov_functions_text.h"

namespace {

using diagramdraw::F;


// The lent methodology pointer starts out null, so lookups here go through this reference instead
// of dereferencing the pointer.
const kObjectTypeStyleSource &Types(const kObjectTypeStyleSource *m) { return diagramdraw::TypesOrUnloaded(m); }

bool HasPicture(const QImage &image) { return !image.isNull() && image.width() >= 1 && image.height() >= 1; }

// Type and status icons come from the main window's few lists: the elements
// showing one icon share one prepared copy instead of a copy each. Keyed by
// the source's cache key, which changes whenever its pixels do.
QImage SharedTransparentCopy(const QImage &image)
{
  // One table serves all elements for the life of the program. Nothing locks it, so calls must not
  // overlap between threads.
  static QHash<qint64, QImage> copies;
  const auto it = copies.constFind(image.cacheKey());
  if (it != copies.constEnd())
    return *it;
  // Dropping the whole table bounds its memory. Elements keep their pictures, since a QImage
  // shares its pixels by reference count; only sharing with later requests is lost.
  if (copies.size() >= 1024)
    copies.clear();
  return *copies.insert(image.cacheKey(), ImageTransparentCopy(image));
}

// QRect built from two points includes both corners, so GdiRect(0, 0, 40, 40) is 41 wide, not 40.
QRect GdiRect(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); }

}  // namespace

comTObj::comTObj() = default;
// A new element may take the place of a freed one in a list; counting the
// end as a write keeps a reader from taking the newcomer for the one it saw.
comTObj::~comTObj() { ++elementfields::writes; }

// ---- Zoom ----

int comTObj::FGetcScale() const
{
  // No parent, or a tag of zero or less, means 100 percent.
  if (parent_) {
    const int tag = parent_->ZoomTag();
    if (tag > 0)
      return tag;
  }
  return 100;
}

int comTObj::FScaleValue(int value) const
{
  // The product is formed in 64 bits so a large coordinate cannot overflow. Division truncates,
  // and a zero result becomes 1: 3 at 25 percent gives 75 / 100 = 0, hence 1. An input of 0 also
  // yields 1, so outline points on the zero edge land one pixel in.
  const std::int64_t v = static_cast<std::int64_t>(value) * FGetcScale() / 100;
  return v == 0 ? 1 : NotationClampCoord(v);
}

int comTObj::FCalcBorderSize() const
{
  // A step table for the marks and the resize triangles; the frame's own pen comes from
  // FCalcPenWidth_Border. A zoom not listed, such as 110, gets 2.
  switch (FGetcScale()) {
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

int comTObj::FCalcPenWidth_Border() const
{
  // Rounds up, so a scaled border does not thin out: size 2 at 125 percent is 250, and (250 + 99)
  // / 100 gives 3. The limits keep the pen at least 1 wide and the result within int.
  const std::int64_t p = static_cast<std::int64_t>(FGetcScale()) * cBorderSize;
  const std::int64_t up = p > 0 ? (p + 99) / 100 : p / 100;
  return static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(up, 1 << 20)));
}

int comTObj::FScaleDockpointSize() const
{
  // A radius of 5 at 100 percent, rounded half up and held between 3 and 8: 50 percent gives 2.5,
  // so 3, and 150 percent gives 7.5, so 8.
  const int r = static_cast<int>(std::floor(FGetcScale() * 5 / 100.0 + 0.5));
  return std::clamp(r, 3, 8);
}

// ---- Type and frame ----

bool comTObj::DeriveTypeDefaults()
{
  // Overwrites name, size and colours with those of the type. The zero size asks FDefineFrame for
  // the type's default. Both type numbers must already be set, since the lookups read them.
  FDefineDefaultName();
  FDefineFrame(0, 0, 112);
  FDefineColor();
  return true;
}

void comTObj::FSetcObjectType(std::uint8_t type)
{
  // Only an occurrence type still at 0 follows the object type. One set earlier stays, so setting
  // 5 and then 7 leaves the occurrence type at 5; cChangeObjType replaces both.
  cObjectType = type;
  if (cObjOccType == 0)
    cObjOccType = type;
  // Type 81 keeps the name, frame and colours it already has; the flags and font values below are
  // still set.
  if (cObjectType != 81)
    DeriveTypeDefaults();
  const auto &m = Types(methodology_);
  cCanHaveImageBack = NotationTypeCanHaveImage(cObjectType, cObjOccType);
  cIsResizable = NotationIsResizableType(cObjOccType);
  cDisplayName = !NotationIsFreeShapeType(cObjOccType);
  cBorderShadow = m.GetObjectTypeDrawShadow(cObjOccType);
  cBorderFuzzy = m.GetObjectTypeDraw3D(cObjOccType);
  cFontSize = NotationDefaultFontSize(cObjOccType);
  cFontColor = NotationDefaultFontColor(cObjOccType);
}

bool comTObj::cChangeObjType(std::uint8_t objType, std::uint8_t occType)
{
  // Returning before anything is derived keeps a changed name, size or colour when the types stay
  // the same.
  if (objType == cObjectType && occType == cObjOccType)
    return false;
  try {
    cObjectType = objType;
    cObjOccType = occType == 0 ? objType : occType;
    DeriveTypeDefaults();
    const auto &m = Types(methodology_);
    cCanHaveImageBack = NotationTypeCanHaveImage(cObjectType, cObjOccType);
    cIsResizable = NotationIsResizableType(cObjOccType);
    cDisplayName = !NotationIsFreeShapeType(cObjOccType);
    cBorderShadow = m.GetObjectTypeDrawShadow(cObjOccType);
    cBorderFuzzy = m.GetObjectTypeDraw3D(cObjOccType);
    cFontSize = NotationDefaultFontSize(cObjOccType);
    cFontColor = NotationDefaultFontColor(cObjOccType);
    // The new type's default size has replaced Width and Height, so the element counts as moved.
    cPositionChanged = true;
    return true;
  } catch (...) {
    // An exception during the derivation ends here and gives the same answer as an unchanged type.
    return false;
  }
}

void comTObj::FDefineDefaultName()
{
  // The name goes by the object type, while colours and frame go by the occurrence type.
  cDefaultName = Types(methodology_).GetObjectTypeName(cObjectType, false);
  cName = cDefaultName;
}

void comTObj::FDefineColor()
{
  const auto &m = Types(methodology_);
  cColor = m.GetObjectTypeColor(cObjOccType);
  cHeadColor = m.IsSwimlaneType(cObjOccType) ? m.GetObjectTypeColorLaneHead(cObjOccType) : 0xFFFFFF;
  cBorderColor = m.GetObjectTypeBorderColor(cObjOccType);
}

void comTObj::FDefineFrame(int width, int height, int headSize)
{
  const auto &m = Types(methodology_);
  // One missing dimension discards both: a request for 200 by 0 takes the default width as well as
  // the default height.
  if (width < 1 || height < 1) {
    const QPoint size = m.GetObjectTypeSize(cObjOccType);
    width = size.x();
    height = size.y();
  }
  const bool horizontal = m.IsHorizontalSwimlaneType(cObjOccType);
  const bool vertical = !horizontal && m.IsVerticalSwimlaneType(cObjOccType);
  if (horizontal || vertical) {
    // Only the standard head size of 112 is halved for this type; any other head size is used as
    // given.
    if (vertical && cObjectType == 201 && headSize == 112)
      headSize = 56;
    // The cMeta fields hold unscaled measures; Width, Height and cSizeLane hold the same kind of
    // measure at the current zoom.
    cMetaWidth = width;
    cMetaHeight = height;
    cMetaLane = headSize;
    NotationLaneOutline(cObjOccType, width, height, headSize, outline_, outlineCount_, outlineLast_);
    // A lane's bounds come from the outline's second point, not from the requested size, and
    // ContainsPoint tests against these bounds.
    Width = FScaleValue(outline_[1].x());
    Height = FScaleValue(outline_[1].y());
    cSizeLane = FScaleValue(headSize);
  } else {
    cMetaWidth = width;
    cMetaHeight = height;
    cMetaLane = 0;
    NotationShapeOutline(cObjOccType, width, height, outline_, outlineCount_, outlineLast_);
    Width = FScaleValue(width);
    Height = FScaleValue(height);
    cSizeLane = 0;
  }
  RefreshEdges();
}

void comTObj::cResize(int width, int height, int headSize)
{
  // A size that snaps to less than 1 makes FDefineFrame fall back to the type's default size.
  FDefineFrame(MathSnapToStep(width, 16), MathSnapToStep(height, 16), headSize);
}

QPoint comTObj::cGetDefaultSize() const { return Types(methodology_).GetObjectTypeSize(cObjOccType); }
std::int32_t comTObj::cGetDefaultColor() const { return Types(methodology_).GetObjectTypeColor(cObjOccType); }

void comTObj::RefreshEdges()
{
  // These are copies, not live values: moving the element leaves them stale until the next frame
  // definition or generic drawing.
  keptRight_ = Left + Width;
  keptBottom_ = Top + Height;
}

std::int32_t comTObj::SelectionOr(std::int32_t color) const
{
  // cFirstSelected counts only together with cSelected; on its own it leaves the colour unchanged.
  if (!cSelected)
    return color;
  return cFirstSelected ? 0x0000FF : 0x4080FF;
}

// ---- Drawing ----

void comTObj::cDraw()
{
  if (!cCanvas)
    return;
  if (cObjOccType == 80)
    FDrawObjText();
  else if (cObjOccType == 81)
    FDrawObjTitle();
  else
    FDrawObjGeneric();
}

void comTObj::FDrawObjGeneric()
{
  // A background picture replaces the frame. FSubdrawFrame still runs with false, because it sets
  // the pen and brush even when it draws no outline.
  if (cHasImageBack && cCanHaveImageBack) {
    FSubdrawFrame(false);
    FSubdrawImageBack();
  } else {
    FSubdrawFrame(true);
    FSubdrawImageIcon();
  }
  FSubdrawImageStatus();
  FSubdrawSublevel();
  FSubdrawLinks();
  if (cIsResizable && cFirstSelected)
    FDrawResizeTriangles();
  cDrawDockPoints();
  cDrawDockStatic();
  if (cDisplayName)
    FSubdrawCaption();
  FSubdrawIdentifier();
  RefreshEdges();
}

bool comTObj::FDrawFrameOnCanvas2018(int x, int y, int mode)
{
  if (!cCanvas)
    return false;
  // The outline at the zoom, relative to (x, y).
  NotationFrameLook look;
  // The clamp keeps the loops within the fixed-size point array.
  look.count = std::clamp(outlineCount_, 0, static_cast<int>(look.points.size()));
  for (int i = 0; i < look.count; ++i) {
    int px = outline_[i].x();
    int py = outline_[i].y();
    // The shadow is shifted before scaling, so it grows with the zoom: at 200 percent the point
    // (100, 50) becomes (106, 54) and lands at (212, 108).
    if (mode == eShapeDrawShadow) {
      px += 6;
      py += 4;
    }
    // Only the outline is scaled. The origin is added later as it is, because Left and Top are
    // already in zoomed pixels.
    look.points[i] = QPoint(FScaleValue(px), FScaleValue(py));
  }
  const std::uint8_t t = cObjOccType;
  const auto &m = Types(methodology_);
  // These types are tested first, so they pass by both lane branches and go to
  // NotationDrawActivity.
  const bool activity = t == 130 || t == 131 || (t >= 190 && t <= 197) || (t >= 132 && t <= 135);
  auto placed = [&look](QPoint origin) {
    NotationOutlinePoints pts{};
    for (int i = 0; i < look.count; ++i)
      pts[i] = look.points[i] + origin;
    return pts;
  };
  if (!activity && m.IsHorizontalSwimlaneType(t)) {
    // The result is kept for VirtualHeadDrawn, which therefore reports the latest lane drawing in
    // whatever mode it was made, shadow and ghost included.
    virtualHeadDrawn_ = NotationDrawHorzLane(t, cCanvas, placed(QPoint(x, y)), outlineLast_, cHeadColor, cColor,
                                             cSelected, mode, cShowVirtualHeaders);
    return virtualHeadDrawn_;
  }
  if (!activity && m.IsVerticalSwimlaneType(t)) {
    virtualHeadDrawn_ = NotationDrawVertLane(t, cCanvas, placed(QPoint(x, y)), outlineLast_, cHeadColor, cColor,
                                             cSelected, mode, cShowVirtualHeaders);
    return virtualHeadDrawn_;
  }
  look.occType = t;
  look.mode = static_cast<std::uint8_t>(mode);
  look.last = outlineLast_;
  if (activity) {
    // Types 132 to 135 are drawn with subtype 0 whatever cSubtype holds.
    look.subtype = t >= 132 && t <= 135 ? 0 : cSubtype;
    look.borderColor = cBorderColor;
  } else {
    look.selected = cSelected;
    look.borderColor = cBorderColor;
  }
  // Canvas and origin are parameters so the same drawing can be made elsewhere; nothing in here
  // may rely on cCanvas or on x and y.
  auto draw = [&look, &placed, activity](ZCanvas *canvas, QPoint origin) {
    const NotationOutlinePoints pts = placed(origin);
    if (activity)
      return NotationDrawActivity(look.occType, canvas, pts, look.last, look.mode, look.subtype, look.borderColor);
    return NotationDrawFrame(look.occType, canvas, pts, look.last, look.mode, look.borderColor, look.selected);
  };
  bool drawn = false;
  // A ghost goes straight to the canvas, because its NotXor pen must combine with the pixels
  // already there. When the kept route declines, the direct drawing below takes over.
  if (mode != eShapeDrawGhost && NotationDrawFrameKept(cCanvas, look, QPoint(x, y), draw, drawn))
    return drawn;
  return draw(cCanvas, QPoint(x, y));
}

void comTObj::FSubdrawShadow()
{
  if (!cBorderShadow || cHasImageBack)
    return;
  // Pen and brush share one grey, so the shadow is a plain silhouette without a visible edge.
  CanvasSetPenAndBrush(cCanvas, 1, pmCopy, psSolid, 0xC0C0C0, bsSolid, 0xC0C0C0);
  FDrawFrameOnCanvas2018(Left, Top, eShapeDrawShadow);
}

void comTObj::FSubdrawFrame(bool withFrame)
{
  const int w = FCalcPenWidth_Border();
  // The object has to exist before the shadow is drawn and last until the frame is done. The
  // optional lets it be made only when a frame follows, while still living to the end of the
  // function.
  std::optional<NotationShadowUnderFrame> oneCopy;
  if (withFrame)
    oneCopy.emplace();
  FSubdrawShadow();
  // Set after the shadow, which leaves its own grey pen and brush on the canvas.
  CanvasSetScaledPen(cCanvas, w, pmCopy, cBorderLine, SelectionOr(cBorderColor), FGetcScale());
  CanvasSetBrush(cCanvas, bsSolid, cSelected ? 0xE6E6E6 : cColor);
  if (withFrame)
    FDrawFrameOnCanvas2018(Left, Top, cBorderFuzzy ? eShapeDrawFuzzy : eShapeDrawFrame);
}

void comTObj::FSubdrawImageBack()
{
  if (cHasImageBack)
    cCanvas->StretchDraw(GdiRect(Left, Top, Left + Width, Top + Height), cImageBack);
}

void comTObj::FSubdrawImageIcon()
{
  if (!cHasImageIcon)
    return;
  const int s = std::max(10, FScaleValue(40));
  // Relies on the pen FSubdrawFrame has just set, so the icon stays clear of the border; drawing
  // the icon before the frame would inset it by some other pen's width.
  const int i = cCanvas->Pen.Width + 1;
  cCanvas->StretchDraw(GdiRect(Left + i, Top + i, Left + i + s, Top + i + s), cImageIcon);
}

void comTObj::FSubdrawImageStatus()
{
  if (!cHasImageStatus)
    return;
  const int s = FScaleValue(40);
  // The status picture stands right of the element, outside its bounds, so ContainsPoint does not
  // cover it.
  const int x = Left + Width + 1;
  cCanvas->StretchDraw(GdiRect(x, Top, x + s, Top + s), cImageStatus);
}

void comTObj::FSubdrawSublevel()
{
  const int pw = FCalcBorderSize();
  const std::int32_t pen = SelectionOr(Types(methodology_).GetObjectLineColor(cObjOccType));
  // The darker grey marks an element that refers to its own model. The sublevel hit tests refuse
  // that same case.
  if (!StrIsUnset(cChildModelID))
    NotationDrawChildMark(cCanvas, Left, Top, Left + Width, Top + Height, pw, pen,
                          cChildModelID == cModelID ? 0xA0A0A0 : 0xCDCDCD, 0);
  if (!StrIsUnset(cAllocModelID))
    NotationDrawAllocMark(cCanvas, Left, Top, Left + Width, Top + Height, pw, pen,
                          cAllocModelID == cModelID ? 0xA0A0A0 : 0xCDCDCD, 1);
}

void comTObj::FSubdrawLinks()
{
  if (cLink1.isEmpty() && cLink2.isEmpty() && cLink3.isEmpty())
    return;
  CanvasSetPenAndBrush(cCanvas, 1, pmCopy, psSolid, Types(methodology_).GetObjectLineColor(cObjOccType), bsSolid,
                       0x0064FA);
  FDrawObjLink();
}

void comTObj::FDrawObjLink()
{
  const int w = std::max(5, FScaleValue(16));
  const int h = std::max(3, FScaleValue(8));
  const int g = std::max(1, FScaleValue(1));
  const int x1 = Left + Width - w - 1;
  const int x2 = x1 + w;
  const QString *links[3] = {&cLink1, &cLink2, &cLink3};
  for (int k = 0; k < 3; ++k) {
    if (links[k]->isEmpty())
      continue;
    // Each link has a fixed slot, so an empty one leaves a gap. At 100 percent the slots start 1,
    // 10 and 19 pixels below Top. cIsOverLink repeats this arithmetic, and the two must change
    // together.
    const int y = Top + 1 + k * (h + g);
    cCanvas->Rectangle(x1, y, x2, y + h);
  }
}

void comTObj::FDrawResizeTriangles()
{
  const int r = FScaleDockpointSize();
  const int b = FCalcBorderSize();
  CanvasSetPenAndBrush(cCanvas, 1, pmCopy, psSolid, 0x0000FF, bsSolid, 0x0000FF);
  const int R = Left + Width, B = Top + Height;
  QPoint p = NotationDockPoint(eDockLeftMiddle, Left, Top, R, B);
  // The tip sits just inside the border and the base lies further in, so the triangle points
  // outwards. The other three sides mirror this.
  QPoint tip(p.x() + b + 1, p.y());
  cCanvas->Polygon({tip, QPoint(tip.x() + r, p.y() - r), QPoint(tip.x() + r, p.y() + r)});
  p = NotationDockPoint(eDockRightMiddle, Left, Top, R, B);
  tip = QPoint(p.x() - b - 1, p.y());
  cCanvas->Polygon({tip, QPoint(tip.x() - r, p.y() - r), QPoint(tip.x() - r, p.y() + r)});
  p = NotationDockPoint(eDockTopCenter, Left, Top, R, B);
  tip = QPoint(p.x(), p.y() + b + 1);
  cCanvas->Polygon({tip, QPoint(p.x() - r, tip.y() + r), QPoint(p.x() + r, tip.y() + r)});
  p = NotationDockPoint(eDockBottomCenter, Left, Top, R, B);
  tip = QPoint(p.x(), p.y() - b - 1);
  cCanvas->Polygon({tip, QPoint(p.x() - r, tip.y() - r), QPoint(p.x() + r, tip.y() - r)});
}

void comTObj::cDrawDockPoints()
{
  if (!cDocking)
    return;
  const int r = FScaleDockpointSize();
  CanvasSetPenAndBrush(cCanvas, 1, pmCopy, psSolid, 0x000000, bsSolid, ColorShiftRgb(cColor, -50));
  // The loop depends on the dock values running without gaps from eDockTopLeft to
  // eDockRightBottom.
  for (int d = eDockTopLeft; d <= eDockRightBottom; ++d) {
    const QPoint p = NotationDockPoint(static_cast<eDock>(d), Left, Top, Left + Width, Top + Height);
    cCanvas->Ellipse(p.x() - r, p.y() - r, p.x() + r, p.y() + r);
  }
}

void comTObj::cDrawDockStatic()
{
  // The range is checked again because both fields are public and can be set without
  // SetDockStatic.
  if (!cDockingStatic || cDockStatic <= eDockCenter || cDockStatic > eDockRightBottom)
    return;
  const int r = FScaleDockpointSize();
  CanvasSetPenAndBrush(cCanvas, 1, pmCopy, psSolid, 0x000000, bsSolid, ColorShiftRgb(cColor, -50));
  const QPoint p = NotationDockPoint(static_cast<eDock>(cDockStatic), Left, Top, Left + Width, Top + Height);
  cCanvas->Ellipse(p.x() - r, p.y() - r, p.x() + r, p.y() + r);
}

namespace {

void GhostPen(ZCanvas *c)
{
  // Under NotXor, drawing the same outline twice restores the pixels, which is how a ghost is
  // erased. The white brush leaves the pixels inside the outline as they were.
  CanvasSetPenAndBrush(c, 1, pmNotXor, psSolid, 0x808080, bsSolid, 0xFFFFFF);
}

}  // namespace

void comTObj::cGhostStart(QPoint p)
{
  // The position is remembered because cGhostDraw must erase at exactly the place drawn last. It
  // is stored even without a canvas.
  cGhostDeltaX = p.x();
  cGhostDeltaY = p.y();
  if (!cCanvas)
    return;
  GhostPen(cCanvas);
  FDrawFrameOnCanvas2018(p.x(), p.y(), eShapeDrawGhost);
}

void comTObj::cGhostDraw(QPoint p)
{
  if (cCanvas) {
    GhostPen(cCanvas);
    // Repeating the outline at the old place erases it. The zoom and the outline must not have
    // changed since it was drawn, or traces remain.
    FDrawFrameOnCanvas2018(cGhostDeltaX, cGhostDeltaY, eShapeDrawGhost);
    GhostPen(cCanvas);
    FDrawFrameOnCanvas2018(p.x(), p.y(), eShapeDrawGhost);
  }
  cGhostDeltaX = p.x();
  cGhostDeltaY = p.y();
}

void comTObj::cGhostScrollDraw(QPoint p)
{
  // Draws without erasing, so it fits only when the previous ghost is already gone from the
  // canvas; otherwise the old outline would stay.
  if (cCanvas) {
    GhostPen(cCanvas);
    FDrawFrameOnCanvas2018(p.x(), p.y(), eShapeDrawGhost);
  }
  cGhostDeltaX = p.x();
  cGhostDeltaY = p.y();
}

// ---- Hit tests ----

bool comTObj::cIsOverBorder(int x, int y) const
{
  const int W = Width, H = Height;
  // The border zone is a share of the size, held between 8 and 24 pixels: a width of 400 would
  // give 40 and is cut to 24.
  const int bx = std::clamp(F(0.1, W), 8, 24);
  const int by = std::clamp(F(0.15, H), 8, 24);
  const bool inX = (x > 0 && x < bx) || (x > W - bx && x < W);
  const bool inY = (y > 0 && y < by) || (y > H - by && y < H);
  // Exactly one direction may match, which leaves out the corners, where both zones meet.
  return inX != inY;
}

bool comTObj::cIsOverHorzResizePoint(int x, int y, enuObjectSide &side) const
{
  const int W = Width, H = Height;
  const int bx = std::clamp(F(0.1, W), 8, 24);
  const int dy = std::clamp(F(0.2, H), 8, 24);
  // Set before any test, so the caller gets a defined side even when the answer is false.
  side = eSideNone;
  // Twice the coordinates: the middle may be a half.
  if (2 * y > H - 2 * dy && 2 * y < H + 2 * dy) {
    // On a narrow element the two zones overlap and left wins: with a width of 10 the zone is 8,
    // so x from 1 to 7 is left and only 8 and 9 are right.
    if (x > 0 && x < bx) {
      side = eSideLeft;
      return true;
    }
    if (x > W - bx && x < W) {
      side = eSideRight;
      return true;
    }
  }
  return false;
}

bool comTObj::cIsOverVertResizePoint(int x, int y, enuObjectSide &side) const
{
  const int W = Width, H = Height;
  const int dx = std::clamp(F(0.2, W), 8, 24);
  const int by = std::clamp(F(0.1, H), 8, 24);
  side = eSideNone;
  // Doubling avoids halving an odd width. With a width of 80 the reach is 16, so 2x must lie
  // between 48 and 112, which is x from 25 to 55.
  if (2 * x > W - 2 * dx && 2 * x < W + 2 * dx) {
    if (y > 0 && y < by) {
      side = eSideTop;
      return true;
    }
    if (y > H - by && y < H) {
      side = eSideBottom;
      return true;
    }
  }
  return false;
}

bool comTObj::cIsOverSublevelChild(int x, int y) const
{
  if (StrIsUnset(cChildModelID) || cChildModelID == cModelID)
    return false;
  // The corner zone is a square sized from the height alone, at least 7 pixels, so it stays usable
  // on a flat element.
  const int c = std::max(7, F(0.2, Height));
  return x > Width - c && y > Height - c;
}

bool comTObj::cIsOverSublevelAlloc(int x, int y) const
{
  if (StrIsUnset(cAllocModelID) || cAllocModelID == cModelID)
    return false;
  const int c = std::max(7, F(0.2, Height));
  return x <= c && y > Height - c;
}

int comTObj::cIsOverLink(int x, int y) const
{
  const int w = std::max(5, FScaleValue(16));
  const int h = std::max(3, FScaleValue(8));
  const int g = std::max(1, FScaleValue(1));
  // -1 means x is outside the strip of link marks, while 0 means it is inside the strip but on no
  // filled link. Callers must not treat the two as one.
  if (x < Width - w - 1 || x > Width - 1)
    return -1;
  if (!cLink1.isEmpty() && y >= 1 && y < 1 + h)
    return 1;
  if (!cLink2.isEmpty() && y >= h + g + 1 && y < 2 * h + g + 1)
    return 2;
  if (!cLink3.isEmpty() && y >= 2 * (h + g) + 1 && y < 2 * (h + g) + 1 + h)
    return 3;
  return 0;
}

bool comTObj::FIsOverBPMNCollaped(int x, int y) const
{
  const int c = std::max(2, F(0.09, Height));
  const int cx = Left + Width / 2;
  const int B = Top + Height;
  const int px = Left + x, py = Top + y;
  // The zone is a small box centred on the bottom edge. With a height of 100, c is 9, so it spans
  // the last 19 pixels down to the edge, and from 9 left to 10 right of the centre.
  return px >= cx - c && px <= cx + c + 1 && py >= B - 2 * c - 1 && py <= B;
}

// ---- Setters ----

void comTObj::FcSetHint(const QString &text)
{
  if (text.isEmpty() || text == UnsetText) {
    cHint.clear();
    Hint.clear();
    return;
  }
  QString t = text;
  // The limit applies to the raw text; the marker is added on top of the 500 characters.
  if (t.size() > 500)
    t = t.left(500) + QStringLiteral("\n.....");
  t.replace(QLatin1Char('\t'), QLatin1Char(' '));
  // Line breaks are unified first, because the wrapping below recognises only a bare newline as an
  // existing break.
  t.replace(LineBreak, QStringLiteral("\n"));
  // Each pass halves a run of newlines, so five passes reduce up to 32 in a row to one; a run of
  // 33 would still leave two.
  for (int i = 0; i < 5; ++i)
    t.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
  t = WrapText(t, QStringLiteral("\n"), QStringLiteral(" -."), 60);
  cHint = t;
  Hint = t;
}

void comTObj::FSetcNamePosition(int position)
{
  // Only the four sides are accepted; centre, spacing and unknown values all become eBottom.
  cNamePosition = (position >= eLeft && position <= eBottom) ? static_cast<enuAlignType>(position) : eBottom;
}

void comTObj::SetDockStatic(int dock)
{
  if (dock > eDockCenter && dock <= eDockRightBottom) {
    cDockStatic = dock;
    cDockingStatic = true;
  } else {
    cDockStatic = eDockNotDefined;
    cDockingStatic = false;
  }
}

void comTObj::FSetcSelected(bool selected)
{
  cSelected = selected;
  // Cleared on selecting as well as on deselecting, so a caller marking the first selected element
  // must do so after this call.
  cFirstSelected = false;
}

void comTObj::FSetcImageBack(const QImage &image)
{
  if (HasPicture(image)) {
    // The background is copied for this element alone, not through the shared table. The type is
    // not asked here; FDrawObjGeneric checks cCanHaveImageBack when painting.
    cImageBack = ImageTransparentCopy(image);
    cHasImageBack = true;
  } else {
    cImageBack = QImage();
    cHasImageBack = false;
  }
}

void comTObj::FSetcImageIcon(const QImage &bitmap)
{
  // A refused type or an empty picture also removes the icon shown before.
  if (NotationTypeCanHaveIcon(cObjectType, cObjOccType) && HasPicture(bitmap)) {
    cImageIcon = SharedTransparentCopy(bitmap);
    cHasImageIcon = true;
  } else {
    cImageIcon = QImage();
    cHasImageIcon = false;
  }
}

void comTObj::FSetcImageStatus(const QImage &bitmap)
{
  // The status picture depends on the test for images, not on the one for icons.
  if (NotationTypeCanHaveImage(cObjectType, cObjOccType) && HasPicture(bitmap)) {
    cImageStatus = SharedTransparentCopy(bitmap);
    cHasImageStatus = true;
  } else {
    cImageStatus = QImage();
    cHasImageStatus = false;
  }
}

// ---- Tooltip wrapping ----

QString WrapText(const QString &line, const QString &breakStr, const QString &breakChars, int maxCol)
{
  // An empty break string would be found at every position without moving start forward, and the
  // loop below would never end.
  if (maxCol < 1 || breakStr.isEmpty())
    return line;
  QString out;
  qsizetype start = 0;
  const qsizetype n = line.size();
  while (start < n) {
    const qsizetype nl = line.indexOf(breakStr, start);
    const qsizetype end = nl < 0 ? n : nl;
    // One existing line: break it greedily after break characters.
    qsizetype pos = start;
    while (end - pos > maxCol) {
      qsizetype cut = -1;
      // Searches back from the last column that fits, and the break character stays on its line:
      // "aaa bbb ccc" at 5 columns becomes "aaa ", "bbb " and "ccc".
      for (qsizetype i = pos + maxCol - 1; i >= pos; --i)
        if (breakChars.contains(line.at(i))) {
          cut = i + 1;
          break;
        }
      if (cut < 0) {
        // No break character in reach: break at the first one after it.
        for (qsizetype i = pos + maxCol; i < end; ++i)
          if (breakChars.contains(line.at(i))) {
            cut = i + 1;
            break;
          }
        // Without a break character in the rest of the line, it is left longer than maxCol rather
        // than split inside a word.
        if (cut < 0)
          break;
      }
      out += line.mid(pos, cut - pos);
      pos = cut;
      // Only spaces are dropped at the start of the next piece; other break characters remain.
      while (pos < end && line.at(pos) == QLatin1Char(' '))
        ++pos;
      // Adds a break only when text follows, so a line ending exactly at a cut gains no empty
      // line.
      if (pos < end)
        out += breakStr;
    }
    out += line.mid(pos, end - pos);
    if (nl < 0)
      break;
    // Existing breaks are carried over, including one at the very end of the text.
    out += breakStr;
    start = nl + breakStr.size();
  }
  return out;
}
