#pragma once

#include "platform/icon.h"

namespace kestrix {

// The program's icon: kestrix.png beside the program, else the default icon
// of a tool; null when icon.library cannot be opened.
DiskObject *get_MyDiskObject();

}  // namespace kestrix
