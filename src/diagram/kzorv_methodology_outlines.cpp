/*
 * Computes notation frame outlines by numeric type, the area inside a frame left for a caption,
 * and the small marks in the bottom corners. BuildShape fills a Built through Set, and
 * NotationShapeOutline hands it to the caller only on success; lane types fail there and get their
 * points from NotationLaneOutline. NotationCaptionArea repeats the outline fractions by hand, so
 * the two switches must change together, and NotationCaptionPlacer moves that area to the frame's
 * position and fits text into it. Marks are first laid out as coloured boxes without a canvas,
 * then DrawMarkLayout paints them in array order.
 */
#include "kzorv_methodology_outlines.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "kzorv_methodology_fraction.h"
#include "kzorv_methodology_types.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"

namespace {

using Coord = std::int64_t;
using XY = std::pair<Coord, Coord>;

// Sizes and the fractions of them, in 64 bits so that sums of huge sizes
// cannot overflow before they are clamped into a stored point.
struct Sizes {
  Coord W;
  Coord H;
  Coord S;  // the smaller side
  Coord fw(double f) const { return NotationFracTrunc(f, W); }
  Coord fh(double f) const { return NotationFracTrunc(f, H); }
  Coord fs(double f) const { return NotationFracTrunc(f, S); }
};

// An outline under construction, relative to the frame's top left corner. When last is above 0,
// points 0 to last are the polygon, which ends on a repeated vertex, and later points are inner
// marks. When last is 0, the first two points are opposite corners of a box and the rest are inner
// marks. How the inner points join is not stored: in 120 they are pairs, in 143 one path, so the
// drawing has to know it from the type.
struct Built {
  NotationOutlinePoints points{};
  int count = 0;
  int last = 0;
};

// Replaces the whole content of b, since the count restarts at 0. Each coordinate is clamped only
// here, so the shape formulas can stay in 64 bits until they are stored.
void Set(Built &b, int last, std::initializer_list<XY> pts)
{
  b.count = 0;
  b.last = last;
  for (const XY &p : pts) {
    // Points beyond the array's capacity are dropped without a signal while last is kept as
    // passed. The 18 points of type 57 are the longest list, so check the capacity before adding a
    // longer one.
    if (b.count >= static_cast<int>(b.points.size()))
      break;
    b.points[b.count++] = QPoint(NotationClampCoord(p.first), NotationClampCoord(p.second));
  }
}

// Depth of the arrow head of the process shapes.
Coord ArrowDepth(const Sizes &s)
{
  // The depth steps down as the shape gets flatter, so it is not continuous. With a height of 100,
  // a width of 102 gives 20 (20.4 cut), 310 gives 46 (46.5 cut), and from 401 on it stays at 50
  // whatever the width.
  if (s.W <= 2 * s.H)
    return s.fw(0.2);
  if (s.W <= 4 * s.H)
    return s.fw(0.15);
  return s.fh(0.5);
}

int HalfRoundAway(int v) { return NotationDivRoundAway(v, 2); }

// Returns false, leaving b empty, for a type that is neither in the switch nor in the list of
// plain boxes. Lane types are among those.
bool BuildShape(std::uint8_t type, int width, int height, Built &b)
{
  // The sizes are used as passed, without the floor at 0 that NotationCaptionArea applies.
  const Sizes s{width, height, std::min<Coord>(width, height)};
  const Coord W = s.W;
  const Coord H = s.H;

  switch (type) {
    case 5:
    case 98: {
      const Coord d = ArrowDepth(s);
      Set(b, 5, {{0, 0}, {W - d, 0}, {W, s.fh(0.5)}, {W - d, H}, {0, H}, {0, 0}});
      return true;
    }
    case 10:
    case 231:
    case 232:
    case 233: {
      const Coord d = ArrowDepth(s);
      // The vertex at d on the middle row cuts a notch into the left side as deep as the head on
      // the right, which is why the caption area of these types is narrowed by d on both sides.
      Set(b, 6, {{0, 0}, {W - d, 0}, {W, s.fh(0.5)}, {W - d, H}, {0, H}, {d, s.fh(0.5)}, {0, 0}});
      return true;
    }
    case 7: {
      const Coord d = ArrowDepth(s);
      // A zero height has no stripe offset rather than a division by zero.
      const Coord g = H == 0 ? 0 : (s.fh(0.1) * d * 2) / H;
      // The last two points are a stripe one tenth of the height above the bottom. By similar
      // triangles g is how far the slanted edges have moved right at that row, and the extra 1
      // keeps the ends inside them. For 102 by 55: d = 20, the tenth is 5, g = 200 / 55 = 3, so
      // the stripe runs from x 4 to 102 + 3 - 20 - 1 = 84 at y 50.
      Set(b, 6,
          {{0, 0}, {W - d, 0}, {W, s.fh(0.5)}, {W - d, H}, {0, H}, {d, s.fh(0.5)}, {0, 0},
           {g + 1, H - s.fh(0.1)}, {W + g - d - 1, H - s.fh(0.1)}});
      return true;
    }
    case 12:
      Set(b, 5, {{0, s.fh(0.18)}, {s.fw(0.5), 0}, {W, s.fh(0.18)}, {W, H}, {0, H}, {0, s.fh(0.18)}});
      return true;
    case 13:
    case 237:
      Set(b, 6,
          {{0, s.fh(0.5)}, {s.fw(0.2), 0}, {s.fw(0.8), 0}, {W, s.fh(0.5)}, {s.fw(0.8), H}, {s.fw(0.2), H},
           {0, s.fh(0.5)}});
      return true;
    case 14:
    case 238:
      Set(b, 5, {{0, 0}, {W, 0}, {W, s.fh(0.8)}, {s.fw(0.5), H}, {0, s.fh(0.8)}, {0, 0}});
      return true;
    case 15:
      Set(b, 4, {{0, s.fh(0.5)}, {s.fw(0.5), 0}, {W, s.fh(0.5)}, {s.fw(0.5), H}, {0, s.fh(0.5)}});
      return true;
    case 16:
    case 21:
      // A box with one inner vertical line. Its ends stop one pixel short of the top and bottom
      // edges, as inner lines do in many of the box types below.
      Set(b, 0, {{0, 0}, {W, H}, {s.fw(0.1), 1}, {s.fw(0.1), H - 1}});
      return true;
    case 17:
    case 30:
    case 124:
      Set(b, 0, {{0, 0}, {W, H}, {s.fw(0.1), 1}, {s.fw(0.1), H - 1}, {s.fw(0.9), 1}, {s.fw(0.9), H - 1}});
      return true;
    case 20:
      Set(b, 0, {{0, 0}, {W, H}, {1, s.fh(0.9)}, {W - 1, s.fh(0.9)}});
      return true;
    case 24:
      Set(b, 0, {{0, 0}, {W, H}, {1, s.fh(0.1)}, {W - 1, s.fh(0.1)}});
      return true;
    case 32:
      Set(b, 0, {{0, 0}, {W, H}, {1, s.fh(0.88)}, {W - 1, s.fh(0.88)}});
      return true;
    case 23:
      Set(b, 0, {{0, 0}, {W, H}, {1, 1}, {s.fw(0.15), s.fh(0.5)}, {1, H - 1}});
      return true;
    case 25: {
      // The cut corner uses c on both axes, so it is at 45 degrees, and the floor of 3 keeps it
      // visible on low shapes: a height of 30 gives 6, a height of 10 gives 3 instead of 2. The
      // vertex (c, H) lies on the straight bottom edge and does not change the contour.
      const Coord c = std::max<Coord>(3, s.fh(0.22));
      Set(b, 6, {{0, c}, {c, 0}, {W, 0}, {W, H}, {c, H}, {0, H}, {0, c}});
      return true;
    }
    case 26: {
      const Coord d = ArrowDepth(s);
      Set(b, 5, {{0, s.fh(0.5)}, {d, 0}, {W, 0}, {W, H}, {d, H}, {0, s.fh(0.5)}});
      return true;
    }
    case 27:
      Set(b, 4, {{s.fw(0.15), 0}, {s.fw(0.85), 0}, {W, H}, {0, H}, {s.fw(0.15), 0}});
      return true;
    case 28:
      // The fold depth is a fraction of the width on both axes.
      Set(b, 6,
          {{0, 0}, {s.fw(0.85), 0}, {W, s.fw(0.15)}, {W, H}, {0, H}, {0, 0}, {s.fw(0.85), 0},
           {s.fw(0.85), s.fw(0.15)}, {W, s.fw(0.15)}});
      return true;
    case 31:
      Set(b, 0, {{0, 0}, {W, H}, {s.fw(0.9), 0}, {s.fw(0.9), s.fh(0.88)}, {0, s.fh(0.88)}});
      return true;
    case 33: {
      // The floor of 2 keeps the inner box apart from the frame at small sizes. It starts m + 1
      // from the left and top but ends m - 1 from the right and bottom: with a smaller side of
      // 105, m is 10 and the insets are 11 and 9.
      const Coord m = std::max<Coord>(2, s.fs(0.1));
      Set(b, 0, {{0, 0}, {W, H}, {m + 1, m + 1}, {W - m + 1, H - m + 1}});
      return true;
    }
    case 34:
      Set(b, 0,
          {{0, 0}, {W, H}, {1, s.fh(0.2)}, {s.fw(0.1), s.fh(0.2)}, {s.fw(0.1), H - s.fh(0.2)},
           {1, H - s.fh(0.2)}, {W - 1, s.fh(0.2)}, {W - s.fw(0.1), s.fh(0.2)},
           {W - s.fw(0.1), H - s.fh(0.2)}, {W - 1, H - s.fh(0.2)}});
      return true;
    case 35:
      Set(b, 8,
          {{0, 0}, {s.fw(0.85), 0}, {s.fw(0.85), s.fh(0.2)}, {W, s.fh(0.2)}, {W, H - s.fh(0.2)},
           {s.fw(0.85), H - s.fh(0.2)}, {s.fw(0.85), H}, {0, H}, {0, 0}});
      return true;
    // Four corner cuts, each a pair of points. A smaller side of 101 gives l = 29, from 30.3 - 1.
    // The order matters only for tiny shapes: a side of 2 gives 0.6 - 1 = -0.4, cut to 0, where
    // truncating first would give -1.
    case 36: {
      // The one is taken off the exact product before the truncation.
      const Coord l = NotationFracTruncPlus(0.3, s.S, -1);
      Set(b, 0,
          {{0, 0}, {W, H}, {1, l}, {l, 1}, {1, H - l}, {l, H - 1}, {W - 1, l}, {W - l, 1}, {W - 1, H - l},
           {W - l, H - 1}});
      return true;
    }
    case 40:
      Set(b, 5,
          {{0, s.fh(0.2)}, {s.fw(0.5), 0}, {W, s.fh(0.2)}, {W, H}, {0, H}, {0, s.fh(0.2)}, {0, s.fh(0.9)},
           {W, s.fh(0.9)}});
      return true;
    case 41:
      Set(b, 5,
          {{0, s.fh(0.2)}, {s.fw(0.5), 0}, {W, 0}, {W, H}, {0, H}, {0, s.fh(0.2)}, {0, s.fh(0.9)},
           {W, s.fh(0.9)}});
      return true;
    case 46:
    case 99:
      Set(b, 6,
          {{s.fw(0.5), 0}, {W, s.fh(0.25)}, {W, s.fh(0.75)}, {s.fw(0.5), H}, {0, s.fh(0.75)}, {0, s.fh(0.25)},
           {s.fw(0.5), 0}});
      return true;
    case 50:
      Set(b, 0, {{0, 0}, {W, H}, {s.fw(0.06), 1}, {s.fw(0.12), H - 1}, {s.fw(0.88), 1}, {s.fw(0.94), H - 1}});
      return true;
    case 51:
      Set(b, 0,
          {{0, 0}, {W, H}, {s.fw(0.15), H - 1}, {s.fw(0.15), s.fh(0.9)}, {s.fw(0.85), s.fh(0.9)},
           {s.fw(0.85), H - 1}});
      return true;
    case 52:
      Set(b, 6, {{0, 0}, {W, 0}, {W, H}, {s.fw(0.8), s.fh(0.9)}, {s.fw(0.2), H}, {0, s.fh(0.9)}, {0, 0}});
      return true;
    case 53:
      Set(b, 0, {{0, 0}, {W, H}, {1, 1}, {s.fw(0.25), s.fh(0.2)}, {s.fw(0.75), s.fh(0.2)}, {W - 1, 1}});
      return true;
    case 54:
      // The closed contour ends at index 5. The four inner points are one horizontal line at 0.16
      // of the height and one vertical line at 0.1 of the width, both starting on a vertex of the
      // contour.
      Set(b, 5,
          {{s.fw(0.1), 0}, {W, 0}, {W, H}, {0, H}, {0, s.fh(0.16)}, {s.fw(0.1), 0}, {0, s.fh(0.16)},
           {W, s.fh(0.16)}, {s.fw(0.1), 0}, {s.fw(0.1), H}});
      return true;
    case 55:
      Set(b, 8,
          {{0, 0}, {W, 0}, {W, s.fh(0.2)}, {s.fw(0.9), s.fh(0.2)}, {s.fw(0.9), s.fh(0.8)}, {W, s.fh(0.8)},
           {W, H}, {0, H}, {0, 0}});
      return true;
    case 56:
      Set(b, 6,
          {{s.fw(0.15), 0}, {W, 0}, {W, s.fh(0.85)}, {s.fw(0.85), H}, {0, H}, {0, s.fh(0.15)},
           {s.fw(0.15), 0}});
      return true;
    case 57:
      Set(b, 0,
          {{0, 0}, {W, H}, {s.fw(0.12), 1}, {s.fw(0.12), H - 1}, {1, s.fh(0.25)}, {s.fw(0.12), s.fh(0.25)},
           {1, s.fh(0.5)}, {s.fw(0.12), s.fh(0.5)}, {1, s.fh(0.75)}, {s.fw(0.12), s.fh(0.75)},
           {s.fw(0.88), 1}, {s.fw(0.88), H - 1}, {W - 1, s.fh(0.25)}, {s.fw(0.88), s.fh(0.25)},
           {W - 1, s.fh(0.5)}, {s.fw(0.88), s.fh(0.5)}, {W - 1, s.fh(0.75)}, {s.fw(0.88), s.fh(0.75)}});
      return true;
    case 58:
      Set(b, 6,
          {{0, s.fh(0.2)}, {s.fw(0.2), 0}, {s.fw(0.8), 0}, {W, s.fh(0.2)}, {W, H}, {0, H}, {0, s.fh(0.2)},
           {s.fw(0.22), s.fh(0.1)}, {s.fw(0.78), s.fh(0.1)}});
      return true;
    case 59:
      Set(b, 0,
          {{0, 0}, {W, H}, {s.fw(0.1), s.fh(0.1)}, {s.fw(0.9), s.fh(0.1)}, {s.fw(0.1), s.fh(0.9)},
           {s.fw(0.9), s.fh(0.9)}});
      return true;
    case 60:
      Set(b, 5,
          {{s.fw(0.5), 0}, {W, s.fh(0.25)}, {s.fw(0.75), H}, {s.fw(0.25), H}, {0, s.fh(0.25)}, {s.fw(0.5), 0}});
      return true;
    case 61:
      Set(b, 5, {{s.fw(0.15), 0}, {W, 0}, {W - s.fw(0.15), H}, {0, H}, {0, s.fh(0.25)}, {s.fw(0.15), 0}});
      return true;
    case 62:
      // The right slant is the width less fw(0.15) rather than fw(0.85), so both slants are
      // equally wide after truncation. At a width of 105 both are 15, while fw(0.85) would be 89
      // and leave 16 on the right.
      Set(b, 4, {{s.fw(0.15), 0}, {W, 0}, {W - s.fw(0.15), H}, {0, H}, {s.fw(0.15), 0}});
      return true;
    case 63:
      Set(b, 8,
          {{s.fw(0.15), 0}, {s.fw(0.8), 0}, {s.fw(0.8), s.fh(0.2)}, {W, s.fh(0.2)}, {W, s.fh(0.8)},
           {s.fw(0.8), s.fh(0.8)}, {s.fw(0.8), H}, {0, H}, {s.fw(0.15), 0}});
      return true;
    case 64:
      Set(b, 0,
          {{0, 0}, {W, H}, {1, 1}, {s.fw(0.15), s.fh(0.5)}, {1, H - 1}, {W - 1, 1}, {s.fw(0.85), s.fh(0.5)},
           {W - 1, H - 1}});
      return true;
    case 65:
    case 73: {
      // There is no minimum here, unlike in type 33: with a smaller side under 10, n is 0 and the
      // inner corners fall on the frame's own.
      const Coord n = s.fs(0.1);
      Set(b, 0, {{0, 0}, {W, H}, {n, n}, {W - n, H - n}});
      return true;
    }
    case 70:
      Set(b, 8,
          {{s.fw(0.3), 0}, {W - s.fw(0.3), 0}, {W, s.fh(0.3)}, {W, H - s.fh(0.3)}, {W - s.fw(0.3), H},
           {s.fw(0.3), H}, {0, H - s.fh(0.3)}, {0, s.fh(0.3)}, {s.fw(0.3), 0}});
      return true;
    case 71:
      Set(b, 6,
          {{s.fw(0.3), 0}, {W, 0}, {W, H}, {s.fw(0.3), H}, {0, s.fh(0.7)}, {0, s.fh(0.3)}, {s.fw(0.3), 0},
           {s.fw(0.9), 1}, {s.fw(0.9), H - 1}});
      return true;
    case 72:
      Set(b, 12,
          {{s.fw(0.2), 0}, {W - s.fw(0.2), 0}, {W - s.fw(0.2), s.fh(0.2)}, {W, s.fh(0.2)}, {W, H - s.fh(0.2)},
           {W - s.fw(0.2), H - s.fh(0.2)}, {W - s.fw(0.2), H}, {s.fw(0.2), H}, {s.fw(0.2), H - s.fh(0.2)},
           {0, H - s.fh(0.2)}, {0, s.fh(0.2)}, {s.fw(0.2), s.fh(0.2)}, {s.fw(0.2), 0}});
      return true;
    case 80:
    case 141:
      // The bracket is 15 units wide at any width.
      Set(b, 0, {{0, 0}, {W, H}, {15, 0}, {0, 0}, {0, H}, {15, H}});
      return true;
    case 81:
      Set(b, 0, {{0, 0}, {W, H}, {0, H}, {W, H}, {W, 0}});
      return true;
    case 86:
      Set(b, 3, {{s.fw(0.5), 0}, {W, H}, {0, H}, {s.fw(0.5), 0}});
      return true;
    case 87:
      Set(b, 3, {{0, 0}, {W, 0}, {s.fw(0.5), H}, {0, 0}});
      return true;
    case 88:
      Set(b, 3, {{W, 0}, {0, s.fh(0.5)}, {W, H}, {W, 0}});
      return true;
    case 89:
      Set(b, 3, {{0, 0}, {W, s.fh(0.5)}, {0, H}, {0, 0}});
      return true;
    case 90:
      Set(b, 0, {{0, 0}, {W, H}, {s.fw(0.25), s.fh(0.75)}, {s.fw(0.5), s.fh(0.2)}, {s.fw(0.75), s.fh(0.75)}});
      return true;
    case 91:
      Set(b, 0, {{0, 0}, {W, H}, {s.fw(0.25), s.fh(0.25)}, {s.fw(0.5), s.fh(0.8)}, {s.fw(0.75), s.fh(0.25)}});
      return true;
    case 92:
      Set(b, 0,
          {{0, 0}, {W, H}, {s.fw(0.25), s.fh(0.25)}, {s.fw(0.75), s.fh(0.75)}, {s.fw(0.25), s.fh(0.75)},
           {s.fw(0.75), s.fh(0.25)}});
      return true;
    case 95:
      Set(b, 4, {{s.fw(0.25), 0}, {s.fw(0.75), 0}, {W, H}, {0, H}, {s.fw(0.25), 0}});
      return true;
    case 96:
      Set(b, 4, {{0, 0}, {W, 0}, {s.fw(0.75), H}, {s.fw(0.25), H}, {0, 0}});
      return true;
    case 97:
      Set(b, 4, {{s.fw(0.5), 0}, {W, s.fh(0.5)}, {s.fw(0.5), H}, {0, s.fh(0.5)}, {s.fw(0.5), 0}});
      return true;
    case 101:
      Set(b, 6,
          {{0, 0}, {s.fw(0.75), 0}, {W, s.fh(0.25)}, {W, H - s.fh(0.25)}, {s.fw(0.75), H}, {0, H}, {0, 0}});
      return true;
    case 102:
    case 104:
      Set(b, 7,
          {{0, s.fh(0.5)}, {s.fw(0.15), s.fh(0.15)}, {s.fw(0.5), 0}, {W, 0}, {W, H}, {s.fw(0.5), H},
           {s.fw(0.15), H - s.fh(0.15)}, {0, s.fh(0.5)}});
      return true;
    case 103:
      Set(b, 7,
          {{0, s.fh(0.5)}, {s.fw(0.15), s.fh(0.15)}, {s.fw(0.5), 0}, {W, 0}, {W, H}, {s.fw(0.5), H},
           {s.fw(0.15), H - s.fh(0.15)}, {0, s.fh(0.5)}, {s.fw(0.92), 1}, {s.fw(0.92), H - 1}});
      return true;
    case 110:
      Set(b, 5, {{0, s.fh(0.5)}, {s.fw(0.1), 0}, {W, 0}, {s.fw(0.9), H}, {s.fw(0.1), H}, {0, s.fh(0.5)}});
      return true;
    case 111:
      Set(b, 8,
          {{s.fw(0.15), 0}, {W - s.fw(0.15), 0}, {W, s.fh(0.15)}, {W, H - s.fh(0.15)}, {W - s.fw(0.15), H},
           {s.fw(0.15), H}, {0, H - s.fh(0.15)}, {0, s.fh(0.15)}, {s.fw(0.15), 0}});
      return true;
    case 112:
      Set(b, 0, {{0, 0}, {W, H}, {s.fw(0.15), 1}, {1, s.fh(0.5)}, {s.fw(0.15), H - 1}});
      return true;
    case 120:
      Set(b, 0,
          {{0, 0}, {W, H}, {1, s.fh(0.12)}, {W - 1, s.fh(0.12)}, {1, s.fh(0.88)}, {W - 1, s.fh(0.88)}});
      return true;
    case 122:
      Set(b, 0, {{0, 0}, {W, H}, {s.fw(0.12), s.fh(0.2)}, {s.fw(0.12), H - s.fh(0.2)}});
      return true;
    case 123:
      Set(b, 0,
          {{0, 0}, {W, H}, {s.fw(0.12), s.fh(0.2)}, {s.fw(0.12), H - s.fh(0.2)}, {s.fw(0.88), s.fh(0.2)},
           {s.fw(0.88), H - s.fh(0.2)}});
      return true;
    case 140:
      Set(b, 5,
          {{0, 0}, {s.fw(0.8), 0}, {W, s.fh(0.2)}, {W, H}, {0, H}, {0, 0}, {s.fw(0.8), s.fh(0.2)}});
      return true;
    case 143:
      Set(b, 0, {{0, 0}, {W, H}, {1, 1}, {s.fw(0.5), s.fh(0.3)}, {W - 1, 1}});
      return true;
    case 150:
    case 151:
    case 152:
    case 153:
    case 154:
    case 155:
    case 156: {
      // Odd sizes round the half up, so the right and bottom vertices lie on
      // the last column and row of the box.
      const Coord a = HalfRoundAway(width);
      const Coord bb = HalfRoundAway(height);
      // The vertices come from the rounded halves, not from the sizes. A width of 101 gives a = 51
      // and a right vertex at 101, while 100 gives a = 50 and a right vertex at 99, one short of
      // the width.
      Set(b, 4, {{a, 0}, {2 * a - 1, bb}, {a, 2 * bb - 1}, {0, bb}, {a, 0}});
      return true;
    }
    case 220:
      Set(b, 0, {{0, 0}, {W, H}, {1, H - 1}, {s.fw(0.1), 1}});
      return true;
    case 227:
      Set(b, 5, {{s.fw(0.12), 0}, {W, 0}, {W, H}, {s.fw(0.12), H}, {0, s.fh(0.5)}, {s.fw(0.12), 0}});
      return true;
    default:
      break;
  }

  // Plain boxes: the frame drawing decides between rectangle, rounded
  // rectangle and ellipse.
  const bool plainBox = type == 11 || type == 22 || type == 29 || type == 47 || type == 48 ||
                        (type >= 82 && type <= 85) || type == 93 || type == 94 || type == 100 ||
                        type == 109 || type == 121 || (type >= 130 && type <= 135) || type == 142 ||
                        type == 144 || (type >= 160 && type <= 168) || (type >= 170 && type <= 197) ||
                        type == 202 || type == 203 || (type >= 205 && type <= 216) ||
                        (type >= 234 && type <= 236);
  if (!plainBox)
    return false;
  // Only the two corners are stored, and last 0 marks them as a box rather than a polygon.
  Set(b, 0, {{0, 0}, {W, H}});
  return true;
}

// These types are absent from BuildShape, so NotationShapeOutline refuses them. A type added here
// must not get an outline there as well, or both functions would answer for it.
bool IsHorizontalLane(std::uint8_t t)
{
  return t == 145 || t == 146 || t == 200 || (t >= 239 && t <= 242);
}

bool IsVerticalLane(std::uint8_t t)
{
  return t == 147 || t == 148 || t == 201 || (t >= 243 && t <= 246);
}

// e of the sub-level marks: 0.09 of the smaller side, at least 4.
Coord MarkUnit(int left, int top, int right, int bottom)
{
  const Coord w = static_cast<Coord>(right) - left;
  const Coord h = static_cast<Coord>(bottom) - top;
  return std::max<Coord>(4, NotationFracTrunc(0.09, std::min(w, h)));
}

// Takes 64-bit edges so that the layouts can add offsets freely, and clamps each one only when it
// is stored.
NotationMarkBox Box(Coord l, Coord t, Coord r, Coord b, int penWidth, std::int32_t pen, std::int32_t brush)
{
  NotationMarkBox box;
  box.Left = NotationClampCoord(l);
  box.Top = NotationClampCoord(t);
  box.Right = NotationClampCoord(r);
  box.Bottom = NotationClampCoord(b);
  box.PenWidth = penWidth;
  box.PenColor = pen;
  box.BrushColor = brush;
  return box;
}

}  // namespace

