/*
 * Chooses caption size and colour by fixed tests on the type code: 82 and 84 get 19 points, pools
 * and lanes 14, and 82-85 white text.
 */
#include "kzorv_methodology_fonts.h"

#include "zodov_functions_geometry.h"

int NotationDefaultFontSize(std::uint8_t occType)
{
  if (occType == 82 || occType == 84)
    return 19;
  if (occType == 83 || occType == 85)
    return 14;
  if (ObjectTypeIsPoolOrLane(occType))
    return 14;
  return 11;
}

std::int32_t NotationDefaultFontColor(std::uint8_t occType)
{
  if (occType >= 82 && occType <= 85)
    return 0xFFFFFF;
  return 0;
}
