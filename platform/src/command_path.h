// The PATH a started command gets.
#pragma once

#include <string>
#include <vector>

namespace platform::detail {

// PROGDIR:tools, then the program's own PATH.
// A directory holding a colon cannot stand in PATH: a private link to it,
// under T:, stands there instead.
std::string commandSearchPath();

}  // namespace platform::detail
