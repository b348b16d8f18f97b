/* preferences.library: values under numeric IDs and tags, kept in memory and
 * stored as IFF files.
 *
 * USING IT
 *
 * Open the library by name, obtain a handle, put and copy values, read and
 * write files, release the handle, close the library:
 *
 *     struct Library *prefs = OpenLibrary(PREFERENCES_NAME, 39);
 *     struct PrefsHandle *h = ObtainPrefs(prefs, "MyProgram");
 *     ReadPrefsFile(prefs, h, "ENV:MyProgram.prefs");
 *     PutPrefsItem(prefs, h, PREFS_ID('M', 'Y', 'P', 'G'), 1, "abc", 4);
 *     WritePrefsFile(prefs, h, "ENV:MyProgram.prefs");
 *     ReleasePrefs(prefs, h);
 *     CloseLibrary(prefs);
 *
 * Every call takes the library base first; each is an inline stub that calls
 * the library through its jump table, so a program needs this header and
 * libplatform only. The library never interprets the bytes it keeps: a
 * program that stores texts stores their terminators too, if it wants them
 * back. A handle and every value in it belong to the library; buffers and
 * file names stay the caller's and are not kept.
 *
 * No call reports an error in words or through IoErr: failure shows only as a
 * null result or a count of 0, as each call says below. Reading and writing
 * files have no result at all.
 *
 * LIMITS
 *
 *   Handle names   at most 31 characters are kept, and only they are
 *                  compared (without regard to case, ISO Latin-1 letters
 *                  included): names that agree in their first 31 characters
 *                  name one handle. A null or empty name always makes a new
 *                  handle of its own.
 *   Use count      a handle can be obtained 65535 times before it is
 *                  released; one ObtainPrefs more returns null.
 *   IDs, tags      any nonzero 32-bit numbers; 0 stores and finds nothing. An
 *                  ID becomes an IFF chunk ID in a file, so only an ID of four
 *                  printable ASCII characters (0x20 to 0x7E, not starting
 *                  with a blank) other than "FORM", "LIST", "CAT " and "PROP"
 *                  is written; others are kept in memory only. "PRHD" is
 *                  written but not read back (it is the file's header).
 *   Plain values   0 to 65534 bytes (PREFS_MAX_SIZE).
 *   List mark      a size of 65535 (PREFS_LIST_SIZE) given to PutPrefsItem
 *                  makes a list item instead of a plain value.
 *   Elements       1 to 65535 bytes each, any number of them. A list item
 *                  without elements is not written to files.
 *   Sizes          every size or buffer size given to a stub is at most 65535
 *                  (PREFS_MAX_BUFFER): the library counts in 16 bits, and a
 *                  larger one is refused, not cut, so it cannot wrap into a
 *                  small one. The call then does nothing (or returns 0).
 *
 * THREADS
 *
 * Any thread may make any call at any time, on the same handle as other
 * threads or on others: each call is one step for everyone else (a file is
 * written from the handle as it stood between two stores, a value is never
 * seen half-stored). No call runs code of the caller's, so no call of this
 * library is ever made from inside another; the library's own nesting
 * (ReadPrefsFile storing through the put calls) never blocks. Calls are not
 * for signal handlers, nor for the child of a fork in a program with threads.
 *
 * Values may be shared through a named handle by every part of a program that
 * obtains it. A handle pointer must not be used after its last release: the
 * library ignores calls on a handle it no longer has (and on pointers that
 * never were handles), but a later ObtainPrefs may make a new handle at the
 * same address.
 */
#ifndef PREFERENCES_PREFERENCES_H
#define PREFERENCES_PREFERENCES_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "platform/exec.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PREFERENCES_NAME "preferences.library"
#define PREFERENCES_VERSION 41

