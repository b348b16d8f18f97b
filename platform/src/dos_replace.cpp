// Replacing a file whole: a new file written beside the target and renamed
// over it, so that a failed or interrupted write leaves the old file as it
// was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "dos_internal.h"
#include "filehandle.h"
#include "replacement_files.h"

namespace platform::detail {

struct Replacement {
    std::string temporary;  // the new file, until it is renamed
    std::string target;     // links resolved
    std::string directory;  // holding both; empty for the current one
};

namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows in one path

std::string directoryOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The link's text, or empty with errno set.
std::string readLink(const std::string &path) {
    std::string text(256, '\0');
    for (;;) {
        ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
        if (n < 0) return {};
        if (size_t(n) < text.size()) {
            text.resize(size_t(n));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

// The file path leads to: symbolic links in its last part are followed, a
// relative one from the folder of the link (the folders on the way are the
// kernel's to follow). Empty with errno set on a loop.
std::string followLinks(std::string path) {
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link = readLink(path);
        if (link.empty()) return {};
        path = link[0] == '/' ? link : directoryOf(path) + link;
    }
    errno = ELOOP;
    return {};
}

// The owner first: a change of owner clears set-ID bits that the mode then
// gives back. Where the owner cannot be given, the group still may be.
void takeOwnerAndMode(int fd, const struct stat &target) {
    if (::fchown(fd, target.st_uid, target.st_gid) != 0) (void)::fchown(fd, uid_t(-1), target.st_gid);
    (void)::fchmod(fd, target.st_mode & 07777);
}

// Writes the folder's entry for the renamed file through to the disk.
void syncDirectory(const std::string &directory) {
    int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    while (::fsync(fd) != 0 && errno == EINTR) {
    }
    ::close(fd);
}

}  // namespace

void discardReplacement(FileHandle *fh) {
    std::unique_ptr<Replacement> r(std::exchange(fh->replacement, nullptr));
    ::unlink(r->temporary.c_str());
}

}  // namespace platform::detail

using namespace platform::detail;

extern "C" {

BPTR OpenReplacement(const char *name) {
    if (!name || !*name) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return 0;
    }
    if (std::string_view(name).starts_with("CON:")) {
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return 0;
    }
    prepareWrite(name);
    auto r = std::make_unique<Replacement>();
    r->target = followLinks(expandName(name));
    if (r->target.empty()) {
        setIoErrFromErrno(errno, Access::Write);
        return 0;
    }
    struct stat st {};
    bool exists = ::stat(r->target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        setIoErrFromErrno(errno, Access::Write);
        return 0;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return 0;
    }
    r->directory = directoryOf(r->target);
    // What saves killed before they were done left behind.
    removeStaleReplacementFiles(r->directory);
    // Private until it has the target's mode; a new target gets the mode any
    // new file gets.
    int fd = createReplacementFile(r->directory, exists ? 0600 : 0666, &r->temporary);
    if (fd < 0) {
        setIoErrFromErrno(errno, Access::Write);
        return 0;
    }
    if (exists) takeOwnerAndMode(fd, st);
    return toBptr(new FileHandle{fd, nullptr, r.release()});
}

int32_t CloseReplacement(BPTR file, int32_t keep) {
    FileHandle *fh = fromBptr(file);
    if (!fh || !fh->replacement) {
        Close(file);
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return DOSFALSE;
    }
    std::unique_ptr<Replacement> r(std::exchange(fh->replacement, nullptr));
    // On the disk before it replaces the old file: a crash cannot leave an
    // empty file behind the rename.
    bool ok = keep && Flush(file) != DOSFALSE;
    // The hold on the new file (replacement_files.h) lasts until it is
    // renamed or deleted: a copy of the descriptor keeps it past the close.
    const int hold = ::fcntl(fh->fd, F_DUPFD_CLOEXEC, 0);
    ok = Close(file) != DOSFALSE && ok;
    if (ok && ::rename(r->temporary.c_str(), r->target.c_str()) != 0) {
        setIoErrFromErrno(errno, Access::Write);
        ok = false;
    }
    if (!ok) {
        int32_t why = IoErr();
        ::unlink(r->temporary.c_str());
        SetIoErr(why);
    }
    if (hold >= 0) ::close(hold);
    if (!ok) return DOSFALSE;
    syncDirectory(r->directory);
    return DOSTRUE;
}

}  // extern "C"
