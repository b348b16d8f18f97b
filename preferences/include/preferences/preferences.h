/* preferences.library: values under numeric IDs and tags, kept in memory and
 * stored as IFF files.
 *
 * Open the library by name, obtain a handle, put and copy values, read and
 * write files, release the handle, close the library:
 *
 *     struct Library *prefs = OpenLibrary(PREFERENCES_NAME, 39);
 *     struct PrefsHandle *h = ObtainPrefs(prefs, "MyProgram");
 *     PutPrefsItem(prefs, h, PREFS_ID('M','Y','P','G'), 1, "abc", 4);
 *     ...
 *     ReleasePrefs(prefs, h);
 *     CloseLibrary(prefs);
 *
 * Every call takes the library base first; each is an inline stub that calls
 * the library through its jump table. The library never interprets the bytes
 * it keeps. Failures show only as a null result or a count of 0.
 */
#ifndef PREFERENCES_PREFERENCES_H
#define PREFERENCES_PREFERENCES_H

#include <stdint.h>

#include "platform/exec.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PREFERENCES_NAME "preferences.library"
#define PREFERENCES_VERSION 41

/* An ID (the group, and the IFF chunk ID in a file) from four characters:
 * use four printable ASCII characters, not starting with a blank, and none of
 * "FORM", "LIST", "CAT " or "PROP", or the group is not written to files. */
