/*
 * Finds the cjpeg to run on a search path and starts it, either as a child whose usage text is
 * read or in place of this process. Files are compared by device and inode, so links and other
 * spellings of a path count as the same file, while copies are recognised by searching their bytes
 * for kFrontMark. A search without a match returns nothing and leaves the message to the caller.
 */
#include "installed_cjpeg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "children.h"
#include "failure.h"

namespace cjpeg_front {

// isFront looks for exactly these bytes, so after a change, copies that hold the earlier text no
// longer count as fronts.
const char kFrontMark[] = "kestrix-cjpeg-front:scales-with-netpbm";

namespace {

std::optional<FileId> idOf(const std::string &file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

bool same(const std::optional<FileId> &a, const FileId &b) {
    return a && a->device == b.device && a->inode == b.inode;
}

bool isExecutableFile(const std::string &file) {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0;
}

}  // namespace

FileId selfId() { return idOf("/proc/self/exe").value_or(FileId{}); }

bool isFront(const std::string &file) {
    Fd fd(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return false;
    const size_t markLength = std::strlen(kFrontMark);
    // Read in blocks that overlap by the mark's length, so no mark is split.
    std::string window;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        window.append(buffer, size_t(n));
        if (window.find(kFrontMark, 0, markLength) != std::string::npos) return true;
        // A mark cut by the end of a block has at most markLength - 1 bytes in the window, so this
        // tail is enough to complete it with the next read.
        if (window.size() > markLength) window.erase(0, window.size() - markLength);
    }
}

std::optional<std::string> findInstalledCjpeg(std::string_view path, const FileId &self) {
    std::vector<std::string> candidates;
    for (size_t at = 0;;) {
        size_t colon = path.find(':', at);
        std::string_view dir = path.substr(at, colon == std::string_view::npos ? colon : colon - at);
        candidates.push_back((dir.empty() ? std::string(".") : std::string(dir)) + "/cjpeg");
        if (colon == std::string_view::npos) break;
        at = colon + 1;
    }
    // Stays 0 when the running file is not found on the path, so every entry is tried; with the
    // front second of three entries, only the third is.
    size_t from = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (same(idOf(candidates[i]), self)) {
            from = i + 1;
            break;
        }
    for (size_t i = from; i < candidates.size(); ++i) {
        // The stat tests come first because isFront may read the whole file.
        const std::string &c = candidates[i];
        if (isExecutableFile(c) && !same(idOf(c), self) && !isFront(c)) return c;
    }
    return std::nullopt;
}

bool acceptsScale(const std::string &installed) {
    // An empty standard input keeps this trial run from consuming a picture waiting on the front's
    // own.
    Fd nothing(open("/dev/null", O_RDONLY | O_CLOEXEC));
    // An unknown switch: every cjpeg answers with its usage text.
    Finished usage = runToEnd(installed, {"cjpeg", "-h"}, nothing.get());
    return (usage.out + usage.err).find("-scale") != std::string::npos;
}

void execInstalled(const std::string &installed, const std::vector<std::string> &args) {
    // Named as the user knows it, so its messages read "cjpeg: ...".
    std::vector<std::string> argv = {"cjpeg"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char *> argp;
    for (std::string &a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    execv(installed.c_str(), argp.data());
    throw Failure("can't run " + installed + ": " + errorText(errno));
}

}  // namespace cjpeg_front
