#include "shell/paths.h"

#include <vector>

#include "platform/dos.h"

namespace kestrix {

// Paths here are POSIX: a colon is part of a name ("kestrix:2" is a program
// file like any other), so only "/" parts a directory from its file.
std::string &getpath(std::string &path) {
    if (!path.empty() && path.back() == '/') path.pop_back();
    while (!path.empty() && path.back() != '/') path.pop_back();
    return path;
}

namespace {

// What a call that fills a buffer gives, in a buffer grown until it fits;
// empty when it fails for another reason.
template <class Fill>
std::string filled(Fill fill) {
    for (size_t size = 256; size <= (size_t(1) << 20); size *= 2) {
        std::vector<char> buffer(size, '\0');
        if (fill(buffer.data(), static_cast<int32_t>(size))) return buffer.data();
        if (IoErr() != ERROR_LINE_TOO_LONG) break;
    }
    return {};
}

}  // namespace

std::string getprogname() {
    BPTR home = GetProgramDir();
    if (!home) return {};
    const std::string dir = filled([home](char *b, int32_t n) { return NameFromLock(home, b, n); });
    const std::string name = filled([](char *b, int32_t n) { return GetProgramName(b, n); });
    // Without its name the directory alone would pass for the program file.
    if (dir.empty() || name.empty()) return {};
    std::vector<char> full(dir.size() + name.size() + 2, '\0');
    dir.copy(full.data(), dir.size());
    if (!AddPart(full.data(), name.c_str(), static_cast<uint32_t>(full.size()))) return {};
    return full.data();
}

ProgramFiles programFiles(const std::string &current_Dir) {
    // A name that does not fit its buffer stays empty rather than naming
    // some other, cut-short file.
    auto fitting = [](std::string name, size_t capacity) { return name.size() < capacity ? name : std::string(); };
    ProgramFiles files{current_Dir, {}, {}};
    if (current_Dir.size() >= 2) {
        files.my_prefs = fitting(current_Dir + "Kestrix.prefs", kPrefsNameSize);
        files.my_Guide = fitting(current_Dir + "Kestrix.guide", kGuideNameSize);
    }
    return files;
}

ProgramFiles findProgramDirectory() {
    // Started from a shell or a desktop launcher alike: this host has no
    // Workbench start-up message.
    std::string progPath = getprogname();
    return programFiles(getpath(progPath));
}

}  // namespace kestrix
