#include "command_path.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "console_internal.h"
#include "dos_internal.h"

namespace platform::detail {
namespace {

constexpr const char *kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

struct Links {
    std::mutex mutex;
    std::string folder;  // made by mkdtemp: only this user may enter it
    std::map<std::string, std::string> byTarget;
};

Links &links() {
    static Links *l = new Links;
    return *l;
}

// The links go when the program ends, after the commands that use them.
void removeLinks() {
    waitForNoCommands();
    Links &l = links();
    std::lock_guard lock(l.mutex);
    std::error_code ignored;
    if (!l.folder.empty()) std::filesystem::remove_all(l.folder, ignored);
}

// The folder of the links, made on first need; empty when none can be made.
const std::string &linkFolder(Links &l) {
    if (!l.folder.empty()) return l.folder;
    for (std::string base : {tempDirectory(), std::string("/tmp/")}) {
        if (base.find(':') != std::string::npos) continue;
        std::string pattern = base + "kestrix-path-XXXXXX";
        if (mkdtemp(pattern.data())) {
            l.folder = pattern;
            std::atexit(removeLinks);
            break;
        }
    }
    return l.folder;
}

// dir as a PATH entry, or empty when it cannot be one.
std::string entryFor(const std::string &dir) {
    if (dir.find(':') == std::string::npos) return dir;
    Links &l = links();
    std::lock_guard lock(l.mutex);
    if (auto it = l.byTarget.find(dir); it != l.byTarget.end()) return it->second;
    const std::string &folder = linkFolder(l);
    if (folder.empty()) return {};
    std::string link = folder + "/" + std::to_string(l.byTarget.size());
    if (symlink(dir.c_str(), link.c_str()) != 0) return {};
    return l.byTarget[dir] = link;
}

}  // namespace

std::string commandSearchPath() {
    std::vector<std::string> dirs;
    if (std::string dir = programDirectory(); !dir.empty()) dirs.push_back(dir + "tools");
    std::string path;
    for (const std::string &dir : dirs) {
        std::string entry = entryFor(dir);
        if (entry.empty()) continue;
        path += entry;
        path += ':';
    }
    const char *old = std::getenv("PATH");
    path += old && *old ? old : kDefaultPath;
    return path;
}

}  // namespace platform::detail
