// Loading and saving the settings file.
#pragma once

#include <string>

namespace kestrix {

// Each takes the file name and returns 0; neither reports a failure.
int p_LoadPrefs(const std::string &preffile);
int p_SavePrefs(const std::string &preffile);

}  // namespace kestrix
