#pragma once
#include <cstdint>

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
