// Full names from locks and joined paths, kept whole however long: the
// names that reach the lists and the tools' command lines are never cut.
#pragma once

#include <string>

#include "platform/dos.h"

namespace kestrix {

// The full name of the lock's object; empty without a lock.
std::string lockName(BPTR lock);
// dir and name joined by the system's path joining; addPart(dir, "") ends
// dir with a separator.
std::string addPart(const std::string &dir, const char *name);

}  // namespace kestrix
