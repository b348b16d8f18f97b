#include "filelist/list_entry.h"

#include <cstring>
#include <limits>

#include "common/bounded_text.h"
#include "platform/exec.h"
#include "common/program_hooks.h"

namespace kestrix {

Hook hook_lv_construct;
Hook hook_lv_destruct;
Hook hook_lv_compare2;

namespace {

// Column titles, with the toolkit's text escapes.
char titleName[] = "\033c\033bName\033n";
char titleType[] = "\033l\033bType\033n";
char titlePath[] = "\033l\033bPath\033n";

// The hover text's copies are only shown: they keep these capacities.
constexpr size_t kHoverNameSize = 128;
constexpr size_t kHoverPathSize = 300;
constexpr size_t kHoverTypeSize = 100;

// A pooled copy of text with its terminator; null stays null. False when
// the pool has no room.
bool copyText(void *pool, const char *text, char **copy) {
    *copy = nullptr;
    if (!text) return true;
    const size_t size = std::strlen(text) + 1;
    if (size > std::numeric_limits<uint32_t>::max()) return false;
    *copy = static_cast<char *>(AllocPooled(pool, static_cast<uint32_t>(size)));
    if (!*copy) return false;
    std::memcpy(*copy, text, size);
    return true;
}

void freeText(void *pool, char *text) {
    if (text) FreePooled(pool, text, static_cast<uint32_t>(std::strlen(text) + 1));
}

std::string hoverText(const oListData &entry) {
    auto part = [](const char *text, size_t capacity) { return boundedText(text ? text : "", capacity); };
    std::string text = "File: ";
    text += part(entry.name, kHoverNameSize);
    text += "\nPath: ";
    text += part(entry.path, kHoverPathSize);
    text += "\nType: [ ";
    text += part(entry.type, kHoverTypeSize);
    text += " ]";
    return text;
}

}  // namespace

std::string entryFullName(const oListData &entry) {
    std::string full = entry.path ? entry.path : "";
    full += entry.name ? entry.name : "";
    return full;
}

void installListHooks() {
    installhook(&hook_lv_construct, hooklvconstruct);
    installhook(&hook_lv_destruct, hooklvdestruct);
    installhook(&hook_lv_compare2, hooklvcompare2);
}

uintptr_t hooklvconstruct(Hook *, void *pool, void *templ) {
    const auto *from = static_cast<const oListData *>(templ);
    if (!from) return 0;
    auto *entry = static_cast<oListData *>(AllocPooled(pool, sizeof(oListData)));
    if (!entry) return 0;
    *entry = oListData{nullptr, nullptr, nullptr};
    if (!copyText(pool, from->name, &entry->name) || !copyText(pool, from->type, &entry->type) ||
        !copyText(pool, from->path, &entry->path)) {
        hooklvdestruct(nullptr, pool, entry);
        return 0;
    }
    return reinterpret_cast<uintptr_t>(entry);
}

uintptr_t hooklvdestruct(Hook *, void *pool, void *entryArg) {
    auto *entry = static_cast<oListData *>(entryArg);
    if (!entry) return 0;
    freeText(pool, entry->name);
    freeText(pool, entry->type);
    freeText(pool, entry->path);
    FreePooled(pool, entry, sizeof(oListData));
    return 0;
}

uintptr_t hooklvcompare2(Hook *, void *, void *message) {
    const auto *m = static_cast<const mui::ListCompareMessage *>(message);
    const auto *a = static_cast<const oListData *>(m->entry1);
    const auto *b = static_cast<const oListData *>(m->entry2);
    const int32_t order = Stricmp(a->name ? a->name : "", b->name ? b->name : "");
    return static_cast<uintptr_t>(static_cast<intptr_t>(order));
}

uintptr_t hooklvdisplay(Hook *hook, void *columnsArg, void *entryArg) {
    auto **columns = static_cast<char **>(columnsArg);
    const auto *entry = static_cast<const oListData *>(entryArg);
    if (!entry) {
        columns[0] = titleName;
        columns[1] = titleType;
        columns[2] = titlePath;
        return 0;
    }
    columns[0] = entry->name;
    columns[1] = entry->type;
    columns[2] = entry->path;
    mui::List *list = hook->h_Data ? *static_cast<mui::List **>(hook->h_Data) : nullptr;
    if (!list) return 0;
    if (vnumlist(list) > 0) list->set(mui::Attr::ShortHelp, hoverText(*entry));
    return 0;
}

void installDisplayHook(Hook &hook, mui::List *&list) {
    installhook(&hook, hooklvdisplay);
    hook.h_Data = &list;
}

mui::List::Description fileListDescription(Hook &display) {
    mui::List::Description desc;
    desc.construct = &hook_lv_construct;
    desc.destruct = &hook_lv_destruct;
    desc.compare = &hook_lv_compare2;
    desc.display = &display;
    desc.columns = 3;
    desc.titleRow = true;
    desc.multiSelect = true;
    return desc;
}

int32_t vnumlist(mui::List *list) { return static_cast<int32_t>(list->getNumber(mui::Attr::Entries)); }

int32_t removesel(mui::List *list, long pos) {
    list->remove(pos);
    return 0;
}

}  // namespace kestrix
