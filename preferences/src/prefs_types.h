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

namespace prefs {
struct GroupIndex;
struct ItemIndex;
}  // namespace prefs

struct PrefsHandle {
    Node node;                  // in PrefsBase::handles
    List groups;                // in order of creation
    SignalSemaphore lock;       // guards groups and all below
    char name[32];              // all zero for an unnamed handle
    uint16_t useCount;
    uint32_t refs;              // the list's while listed, one per entry at work on it (atomic_ref)
    prefs::GroupIndex *byId;    // the groups by ID (record_index.h)
};

namespace prefs {

inline PrefsBase *baseOf(Library *lib) { return reinterpret_cast<PrefsBase *>(lib); }

struct Item;

struct Group {
    Node node;
    uint32_t id;
    List items;                 // new items at the end
    ItemIndex *byTag;           // the same items by tag
};

// A plain item is followed by its size bytes; a list item (size
// PREFS_LIST_SIZE) by its elements (ElementList). Size and bytes together
// are the value record LocatePrefsItem hands out.
struct Item {
    Node node;
    uint32_t tag;
    uint16_t size;
};

struct Element {
    Node node;
    uint32_t index;             // its place in the list, from 0
    uint16_t length;            // the bytes follow
};

// A list item's elements, and what finds one by its index without a walk
// from the front (element_list.h).
struct ElementList {
    List list;
    uint32_t count;
    Element *lastFound;         // where the last look-up ended (atomic_ref: readers share it)
};

inline uint8_t *itemBytes(Item *item) { return reinterpret_cast<uint8_t *>(&item->size) + sizeof item->size; }
inline bool isList(const Item *item) { return item->size == PREFS_LIST_SIZE; }
inline uint8_t *elementBytes(Element *e) { return reinterpret_cast<uint8_t *>(&e->length) + sizeof e->length; }

// Where a list item keeps its elements: right after the size, aligned.
constexpr uint32_t kElementListOffset =
    (sizeof(Item) + alignof(ElementList) - 1) / alignof(ElementList) * alignof(ElementList);
inline ElementList *itemElements(Item *item) {
    return reinterpret_cast<ElementList *>(reinterpret_cast<uint8_t *>(item) + kElementListOffset);
}

// Walking an exec list of one record type.
template <typename T>
T *first(List *list) {
    Node *n = list->lh_Head;
    return n->ln_Succ ? reinterpret_cast<T *>(n) : nullptr;
}
template <typename T>
T *last(List *list) {
    Node *n = list->lh_TailPred;
    return n->ln_Pred ? reinterpret_cast<T *>(n) : nullptr;
}
template <typename T>
T *next(T *record) {
    Node *n = record->node.ln_Succ;
    return n->ln_Succ ? reinterpret_cast<T *>(n) : nullptr;
}
template <typename T>
T *previous(T *record) {
    Node *n = record->node.ln_Pred;
    return n->ln_Pred ? reinterpret_cast<T *>(n) : nullptr;
}

}  // namespace prefs
