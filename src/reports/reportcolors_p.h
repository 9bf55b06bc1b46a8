#pragma once
#include <cstdint>

// Colours (0xBBGGRR) the report forms and printable records share.
namespace reportcolors {

inline constexpr std::int32_t kGrey = 0x808080;
inline constexpr std::int32_t kSilver = 0xC0C0C0;
inline constexpr std::int32_t kWhite = 0xFFFFFF;

}  // namespace reportcolors