/* An ID from its four characters, as it appears in a file. */
#define PREFS_ID(a, b, c, d) \
    (((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d))

#define PREFS_MAX_SIZE 65534u   /* the largest plain value */
#define PREFS_LIST_SIZE 65535u  /* PutPrefsItem: make a list item */
#define PREFS_MAX_BUFFER 65535u /* the largest size or buffer size a stub takes */

/* A store of values. */
struct PrefsHandle;

/* What LocatePrefsItem points at: the value's size, then its bytes
 * (PrefsValueBytes). It is the store itself, not a copy; see LocatePrefsItem
 * for how long it stays. */
struct PrefsValue {
    uint16_t pv_Size;
};

static inline const uint8_t *PrefsValueBytes(const struct PrefsValue *value) {
    return (const uint8_t *)value + sizeof(uint16_t);
}

/* ObtainPrefs(base, name)
 *
 * The handle of that name, or a new empty one when there is none yet; either
 * way its use count grows by one. Names are compared without regard to case
 * and cut to 31 characters. With a null or empty name the result is always a
 * new handle, which only this pointer reaches.
 *
 * Returns null when out of memory, or when the named handle is already
 * obtained 65535 times. */
static inline struct PrefsHandle *ObtainPrefs(struct Library *base, const char *name);

/* ReleasePrefs(base, handle)
 *
 * Ends one ObtainPrefs. The last release (the use count falls to 0) frees
 * every value of the handle. A named handle then stays, empty, for the next
 * ObtainPrefs of its name; an unnamed one is freed and the pointer is dead.
 *
 * Does nothing for a null handle, one whose count is already 0, or a pointer
 * that is not one of the library's handles (one released before, or one that
 * never was). */
static inline void ReleasePrefs(struct Library *base, struct PrefsHandle *handle);

/* PutPrefsItem(base, handle, id, tag, bytes, size)
 *
 * Stores a copy of size bytes (0 to 65534) as the plain value under id and
 * tag; bytes may be null when size is 0. A size of PREFS_LIST_SIZE makes an
 * empty list item instead (bytes are not read), unless the tag already holds
 * a list, which is then left as it is.
 *
 * A value of the same size as the one it replaces is copied over it and keeps
 * its place; one of another size (or kind) replaces it and moves behind the
 * other values of its group, which is the order files are written in.
 *
 * Stores nothing when the handle is not the library's, id or tag is 0, bytes
 * is null with a size of 1 or more, size is over 65535, or memory runs out
 * (the old value then stays). */
static inline void PutPrefsItem(struct Library *base, struct PrefsHandle *handle, uint32_t id, uint32_t tag,
                                const void *bytes, size_t size);

/* CopyPrefsItem(base, handle, id, tag, buffer, bufferSize)
 *
 * Copies the plain value under id and tag into buffer, at most bufferSize
 * bytes of it, and adds nothing (no terminator). Returns the number of bytes
 * copied: a result equal to bufferSize may be a value cut short, which
 * LocatePrefsItem's size tells.
 *
 * Returns 0 and leaves the buffer untouched when there is no such value (no
 * group, no item, id or tag 0, the handle is not the library's), the item is a
 * list (CopyPrefsElement reads it), the value has size 0 (LocatePrefsItem
 * tells it from a missing one), bufferSize is 0, or bufferSize is over 65535. */
static inline uint32_t CopyPrefsItem(struct Library *base, struct PrefsHandle *handle, uint32_t id, uint32_t tag,
                                     void *buffer, size_t bufferSize);

/* ReadPrefsFile(base, handle, fileName)
 *
 * Merges the values of a preferences file into the handle, which is not
 * emptied first: each record is stored as PutPrefsItem or PutPrefsElement
 * (at the record's index) would store it. A file is a FORM of type PREF; the
 * FORMs PREF nested in it, and those of a CAT or LIST (and a LIST's PROP
 * PREF), are read in turn, in file order. fileName is a path, or begins with
 * an assign (ENV:, PROGDIR:, LIBS:, T:). Only a plain file is read: a FIFO,
 * socket or device reads as a missing file, at once. Reading n records takes
 * time in proportion to n log n, whatever the file holds.
 *
 * No result. A missing or unreadable file, one that is not IFF or holds no
 * FORM PREF, or a handle that is not the library's leaves the handle as it
 * was. From a damaged or cut-off file every record before the damage is
 * stored. A group too big for the memory left is skipped. */
static inline void ReadPrefsFile(struct Library *base, struct PrefsHandle *handle, const char *fileName);

/* WritePrefsFile(base, handle, fileName)
 *
 * Writes the whole handle to the file as one FORM PREF, replacing the file
 * whole or not at all: the new file is written beside it and renamed over it,
 * both written through to the disk, so a failed or interrupted save leaves the
 * old file as it was. A symbolic link is followed: the file it names is
 * replaced and the link stays. The file keeps its mode and, where the system
 * permits, its owner and group; a new file gets the mode new files get. A file
 * with other hard links is split from them: they keep the old contents. The
 * folder of ENV: is made on the first write.
 *
 * No result. Nothing is written when the folder cannot take a new file (it is
 * read-only, or missing), the disk is full, fileName names a directory, a
 * device or anything else that is not a plain file, or the handle is not the
 * library's. */
static inline void WritePrefsFile(struct Library *base, struct PrefsHandle *handle, const char *fileName);

/* LocatePrefsItem(base, handle, id, tag)
 *
 * The value record of the plain value under id and tag (its size, then its
 * bytes), inside the store: no copy, no lock held while you read it.
 *
 * It stays valid until the tag is stored again with another size or as a
 * list (by PutPrefsItem, or by ReadPrefsFile reading a record of that tag),
 * which frees it, until the handle's last ReleasePrefs, or until the library
 * is expunged. A store of the same size overwrites its bytes in place: the
 * record stays and shows the new bytes. Read it only while no other thread
 * can store that tag; CopyPrefsItem takes a copy under the handle's lock.
 *
 * Returns null when there is no such value (as CopyPrefsItem) or the item is
 * a list; a value of size 0 gives a record whose pv_Size is 0. */
static inline const struct PrefsValue *LocatePrefsItem(struct Library *base, struct PrefsHandle *handle, uint32_t id,
                                                       uint32_t tag);

/* PutPrefsElement(base, handle, id, tag, bytes, length, index)
 *
 * Stores a copy of length bytes (1 to 65535) as the element at the 0-based
 * index of the list item under id and tag, replacing the element there; an
 * index at or past the end appends it (it then sits at the old element
 * count, not at index). A missing tag becomes a list item first.
 *
 * Stores nothing when the tag holds a plain value, length is 0 (a file could
 * not tell it from the list's end) or over 65535, bytes is null, id or tag is
 * 0, the handle is not the library's, or memory runs out (an element being
 * replaced then stays). */
static inline void PutPrefsElement(struct Library *base, struct PrefsHandle *handle, uint32_t id, uint32_t tag,
                                   const void *bytes, size_t length, uint32_t index);

/* CopyPrefsElement(base, handle, id, tag, buffer, bufferSize, index)
 *
 * Copies the element at the 0-based index of the list item under id and tag
 * into buffer, at most bufferSize bytes of it, and adds nothing. Returns the
 * number of bytes copied. Elements are never empty, so going up from index 0
 * until the result is 0 reads a whole list.
 *
 * Returns 0 and leaves the buffer untouched when there is no such element
 * (no group, no item, the index is past the end, id or tag 0, the handle is
 * not the library's), the item is a plain value, bufferSize is 0, or
 * bufferSize is over 65535. */
static inline uint32_t CopyPrefsElement(struct Library *base, struct PrefsHandle *handle, uint32_t id, uint32_t tag,
                                        void *buffer, size_t bufferSize, uint32_t index);

/* DropPrefsElement(base, handle, id, tag, index)
 *
 * Removes the element at the 0-based index of the list item under id and tag;
 * the later elements move up by one. Returns 1 when there was one, else 0 (no
 * such element, a plain value, id or tag 0, the handle is not the library's).
 * Nothing removes a plain value or a group: a handle loses its values at its
 * last release. */
static inline uint32_t DropPrefsElement(struct Library *base, struct PrefsHandle *handle, uint32_t id, uint32_t tag,
                                        uint32_t index);

/* ---- the stubs --------------------------------------------------------- */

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

/* The entries as the library has them: sizes in 16 bits. */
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

/* Fetches the entry at offset lvo into the function pointer fn. The slot's
 * bytes are copied, as ISO C has no cast from a data pointer to a function
 * pointer; on this host both are one machine word. */
#define PREFS_ENTRY(base, lvo, fn) memcpy(&(fn), &LIB_ENTRY((base), (lvo)), sizeof(fn))
#ifdef __cplusplus
static_assert(sizeof(PrefsObtainFunc) == sizeof(APTR), "jump table entries are data pointers");
#else
_Static_assert(sizeof(PrefsObtainFunc) == sizeof(APTR), "jump table entries are data pointers");
#endif

static inline struct PrefsHandle *ObtainPrefs(struct Library *base, const char *name) {
    PrefsObtainFunc f;
    PREFS_ENTRY(base, PREFS_LVO_OBTAIN, f);
    return f(base, name);
}

static inline void ReleasePrefs(struct Library *base, struct PrefsHandle *handle) {
    PrefsReleaseFunc f;
    PREFS_ENTRY(base, PREFS_LVO_RELEASE, f);
    f(base, handle);
}

static inline void PutPrefsItem(struct Library *base, struct PrefsHandle *handle, uint32_t id, uint32_t tag,
                                const void *bytes, size_t size) {
    PrefsPutItemFunc f;
    if (size > PREFS_MAX_BUFFER) return;
    PREFS_ENTRY(base, PREFS_LVO_PUTITEM, f);
    f(base, handle, id, tag, bytes, (uint16_t)size);
}

static inline uint32_t CopyPrefsItem(struct Library *base, struct PrefsHandle *handle, uint32_t id, uint32_t tag,
                                     void *buffer, size_t bufferSize) {
    PrefsCopyItemFunc f;
    if (bufferSize > PREFS_MAX_BUFFER) return 0;
    PREFS_ENTRY(base, PREFS_LVO_COPYITEM, f);
    return f(base, handle, id, tag, buffer, (uint16_t)bufferSize);
}

static inline void ReadPrefsFile(struct Library *base, struct PrefsHandle *handle, const char *fileName) {
    PrefsFileFunc f;
    PREFS_ENTRY(base, PREFS_LVO_READFILE, f);
    f(base, handle, fileName);
}

static inline void WritePrefsFile(struct Library *base, struct PrefsHandle *handle, const char *fileName) {
    PrefsFileFunc f;
    PREFS_ENTRY(base, PREFS_LVO_WRITEFILE, f);
    f(base, handle, fileName);
}

static inline const struct PrefsValue *LocatePrefsItem(struct Library *base, struct PrefsHandle *handle, uint32_t id,
                                                       uint32_t tag) {
    PrefsLocateItemFunc f;
    PREFS_ENTRY(base, PREFS_LVO_LOCATEITEM, f);
    return f(base, handle, id, tag);
}

static inline void PutPrefsElement(struct Library *base, struct PrefsHandle *handle, uint32_t id, uint32_t tag,
                                   const void *bytes, size_t length, uint32_t index) {
    PrefsPutElementFunc f;
    if (length > PREFS_MAX_BUFFER) return;
    PREFS_ENTRY(base, PREFS_LVO_PUTELEMENT, f);
    f(base, handle, id, tag, bytes, (uint16_t)length, index);
}

static inline uint32_t CopyPrefsElement(struct Library *base, struct PrefsHandle *handle, uint32_t id, uint32_t tag,
                                        void *buffer, size_t bufferSize, uint32_t index) {
    PrefsCopyElementFunc f;
    if (bufferSize > PREFS_MAX_BUFFER) return 0;
    PREFS_ENTRY(base, PREFS_LVO_COPYELEMENT, f);
    return f(base, handle, id, tag, buffer, (uint16_t)bufferSize, index);
}

static inline uint32_t DropPrefsElement(struct Library *base, struct PrefsHandle *handle, uint32_t id, uint32_t tag,
                                        uint32_t index) {
    PrefsDropElementFunc f;
    PREFS_ENTRY(base, PREFS_LVO_DROPELEMENT, f);
    return f(base, handle, id, tag, index);
}

#ifdef __cplusplus
}
#endif

#endif
