// The texts of the pages' cycle gadgets. The Transform page puts the chosen
// entry's text into its command as it stands, so they are command literals.
#pragma once

#include <array>

#include "runner/quote.h"

namespace kestrix {

inline constexpr std::array<Literal, 3> dctMethodLabels = {"Int", "Fast", "Float"};
inline constexpr std::array<Literal, 5> pictureFormatLabels = {"BMP", "GIF", "OS2", "PNM", "TGA"};
inline constexpr std::array<Literal, 3> ditherLabels = {"Dither none", "Dither fs", "Dither ordered"};
inline constexpr std::array<Literal, 3> copyMarkerLabels = {"None", "Comments", "All"};
inline constexpr std::array<Literal, 2> flipLabels = {"Horizontal", "Vertical"};
inline constexpr std::array<Literal, 3> rotationLabels = {"90", "180", "270"};

}  // namespace kestrix
