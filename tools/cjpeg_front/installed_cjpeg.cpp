#include "installed_cjpeg.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <vector>

#include "children.h"
#include "failure.h"

namespace cjpeg_front {

using front_support::Fd;
using front_support::Finished;

namespace {

constexpr char kHeader[] = "kestrix cjpeg-front answers 1";
// More than any one user has cjpegs; the oldest go first.
constexpr size_t kMaxEntries = 16;
// A file bigger than kMaxEntries lines could be is not ours.
constexpr size_t kMaxFileBytes = 64 * 1024;

// One program file as it is now: any change to it makes another key.
struct Entry {
    std::string path;
    unsigned long long device = 0, inode = 0, size = 0;
    long long mtimeSeconds = 0, mtimeNanoseconds = 0;
    bool acceptsScale = false;

    bool sameProgram(const Entry &o) const {
        return path == o.path && device == o.device && inode == o.inode && size == o.size &&
               mtimeSeconds == o.mtimeSeconds && mtimeNanoseconds == o.mtimeNanoseconds;
    }
};

std::optional<Entry> identityOf(const std::string &program) {
    struct stat st {};
    // A name the line format cannot hold is asked every time.
    if (program.find('\n') != std::string::npos || stat(program.c_str(), &st) != 0) return std::nullopt;
    return Entry{program, st.st_dev, st.st_ino, (unsigned long long)st.st_size, st.st_mtim.tv_sec,
                 st.st_mtim.tv_nsec, false};
}

bool askTool(const std::string &installed) {
    Fd nothing(open("/dev/null", O_RDONLY | O_CLOEXEC));
    // An unknown switch: every cjpeg answers with its usage text.
    Finished usage = front_support::runToEnd(installed, {"cjpeg", "-h"}, nothing.get());
    return (usage.out + usage.err).find("-scale") != std::string::npos;
}

// Without HOME there is no cache: the user database is not asked, as that
// needs the system's name services, which a static program cannot load.
std::string home() {
    const char *h = getenv("HOME");
    return h && *h == '/' ? h : std::string();
}

// Only a plain file is read (a FIFO there must not hang the front), and not
// past a size no answer file reaches.
std::string readSmallFile(const std::string &file) {
    Fd fd(open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (!fd || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > kMaxFileBytes) return {};
    std::string text(size_t(st.st_size), '\0');
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = pread(fd.get(), text.data() + done, text.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    text.resize(done);
    return text;
}

// Every entry, or none when anything in the file is out of shape: a damaged
// file only costs one more question to the tool.
std::vector<Entry> parse(const std::string &text) {
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kHeader) return {};
    std::vector<Entry> entries;
    while (std::getline(lines, line)) {
        Entry e;
        int accepts = -1, used = 0;
        if (std::sscanf(line.c_str(), "%d %llu %llu %llu %lld %lld %n", &accepts, &e.device, &e.inode, &e.size,
                        &e.mtimeSeconds, &e.mtimeNanoseconds, &used) != 6 ||
            (accepts != 0 && accepts != 1) || used <= 0 || size_t(used) >= line.size())
            return {};
        e.acceptsScale = accepts == 1;
        e.path = line.substr(size_t(used));
        entries.push_back(std::move(e));
    }
    if (lines.bad() || entries.size() > kMaxEntries) return {};
    return entries;
}

std::string format(const std::vector<Entry> &entries) {
    std::string text = std::string(kHeader) + "\n";
    for (const Entry &e : entries) {
        char numbers[160];
        std::snprintf(numbers, sizeof numbers, "%d %llu %llu %llu %lld %lld ", e.acceptsScale ? 1 : 0, e.device,
                      e.inode, e.size, e.mtimeSeconds, e.mtimeNanoseconds);
        text += numbers + e.path + "\n";
    }
    return text;
}

bool makeFolders(const std::string &file) {
    for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
        std::string dir = file.substr(0, slash);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool writeAll(int fd, const std::string &text) {
    for (size_t done = 0; done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Whole or not at all: a new file beside it takes its name in one step, so
// another front reading meanwhile sees the old answers or the new ones.
// Failing to keep an answer is no failure of the run.
void store(const std::string &file, const std::string &text) {
    if (!makeFolders(file)) return;
    std::string temp = file + ".XXXXXX";
    // No signal between making the new file and its rename or removal, so
    // none is left behind.
    front_support::SignalsHeld held;
    Fd fd(mkostemp(temp.data(), O_CLOEXEC));
    if (!fd) return;
    bool written = writeAll(fd.get(), text);
    fd.reset();
    if (!written || rename(temp.c_str(), file.c_str()) != 0) unlink(temp.c_str());
}

}  // namespace

std::optional<std::string> answerFile() {
    const char *xdg = getenv("XDG_CACHE_HOME");
    // The base directory rules: a relative value is to be ignored.
    std::string base = xdg && *xdg == '/' ? std::string(xdg) : home().empty() ? std::string() : home() + "/.cache";
    if (base.empty()) return std::nullopt;
    return base + "/kestrix/cjpeg-front";
}

bool acceptsScale(const std::string &installed) {
    std::optional<Entry> now = identityOf(installed);
    std::optional<std::string> file = answerFile();
    if (!now || !file) return askTool(installed);
    std::vector<Entry> entries = parse(readSmallFile(*file));
    for (const Entry &e : entries)
        if (e.sameProgram(*now)) return e.acceptsScale;

    now->acceptsScale = askTool(installed);
    // The newest first; what was known of this path before is out of date.
    std::vector<Entry> kept = {*now};
    for (Entry &e : entries)
        if (e.path != now->path && kept.size() < kMaxEntries) kept.push_back(std::move(e));
    store(*file, format(kept));
    return now->acceptsScale;
}

}  // namespace cjpeg_front
