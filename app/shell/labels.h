// The texts of the pages' cycle gadgets.
#pragma once

#include <array>

namespace kestrix {

// Entries count from 0 in the order written, so moving a text changes what its index means: here 1
// is "Fast".
inline constexpr std::array<const char *, 3> dctMethodLabels = {"Int", "Fast", "Float"};
// The count is part of the type: a sixth text would not compile, a missing one would leave a null
// entry.
inline constexpr std::array<const char *, 5> pictureFormatLabels = {"BMP", "GIF", "OS2", "PNM", "TGA"};
inline constexpr std::array<const char *, 3> ditherLabels = {"Dither none", "Dither fs", "Dither ordered"};
inline constexpr std::array<const char *, 3> copyMarkerLabels = {"None", "Comments", "All"};
inline constexpr std::array<const char *, 2> flipLabels = {"Horizontal", "Vertical"};
inline constexpr std::array<const char *, 3> rotationLabels = {"90", "180", "270"};

}  // namespace kestrix
