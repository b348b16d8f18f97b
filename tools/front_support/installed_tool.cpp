#include "installed_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "failure.h"

namespace front_support {

const char kFrontMark[] = "kestrix-tool-front:runs-the-installed-tool";

namespace {

bool isExecutableFile(const std::string &file) {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0;
}

std::string searchPath() {
    if (const char *path = std::getenv("PATH")) return path;
    std::string fallback(confstr(_CS_PATH, nullptr, 0), '\0');
    confstr(_CS_PATH, fallback.data(), fallback.size());
    fallback.pop_back();  // its terminator
    return fallback;
}

}  // namespace

std::optional<FileId> fileIdOf(const std::string &path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

FileId selfId() { return fileIdOf("/proc/self/exe").value_or(FileId{}); }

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
        if (window.size() > markLength) window.erase(0, window.size() - markLength);
    }
}

std::optional<std::string> findInstalled(std::string_view tool, std::string_view path, const FileId &self) {
    std::vector<std::string> candidates;
    for (size_t at = 0;;) {
        size_t colon = path.find(':', at);
        std::string_view dir = path.substr(at, colon == std::string_view::npos ? colon : colon - at);
        candidates.push_back((dir.empty() ? std::string(".") : std::string(dir)) + "/" + std::string(tool));
        if (colon == std::string_view::npos) break;
        at = colon + 1;
    }
    size_t from = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (fileIdOf(candidates[i]) == self) {
            from = i + 1;
            break;
        }
    for (size_t i = from; i < candidates.size(); ++i) {
        const std::string &c = candidates[i];
        if (isExecutableFile(c) && fileIdOf(c) != self && !isFront(c)) return c;
    }
    return std::nullopt;
}

std::string installedTool(std::string_view tool) {
    std::optional<std::string> installed = findInstalled(tool, searchPath(), selfId());
    if (!installed)
        throw Failure("the installed " + std::string(tool) + " is not on PATH (Debian package libjpeg-turbo-progs)");
    return *installed;
}

void execInstalled(const std::string &tool, const std::string &installed, const std::vector<std::string> &args) {
    std::vector<std::string> argv = {tool};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char *> argp;
    for (std::string &a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    execv(installed.c_str(), argp.data());
    throw Failure("can't run " + installed + ": " + errorText(errno));
}

}  // namespace front_support
