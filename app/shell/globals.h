// The program-wide values of the shell: flags, the program directory and the
// names derived from it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/exec.h"
#include "program_flags.h"

namespace kestrix {

inline constexpr const char *kEnvPrefs = "ENV:Kestrix.prefs";

// Text capacities of the start-up buffers.
inline constexpr size_t kProgPathSize = 512;
inline constexpr size_t kProgNameSize = 500;
inline constexpr size_t kShellNameSize = 128;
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
