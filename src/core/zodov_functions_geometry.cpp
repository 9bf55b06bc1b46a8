/*
 * Hit tests, scaling, offsets, distance and snapping on whole pixels. The functions keep no state
 * and call each other in no set order. Fractional results of scaling are cut toward zero, and two
 * of the calculations keep their intermediate results in wrapping 32-bit integers.
 */
#include "zodov_functions_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// 32-bit arithmetic that wraps as the drawing code's integers do.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

int TruncScaled(int v, double factor)
{
  return static_cast<int>(std::trunc(static_cast<long double>(v) * static_cast<long double>(factor)));
}

}  // namespace

bool PointIsNearSegment(int tolerance, const QPoint &p, const QPoint &a, const QPoint &b)
{
  if (a == b)
    return false;
  // Widened to 64 bits so that adding the tolerance to extreme coordinates cannot overflow.
  const int64_t t = tolerance;
  const int64_t px = p.x(), py = p.y(), ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
  if (px < std::min(ax, bx) - t || px > std::max(ax, bx) + t)
    return false;
  if (py < std::min(ay, by) - t || py > std::max(ay, by) + t)
    return false;
  // A vertical segment has no slope to divide by, so it is measured along x instead.
  if (bx - ax == 0)
    return std::llabs(px - ax) < t && std::min(ay, by) <= py && py <= std::max(ay, by);
  const double m = static_cast<double>(by - ay) / static_cast<double>(bx - ax);
  const double c = static_cast<double>(ay) - static_cast<double>(ax) * m;
  // The distance is taken along y, not at right angles to the line.
  const double lineY = std::trunc(static_cast<double>(px) * m + c);
  return std::fabs(static_cast<double>(py) - lineY) <= static_cast<double>(t);
}

bool PointEquals(const QPoint &a, const QPoint &b) { return a.x() == b.x() && a.y() == b.y(); }

QPoint PointScale(const QPoint &p, double factor)
{
  if (factor == 0.0)
    return p;
  return QPoint(TruncScaled(p.x(), factor), TruncScaled(p.y(), factor));
}

QRect RectScale(const QRect &r, double factor)
{
  // Factor 0 passes here and collapses all four edges to 0, whereas PointScale returns its point
  // unchanged for 0.
  if (factor < 0.0)
    return r;
  int l, t, rr, b;
  r.getCoords(&l, &t, &rr, &b);
  QRect out;
  out.setCoords(TruncScaled(l, factor), TruncScaled(t, factor), TruncScaled(rr, factor), TruncScaled(b, factor));
  return out;
}

QRect RectOffset(const QRect &r, const QPoint &offset)
{
  int l, t, rr, b;
  r.getCoords(&l, &t, &rr, &b);
  QRect out;
  out.setCoords(l + offset.x(), t + offset.y(), rr + offset.x(), b + offset.y());
  return out;
}

double PointGetDistance(int x1, int y1, int x2, int y2)
{
  const int32_t dx = Wrap(int64_t(x2) - x1);
  const int32_t dy = Wrap(int64_t(y2) - y1);
  // The sum of squares is a 32-bit integer; past its range the root has no
  // meaning, and that counts as a failure.
  const int32_t sum = Wrap(int64_t(Wrap(int64_t(dx) * dx)) + Wrap(int64_t(dy) * dy));
  // Points 50000 apart on x give 2500000000, which wraps to -1794967296, so the result is 0.
  if (sum < 0)
    return 0.0;
  return std::sqrt(static_cast<double>(sum));
}

int MathSnapToStep(int value, int step)
{
  if (step == 0)
    return value;
  const long double q = static_cast<long double>(value) / static_cast<long double>(step);
  long double f = std::floor(q);
  // Rounds up past a quarter step, not a half: with step 10, 12 gives 10 and 13 gives 20.
  if (q - f > 0.25L)
    f += 1.0L;
  return static_cast<int>(f * step);
}

int MathScalePercent(int value, int percent)
{
  // The product wraps before the division. A result of 0 becomes 1, as with 50 at 1 percent.
  const int32_t r = Wrap(int64_t(value) * percent) / 100;
  return r == 0 ? 1 : r;
}

bool ObjectTypeIsPoolOrLane(unsigned char objectType)
{
  switch (objectType) {
    case 145: case 146: case 147: case 148: case 200: case 201:
      return true;
    default:
      return objectType >= 239 && objectType <= 246;
  }
}
