// Blocks of the library's memory pool. Each block remembers its size, so a
// free needs only the pointer; every allocation and free holds the pool lock.
#pragma once

#include <cstddef>

#include "prefs_types.h"

namespace prefs {

// A cleared block of size bytes, or null (out of memory, or no pool yet).
void *allocBlock(PrefsBase *base, size_t size);
// Gives a block back; null is ignored, and so is every free once the pool is gone.
void freeBlock(PrefsBase *base, void *block);

}  // namespace prefs
