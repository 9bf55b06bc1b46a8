#pragma once
#include <cstdint>

// Default caption font of an object or occurrence type: size in points and a
// colour (0x00BBGGRR). The methodology's font defaults and the drawing share
// these; they depend on the type code alone.
int NotationDefaultFontSize(std::uint8_t occType);
std::int32_t NotationDefaultFontColor(std::uint8_t occType);
