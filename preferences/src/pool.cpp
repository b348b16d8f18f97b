#include "pool.h"

#include <cstdint>

#include "semaphore_guard.h"

namespace prefs {

namespace {

// The size word sits in front of the caller's memory. It takes a whole
// 16 bytes so that the records (which hold semaphores) keep their alignment.
constexpr size_t kHeader = 16;

struct BlockHeader {
    uint32_t size;  // as asked
};

}  // namespace

void *allocBlock(PrefsBase *base, size_t size) {
    if (size > UINT32_MAX - kHeader) return nullptr;
    auto total = static_cast<uint32_t>(size + kHeader);
    void *memory;
    {
        SemaphoreGuard lock(&base->poolLock, SemaphoreGuard::Exclusive);
        memory = base->pool ? AllocPooled(base->pool, total) : nullptr;
    }
    if (!memory) return nullptr;
    static_cast<BlockHeader *>(memory)->size = static_cast<uint32_t>(size);
    return static_cast<char *>(memory) + kHeader;
}

void freeBlock(PrefsBase *base, void *block) {
    if (!block) return;
    void *memory = static_cast<char *>(block) - kHeader;
    uint32_t total = static_cast<BlockHeader *>(memory)->size + static_cast<uint32_t>(kHeader);
    SemaphoreGuard lock(&base->poolLock, SemaphoreGuard::Exclusive);
    if (base->pool) FreePooled(base->pool, memory, total);
}

}  // namespace prefs
