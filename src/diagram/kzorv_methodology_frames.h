#pragma once
#include <QPoint>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "kzorv_methodology_outlines.h"

class ZCanvas;
struct ZFont;

// The figure of one object occurrence from its outline, already scaled to the
// zoom and moved to canvas coordinates. The caller prepares pen and brush for
// each pass; the marks are drawn in the colours the figure decides.
enum eObjShapeDrawMode : std::uint8_t {
  eShapeDrawGhost = 1,
  eShapeDrawShadow = 2,
  eShapeDrawFrame = 3,
  eShapeDrawFuzzy = 4,
};

// True for the types of the figure table (whether or not anything was drawn).
bool NotationDrawFrame(std::uint8_t occType, ZCanvas *canvas, const NotationOutlinePoints &points,
                       int lastPolygonIndex, int mode, std::int32_t borderColor, bool selected);
// The task types 130 to 135 and 190 to 197.
bool NotationDrawActivity(std::uint8_t occType, ZCanvas *canvas, const NotationOutlinePoints &points,
                          int lastPolygonIndex, int mode, int subtype, std::int32_t borderColor);

// One figure in a draw mode: ghost clears the brush first (and leaves it
// clear), shadow and frame draw with the canvas's pen and brush, any other
// mode takes the fuzzy variant.
void NotationDrawPolygonByMode(ZCanvas *canvas, const NotationOutlinePoints &points, int lastIndex, int mode);
void NotationDrawRectByMode(ZCanvas *canvas, int left, int top, int right, int bottom, int mode);
void NotationDrawRoundRectByMode(ZCanvas *canvas, int left, int top, int right, int bottom, int corner, int mode);
void NotationDrawEllipseByMode(ZCanvas *canvas, int left, int top, int right, int bottom, int mode);
void NotationDrawCylinderByMode(ZCanvas *canvas, int left, int top, int right, int bottom, int mode);

// The fuzzy fill: a band 9 % of the smaller side wide darkening toward the
// edge to 60 % of the brush colour, then the outline with the caller's pen
// and a clear brush. False when the canvas fails.
bool NotationDrawFuzzyRect(ZCanvas *canvas, int left, int top, int right, int bottom);
bool NotationDrawFuzzyEllipse(ZCanvas *canvas, int left, int top, int right, int bottom);
bool NotationDrawFuzzyRoundRect(ZCanvas *canvas, int left, int top, int right, int bottom, int cornerWidth,
                                int cornerHeight);
bool NotationDrawFuzzyPolygon(ZCanvas *canvas, const NotationOutlinePoints &points, int lastIndex);

void NotationDrawGroupFrame(ZCanvas *canvas, int left, int top, int right, int bottom);

// Pools and lanes from the lane outline; true only when the head band was
// repeated at the window edge. Point 4 of the copy is overwritten.
bool NotationDrawHorzLane(std::uint8_t occType, ZCanvas *canvas, NotationOutlinePoints points, int lastPolygonIndex,
                          std::int32_t headColor, std::int32_t fillColor, bool selected, int mode,
                          bool showVirtualHeaders);
bool NotationDrawVertLane(std::uint8_t occType, ZCanvas *canvas, NotationOutlinePoints points, int lastPolygonIndex,
                          std::int32_t headColor, std::int32_t fillColor, bool selected, int mode,
                          bool showVirtualHeaders);

// Caption font sizes: size x zoom / 100, halves up; at least 1.
void NotationSetScaledFontSize(ZCanvas *canvas, int size, int zoom);
void NotationSetFontSize10Scaled(ZFont *font, int zoom);

// ---- Frame pictures ----
//
// The shadow or frame of an object is drawn once per look into a transparent
// picture that later draws of the same look copy. Nothing on these canvases
// is antialiased and every colour is opaque, so copying the picture at an
// integer position gives the very pixels of drawing the figure there.
// Translated painters draw directly: Qt rounds a translated curve at the
// translated place, so it may step a pixel apart from the untranslated one.

// What the figure's drawing reads besides the canvas's pen and brush.
struct NotationFrameLook {
  std::uint8_t occType = 0;
  std::uint8_t mode = 0;
  bool selected = false;
  int subtype = 0;
  std::int32_t borderColor = 0;
  int count = 0;
  int last = 0;
  NotationOutlinePoints points{};  // relative to the origin; zero past count
  bool operator==(const NotationFrameLook &) const = default;
};

using NotationFrameDrawFn = bool (*)(void *context, ZCanvas *canvas, QPoint origin);
bool NotationDrawFrameKeptImpl(ZCanvas *canvas, const NotationFrameLook &look, QPoint origin,
                               NotationFrameDrawFn draw, void *context, bool &drawn);

// Draws the look at origin from its picture when the canvas allows an exact
// copy (a raster painter canvas of a known type, copy mode, no antialiasing,
// no transform), leaving the canvas's pen, brush and pen position as the
// figure would. A figure cut by the device's or the clip's edge is copied
// from a picture even when pictures are not kept, so it shows the pixels of
// its uncut self wherever it is cut. draw(canvas, origin) draws the figure directly and returns whether
// it was one of the known figures (given back in drawn). False: nothing was
// drawn, the caller draws directly.
template <typename Draw>
bool NotationDrawFrameKept(ZCanvas *canvas, const NotationFrameLook &look, QPoint origin, Draw &draw, bool &drawn)
{
  return NotationDrawFrameKeptImpl(
      canvas, look, origin,
      [](void *context, ZCanvas *c, QPoint o) -> bool { return (*static_cast<Draw *>(context))(c, o); }, &draw,
      drawn);
}

// While alive, a shadow copied from its picture waits for the frame drawn
// next at the same place on the same canvas, and the two are copied as one
// picture; anything else drawn through the pictures, or the end of the
// scope, draws the shadow first. Only a frame may be drawn in the scope
// after its shadow.
class NotationShadowUnderFrame {
 public:
  NotationShadowUnderFrame();
  ~NotationShadowUnderFrame();
  NotationShadowUnderFrame(const NotationShadowUnderFrame &) = delete;
  NotationShadowUnderFrame &operator=(const NotationShadowUnderFrame &) = delete;

 private:
  bool active_;
};

// Whether frames are drawn through pictures (tests compare against drawing
// every frame directly). On by default; switching empties the pictures.
void SetFramePicturesKept(bool kept);
bool FramePicturesKept();
// Pictures are used only on painter canvases of these exact types (a canvas
// overriding a shape call must see every call): ZPainterCanvas and
// ZImageCanvas, and those added here.
void DrawFramePicturesOn(const std::type_info &canvasType);
// The memory the pictures may hold; the least recently used go first.
void SetFramePicturesBudget(std::size_t bytes);
std::size_t FramePicturesBytes();
// Draws served from a kept picture so far (tests: the kept path is taken).
long FramePicturesCopied();
// Pictures drawn and kept so far.
long FramePicturesMade();
