// The indexes beside the store's lists: a handle's groups by ID, a group's
// items by tag. The lists keep the order the file is written in; an index
// finds a record in log n steps, so that reading a file of n records costs
// n log n, not n squared. An index changes only under the handle's exclusive
// lock; readers under the shared lock only look.
//
// Its nodes are blocks of the library's pool, like every record: the expunge
// that deletes the pool takes them too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <utility>

#include "pool.h"

namespace prefs {

template <typename T>
class PoolAllocator {
public:
    using value_type = T;

    explicit PoolAllocator(PrefsBase *base) : base_(base) {}
    template <typename U>
    PoolAllocator(const PoolAllocator<U> &other) : base_(other.base()) {}

    T *allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        void *block = allocBlock(base_, n * sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T *>(block);
    }
    void deallocate(T *p, size_t) { freeBlock(base_, p); }

    PrefsBase *base() const { return base_; }
    template <typename U>
    bool operator==(const PoolAllocator<U> &other) const { return base_ == other.base(); }

private:
    PrefsBase *base_;
};

template <typename Record>
class RecordIndex {
public:
    explicit RecordIndex(PrefsBase *base) : map_(Allocator(base)) {}

    Record *find(uint32_t key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : it->second;
    }
    // Where the record under key is kept, for a writer to look at and set in
    // one walk: a new key's place is made holding null, and must be set or
    // dropped before the lock is let go. Null when there is no memory for it.
    Record **place(uint32_t key) {
        try {
            return &map_.try_emplace(key, nullptr).first->second;
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
    }
    void drop(uint32_t key) { map_.erase(key); }
    void clear() { map_.clear(); }

private:
    using Allocator = PoolAllocator<std::pair<const uint32_t, Record *>>;
    std::map<uint32_t, Record *, std::less<uint32_t>, Allocator> map_;
};

struct GroupIndex : RecordIndex<Group> {
    using RecordIndex::RecordIndex;
};
struct ItemIndex : RecordIndex<Item> {
    using RecordIndex::RecordIndex;
};

// An index of its own block of the pool, or null when out of memory.
template <typename Index>
Index *newIndex(PrefsBase *base) {
    void *block = allocBlock(base, sizeof(Index));
    return block ? new (block) Index(base) : nullptr;
}

template <typename Index>
void deleteIndex(PrefsBase *base, Index *index) {
    if (!index) return;
    index->~Index();
    freeBlock(base, index);
}

}  // namespace prefs
