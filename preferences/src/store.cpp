#include "store.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "element_list.h"
#include "handles.h"
#include "pool.h"
#include "record_index.h"

namespace prefs {

namespace {

Group *findGroup(PrefsHandle *handle, uint32_t id) { return handle->byId->find(id); }

Item *findItem(Group *group, uint32_t tag) { return group->byTag->find(tag); }

Item *findItem(PrefsHandle *handle, uint32_t id, uint32_t tag) {
    if (id == 0 || tag == 0) return nullptr;
    Group *g = findGroup(handle, id);
    return g ? findItem(g, tag) : nullptr;
}

void freeGroup(PrefsBase *base, Group *g) {
    deleteIndex(base, g->byTag);
    freeBlock(base, g);
}

// Called with the handle lock held exclusively.
Group *findOrAddGroup(PrefsBase *base, PrefsHandle *handle, uint32_t id) {
    Group **place = handle->byId->place(id);
    if (!place) return nullptr;
    if (*place) return *place;
    SemaphoreGuard nested(&handle->lock, SemaphoreGuard::Exclusive);  // creating takes it again: a nested take never blocks its owner
    auto *g = static_cast<Group *>(allocBlock(base, sizeof(Group)));
    ItemIndex *byTag = g ? newIndex<ItemIndex>(base) : nullptr;
    if (!byTag) {
        freeBlock(base, g);
        handle->byId->drop(id);
        return nullptr;
    }
    g->id = id;
    NewList(&g->items);
    g->byTag = byTag;
    AddTail(&handle->groups, &g->node);
    return *place = g;
}

Item *newItem(PrefsBase *base, uint32_t tag, const void *bytes, uint16_t size) {
    bool list = size == PREFS_LIST_SIZE;
    size_t bytesEnd = offsetof(Item, size) + sizeof(uint16_t) + (list ? 0 : size);
    size_t length = list ? kElementListOffset + sizeof(ElementList) : std::max(sizeof(Item), bytesEnd);
    auto *item = static_cast<Item *>(allocBlock(base, length));
    if (!item) return nullptr;
    item->tag = tag;
    item->size = size;
    if (list) initElements(itemElements(item));
    else CopyMem(bytes, itemBytes(item), size);
    return item;
}

void freeItem(PrefsBase *base, Item *item) {
    if (isList(item)) {
        while (Node *e = RemHead(&itemElements(item)->list)) freeBlock(base, e);
    }
    freeBlock(base, item);
}

}  // namespace

bool setUpStore(PrefsBase *base, PrefsHandle *handle) {
    NewList(&handle->groups);
    handle->byId = newIndex<GroupIndex>(base);
    return handle->byId != nullptr;
}

void emptyHandle(PrefsBase *base, PrefsHandle *handle) {
    while (Node *gn = RemHead(&handle->groups)) {
        auto *g = reinterpret_cast<Group *>(gn);
        while (Node *in = RemHead(&g->items)) freeItem(base, reinterpret_cast<Item *>(in));
        freeGroup(base, g);
    }
    if (handle->byId) handle->byId->clear();
}

void tearDownStore(PrefsBase *base, PrefsHandle *handle) {
    emptyHandle(base, handle);
    deleteIndex(base, handle->byId);
    handle->byId = nullptr;
}

void putPrefsItem(Library *lib, PrefsHandle *handle, uint32_t id, uint32_t tag, const void *bytes, uint16_t size) {
    HandleAccess access(lib, handle, SemaphoreGuard::Exclusive);
    if (!access) return;
    PrefsBase *base = baseOf(lib);
    if (id == 0 || tag == 0) return;
    if (!bytes && size != PREFS_LIST_SIZE && size != 0) return;
    Group *g = findOrAddGroup(base, handle, id);
    if (!g) return;
    Item **place = g->byTag->place(tag);
    if (!place) return;
    Item *old = *place;
    if (old && old->size == size) {
        if (!isList(old)) CopyMem(bytes, itemBytes(old), size);
        return;  // a list item stays as it is
    }
    // The new item is made before the old one goes: the bytes may come from
    // the old value itself (LocatePrefsItem), and out of memory keeps it.
    Item *item = newItem(base, tag, bytes, size);
    if (!item) {
        if (!old) g->byTag->drop(tag);
        return;
    }
    if (old) {
        Remove(&old->node);
        freeItem(base, old);
    }
    *place = item;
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
    Item **place = g->byTag->place(tag);
    if (!place) return;
    if (!*place) {
        Item *list = newItem(base, tag, nullptr, PREFS_LIST_SIZE);
        if (!list) {
            g->byTag->drop(tag);
            return;
        }
        *place = list;
        AddTail(&g->items, &list->node);
    }
    Item *item = *place;
    if (!isList(item)) return;
    auto *e = static_cast<Element *>(allocBlock(base, offsetof(Element, length) + sizeof(uint16_t) + length));
    if (!e) return;
    e->length = length;
    CopyMem(bytes, elementBytes(e), length);
    freeBlock(base, placeElement(itemElements(item), e, index));
}

uint32_t copyPrefsElement(Library *lib, PrefsHandle *handle, uint32_t id, uint32_t tag, void *buffer,
                          uint16_t bufferSize, uint32_t index) {
    HandleAccess access(lib, handle, SemaphoreGuard::Shared);
    if (!access) return 0;
    Item *item = findItem(handle, id, tag);
    if (!item || !isList(item)) return 0;
    Element *e = elementAt(itemElements(item), index);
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
    Element *e = takeElement(itemElements(item), index);
    if (!e) return 0;
    freeBlock(baseOf(lib), e);
    return 1;
}

}  // namespace prefs
