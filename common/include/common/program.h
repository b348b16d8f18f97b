// The program's own state: the flags every part may read and the names
// start-up derives from the program's directory. Start-up makes one, and so
// does every test that builds the window, by the same construction; the
// parts that read or change it are handed it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/exec.h"
#include "common/program_identity.h"

namespace kestrix {

// The program directory and the files named after it.
struct ProgramFiles {
    std::string current_Dir;  // ending with "/", or empty when not known
    std::string my_prefs;     // current_Dir + "Kestrix.prefs", or empty
    std::string my_Guide;     // current_Dir + "Kestrix.guide", or empty
};

struct Program {
    // The event loop runs while TRUE.
    int32_t running = TRUE;
    // TRUE: commands start without waiting; the "Synchron process" menu
    // item clears it.
    int32_t con_Async = TRUE;
    // The "MorphOS" resident module (always there, on this host): the shell
    // and the tools then behave as the Write-comment page asks.
    Resident *find_MOS = FindResident("MorphOS");
    // The showing tab page, 0 to 4.
    int32_t sel_Page = 0;
    ProgramFiles files;
    std::string win_Title = std::string(kVersion) + " - " + kPlatform;
};

}  // namespace kestrix
