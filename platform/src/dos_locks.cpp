// Locks: existing files and directories named by their resolved path.
//
// The host has no lock that keeps others out, so an exclusive lock is
// recorded as asked but shares the object like any other.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "dos_internal.h"
#include "platform/testing.h"

namespace platform::detail {
namespace {

DosLock *lockOf(BPTR b) {
    DosLock *lock = lockFromBptr(b);
    if (!lock) SetIoErr(ERROR_REQUIRED_ARG_MISSING);
    return lock;
}

void copyCut(char *dest, size_t capacity, const std::string &text) {
    size_t n = text.size() < capacity ? text.size() : capacity - 1;
    std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

struct LockTrace {
    std::mutex lock;
    std::function<void(std::string_view)> trace;
} lockTrace;

void traceLock(std::string_view name) {
    std::function<void(std::string_view)> t;
    {
        std::lock_guard g(lockTrace.lock);
        t = lockTrace.trace;
    }
    if (t) t(name);
}

std::string commentOf(const std::string &path) {
    // The attribute may be longer than the record holds; read it whole, cut later.
    ssize_t size = getxattr(path.c_str(), kCommentAttribute, nullptr, 0);
    if (size <= 0) return {};
    std::string comment(size_t(size), '\0');
    ssize_t n = getxattr(path.c_str(), kCommentAttribute, comment.data(), comment.size());
    comment.resize(n > 0 ? size_t(n) : 0);
    return comment;
}

}  // namespace

DosLock *lockHostPath(const std::string &hostPath, int32_t mode) {
    // An empty name is the current directory, as it was on the original system.
    std::unique_ptr<char, decltype(&std::free)> resolved(
        realpath(hostPath.empty() ? "." : hostPath.c_str(), nullptr), &std::free);
    if (!resolved) {
        setIoErrFromErrno(errno);
        return nullptr;
    }
    return new DosLock{resolved.get(), mode, false};
}

}  // namespace platform::detail

using namespace platform::detail;

extern "C" {

BPTR Lock(const char *name, int32_t mode) {
    if (!name) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return 0;
    }
    traceLock(name);
    return toBptr(lockHostPath(expandName(name), mode));
}

void UnLock(BPTR b) {
    DosLock *lock = lockFromBptr(b);
    if (lock && !lock->kept) delete lock;
}

BPTR ParentDir(BPTR b) {
    DosLock *lock = lockOf(b);
    if (!lock) return 0;
    if (lock->path == "/") {
        SetIoErr(0);  // the root has no parent: not an error
        return 0;
    }
    size_t slash = lock->path.rfind('/');
    // Every lock holds a resolved path, and so its parent is one: resolving
    // it again (a look at each of its parts) would find the same.
    return toBptr(new DosLock{slash == 0 ? "/" : lock->path.substr(0, slash), SHARED_LOCK, false});
}

int32_t Examine(BPTR b, struct FileInfoBlock *fib) {
    DosLock *lock = lockOf(b);
    if (!lock) return DOSFALSE;
    if (!fib) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return DOSFALSE;
    }
    struct stat st {};
    if (stat(lock->path.c_str(), &st) != 0) {
        setIoErrFromErrno(errno);
        return DOSFALSE;
    }
    std::memset(fib, 0, sizeof *fib);
    lock->examinedRegular = S_ISREG(st.st_mode);
    bool root = lock->path == "/";
    fib->fib_DirEntryType = S_ISREG(st.st_mode) ? ST_FILE : !S_ISDIR(st.st_mode) ? ST_PIPEFILE : root ? ST_ROOT : ST_USERDIR;
    copyCut(fib->fib_FileName, FIB_NAME_SIZE, root ? "/" : lock->path.substr(lock->path.rfind('/') + 1));
    fib->fib_Size = S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size);
    copyCut(fib->fib_Comment, FIB_COMMENT_SIZE, commentOf(lock->path));
    return DOSTRUE;
}

int32_t NameFromLock(BPTR b, char *buffer, int32_t length) {
    DosLock *lock = lockOf(b);
    if (!lock) return DOSFALSE;
    if (!buffer || length <= 0 || lock->path.size() + 1 > size_t(length)) {
        if (buffer && length > 0) buffer[0] = '\0';
        SetIoErr(ERROR_LINE_TOO_LONG);
        return DOSFALSE;
    }
    std::memcpy(buffer, lock->path.c_str(), lock->path.size() + 1);
    return DOSTRUE;
}

}  // extern "C"

namespace platform::testing {

void setLockTrace(std::function<void(std::string_view name)> trace) {
    std::lock_guard g(lockTrace.lock);
    lockTrace.trace = std::move(trace);
}

}  // namespace platform::testing