#define PREFS_ID(a, b, c, d) \
    (((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d))

/* The size that makes PutPrefsItem store an empty list item. A plain value
 * holds at most PREFS_MAX_SIZE bytes. */
#define PREFS_LIST_SIZE 65535u
#define PREFS_MAX_SIZE 65534u

/* A store; several programs share one by obtaining it under the same name. */
struct PrefsHandle;

/* What LocatePrefsItem points at: the value's size, then its bytes. It lives
 * in the store until the item is replaced or the handle's last user releases
 * it. */
struct PrefsValue {
    uint16_t pv_Size;
};

static inline const uint8_t *PrefsValueBytes(const struct PrefsValue *value) {
    return (const uint8_t *)value + sizeof(uint16_t);
}

/* The jump table offsets. */
#define PREFS_LVO_OBTAIN (-30)
#define PREFS_LVO_RELEASE (-36)
#define PREFS_LVO_PUTITEM (-42)
#define PREFS_LVO_COPYITEM (-48)
#define PREFS_LVO_READFILE (-54)
#define PREFS_LVO_WRITEFILE (-60)
#define PREFS_LVO_LOCATEITEM (-66)
#define PREFS_LVO_PUTELEMENT (-72)
#define PREFS_LVO_COPYELEMENT (-78)
#define PREFS_LVO_DROPELEMENT (-84)

typedef struct PrefsHandle *(*PrefsObtainFunc)(struct Library *, const char *);
typedef void (*PrefsReleaseFunc)(struct Library *, struct PrefsHandle *);
typedef void (*PrefsPutItemFunc)(struct Library *, struct PrefsHandle *, uint32_t, uint32_t, const void *, uint16_t);
typedef uint32_t (*PrefsCopyItemFunc)(struct Library *, struct PrefsHandle *, uint32_t, uint32_t, void *, uint16_t);
typedef void (*PrefsFileFunc)(struct Library *, struct PrefsHandle *, const char *);
typedef const struct PrefsValue *(*PrefsLocateItemFunc)(struct Library *, struct PrefsHandle *, uint32_t, uint32_t);
typedef void (*PrefsPutElementFunc)(struct Library *, struct PrefsHandle *, uint32_t, uint32_t, const void *, uint16_t,
                                    uint32_t);
typedef uint32_t (*PrefsCopyElementFunc)(struct Library *, struct PrefsHandle *, uint32_t, uint32_t, void *, uint16_t,
                                         uint32_t);
typedef uint32_t (*PrefsDropElementFunc)(struct Library *, struct PrefsHandle *, uint32_t, uint32_t, uint32_t);

#define PREFS_CALL(type, base, lvo) ((type)LIB_ENTRY((base), (lvo)))

/* The handle of that name (found without regard to case; names are cut to 31
 * characters), or a new one; with a null or empty name always a new handle,
 * freed at its last release. Null when out of memory. */
static inline struct PrefsHandle *ObtainPrefs(struct Library *base, const char *name) {
    return PREFS_CALL(PrefsObtainFunc, base, PREFS_LVO_OBTAIN)(base, name);
}

/* Ends one ObtainPrefs; the last release empties the handle. */
static inline void ReleasePrefs(struct Library *base, struct PrefsHandle *handle) {
    PREFS_CALL(PrefsReleaseFunc, base, PREFS_LVO_RELEASE)(base, handle);
}

/* Stores size bytes (0 to 65534) under id and tag; PREFS_LIST_SIZE makes an
 * empty list item. The same size keeps the item's place, another size moves
 * it behind the others of its group. */
static inline void PutPrefsItem(struct Library *base, struct PrefsHandle *handle, uint32_t id, uint32_t tag,
                                const void *bytes, uint16_t size) {
    PREFS_CALL(PrefsPutItemFunc, base, PREFS_LVO_PUTITEM)(base, handle, id, tag, bytes, size);
}

/* Copies at most bufferSize bytes of a plain value; returns the count. */
static inline uint32_t CopyPrefsItem(struct Library *base, struct PrefsHandle *handle, uint32_t id, uint32_t tag,
                                     void *buffer, uint16_t bufferSize) {
    return PREFS_CALL(PrefsCopyItemFunc, base, PREFS_LVO_COPYITEM)(base, handle, id, tag, buffer, bufferSize);
}

/* Merges the values of a preferences file into the handle. */
static inline void ReadPrefsFile(struct Library *base, struct PrefsHandle *handle, const char *fileName) {
    PREFS_CALL(PrefsFileFunc, base, PREFS_LVO_READFILE)(base, handle, fileName);
}

/* Writes the whole handle to the file, replacing it whole or not at all. */
static inline void WritePrefsFile(struct Library *base, struct PrefsHandle *handle, const char *fileName) {
    PREFS_CALL(PrefsFileFunc, base, PREFS_LVO_WRITEFILE)(base, handle, fileName);
}

/* The stored record of a plain value, or null. */
static inline const struct PrefsValue *LocatePrefsItem(struct Library *base, struct PrefsHandle *handle, uint32_t id,
                                                       uint32_t tag) {
    return PREFS_CALL(PrefsLocateItemFunc, base, PREFS_LVO_LOCATEITEM)(base, handle, id, tag);
}

/* Stores one element (1 to 65535 bytes) of a list item at a 0-based index,
 * replacing the element there; an index past the end appends. */
static inline void PutPrefsElement(struct Library *base, struct PrefsHandle *handle, uint32_t id, uint32_t tag,
                                   const void *bytes, uint16_t length, uint32_t index) {
    PREFS_CALL(PrefsPutElementFunc, base, PREFS_LVO_PUTELEMENT)(base, handle, id, tag, bytes, length, index);
}

/* Copies at most bufferSize bytes of an element; returns the count. */
static inline uint32_t CopyPrefsElement(struct Library *base, struct PrefsHandle *handle, uint32_t id, uint32_t tag,
                                        void *buffer, uint16_t bufferSize, uint32_t index) {
    return PREFS_CALL(PrefsCopyElementFunc, base, PREFS_LVO_COPYELEMENT)(base, handle, id, tag, buffer, bufferSize,
                                                                         index);
}

/* Removes an element; 1 if there was one at the index, else 0. */
static inline uint32_t DropPrefsElement(struct Library *base, struct PrefsHandle *handle, uint32_t id, uint32_t tag,
                                        uint32_t index) {
    return PREFS_CALL(PrefsDropElementFunc, base, PREFS_LVO_DROPELEMENT)(base, handle, id, tag, index);
}

#ifdef __cplusplus
}
#endif

#endif