// Only the first pointCount entries of points are written, and the rest keep what the caller had
// there. On false all three outputs are left untouched.
bool NotationShapeOutline(std::uint8_t occType, int width, int height, NotationOutlinePoints &points,
                          int &pointCount, int &lastPolygonIndex)
{
  Built b;
  if (!BuildShape(occType, width, height, b))
    return false;
  std::copy_n(b.points.begin(), b.count, points.begin());
  pointCount = b.count;
  lastPolygonIndex = b.last;
  return true;
}

// The result is relative to the frame's own top left corner. Types without a case get the whole
// box, even some that have inner lines, such as 59.
NotationRect NotationCaptionArea(std::uint8_t occType, int width, int height)
{
  // Negative sizes count as 0, so the area of such a frame is empty instead of inverted.
  const Sizes s{std::max(0, width), std::max(0, height), std::max(0, std::min(width, height))};
  const Coord W = s.W;
  const Coord H = s.H;
  Coord l = 0, t = 0, r = W, b = H;
  switch (occType) {
    case 5:
    case 98:
      r = W - ArrowDepth(s);
      break;
    case 7:
      // Both sides give up the arrow depth, for the notch on the left and the head on the right,
      // and the bottom stops at the row of the stripe.
      l = ArrowDepth(s);
      r = W - l;
      b = H - s.fh(0.1);
      break;
    case 10:
    case 231:
    case 232:
    case 233:
      l = ArrowDepth(s);
      r = W - l;
      break;
    case 26:
      l = ArrowDepth(s);
      break;
    case 16:
    case 21:
      l = s.fw(0.1);
      break;
    case 17:
    case 30:
    case 124:
    case 34:
      // The right edge is truncated on its own, so for type 34, whose right bracket stands at W -
      // fw(0.1), it can be one pixel further left: at a width of 105 the area ends at 94 and the
      // bracket is at 95.
      l = s.fw(0.1);
      r = s.fw(0.9);
      break;
    case 23:
    case 112:
      l = s.fw(0.15);
      break;
    case 64:
      l = s.fw(0.15);
      r = s.fw(0.85);
      break;
    case 50:
    case 57:
    case 123:
      // For type 50 these are the inner ends of two slanted lines, which run from 0.06 to 0.12 and
      // from 0.88 to 0.94, so the area clears them over the full height.
      l = s.fw(0.12);
      r = s.fw(0.88);
      break;
    case 122:
    case 227:
      l = s.fw(0.12);
      break;
    case 20:
      b = s.fh(0.9);
      break;
    case 24:
      t = s.fh(0.1);
      break;
    case 32:
      b = s.fh(0.88);
      break;
    case 31:
      r = s.fw(0.9);
      b = s.fh(0.88);
      break;
    case 120:
      t = s.fh(0.12);
      b = s.fh(0.88);
      break;
    case 40:
    case 41:
      t = s.fh(0.2);
      b = s.fh(0.9);
      break;
    default:
      break;
  }
  // The far edges are held at or beyond the near ones, so an area can be empty but not inverted.
  return NotationRect{NotationClampCoord(l), NotationClampCoord(t), NotationClampCoord(std::max(l, r)),
                      NotationClampCoord(std::max(t, b))};
}

