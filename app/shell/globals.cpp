#include "shell/globals.h"

namespace kestrix {

int32_t running = FALSE;
Resident *find_MOS = nullptr;
int32_t con_Async = TRUE;
std::string current_Dir;
std::string my_prefs;
std::string my_Guide;
std::string win_Title;
int32_t sel_Page = 0;

void resetGlobals() {
    running = FALSE;
    find_MOS = nullptr;
    con_Async = TRUE;
    current_Dir.clear();
    my_prefs.clear();
    my_Guide.clear();
    win_Title.clear();
    sel_Page = 0;
}

}  // namespace kestrix
