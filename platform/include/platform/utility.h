/* utility: tag lists and case-insensitive comparison. */
#ifndef PLATFORM_UTILITY_H
#define PLATFORM_UTILITY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TAG_DONE 0UL
#define TAG_END 0UL
#define TAG_IGNORE 1UL
#define TAG_USER (1UL << 31)

struct TagItem {
    uint32_t ti_Tag;
    uintptr_t ti_Data;
};

/* The data of the first item of tags with this tag, or defaultValue. */
uintptr_t GetTagData(uint32_t tag, uintptr_t defaultValue, const struct TagItem *tags);

/* A callback record: the toolkit calls h_Entry with the hook, the object
 * and the message. */
struct Hook;
typedef uintptr_t (*HookEntry)(struct Hook *hook, void *object, void *message);
struct Hook {
    struct Hook *h_Succ, *h_Pred; /* for the owner's own lists */
    HookEntry h_Entry;
    void *h_SubEntry;
    void *h_Data;
};
uintptr_t CallHookPkt(struct Hook *hook, void *object, void *message);

/* Case-insensitive comparison (ISO Latin-1 letters fold too): below, equal to
 * or above 0 as a sorts before, with or after b. */
int32_t Stricmp(const char *a, const char *b);
/* The same over at most length characters. */
int32_t Strnicmp(const char *a, const char *b, int32_t length);
uint8_t ToUpper(uint8_t c);
uint8_t ToLower(uint8_t c);

#ifdef __cplusplus
}
#endif

#endif
