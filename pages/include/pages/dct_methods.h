// The DCT method cycle: the same entries on the Compress and the Decompress
// page. "Int" is the tools' own default, so it adds nothing.
#pragma once

#include "pages/option_row.h"

namespace kestrix {

inline constexpr CycleEntry dctMethods[] = {{"Int", ""}, {"Fast", " -dct fast"}, {"Float", " -dct float"}};

}  // namespace kestrix
