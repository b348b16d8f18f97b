// Memory blocks and pools.
//
// A pool hands out ordinary heap blocks, each linked into the pool, so that
// DeletePool frees them all at once and the sanitizers still see every block
// on its own. Puddle size and threshold are kept as the caller gave them.
#include <cstdlib>
#include <cstring>

#include "platform/exec.h"

namespace {

// The caller's memory follows the header, 16-aligned.
struct alignas(16) PoolBlock {
    PoolBlock *next;
    PoolBlock *prev;
    uint32_t size;
};
static_assert(sizeof(PoolBlock) % 16 == 0);

unsigned char *dataOf(PoolBlock *b) { return reinterpret_cast<unsigned char *>(b + 1); }

struct Pool {
    PoolBlock head;  // sentinel of a circular list
    uint32_t flags;
    uint32_t puddleSize;
    uint32_t threshSize;
};

PoolBlock *blockOf(APTR memory) {
    return reinterpret_cast<PoolBlock *>(memory) - 1;
}

struct VecHeader {
    uint32_t size;
    uint32_t pad[3];
};

}  // namespace

extern "C" {

APTR AllocMem(uint32_t size, uint32_t flags) {
    if (size == 0) return nullptr;
    return (flags & MEMF_CLEAR) ? std::calloc(1, size) : std::malloc(size);
}

void FreeMem(APTR memory, uint32_t) { std::free(memory); }

APTR AllocVec(uint32_t size, uint32_t flags) {
    auto *h = static_cast<VecHeader *>(AllocMem(size + sizeof(VecHeader), flags));
    if (!h) return nullptr;
    h->size = size;
    return h + 1;
}

void FreeVec(APTR memory) {
    if (memory) std::free(static_cast<VecHeader *>(memory) - 1);
}

void CopyMem(const void *source, void *dest, uint32_t size) {
    if (size) std::memmove(dest, source, size);
}

APTR CreatePool(uint32_t flags, uint32_t puddleSize, uint32_t threshSize) {
    if (threshSize > puddleSize) return nullptr;
    auto *pool = static_cast<Pool *>(std::calloc(1, sizeof(Pool)));
    if (!pool) return nullptr;
    pool->head.next = pool->head.prev = &pool->head;
    pool->flags = flags;
    pool->puddleSize = puddleSize;
    pool->threshSize = threshSize;
    return pool;
}

void DeletePool(APTR poolHandle) {
    auto *pool = static_cast<Pool *>(poolHandle);
    if (!pool) return;
    for (PoolBlock *b = pool->head.next; b != &pool->head;) {
        PoolBlock *next = b->next;
        std::free(b);
        b = next;
    }
    std::free(pool);
}

APTR AllocPooled(APTR poolHandle, uint32_t size) {
    auto *pool = static_cast<Pool *>(poolHandle);
    if (!pool || size == 0) return nullptr;
    size_t bytes = sizeof(PoolBlock) + size;
    auto *b = static_cast<PoolBlock *>((pool->flags & MEMF_CLEAR) ? std::calloc(1, bytes) : std::malloc(bytes));
    if (!b) return nullptr;
    b->size = size;
    b->next = pool->head.next;
    b->prev = &pool->head;
    pool->head.next->prev = b;
    pool->head.next = b;
    return dataOf(b);
}

void FreePooled(APTR poolHandle, APTR memory, uint32_t) {
    if (!poolHandle || !memory) return;
    PoolBlock *b = blockOf(memory);
    b->prev->next = b->next;
    b->next->prev = b->prev;
    std::free(b);
}

}  // extern "C"
