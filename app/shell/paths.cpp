#include "shell/paths.h"

#include <vector>

#include "platform/dos.h"
#include "shell/globals.h"

namespace kestrix {

std::string &getpath(std::string &path) {
    if (path.empty() || path.back() == ':') {
        path.clear();
        return path;
    }
    if (path.back() == '/') path.pop_back();
    while (!path.empty() && path.back() != '/' && path.back() != ':') path.pop_back();
    return path;
}

std::string getprogname() {
    BPTR home = GetProgramDir();
    if (!home) return {};
    std::vector<char> name(kProgNameSize, '\0');
    if (!NameFromLock(home, name.data(), static_cast<int32_t>(name.size()))) return {};
    char started[kShellNameSize] = {};
    if (GetProgramName(started, sizeof started)) AddPart(name.data(), started, static_cast<uint32_t>(name.size()));
    return name.data();
}

void findProgramDirectory() {
    // Started from a shell or a desktop launcher alike: this host has no
    // Workbench start-up message.
    std::string progPath = getprogname();
    if (progPath.size() >= kProgPathSize) progPath.clear();
    current_Dir = getpath(progPath);
    // A name that does not fit its buffer stays empty rather than naming
    // some other, cut-short file.
    auto fitting = [](std::string name, size_t capacity) { return name.size() < capacity ? name : std::string(); };
    my_prefs.clear();
    my_Guide.clear();
    if (current_Dir.size() >= 2) {
        my_prefs = fitting(current_Dir + "Kestrix.prefs", kPrefsNameSize);
        my_Guide = fitting(current_Dir + "Kestrix.guide", kGuideNameSize);
    }
}

}  // namespace kestrix