namespace {

// Where a span of the given length starting at `at` goes so that it lies
// between lo and hi; one longer than that room starts at lo or is centred in it.
int FitSpan(int at, int length, int lo, int hi, bool longFromStart)
{
  // This test has to come before the clamp, because std::clamp needs a lower bound not above the
  // upper one. A centred span that is too long sticks out on both sides: with lo 10, hi 30 and
  // length 27 it starts at 10 + (-7) / 2 = 7 and ends at 34.
  if (length > hi - lo)
    return longFromStart ? lo : lo + (hi - lo - length) / 2;
  return std::clamp(at, lo, hi - length);
}

}  // namespace

NotationCaptionPlacer::NotationCaptionPlacer(std::uint8_t occType, int left, int top, int width, int height,
                                             int xxWidth)
    : left_(left), top_(top), width_(width), height_(height), xx_(xxWidth)
{
  // The area is still relative to the frame here. It is compared with the whole box before the
  // frame's position is added, so the padding is 0 only when the type reserves no room for its own
  // lines.
  const NotationRect a = NotationCaptionArea(occType, width, height);
  pad_ = a == NotationRect{0, 0, width, height} ? 0 : xxWidth / 2;
  area_ = NotationRect{left + a.Left, top + a.Top, left + a.Right, top + a.Bottom};
}

