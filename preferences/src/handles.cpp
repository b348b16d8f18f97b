#include "handles.h"

#include <atomic>
#include <cstring>

#include "platform/utility.h"
#include "pool.h"
#include "store.h"

namespace prefs {

namespace {

constexpr size_t kNameSize = sizeof(PrefsHandle::name);

// The accesses this task holds, innermost first. In the static TLS block
// that glibc keeps spare for loaded libraries, not in one allocated per
// thread on first use: LeakSanitizer's thread scan trips over those of a
// library loaded with dlopen.
[[gnu::tls_model("initial-exec")]] thread_local HandleAccess *innermostAccess = nullptr;

// Called with the list lock held.
bool isListed(PrefsBase *base, const PrefsHandle *handle) {
    if (!handle) return false;
    for (PrefsHandle *h = first<PrefsHandle>(&base->handles); h; h = next(h))
        if (h == handle) return true;
    return false;
}

std::atomic_ref<uint32_t> refsOf(PrefsHandle *handle) { return std::atomic_ref<uint32_t>(handle->refs); }

// Drops one reference. The last one is dropped only after the handle left
// the list and no entry is at work on it, so nobody else can reach it.
void dropRef(PrefsBase *base, PrefsHandle *handle) {
    if (refsOf(handle).fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    tearDownStore(base, handle);  // with what an entry stored after the last release
    freeBlock(base, handle);
}

// The name as it is kept: at most 31 characters, terminated.
void cutName(const char *name, char (&out)[kNameSize]) {
    std::memset(out, 0, kNameSize);
    size_t n = strnlen(name, kNameSize - 1);
    std::memcpy(out, name, n);
}

}  // namespace

HandleAccess::HandleAccess(Library *lib, PrefsHandle *handle, SemaphoreGuard::Mode mode) : base_(baseOf(lib)) {
    innermost_ = &innermostAccess;  // found once: thread-locals of a loaded library cost a call
    bool nested = false;
    for (HandleAccess *a = *innermost_; a && !nested; a = a->outer_) nested = a->handle_ == handle;
    if (nested) {
        lock_.emplace(&handle->lock, mode);
    } else {
        SemaphoreGuard list(&base_->listLock, SemaphoreGuard::Shared);
        if (!isListed(base_, handle)) return;
        // The handle's lock, taken while the handle is surely listed, keeps
        // it: its last release waits for the lock. Waiting for the lock here
        // would hold up every ObtainPrefs, so a task that must wait takes a
        // reference instead, which keeps the memory until it is dropped.
        if (SemaphoreGuard::attempt(&handle->lock, mode)) {
            lock_.emplace(&handle->lock, SemaphoreGuard::Taken{});
        } else {
            referenced_ = true;
            refsOf(handle).fetch_add(1, std::memory_order_relaxed);
        }
    }
    if (!lock_) lock_.emplace(&handle->lock, mode);
    handle_ = handle;
    outer_ = *innermost_;
    *innermost_ = this;
}

HandleAccess::~HandleAccess() {
    if (!handle_) return;
    *innermost_ = outer_;
    lock_.reset();  // before the handle may go
    if (referenced_) dropRef(base_, handle_);
}

PrefsHandle *obtainPrefs(Library *lib, const char *name) {
    PrefsBase *base = baseOf(lib);
    char wanted[kNameSize];
    cutName(name ? name : "", wanted);
    // An empty name is no name: it must not find another caller's unnamed handle.
    bool named = wanted[0] != '\0';

    SemaphoreGuard list(&base->listLock, SemaphoreGuard::Exclusive);
    PrefsHandle *found = nullptr;
    if (named) {
        for (PrefsHandle *h = first<PrefsHandle>(&base->handles); h; h = next(h)) {
            if (h->name[0] && Stricmp(h->name, wanted) == 0) {
                found = h;
                break;
            }
        }
    }
    if (!found) {
        found = static_cast<PrefsHandle *>(allocBlock(base, sizeof(PrefsHandle)));
        if (!found) return nullptr;
        if (!setUpStore(base, found)) {
            freeBlock(base, found);
            return nullptr;
        }
        InitSemaphore(&found->lock);
        std::memcpy(found->name, wanted, kNameSize);
        found->refs = 1;  // the list's
        AddTail(&base->handles, &found->node);
    }
    if (found->useCount == UINT16_MAX) return nullptr;  // the count would wrap to 0
    ++found->useCount;
    return found;
}

void releasePrefs(Library *lib, PrefsHandle *handle) {
    PrefsBase *base = baseOf(lib);
    SemaphoreGuard list(&base->listLock, SemaphoreGuard::Exclusive);
    if (!isListed(base, handle) || handle->useCount == 0 || --handle->useCount > 0) return;
    {
        SemaphoreGuard lock(&handle->lock, SemaphoreGuard::Exclusive);
        emptyHandle(base, handle);
    }
    if (!handle->name[0]) {
        // Nobody can find an unnamed handle again: it goes as soon as no
        // entry is at work on it.
        Remove(&handle->node);
        dropRef(base, handle);
    }
}

}  // namespace prefs
