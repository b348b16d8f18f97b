// The program's own file and directory, from /proc/self/exe, so a start from
// a launcher, a shell or a link all find the same place.
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dos_internal.h"
#include "platform/testing.h"

namespace platform::detail {
namespace {

// The resolved path of the running program, or empty if /proc cannot say.
const std::string &executablePath() {
    static const std::string path = [] {
        std::string buffer(256, '\0');
        for (;;) {
            ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
            if (n < 0) return std::string();
            if (size_t(n) < buffer.size()) return buffer.substr(0, size_t(n));
            buffer.resize(buffer.size() * 2);
        }
    }();
    return path;
}

struct ProgramDirState {
    std::mutex mutex;
    std::string override;  // set by tests; empty: the real directory
    // Every lock GetProgramDir handed out stays valid until the end.
    std::vector<std::unique_ptr<DosLock>> locks;
};

ProgramDirState &state() {
    static ProgramDirState s;
    return s;
}

std::string realProgramDirectory() {
    const std::string &exe = executablePath();
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

}  // namespace

std::string programDirectory() {
    ProgramDirState &s = state();
    std::lock_guard guard(s.mutex);
    if (s.override.empty()) return realProgramDirectory();
    return s.override.back() == '/' ? s.override : s.override + '/';
}

}  // namespace platform::detail

namespace platform::testing {

void setProgramDir(const std::string &dir) {
    detail::ProgramDirState &s = detail::state();
    std::lock_guard guard(s.mutex);
    s.override = dir;
}

}  // namespace platform::testing

using namespace platform::detail;

extern "C" {

BPTR GetProgramDir(void) {
    std::string dir = programDirectory();
    if (dir.empty()) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return 0;
    }
    ProgramDirState &s = state();
    std::lock_guard guard(s.mutex);
    std::string resolved;
    if (DosLock *fresh = lockHostPath(dir, SHARED_LOCK)) {
        resolved = fresh->path;
        delete fresh;
    } else {
        return 0;
    }
    // Hand out the same kept lock while the directory stays the same.
    for (auto &lock : s.locks)
        if (lock->path == resolved) return toBptr(lock.get());
    s.locks.push_back(std::make_unique<DosLock>(DosLock{resolved, SHARED_LOCK, true}));
    return toBptr(s.locks.back().get());
}

int32_t GetProgramName(char *buffer, int32_t length) {
    const std::string &exe = executablePath();
    if (exe.empty()) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return DOSFALSE;
    }
    std::string name = exe.substr(exe.rfind('/') + 1);
    if (!buffer || length <= 0 || name.size() + 1 > size_t(length)) {
        if (buffer && length > 0) buffer[0] = '\0';
        SetIoErr(ERROR_LINE_TOO_LONG);
        return DOSFALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return DOSTRUE;
}

}  // extern "C"