// The full xx width comes off even when the padding is 0. In an area no wider than that the result
// is 0 or negative, which the caller has to expect.
int NotationCaptionPlacer::WrapLimit(int limit) const { return std::min(limit, area_.Right - area_.Left - xx_); }

// The block is centred in the whole frame, not in the area, and then moved only as far as needed.
// For type 24 at top 0 and height 105 the area is 10 to 105: a block of 40 stays at 32, one of 90
// moves from 7 to 10, and one of 100 does not fit and starts at 10, so its first line stays in the
// area.
int NotationCaptionPlacer::BlockTop(int totalHeight) const
{
  return FitSpan(top_ + (height_ - totalHeight) / 2, totalHeight, area_.Top, area_.Bottom, true);
}

// Works like BlockTop but keeps the padding free on both sides and centres a line that is too
// long. For type 16 at left 0, width 105 and xx width 8 the room is 14 to 101: a line of 80 moves
// from 12 to 14, and one of 90 starts at 14 + (-3) / 2 = 13.
int NotationCaptionPlacer::CentredLeft(int lineWidth) const
{
  return FitSpan(left_ + (width_ - lineWidth) / 2, lineWidth, area_.Left + pad_, area_.Right - pad_, false);
}

// Points 0 and 1 are the corners of the head box. Points 1 to 4 run round the body as an open
// path, whose missing side is the edge shared with the head. Sizes are stored without clamping.
bool NotationLaneOutline(std::uint8_t occType, int width, int height, int headSize,
                         NotationOutlinePoints &points, int &pointCount, int &lastPolygonIndex)
{
  // These outputs are written before the type is tested, so unlike NotationShapeOutline a false
  // result still changes them.
  pointCount = 5;
  lastPolygonIndex = 0;
  points[0] = QPoint(0, 0);
  if (IsHorizontalLane(occType)) {
    points[1] = QPoint(headSize, height);
    points[2] = QPoint(width, height);
    points[3] = QPoint(width, 0);
    points[4] = QPoint(headSize, 0);
    return true;
  }
  if (IsVerticalLane(occType)) {
    points[1] = QPoint(width, headSize);
    points[2] = QPoint(width, height);
    points[3] = QPoint(0, height);
    points[4] = QPoint(0, headSize);
    return true;
  }
  return false;
}

