// Wrapping the program's callbacks as hooks. Each part of the program
// installs its own hooks where it builds its gadgets; this is the one way
// they are made.
#pragma once

#include "platform/utility.h"

namespace kestrix {

// Makes hook call entry with (hook, object, message); h_Data is cleared for
// the owner to set.
inline void installhook(Hook *hook, HookEntry entry) {
    hook->h_Succ = hook->h_Pred = nullptr;
    hook->h_Entry = entry;
    hook->h_SubEntry = nullptr;
    hook->h_Data = nullptr;
}

}  // namespace kestrix
