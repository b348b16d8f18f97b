/*
 * Defines the shell's shared values; resetGlobals also restores the flags that program_flags.h
 * defines.
 */
#include "shell/globals.h"

namespace kestrix {

int32_t running = FALSE;
std::string current_Dir;
std::string my_prefs;
std::string my_Guide;
std::string win_Title;

void resetGlobals() {
    running = FALSE;
    find_MOS = nullptr;
    con_Async = TRUE;
    sel_Page = 0;
    current_Dir.clear();
    my_prefs.clear();
    my_Guide.clear();
    win_Title.clear();
}

}  // namespace kestrix
