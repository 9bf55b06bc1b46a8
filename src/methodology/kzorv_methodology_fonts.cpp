#include "kzorv_methodology_fonts.h"

namespace {

bool IsPoolOrLane(std::uint8_t t)
{
  return (t >= 145 && t <= 148) || t == 200 || t == 201 || (t >= 239 && t <= 246);
}

}  // namespace

int NotationDefaultFontSize(std::uint8_t occType)
{
  if (occType == 82 || occType == 84)
    return 19;
  if (occType == 83 || occType == 85)
    return 14;
  if (IsPoolOrLane(occType))
    return 14;
  return 11;
}

std::int32_t NotationDefaultFontColor(std::uint8_t occType)
{
  if (occType >= 82 && occType <= 85)
    return 0xFFFFFF;
  return 0;
}
