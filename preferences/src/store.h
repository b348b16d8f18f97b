// The in-memory store: ID groups, plain items, list items and their
// elements. These are the library's entries behind the jump table (each
// takes the base first); handles themselves are handles.h.
#pragma once

#include "prefs_types.h"

namespace prefs {

void putPrefsItem(Library *lib, PrefsHandle *handle, uint32_t id, uint32_t tag, const void *bytes, uint16_t size);
uint32_t copyPrefsItem(Library *lib, PrefsHandle *handle, uint32_t id, uint32_t tag, void *buffer, uint16_t bufferSize);
const PrefsValue *locatePrefsItem(Library *lib, PrefsHandle *handle, uint32_t id, uint32_t tag);
void putPrefsElement(Library *lib, PrefsHandle *handle, uint32_t id, uint32_t tag, const void *bytes, uint16_t length,
                     uint32_t index);
uint32_t copyPrefsElement(Library *lib, PrefsHandle *handle, uint32_t id, uint32_t tag, void *buffer,
                          uint16_t bufferSize, uint32_t index);
uint32_t dropPrefsElement(Library *lib, PrefsHandle *handle, uint32_t id, uint32_t tag, uint32_t index);

// A new handle's empty store; false when out of memory.
bool setUpStore(PrefsBase *base, PrefsHandle *handle);
// Frees every group, item and element of the handle; the store stays, empty.
void emptyHandle(PrefsBase *base, PrefsHandle *handle);
// Frees all of the store, before the handle itself goes.
void tearDownStore(PrefsBase *base, PrefsHandle *handle);

}  // namespace prefs
