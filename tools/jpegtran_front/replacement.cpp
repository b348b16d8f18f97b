#include "replacement.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace jpegtran_front {

using front_support::errorText;
using front_support::Failure;
using front_support::Fd;
using front_support::SignalsHeld;

namespace {

constexpr int kNameTries = 100;

// Fixed in length, so a long file name still leaves room for it, and not to
// be guessed by someone who would have a link waiting under it.
std::string hiddenName(int attempt) {
    unsigned long long random = 0;
    if (getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random) random = 0;
    char name[48];
    std::snprintf(name, sizeof name, ".jpegtran-%016llx%02x.tmp", random ^ (unsigned long long)getpid(),
                  unsigned(attempt));
    return name;
}

std::string resolved(const std::string &destination) {
    std::unique_ptr<char, decltype(&std::free)> path(realpath(destination.c_str(), nullptr), &std::free);
    if (!path) throw Failure("can't open " + destination + ": " + errorText(errno));
    return path.get();
}

}  // namespace

Replacement::Replacement(const std::string &destination, std::string stoppedMessage, Kind kind)
    : target_(resolved(destination)), stoppedMessage_(std::move(stoppedMessage)) {
    size_t slash = target_.rfind('/');
    const std::string folder = slash == 0 ? "/" : target_.substr(0, slash);
    name_ = target_.substr(slash + 1);
    folder_ = Fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder_) throw Failure("can't open " + folder + ": " + errorText(errno));
    if (fstatat(folder_.get(), name_.c_str(), &old_, AT_SYMLINK_NOFOLLOW) != 0)
        throw Failure("can't open " + target_ + ": " + errorText(errno));
    if (!S_ISREG(old_.st_mode)) throw Failure(target_ + " is not a plain file");

    onTermination_ = {folder_.get(), nullptr, stoppedMessage_.c_str()};
    if (kind == Kind::Unnamed) file_ = Fd(openat(folder_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (file_)
        front_support::setOnTermination(&onTermination_);
    else
        makeNamed();
}

void Replacement::makeNamed() {
    // Made and put on record for the signal handler in one step.
    SignalsHeld held;
    for (int tries = 0; tries < kNameTries && !file_; ++tries) {
        hidden_ = hiddenName(tries);
        file_ = Fd(openat(folder_.get(), hidden_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file_ && errno != EEXIST) break;
    }
    if (!file_) {
        hidden_.clear();
        throw Failure("can't make a file beside " + target_ + ": " + errorText(errno));
    }
    onTermination_.removeName = hidden_.c_str();
    front_support::setOnTermination(&onTermination_);
}

Replacement::~Replacement() {
    SignalsHeld held;
    front_support::setOnTermination(nullptr);
    if (!hidden_.empty()) unlinkat(folder_.get(), hidden_.c_str(), 0);
}

bool Replacement::linkUnnamed() {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
    for (int tries = 0; tries < kNameTries; ++tries) {
        std::string name = hiddenName(tries);
        int linked = linkat(AT_FDCWD, self.c_str(), folder_.get(), name.c_str(), AT_SYMLINK_FOLLOW);
        // Without /proc, only a process that may read any file can link it.
        if (linked != 0 && errno == ENOENT) linked = linkat(file_.get(), "", folder_.get(), name.c_str(), AT_EMPTY_PATH);
        if (linked == 0) {
            hidden_ = std::move(name);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

void Replacement::commit() {
    const int fd = file_.get();
    // The owner first: a change of owner clears set-ID bits that the mode
    // then gives back. Where the owner cannot be given, the group still may be.
    if (fchown(fd, old_.st_uid, old_.st_gid) != 0) (void)fchown(fd, uid_t(-1), old_.st_gid);
    if (fchmod(fd, old_.st_mode & 07777) != 0)
        throw Failure("can't give the new " + target_ + " its mode: " + errorText(errno));
    // On the disk before it takes the old file's place: a crash cannot
    // leave an empty file behind the rename.
    if (fsync(fd) != 0) throw Failure("can't write " + target_ + ": " + errorText(errno));
    {
        // Named and renamed with nothing in between that could leave the name.
        SignalsHeld held;
        bool named = !hidden_.empty() || linkUnnamed();
        if (!named || renameat(folder_.get(), hidden_.c_str(), folder_.get(), name_.c_str()) != 0) {
            int error = errno;
            if (!hidden_.empty()) unlinkat(folder_.get(), hidden_.c_str(), 0);
            hidden_.clear();
            throw Failure("can't replace " + target_ + ": " + errorText(error));
        }
        hidden_.clear();
        front_support::setOnTermination(nullptr);
    }
    (void)fsync(folder_.get());
}

}  // namespace jpegtran_front
