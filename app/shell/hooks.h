// The program's callbacks wrapped as hooks, so the toolkit can call them with
// (hook, object, message).
#pragma once

#include "program_hooks.h"

namespace kestrix {

// Wraps every callback of the program; called once before the GUI is built.
// Each subsystem adds its hooks to the table in hooks.cpp.
void installHooks();

}  // namespace kestrix
