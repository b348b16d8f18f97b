// What the front needs to know of the installed cjpeg.
#pragma once

#include <string>

namespace cjpeg_front {

// The tool's usage text lists -scale: it scales by itself.
bool acceptsScale(const std::string &installed);

}  // namespace cjpeg_front
