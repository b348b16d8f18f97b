#include "replacement_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace platform::detail {

namespace {

constexpr int kNameTries = 100;
constexpr std::string_view kPrefix = ".kestrix-";
constexpr std::string_view kSuffix = ".tmp";
constexpr size_t kHexDigits = 16;

// A fixed-length hidden name: a long target name still leaves room for it,
// and nobody else can guess it to have it ready as a link.
std::string newName() {
    static std::atomic<uint32_t> counter{0};
    uint32_t random = 0;
    if (getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random) random = 0;
    char name[32];
    std::snprintf(name, sizeof name, "%.*s%08x%08x%.*s", int(kPrefix.size()), kPrefix.data(),
                  unsigned(getpid()) ^ random, unsigned(counter.fetch_add(1)), int(kSuffix.size()), kSuffix.data());
    return name;
}

bool isReplacementName(std::string_view name) {
    if (name.size() != kPrefix.size() + kHexDigits + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix))
        return false;
    for (char c : name.substr(kPrefix.size(), kHexDigits))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

int lockRetrying(int fd, int operation) {
    int rc;
    do rc = ::flock(fd, operation);
    while (rc != 0 && errno == EINTR);
    return rc;
}

// Whether the stale file at name, held here through fd, is still the one
// that name gives (and not one made since under the same name).
bool stillNamed(int dirFd, const char *name, int fd) {
    struct stat held {}, named {};
    return fstat(fd, &held) == 0 && fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

int createReplacementFile(const std::string &directory, mode_t mode, std::string *path) {
    for (int tries = 0; tries < kNameTries; ++tries) {
        *path = directory + newName();
        int fd;
        do fd = ::open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // Between the open and the hold, a save in the same folder may take
        // the new file for a stale one and delete it: then it is made anew.
        // Where the file system has no such holds, the file goes unheld.
        struct stat st {};
        if (lockRetrying(fd, LOCK_EX) != 0 || (fstat(fd, &st) == 0 && st.st_nlink > 0)) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

void removeStaleReplacementFiles(const std::string &directory) {
    DIR *dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isReplacementName(entry->d_name)) continue;
        // Not followed if a link, not waited for if a FIFO.
        int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lockRetrying(fd, LOCK_EX | LOCK_NB) == 0 &&
            stillNamed(dirFd, entry->d_name, fd))
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace platform::detail
