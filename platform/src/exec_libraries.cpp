// Libraries by name: the platform's built-in libraries and disk libraries
// (ELF shared objects in LIBS: that export their resident tag), plus the
// platform's resident modules.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>

#include "platform/dos.h"
#include "platform/exec.h"
#include "platform/testing.h"
#include "display_probe.h"

namespace {

ExecBase execBase{};

// base starts zeroed and is filled at the first successful open. Its address is what callers hold
// and what builtInOf recognises, so the entries must not move.
struct BuiltIn {
    const char *name;
    uint16_t version;
    Library base{};
};

// Versions meet every minimum the program and its libraries ask for.
BuiltIn builtIns[] = {
    {"exec.library", 50},     {"dos.library", 50},       {"utility.library", 50},
    {"icon.library", 50},     {"asl.library", 50},       {"datatypes.library", 50},
    {"iffparse.library", 50}, {"intuition.library", 50}, {"muimaster.library", 21},
};

List openLibraries;  // disk libraries, under Forbid
// The list header points into itself, so it needs NewList before use; this flag makes that happen
// once. A second NewList would lose the libraries already listed.
bool listReady = false;

// lock guards both members. std::less<> lets injectedFailure search with a string_view without
// building a string.
struct TestHooks {
    std::mutex lock;
    std::map<std::string, bool, std::less<>> failing;
    std::function<void(std::string_view, std::string_view)> trace;
} testHooks;

// The callback is copied under the lock and called after it is released, so it may itself open
// libraries or change the hooks without a deadlock.
void trace(std::string_view event, std::string_view name) {
    std::function<void(std::string_view, std::string_view)> t;
    {
        std::lock_guard g(testHooks.lock);
        t = testHooks.trace;
    }
    if (t) t(event, name);
}

bool injectedFailure(std::string_view name) {
    std::lock_guard g(testHooks.lock);
    auto it = testHooks.failing.find(name);
    return it != testHooks.failing.end() && it->second;
}

List &libraryList() {
    if (!listReady) {
        NewList(&openLibraries);
        listReady = true;
    }
    return openLibraries;
}

BuiltIn *findBuiltIn(const char *name) {
    for (BuiltIn &b : builtIns)
        if (std::strcmp(b.name, name) == 0) return &b;
    return nullptr;
}

// Compares addresses only and never reads through lib.
BuiltIn *builtInOf(const Library *lib) {
    for (BuiltIn &b : builtIns)
        if (&b.base == lib) return &b;
    return nullptr;
}

// A request above the entry's version is refused: version 22 of muimaster.library fails against
// 21, while 0 accepts whatever is there. That library also needs a display.
Library *openBuiltIn(BuiltIn &b, uint32_t version) {
    if (injectedFailure(b.name) || version > b.version) return nullptr;
    if (std::strcmp(b.name, "muimaster.library") == 0 && !platform::detail::displayAvailable()) return nullptr;
    Forbid();
    // A null name marks an entry not yet filled in. Forbid covers this test and the count, so two
    // tasks opening at once do not mix.
    if (!b.base.lib_Node.ln_Name) {
        b.base.lib_Node.ln_Name = b.name;
        b.base.lib_Node.ln_Type = NT_LIBRARY;
        b.base.lib_Version = b.version;
    }
    ++b.base.lib_OpenCnt;
    Permit();
    return &b.base;
}

Library *findOpenDiskLibrary(const char *name) {
    List &list = libraryList();
    // The walk ends at the tail sentinel, the one node whose ln_Succ is null. The cast needs
    // lib_Node to be the first member of Library.
    for (Node *n = list.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n->ln_Name && std::strcmp(n->ln_Name, name) == 0) return reinterpret_cast<Library *>(n);
    return nullptr;
}

// Accepts a tag only if it points to itself, describes an auto-initialised library and carries the
// requested name, so an object file renamed to another library's name is refused. The tag lives in
// the object and is valid only until dlclose.
const Resident *residentTagOf(void *handle, const char *name) {
    auto *tag = static_cast<const Resident *>(dlsym(handle, RESIDENT_SYMBOL));
    if (!tag || tag->rt_MatchWord != RTC_MATCHWORD || tag->rt_MatchTag != tag) return nullptr;
    if (tag->rt_Type != NT_LIBRARY || !(tag->rt_Flags & RTF_AUTOINIT) || !tag->rt_Init) return nullptr;
    if (!tag->rt_Name || std::strcmp(tag->rt_Name, name) != 0) return nullptr;
    return tag;
}

// The program's own LIBS: folder goes first, then the installed one. If the first file is missing
// or does not load, the second is still tried.
void *loadObject(const char *name) {
    std::string candidates[2];
    if (char *libs = ExpandPath("LIBS:")) {
        candidates[0] = std::string(libs) + name;
        std::free(libs);
    }
    candidates[1] = std::string(KESTRIX_INSTALLED_LIBS) + name;
    for (const std::string &path : candidates) {
        if (path.empty()) continue;
        // RTLD_NOW makes an unresolved symbol fail here instead of in a later call, and RTLD_LOCAL
        // keeps the library's symbols from being used to resolve other objects.
        if (void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    }
    return nullptr;
}

// Loads and initialises the library; it joins the list at open count 0.
Library *loadDiskLibrary(const char *name) {
    void *handle = loadObject(name);
    if (!handle) return nullptr;
    const Resident *tag = residentTagOf(handle, name);
    if (!tag) {
        dlclose(handle);
        return nullptr;
    }
    auto *init = static_cast<const InitTable *>(tag->rt_Init);
    Library *base = MakeLibrary(init->it_Functions, init->it_BaseSize);
    if (!base) {
        dlclose(handle);
        return nullptr;
    }
    // The node and version are set before it_Init runs, so the library's own code can read them.
    // The strings stay in the loaded object and are not copied.
    base->lib_Node.ln_Type = NT_LIBRARY;
    base->lib_Node.ln_Name = tag->rt_Name;
    base->lib_Version = tag->rt_Version;
    base->lib_IdString = tag->rt_IdString;
    // The dlopen handle travels as the segment list. The library keeps it and returns it from
    // Close or Expunge when it is to be unloaded.
    Library *ready = init->it_Init ? init->it_Init(base, reinterpret_cast<BPTR>(handle), SysBase) : base;
    if (!ready) {
        // The block starts lib_NegSize bytes below base, so that address is the one to free. As it
        // is freed here, an it_Init that returns null must leave base allocated.
        FreeMem(reinterpret_cast<char *>(base) - base->lib_NegSize, base->lib_NegSize + base->lib_PosSize);
        dlclose(handle);
        return nullptr;
    }
    // The base that it_Init returned is listed, which need not be the one passed in.
    AddTail(&libraryList(), &ready->lib_Node);
    trace("load", name);
    return ready;
}

// A zero segment list means the library stays loaded, and nothing is done.
void unload(BPTR segList, const char *name) {
    if (!segList) return;
    trace("unload", name);
    dlclose(reinterpret_cast<void *>(segList));
}

// Close and Expunge hand back the segment list once the library is gone.
void callClosingEntry(Library *library, int offset, std::string_view event, const std::string &name) {
    static_assert(std::is_same_v<LibCloseFunc, LibExpungeFunc>);
    // Held from the entry call to dlclose, so no other task can find the library while it goes
    // away. After the call library may be freed, so only the caller's copy of the name is used.
    Forbid();
    auto entry = reinterpret_cast<LibCloseFunc>(LIB_ENTRY(library, offset));
    BPTR segList = entry(library);
    trace(event, name);
    unload(segList, name.c_str());
    Permit();
}

// A plain file name: a library name never reaches outside the library folders.
bool validDiskName(const char *name) {
    return *name && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

Resident morphOS = {RTC_MATCHWORD, &morphOS, &morphOS + 1, 0, 50, NT_UNKNOWN, 0,
                    "MorphOS", "MorphOS 50.0 (Kestrix platform)\r\n", nullptr};

}  // namespace

extern "C" {

ExecBase *SysBase = &execBase;

// The function table ends with -1, and a null table gives no slots. The jump slots lie below the
// returned base and the data from it upwards, in one block.
Library *MakeLibrary(const APTR *functions, uint32_t posSize) {
    size_t count = 0;
    while (functions && functions[count] != reinterpret_cast<APTR>(-1)) ++count;
    // With 8-byte pointers, 5 functions take 40 bytes, rounded up to 48; the 8 spare bytes lie at
    // the bottom of the block.
    uint32_t negSize = static_cast<uint32_t>(count * sizeof(APTR));
    if (posSize < sizeof(Library)) posSize = sizeof(Library);
    negSize = (negSize + 15u) & ~15u;  // keeps the base aligned
    auto *memory = static_cast<char *>(AllocMem(negSize + posSize, MEMF_PUBLIC | MEMF_CLEAR));
    if (!memory) return nullptr;
    auto *base = reinterpret_cast<Library *>(memory + negSize);
    auto *slots = reinterpret_cast<APTR *>(base);
    // functions[0] goes directly below the base, at slot -1, functions[1] at slot -2, and so on.
    for (size_t k = 1; k <= count; ++k) slots[-static_cast<ptrdiff_t>(k)] = functions[k - 1];
    base->lib_NegSize = static_cast<uint16_t>(negSize);
    base->lib_PosSize = static_cast<uint16_t>(posSize);
    return base;
}

// A built-in name is settled here and never looked for on disk, even when its open is refused.
Library *OpenLibrary(const char *name, uint32_t version) {
    if (!name) return nullptr;
    if (BuiltIn *b = findBuiltIn(name)) {
        Library *lib = openBuiltIn(*b, version);
        if (lib) trace("open", name);
        return lib;
    }
    if (!validDiskName(name) || injectedFailure(name)) return nullptr;
    // One Forbid spans search, load and open, so two tasks cannot load the same library twice. A
    // library that proves too old is not opened but stays loaded and listed.
    Forbid();
    Library *lib = findOpenDiskLibrary(name);
    if (!lib) lib = loadDiskLibrary(name);
    Library *opened = nullptr;
    if (lib && lib->lib_Version >= version) {
        auto open = reinterpret_cast<LibOpenFunc>(LIB_ENTRY(lib, LIB_OPEN));
        opened = open(lib);
    }
    Permit();
    if (opened) trace("open", name);
    return opened;
}

void CloseLibrary(Library *library) {
    if (!library) return;
    // Copied first, because the library's closing code may free the base and unload the object
    // that holds the name.
    std::string name = library->lib_Node.ln_Name ? library->lib_Node.ln_Name : "";
    if (BuiltIn *b = builtInOf(library)) {
        Forbid();
        // The count stops at 0, and built-ins are never freed.
        if (b->base.lib_OpenCnt > 0) --b->base.lib_OpenCnt;
        Permit();
        trace("close", name);
        return;
    }
    callClosingEntry(library, LIB_CLOSE, "close", name);
}

void RemLibrary(Library *library) {
    if (!library || builtInOf(library)) return;
    callClosingEntry(library, LIB_EXPUNGE, "expunge", library->lib_Node.ln_Name ? library->lib_Node.ln_Name : "");
}

Resident *FindResident(const char *name) {
    return name && std::strcmp(name, morphOS.rt_Name) == 0 ? &morphOS : nullptr;
}

}  // extern "C"

namespace platform::testing {

// Passing false keeps the entry, which injectedFailure reads as no failure.
void failLibraryOpen(std::string_view name, bool fail) {
    std::lock_guard g(testHooks.lock);
    testHooks.failing[std::string(name)] = fail;
}

void setLibraryTrace(std::function<void(std::string_view, std::string_view)> t) {
    std::lock_guard g(testHooks.lock);
    testHooks.trace = std::move(t);
}

void reset() {
    {
        std::lock_guard g(testHooks.lock);
        testHooks.failing.clear();
        testHooks.trace = nullptr;
    }
    setDatatypesReadTrace(nullptr);
    setLockTrace(nullptr);
    setProgramDir("");
}

}  // namespace platform::testing
