// The library base and the records of the store. Every record is one block
// of the library's pool (pool.h).
#pragma once

#include <cstdint>

#include "platform/exec.h"
#include "preferences/preferences.h"

struct PrefsBase {
    Library lib;
    BPTR segList;               // handed back by the expunge
    uint16_t setup;             // nonzero once the support libraries and the pool are there
    SignalSemaphore poolLock;   // guards pool
    APTR pool;
    SignalSemaphore listLock;   // guards handles and every handle's use count
    List handles;               // in order of creation
};

struct PrefsHandle {
    Node node;                  // in PrefsBase::handles
    List groups;                // in order of creation
    SignalSemaphore lock;       // guards groups and all below
    char name[32];              // all zero for an unnamed handle
    uint16_t useCount;
    uint32_t refs;              // the list's while listed, one per entry at work on it (atomic_ref)
};

namespace prefs {

inline PrefsBase *baseOf(Library *lib) { return reinterpret_cast<PrefsBase *>(lib); }

struct Item;

struct Group {
    Node node;
    uint32_t id;
    List items;                 // new items at the end
    Item *lastFound;            // where the last look-up ended (atomic_ref: readers share it)
};

// A plain item is followed by its size bytes; a list item (size
// PREFS_LIST_SIZE) by its element list. Size and bytes together are the
// value record LocatePrefsItem hands out.
struct Item {
    Node node;
    uint32_t tag;
    uint16_t size;
};

struct Element {
    Node node;
    uint16_t length;            // the bytes follow
};

inline uint8_t *itemBytes(Item *item) { return reinterpret_cast<uint8_t *>(&item->size) + sizeof item->size; }
inline bool isList(const Item *item) { return item->size == PREFS_LIST_SIZE; }
inline uint8_t *elementBytes(Element *e) { return reinterpret_cast<uint8_t *>(&e->length) + sizeof e->length; }

// Where a list item keeps its elements: right after the size, aligned.
constexpr uint32_t kElementListOffset = (sizeof(Item) + alignof(List) - 1) / alignof(List) * alignof(List);
inline List *itemElements(Item *item) {
    return reinterpret_cast<List *>(reinterpret_cast<uint8_t *>(item) + kElementListOffset);
}

// Walking an exec list of one record type.
template <typename T>
T *first(List *list) {
    Node *n = list->lh_Head;
    return n->ln_Succ ? reinterpret_cast<T *>(n) : nullptr;
}
template <typename T>
T *next(T *record) {
    Node *n = record->node.ln_Succ;
    return n->ln_Succ ? reinterpret_cast<T *>(n) : nullptr;
}

}  // namespace prefs
