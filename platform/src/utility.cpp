// Tag lists, hooks and case-insensitive comparison.
#include "platform/utility.h"

namespace {

// The first entry with the tag wins. A search for TAG_DONE finds nothing, as that tag ends the
// walk before it is compared.
const TagItem *FindTagItem(uint32_t tag, const TagItem *tags) {
    for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; ++t)
        if (t->ti_Tag == tag) return t;
    return nullptr;
}

}  // namespace

extern "C" {

uintptr_t GetTagData(uint32_t tag, uintptr_t defaultValue, const TagItem *tags) {
    const TagItem *t = FindTagItem(tag, tags);
    // A tag present with data 0 gives 0, not the default.
    return t ? t->ti_Data : defaultValue;
}

uintptr_t CallHookPkt(Hook *hook, void *object, void *message) {
    return hook && hook->h_Entry ? hook->h_Entry(hook, object, message) : 0;
}

// ISO Latin-1: a-z and the accented letters 0xE0-0xFE but the division sign.
uint8_t ToUpper(uint8_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    return c;
}

uint8_t ToLower(uint8_t c) {
    // 0xC9 becomes 0xE9; 0xD7 is the multiplication sign, which has no case.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    return c;
}

int32_t Strnicmp(const char *a, const char *b, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        uint8_t ca = ToUpper(static_cast<uint8_t>(a[i]));
        uint8_t cb = ToUpper(static_cast<uint8_t>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
        // Both strings end here, and going on would read past their terminators. If only one ends,
        // its 0 differs above and it sorts first.
        if (ca == 0) return 0;
    }
    return 0;
}

int32_t Stricmp(const char *a, const char *b) { return Strnicmp(a, b, INT32_MAX); }

}  // extern "C"