// A box in the bottom right corner with a plus in it. The offset moves only the left edge, and the
// plus is centred between the edges that result. For a box 0, 0, 105, 205 with offset 0 and pen
// width 1: e = 9, so the frame is 87, 187 to 105, 205 with centre 96, 196, and the bars are 95,
// 189 to 97, 203 and 89, 195 to 103, 197.
NotationMarkLayout NotationChildMarkLayout(int left, int top, int right, int bottom, int penWidth,
                                           std::int32_t penColor, std::int32_t fillColor, int offset)
{
  const Coord e = MarkUnit(left, top, right, bottom);
  const Coord x1 = static_cast<Coord>(right) - 2 * e - offset;
  const Coord y1 = static_cast<Coord>(bottom) - 2 * e;
  // One more than the pen width, which keeps the ends of the plus off the frame line.
  const Coord i = static_cast<Coord>(penWidth) + 1;
  const Coord cx = (x1 + right) / 2;
  const Coord cy = (y1 + bottom) / 2;

  NotationMarkLayout mark;
  // The filled frame has to be the first box, since its brush would cover a plus painted before
  // it.
  mark.Boxes[0] = Box(x1, y1, right, bottom, penWidth, penColor, fillColor);
  // The plus: two filled bars in the pen's colour.
  mark.Boxes[1] = Box(cx - 1, y1 + i, cx + 1, static_cast<Coord>(bottom) - i, 1, penColor, penColor);
  mark.Boxes[2] = Box(x1 + i, cy - 1, static_cast<Coord>(right) - i, cy + 1, 1, penColor, penColor);
  mark.BoxCount = 3;
  mark.Left = NotationClampCoord(x1);
  mark.Top = NotationClampCoord(y1);
  mark.Right = right;
  mark.Bottom = bottom;
  return mark;
}

