// The entries of the pages' file lists and the hooks the list class calls
// for them.
//
// A caller offers a filled oListData of its own (a template); the construct
// hook makes the list's own entry from it in the list's pool, and the
// template stays the caller's. Entries keep their texts whole, however long.
#pragma once

#include <cstdint>
#include <string>

#include "platform/utility.h"
#include "toolkit/list.h"

namespace kestrix {

struct oListData {
    char *name;  // the file's name without its directory
    char *type;  // the picture type found for it
    char *path;  // its directory, always ending with "/" or ":"
};

// The file's full name: path followed by name.
std::string entryFullName(const oListData &entry);

// Shared by every file list; installListHooks wraps them.
extern Hook hook_lv_construct;
extern Hook hook_lv_destruct;
extern Hook hook_lv_compare2;
void installListHooks();

// (hook, pool, oListData *template) -> the list's own entry, or 0 when the
// pool has no room (then nothing is left allocated).
uintptr_t hooklvconstruct(Hook *hook, void *pool, void *templ);
// (hook, pool, oListData *entry): frees name, type and path, then the
// record. Returns 0.
uintptr_t hooklvdestruct(Hook *hook, void *pool, void *entry);
// (hook, unused, mui::ListCompareMessage *): the names, without regard to
// case.
uintptr_t hooklvcompare2(Hook *hook, void *unused, void *message);
// (hook, char **columns, oListData *entry or null for the title row): name,
// type and path. For an entry it also sets the list's hover text to
// describe that entry, while the list holds any. The hook's h_Data
// points to the page's list handle (installDisplayHook).
uintptr_t hooklvdisplay(Hook *hook, void *columns, void *entry);

// Makes hook a display hook bound to list, a handle that may still be null
// and is read at each call.
void installDisplayHook(Hook &hook, mui::List *&list);

// A file list as every page has it: the shared hooks, the page's display
// hook, three columns with a title row, multi-selection.
mui::List::Description fileListDescription(Hook &display);

// The list's number of entries.
int32_t vnumlist(mui::List *list);
// Removes the entries at pos, a position or a mui::List::Remove* code (the
// pages use -3, every selected entry). Returns 0.
int32_t removesel(mui::List *list, long pos);

}  // namespace kestrix
