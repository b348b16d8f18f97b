// What the dos layer's own units share: error codes from errno, where the
// assigns lead, and the lock record.
#pragma once

#include <string>

#include "platform/dos.h"

namespace platform::detail {

// The extended attribute file managers show as a file's comment.
inline constexpr const char *kCommentAttribute = "user.xdg.comment";

// Whether a failed call was reading or writing, for errno values (EACCES,
// EBADF) whose IoErr code depends on it.
enum class Access { Read, Write };

// Sets IoErr from an errno value.
void setIoErrFromErrno(int error, Access access = Access::Read);

// The host directory behind each assign, always ending with "/".
std::string envDirectory();
std::string programDirectory();
std::string tempDirectory();

// Whether name begins with one of the assigns; length of that prefix in *len.
bool startsWithAssign(const char *name, size_t *len = nullptr);
// name with its assign expanded.
std::string expandName(const char *name);
// Before a write under ENV:, makes that directory (with its parents) so the
// write can succeed; other names are left alone.
void prepareWrite(const char *name);

// A lock: an existing object by its absolute, resolved path.
struct DosLock {
    std::string path;
    int32_t mode = SHARED_LOCK;
    bool kept = false;  // owned by the platform (the program directory)
    // Examine found a regular file here: who reads it next need not look
    // again before opening it (the open descriptor is checked all the same).
    bool examinedRegular = false;
};

inline BPTR toBptr(DosLock *lock) { return reinterpret_cast<BPTR>(lock); }
inline DosLock *lockFromBptr(BPTR b) { return reinterpret_cast<DosLock *>(b); }

// A new lock on an existing host path (resolved here), or 0 with IoErr set.
DosLock *lockHostPath(const std::string &hostPath, int32_t mode);

}  // namespace platform::detail
