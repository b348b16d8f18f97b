// What the program calls itself, and its truth values, for every part of it.
#pragma once

#include <cstdint>

namespace kestrix {

inline constexpr int32_t TRUE = -1;
inline constexpr int32_t FALSE = 0;

inline constexpr const char *kVersion = "Kestrix 1.7a (28.11.09)";
inline constexpr const char *kPlatform = "MorphOS,PPC";
inline constexpr const char *kCopyright = "\xC2\xA9 2005-2009 the Kestrix developers";

}  // namespace kestrix
