#pragma once
#include <QPoint>
#include <array>
#include <cstdint>

class ZCanvas;

// An object's outline: up to 20 points in unscaled units from the shape's
// top-left corner, the number of points set, and the last index of the
// closed polygon (0: a box given by points 0 and 1). Points after the polygon
// or box carry a symbol's inner strokes.
using NotationOutlinePoints = std::array<QPoint, 20>;

// The outline of an object shape of the occurrence type at width W and height
// H. False for a type without a shape outline, and then nothing is written.
bool NotationShapeOutline(std::uint8_t occType, int width, int height, NotationOutlinePoints &points,
                          int &pointCount, int &lastPolygonIndex);

// The outline of a pool or lane: (0,0), the head band's far corner, the far
// corner of the lane, the body's other corner and the head's fourth corner.
// The count (5), the index (0) and point 0 are written before the type is
// looked at; false for a type that is not a pool or lane.
bool NotationLaneOutline(std::uint8_t occType, int width, int height, int headSize,
                         NotationOutlinePoints &points, int &pointCount, int &lastPolygonIndex);

// Geometry of the sub-level marks drawn at an object's bottom corners. Each
// box is drawn as a rectangle (right and bottom exclusive) with a solid pen of
// the given colour and width and a solid brush of the given colour, in order.
struct NotationMarkBox {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int PenWidth = 1;
  std::int32_t PenColor = 0;
  std::int32_t BrushColor = 0;
};

struct NotationMarkLayout {
  std::array<NotationMarkBox, 3> Boxes{};
  int BoxCount = 0;
  // The mark's rectangle, which the drawing returns to the caller.
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

// The child-model mark: a square of side 2e (e = 0.09 of the object's smaller
// side, at least 4) at the bottom-right corner, less the offset, with a plus.
NotationMarkLayout NotationChildMarkLayout(int left, int top, int right, int bottom, int penWidth,
                                           std::int32_t penColor, std::int32_t fillColor, int offset);

// The allocation-model mark: the same square at the bottom-left corner, plus
// the offset, with a second square inset by a quarter of its side.
NotationMarkLayout NotationAllocMarkLayout(int left, int top, int right, int bottom, int penWidth,
                                           std::int32_t penColor, std::int32_t fillColor, int offset);

// A rectangle as left, top, right and bottom (right and bottom exclusive).
struct NotationRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const NotationRect &o) const = default;
};

// The part of an object's box of the occurrence type at width W and height H
// where its caption may lie without running over the shape's own strokes
// (arrow heads and notches, bars and bands), from the box's top-left corner.
// Shapes without such strokes give the whole box.
NotationRect NotationCaptionArea(std::uint8_t occType, int width, int height);

// Where the lines of a caption go in an object's box at (left, top): centred
// in the box as before, but moved into the caption area (half of `xxWidth`
// off the strokes) when they would run over it. The model window and the
// printed model place their captions alike through it.
class NotationCaptionPlacer {
 public:
  NotationCaptionPlacer(std::uint8_t occType, int left, int top, int width, int height, int xxWidth);
  // The widest a wrapped line may be: `limit`, or less where the area is narrower.
  int WrapLimit(int limit) const;
  // The top of a block of lines of the given total height.
  int BlockTop(int totalHeight) const;
  // The left of a centred line of the given width.
  int CentredLeft(int lineWidth) const;
  // The area, in the same coordinates as the box.
  NotationRect Area() const { return area_; }

 private:
  NotationRect area_;
  int left_, top_, width_, height_, xx_, pad_;
};

// Draw the marks of the layouts above on the canvas, box by box with a solid
// pen and brush, and return the mark's rectangle; the pen and brush stay as
// the last box set them. When the canvas fails (or there is none) the whole
// object rectangle is returned.
NotationRect NotationDrawChildMark(ZCanvas *canvas, int left, int top, int right, int bottom, int penWidth,
                                   std::int32_t penColor, std::int32_t fillColor, int offset);
NotationRect NotationDrawAllocMark(ZCanvas *canvas, int left, int top, int right, int bottom, int penWidth,
                                   std::int32_t penColor, std::int32_t fillColor, int offset);