// Two nested boxes in the bottom left corner. Here the offset moves the whole mark, so its size
// stays 2e. With e = 9 the outer side is 18 and q is 18 / 4 = 4, which leaves an inner box with a
// side of 10.
NotationMarkLayout NotationAllocMarkLayout(int left, int top, int right, int bottom, int penWidth,
                                           std::int32_t penColor, std::int32_t fillColor, int offset)
{
  const Coord e = MarkUnit(left, top, right, bottom);
  const Coord x1 = static_cast<Coord>(left) + offset;
  const Coord x2 = x1 + 2 * e;
  const Coord y2 = bottom;
  const Coord y1 = y2 - 2 * e;
  const Coord q = (2 * e) / 4;

  NotationMarkLayout mark;
  mark.Boxes[0] = Box(x1, y1, x2, y2, penWidth, penColor, fillColor);
  mark.Boxes[1] = Box(x1 + q, y1 + q, x2 - q, y2 - q, penWidth, penColor, fillColor);
  mark.BoxCount = 2;
  mark.Left = NotationClampCoord(x1);
  mark.Top = NotationClampCoord(y1);
  mark.Right = NotationClampCoord(x2);
  mark.Bottom = NotationClampCoord(y2);
  return mark;
}

namespace {

// Returns the rectangle the mark takes up, or the whole box passed in when there is no canvas or
// drawing throws. Exceptions end here, so that return value is the caller's only sign of failure,
// and boxes painted before the throw stay on the canvas.
NotationRect DrawMarkLayout(ZCanvas *canvas, const NotationMarkLayout &mark, int left, int top, int right,
                            int bottom)
{
  const NotationRect whole{left, top, right, bottom};
  if (!canvas)
    return whole;
  try {
    for (int i = 0; i < mark.BoxCount; ++i) {
      const NotationMarkBox &b = mark.Boxes[i];
      // Set for each box because the bars of the plus use another pen width and brush than the
      // frame. The last setting is not undone here.
      CanvasSetPenAndBrush(canvas, b.PenWidth, pmCopy, psSolid, b.PenColor, bsSolid, b.BrushColor);
      canvas->Rectangle(b.Left, b.Top, b.Right, b.Bottom);
    }
  } catch (...) {
    return whole;
  }
  return NotationRect{mark.Left, mark.Top, mark.Right, mark.Bottom};
}

}  // namespace

// The original box is passed along with the layout because DrawMarkLayout returns it when the mark
// cannot be drawn.
NotationRect NotationDrawChildMark(ZCanvas *canvas, int left, int top, int right, int bottom, int penWidth,
                                   std::int32_t penColor, std::int32_t fillColor, int offset)
{
  return DrawMarkLayout(canvas,
                        NotationChildMarkLayout(left, top, right, bottom, penWidth, penColor, fillColor, offset),
                        left, top, right, bottom);
}

NotationRect NotationDrawAllocMark(ZCanvas *canvas, int left, int top, int right, int bottom, int penWidth,
                                   std::int32_t penColor, std::int32_t fillColor, int offset)
{
  return DrawMarkLayout(canvas,
                        NotationAllocMarkLayout(left, top, right, bottom, penWidth, penColor, fillColor, offset),
                        left, top, right, bottom);
}
