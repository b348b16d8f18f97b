// The program-wide flags every part of the program may read.
#pragma once

#include <cstdint>

#include "platform/exec.h"
#include "program_identity.h"

namespace kestrix {

// TRUE: commands start without waiting; the "Synchron process" menu item
// clears it.
inline int32_t con_Async = TRUE;
// The "MorphOS" resident module, found at start-up (always, on this host):
// the shell and the tools then behave as the Write-comment page asks.
inline Resident *find_MOS = nullptr;
// The showing tab page, 0 to 4.
inline int32_t sel_Page = 0;

}  // namespace kestrix
