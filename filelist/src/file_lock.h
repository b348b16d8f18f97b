// A dos lock held for a scope: released however the scope is left.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace kestrix {

class FileLock {
public:
    FileLock(const char *name, int32_t mode) : lock_(Lock(name, mode)) {}
    // Takes over a lock made elsewhere (ParentDir's, say); 0 is no lock.
    explicit FileLock(BPTR lock) : lock_(lock) {}
    ~FileLock() { UnLock(lock_); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Whether the object could be locked.
    explicit operator bool() const { return lock_ != 0; }
    BPTR get() const { return lock_; }

private:
    BPTR lock_;
};

}  // namespace kestrix
