// The library itself: its resident tag, initialisation, and the standard
// entries Open, Close and Expunge. The store and the file format are
// store.cpp and prefs_*.cpp.
#include "platform/exec.h"
#include "pool.h"
#include "handles.h"
#include "prefs_file.h"
#include "semaphore_guard.h"
#include "store.h"

namespace {

constexpr uint16_t kRevision = 2;
constexpr uint32_t kSupportVersion = 39;
constexpr uint32_t kPuddleSize = 8192;
// The size compared with this includes the 16 bytes allocBlock puts in front, so 240 bytes is the
// largest block that stays within it.
constexpr uint32_t kThreshold = 256;

// Library-wide: the system base the library was set up with, and its
// support libraries (opened to make sure they are there; their functions are
// called directly).
ExecBase *prefsSysBase;
Library *intuitionBase;
Library *utilityBase;
Library *iffParseBase;
Library *dosBase;

// Holds the address of the base variable, so one loop can both test and fill it.
struct SupportLibrary {
    const char *name;
    Library **base;
};

// Opened in this order.
const SupportLibrary kSupport[] = {{"intuition.library", &intuitionBase},
                                   {"utility.library", &utilityBase},
                                   {"iffparse.library", &iffParseBase},
                                   {"dos.library", &dosBase}};

// Takes the base by reference to null it: openSupportLibraries opens only what is null, so a stale
// pointer would be taken for an open library.
void closeSupport(Library *&lib) {
    CloseLibrary(lib);
    lib = nullptr;
}

// Closed in the order iffparse, utility, intuition, dos.
void closeSupportLibraries() {
    closeSupport(iffParseBase);
    closeSupport(utilityBase);
    closeSupport(intuitionBase);
    closeSupport(dosBase);
}

// On failure the libraries opened so far stay open; libOpen closes them.
bool openSupportLibraries() {
    for (const SupportLibrary &s : kSupport) {
        if (!*s.base) *s.base = OpenLibrary(s.name, kSupportVersion);
        if (!*s.base) return false;
    }
    return true;
}

// The pool comes last because nothing after it can fail, so a failed set-up never leaves a pool
// behind.
bool setUp(PrefsBase *base) {
    if (!openSupportLibraries()) return false;
    // MEMF_CLEAR is relied on: findOrAddGroup, for one, never sets lastFound and needs it to start
    // as null.
    APTR pool = CreatePool(MEMF_PUBLIC | MEMF_CLEAR, kPuddleSize, kThreshold);
    if (!pool) return false;
    {
        prefs::SemaphoreGuard lock(&base->poolLock, prefs::SemaphoreGuard::Exclusive);
        base->pool = pool;
    }
    base->setup = 1;
    return true;
}

BPTR libExpunge(Library *lib);

Library *libOpen(Library *lib) {
    PrefsBase *base = prefs::baseOf(lib);
    // Counted before the set-up, so an expunge arriving meanwhile sees a nonzero count and is only
    // deferred.
    ++lib->lib_OpenCnt;
    // A new opener cancels a deferred expunge; otherwise the last close would still unload the
    // library.
    lib->lib_Flags &= ~LIBF_DELEXP;
    if (!base->setup && !setUp(base)) {
        // Nothing half-done stays behind: the next Open tries it all again.
        closeSupportLibraries();
        --lib->lib_OpenCnt;
        return nullptr;
    }
    return lib;
}

BPTR libClose(Library *lib) {
    // With the flag set and a count of 2, the first close returns 0 and the second expunges and
    // returns the segment list. A count already at 0 is not decremented.
    if (lib->lib_OpenCnt > 0 && --lib->lib_OpenCnt == 0 && (lib->lib_Flags & LIBF_DELEXP)) return libExpunge(lib);
    return 0;
}

BPTR libExpunge(Library *lib) {
    PrefsBase *base = prefs::baseOf(lib);
    if (lib->lib_OpenCnt != 0) {
        lib->lib_Flags |= LIBF_DELEXP;
        return 0;
    }
    // Task switching is off while the node is unlinked, as other tasks may walk the system's
    // library list.
    Forbid();
    Remove(&lib->lib_Node);
    Permit();
    // Every handle, group, item and element goes with the pool.
    if (base->pool) DeletePool(base->pool);
    base->pool = nullptr;
    closeSupportLibraries();
    // Read out first, since base lies in the memory freed next.
    BPTR segList = base->segList;
    // The jump table lies below the base, so the block starts lib_NegSize bytes before lib.
    FreeMem(reinterpret_cast<char *>(lib) - lib->lib_NegSize, lib->lib_NegSize + lib->lib_PosSize);
    return segList;
}

uint32_t libReserved(Library *) { return 0; }

// Only prepares the locks and the list; whatever can fail waits for the first libOpen.
Library *libInit(Library *lib, BPTR segList, ExecBase *sysBase) {
    PrefsBase *base = prefs::baseOf(lib);
    prefsSysBase = sysBase;
    base->segList = segList;
    lib->lib_Revision = kRevision;
    base->setup = 0;
    InitSemaphore(&base->poolLock);
    InitSemaphore(&base->listLock);
    NewList(&base->handles);
    return lib;
}

template <typename F>
APTR entry(F f) {
    return reinterpret_cast<APTR>(f);
}

// Position is the interface: entry n is called at -6n, so the fifth is at -30. New entries go just
// before the -1 that ends the table.
const APTR kFunctions[] = {
    entry(libOpen),
    entry(libClose),
    entry(libExpunge),
    entry(libReserved),
    entry(prefs::obtainPrefs),       // -30
    entry(prefs::releasePrefs),      // -36
    entry(prefs::putPrefsItem),      // -42
    entry(prefs::copyPrefsItem),     // -48
    entry(prefs::readPrefsFile),     // -54
    entry(prefs::writePrefsFile),    // -60
    entry(prefs::locatePrefsItem),   // -66
    entry(prefs::putPrefsElement),   // -72
    entry(prefs::copyPrefsElement),  // -78
    entry(prefs::dropPrefsElement),  // -84
    reinterpret_cast<APTR>(-1),
};

const InitTable kInitTable = {sizeof(PrefsBase), kFunctions, nullptr, libInit};

// Two steps, so that __GNUC__ is expanded to its number before # quotes it.
#define PREFS_STR2(x) #x
#define PREFS_STR(x) PREFS_STR2(x)
#if defined(__clang__)
#define PREFS_COMPILER "clang " __clang_version__
#else
#define PREFS_COMPILER "GCC " PREFS_STR(__GNUC__) "." PREFS_STR(__GNUC_MINOR__) "." PREFS_STR(__GNUC_PATCHLEVEL__)
#endif

const char kVersionText[] =
    "$VER: preferences.library 41.2 (16 Dec 2005 21:16:25)  built with " PREFS_COMPILER
    " for Linux\r\nmade by the Kestrix developers\r\n";

}  // namespace

extern "C" __attribute__((visibility("default"))) const Resident RomTag = {
    RTC_MATCHWORD,   &RomTag,      &RomTag + 1, RTF_AUTOINIT | RTF_PPC, PREFERENCES_VERSION, NT_LIBRARY, 0,
    PREFERENCES_NAME, kVersionText, &kInitTable};
