/*
 * Sorts byte codes of types into families by fixed ranges, and derives a drawing layer and its
 * starting z-order from them. The image test builds on the pool-or-lane test, and the resize test
 * shares its title and free-shape ranges with the layer choice. Nothing is stored, so calls may
 * come in any order. A code outside the listed ranges is no error: it fails the family tests and
 * lands on layer 50.
 */
#include "kzorv_methodology_types.h"

#include <limits>

namespace {

bool CodeInRange(std::uint8_t v, int lo, int hi) { return v >= lo && v <= hi; }

bool IsPoolType(std::uint8_t t)
{
  return t == 145 || t == 147 || t == 200 || t == 239 || t == 240 || t == 243 || t == 244;
}

// With IsPoolType this covers the same codes as NotationIsPoolOrLaneType; a code added to one side
// alone would be a lane there and layer 50 here, or the reverse.
bool IsLaneType(std::uint8_t t)
{
  return t == 146 || t == 148 || t == 201 || t == 241 || t == 242 || t == 245 || t == 246;
}

// Titles, subtitles and the free shapes share the shape layer.
bool IsTitleOrFreeShape(std::uint8_t t)
{
  return CodeInRange(t, 82, 89) || CodeInRange(t, 93, 99) || t == 109;
}

bool HasNoImage(std::uint8_t t)
{
  return t == 0 || CodeInRange(t, 80, 85) || NotationIsPoolOrLaneType(t);
}

}  // namespace

bool NotationTypeCanHaveImage(std::uint8_t objType, std::uint8_t occType)
{
  return !HasNoImage(objType) && !HasNoImage(occType);
}

bool NotationTypeCanHaveIcon(std::uint8_t objType, std::uint8_t occType)
{
  return CodeInRange(objType, 191, 197) || CodeInRange(occType, 191, 197);
}

bool NotationIsGatewayType(std::uint8_t type)
{
  return type == 15 || CodeInRange(type, 90, 92) || CodeInRange(type, 150, 156);
}

bool NotationIsEventType(std::uint8_t type)
{
  return CodeInRange(type, 160, 168) || CodeInRange(type, 170, 189) || CodeInRange(type, 205, 216);
}

bool NotationIsEventOrGatewayType(std::uint8_t type)
{
  return NotationIsEventType(type) || NotationIsGatewayType(type);
}

// Starts at 81 where IsTitleOrFreeShape starts at 82, so code 81 passes here but is not resizable
// and sits on layer 50.
bool NotationIsTitleOrShapeType(std::uint8_t type)
{
  return CodeInRange(type, 81, 89) || CodeInRange(type, 93, 99) || type == 109;
}

bool NotationIsFreeShapeType(std::uint8_t type)
{
  return CodeInRange(type, 86, 89) || CodeInRange(type, 93, 99) || type == 109;
}

bool NotationIsResizableType(std::uint8_t occType)
{
  return IsTitleOrFreeShape(occType) || occType == 142;
}

bool NotationIsPoolOrLaneType(std::uint8_t type)
{
  return CodeInRange(type, 145, 148) || type == 200 || type == 201 || CodeInRange(type, 239, 246);
}

bool NotationIsFlowModelType(std::uint8_t modelType)
{
  return modelType == 20 || modelType == 150 || CodeInRange(modelType, 233, 236);
}

int NotationZOrderLayer(std::uint8_t occType)
{
  if (IsPoolType(occType))
    return 10;
  if (IsLaneType(occType))
    return 20;
  if (occType == 142)
    return 30;
  if (IsTitleOrFreeShape(occType))
    return 40;
  return 50;
}

int NotationLayerBaseZOrder(std::uint8_t occType)
{
  switch (NotationZOrderLayer(occType)) {
    case 10: return 100;
    case 20: return 400;
    case 30: return 700;
    case 40: return 1000;
    // Layer 50 arrives here, as would a new layer without its own case.
    default: return 3000;
  }
}

// By 2, 7 gives 3 + 1 = 4 and -7 gives -3 - 1 = -4. Larger divisors do not round: 8 by 3 gives 2 +
// 2 = 4.
int NotationDivRoundAway(int value, int divisor)
{
  if (divisor == 0)
    return value;
  // Kept apart because dividing the lowest integer by -1 overflows, which is undefined.
  if (divisor == -1)
    return value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -value;
  // Quotient and remainder never exceed the value in size together, so the
  // sum fits.
  return value / divisor + value % divisor;
}
