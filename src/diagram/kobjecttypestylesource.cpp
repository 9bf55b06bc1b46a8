/*
 * Holds the out-of-line destructors of both interfaces and the default type code tests, which a
 * source may override.
 */
#include "kobjecttypestylesource.h"

kObjectTypeStyleSource::~kObjectTypeStyleSource() = default;
kZoomSource::~kZoomSource() = default;

bool kObjectTypeStyleSource::IsSwimlaneType(std::uint8_t t) const
{
  // Both calls are virtual, so overriding either set changes this answer too.
  return IsHorizontalSwimlaneType(t) || IsVerticalSwimlaneType(t);
}

bool kObjectTypeStyleSource::IsHorizontalSwimlaneType(std::uint8_t t) const
{
  // Shares no code with the vertical set: 242 is horizontal, 243 vertical.
  return t == 145 || t == 146 || t == 200 || (t >= 239 && t <= 242);
}

bool kObjectTypeStyleSource::IsVerticalSwimlaneType(std::uint8_t t) const
{
  return t == 147 || t == 148 || t == 201 || (t >= 243 && t <= 246);
}

bool kObjectTypeStyleSource::IsOutsideCaptionType(std::uint8_t t) const
{
  // The gaps count: 157 to 159 and 169 are not in the set.
  return (t >= 90 && t <= 92) || (t >= 150 && t <= 156) || (t >= 160 && t <= 168) || (t >= 170 && t <= 189) ||
         (t >= 205 && t <= 216);
}
