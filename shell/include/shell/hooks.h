// The program's callbacks wrapped as hooks, so the toolkit can call them with
// (hook, object, message).
#pragma once

#include "common/program_hooks.h"

namespace kestrix {

// Wraps the callbacks the file lists share; called once before the GUI is
// built.
void installHooks();

}  // namespace kestrix
