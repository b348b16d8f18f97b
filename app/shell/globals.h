// The program-wide values of the shell: flags, the program directory and the
// names derived from it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/exec.h"
#include "program_flags.h"

namespace kestrix {

inline constexpr const char *kEnvPrefs = "ENV:Kestrix.prefs";

// Capacities of the names made from the program directory. The program's
// own path and name have none: nothing of them is cut.
inline constexpr size_t kPrefsNameSize = 512;
inline constexpr size_t kGuideNameSize = 300;

extern int32_t running;         // the event loop runs while TRUE
extern std::string current_Dir; // the program directory, ending with "/" or ":"
extern std::string my_prefs;    // program directory + "Kestrix.prefs"
extern std::string my_Guide;    // program directory + "Kestrix.guide"
extern std::string win_Title;   // version - platform

// Back to the values before start-up (for a second run in one process).
void resetGlobals();

}  // namespace kestrix
