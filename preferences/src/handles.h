// The library's handles: ObtainPrefs and ReleasePrefs, and the check every
// other entry makes before it touches a handle.
#pragma once

#include <optional>

#include "prefs_types.h"
#include "semaphore_guard.h"

namespace prefs {

PrefsHandle *obtainPrefs(Library *lib, const char *name);
void releasePrefs(Library *lib, PrefsHandle *handle);

// One entry's hold on a handle, with the handle's lock in the mode given. It
// is granted only to a handle in the library's handle list, looked up under
// the list lock, so a released unnamed handle or a pointer that never was a
// handle is refused without being touched. While it is held the handle's
// memory stays, even if another task releases the handle meanwhile: its last
// release waits for the handle's lock, and a hold that had to wait for that
// lock keeps a reference (PrefsHandle::refs).
//
// An entry that the library calls while this task already holds the handle
// (ReadPrefsFile storing through the put entries) skips the look-up: the
// handle cannot go while it is held, and the list lock must not be waited
// for with the handle's lock held (ReleasePrefs takes them the other way).
class HandleAccess {
public:
    HandleAccess(Library *lib, PrefsHandle *handle, SemaphoreGuard::Mode mode);
    ~HandleAccess();
    HandleAccess(const HandleAccess &) = delete;
    HandleAccess &operator=(const HandleAccess &) = delete;

    explicit operator bool() const { return handle_ != nullptr; }

private:
    PrefsBase *base_;
    PrefsHandle *handle_ = nullptr;  // null when refused
    bool referenced_ = false;  // holds one of the handle's references
    std::optional<SemaphoreGuard> lock_;
    HandleAccess **innermost_;       // this task's innermost access
    HandleAccess *outer_ = nullptr;  // what this task held before
};

}  // namespace prefs
