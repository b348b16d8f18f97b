#include "store.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "handles.h"
#include "pool.h"

namespace prefs {

namespace {

Group *findGroup(PrefsHandle *handle, uint32_t id) {
    for (Group *g = first<Group>(&handle->groups); g; g = next(g))
        if (g->id == id) return g;
    return nullptr;
}

// A linear scan, but programs mostly go through a group in order (Kestrix
// loads and saves tags 1 to 53 and 90): the item found last, and the one
// after it, are tried first. A tag is held by one item at most, so this finds
// what the scan finds. Readers under the shared lock update the hint at once,
// hence the atomic access; an item is removed only under the exclusive lock,
// which clears the hint (forgetFound).
Item *findItem(Group *group, uint32_t tag) {
    std::atomic_ref<Item *> hint(group->lastFound);
    if (Item *last = hint.load(std::memory_order_relaxed)) {
        if (last->tag == tag) return last;
        Item *after = next(last);
        if (after && after->tag == tag) {
            hint.store(after, std::memory_order_relaxed);
            return after;
        }
    }
    for (Item *it = first<Item>(&group->items); it; it = next(it)) {
        if (it->tag == tag) {
            hint.store(it, std::memory_order_relaxed);
            return it;
        }
    }
    return nullptr;
}

void forgetFound(Group *group, Item *item) {
    std::atomic_ref<Item *> hint(group->lastFound);
    if (hint.load(std::memory_order_relaxed) == item) hint.store(nullptr, std::memory_order_relaxed);
}

Item *findItem(PrefsHandle *handle, uint32_t id, uint32_t tag) {
    if (id == 0 || tag == 0) return nullptr;
    Group *g = findGroup(handle, id);
    return g ? findItem(g, tag) : nullptr;
}

Element *elementAt(Item *item, uint32_t index) {
    Element *e = first<Element>(itemElements(item));
    while (e && index--) e = next(e);
    return e;
}

// Called with the handle lock held exclusively.
Group *findOrAddGroup(PrefsBase *base, PrefsHandle *handle, uint32_t id) {
    if (Group *g = findGroup(handle, id)) return g;
    SemaphoreGuard nested(&handle->lock, SemaphoreGuard::Exclusive);  // creating takes it again: a nested take never blocks its owner
    auto *g = static_cast<Group *>(allocBlock(base, sizeof(Group)));
    if (!g) return nullptr;
    g->id = id;
    NewList(&g->items);
    AddTail(&handle->groups, &g->node);
    return g;
}

Item *newItem(PrefsBase *base, uint32_t tag, const void *bytes, uint16_t size) {
    bool list = size == PREFS_LIST_SIZE;
    size_t bytesEnd = offsetof(Item, size) + sizeof(uint16_t) + (list ? 0 : size);
    size_t length = list ? kElementListOffset + sizeof(List) : std::max(sizeof(Item), bytesEnd);
    auto *item = static_cast<Item *>(allocBlock(base, length));
    if (!item) return nullptr;
    item->tag = tag;
    item->size = size;
    if (list) NewList(itemElements(item));
    else CopyMem(bytes, itemBytes(item), size);
    return item;
}

void freeItem(PrefsBase *base, Item *item) {
    if (isList(item)) {
        while (Node *e = RemHead(itemElements(item))) freeBlock(base, e);
    }
    freeBlock(base, item);
}

}  // namespace

void emptyHandle(PrefsBase *base, PrefsHandle *handle) {
    while (Node *gn = RemHead(&handle->groups)) {
        auto *g = reinterpret_cast<Group *>(gn);
        while (Node *in = RemHead(&g->items)) freeItem(base, reinterpret_cast<Item *>(in));
        freeBlock(base, g);
    }
}

void putPrefsItem(Library *lib, PrefsHandle *handle, uint32_t id, uint32_t tag, const void *bytes, uint16_t size) {
    HandleAccess access(lib, handle, SemaphoreGuard::Exclusive);
    if (!access) return;
    PrefsBase *base = baseOf(lib);
    if (id == 0 || tag == 0) return;
    if (!bytes && size != PREFS_LIST_SIZE && size != 0) return;
    Group *g = findOrAddGroup(base, handle, id);
    if (!g) return;
    Item *old = findItem(g, tag);
    if (old && old->size == size) {
        if (!isList(old)) CopyMem(bytes, itemBytes(old), size);
        return;  // a list item stays as it is
    }
    // The new item is made before the old one goes: the bytes may come from
    // the old value itself (LocatePrefsItem), and out of memory keeps it.
    Item *item = newItem(base, tag, bytes, size);
    if (!item) return;
    if (old) {
        forgetFound(g, old);
        Remove(&old->node);
        freeItem(base, old);
    }
    AddTail(&g->items, &item->node);
}

uint32_t copyPrefsItem(Library *lib, PrefsHandle *handle, uint32_t id, uint32_t tag, void *buffer, uint16_t bufferSize) {
    HandleAccess access(lib, handle, SemaphoreGuard::Shared);
    if (!access) return 0;
    Item *item = findItem(handle, id, tag);
    if (!item || isList(item)) return 0;
    uint16_t n = std::min(bufferSize, item->size);
    CopyMem(itemBytes(item), buffer, n);
    return n;
}

const PrefsValue *locatePrefsItem(Library *lib, PrefsHandle *handle, uint32_t id, uint32_t tag) {
    HandleAccess access(lib, handle, SemaphoreGuard::Shared);
    if (!access) return nullptr;
    Item *item = findItem(handle, id, tag);
    // A list item has no bytes to point at.
    if (!item || isList(item)) return nullptr;
    return reinterpret_cast<const PrefsValue *>(&item->size);
}

void putPrefsElement(Library *lib, PrefsHandle *handle, uint32_t id, uint32_t tag, const void *bytes, uint16_t length,
                     uint32_t index) {
    HandleAccess access(lib, handle, SemaphoreGuard::Exclusive);
    if (!access) return;
    PrefsBase *base = baseOf(lib);
    // A length of 0 would read back from a file as the end of the list.
    if (id == 0 || tag == 0 || length == 0 || !bytes) return;
    Group *g = findOrAddGroup(base, handle, id);
    if (!g) return;
    Item *item = findItem(g, tag);
    if (!item) {
        item = newItem(base, tag, nullptr, PREFS_LIST_SIZE);
        if (!item) return;
        AddTail(&g->items, &item->node);
    }
    if (!isList(item)) return;
    auto *e = static_cast<Element *>(allocBlock(base, offsetof(Element, length) + sizeof(uint16_t) + length));
    if (!e) return;
    e->length = length;
    CopyMem(bytes, elementBytes(e), length);
    List *elements = itemElements(item);
    if (Element *old = elementAt(item, index)) {
        Remove(&old->node);
        freeBlock(base, old);
    }
    if (index == 0) {
        AddHead(elements, &e->node);
    } else if (Element *before = elementAt(item, index - 1)) {
        Insert(elements, &e->node, &before->node);
    } else {
        AddTail(elements, &e->node);
    }
}

uint32_t copyPrefsElement(Library *lib, PrefsHandle *handle, uint32_t id, uint32_t tag, void *buffer,
                          uint16_t bufferSize, uint32_t index) {
    HandleAccess access(lib, handle, SemaphoreGuard::Shared);
    if (!access) return 0;
    Item *item = findItem(handle, id, tag);
    if (!item || !isList(item)) return 0;
    Element *e = elementAt(item, index);
    if (!e) return 0;
    uint16_t n = std::min(bufferSize, e->length);
    CopyMem(elementBytes(e), buffer, n);
    return n;
}

uint32_t dropPrefsElement(Library *lib, PrefsHandle *handle, uint32_t id, uint32_t tag, uint32_t index) {
    HandleAccess access(lib, handle, SemaphoreGuard::Exclusive);
    if (!access) return 0;
    Item *item = findItem(handle, id, tag);
    if (!item || !isList(item)) return 0;
    Element *e = elementAt(item, index);
    if (!e) return 0;
    Remove(&e->node);
    freeBlock(baseOf(lib), e);
    return 1;
}

}  // namespace prefs
