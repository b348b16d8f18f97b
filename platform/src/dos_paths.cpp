// Names: the assigns at the start of a name, and joining and splitting paths.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "dos_internal.h"

namespace platform::detail {
namespace {

// Adds the slash only where it is missing, so a name can be appended directly: "/tmp" gives
// "/tmp/" and "/tmp/" stays as it is. An empty dir would become "/", the root, so callers pass a
// non-empty one.
std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// A variable that is set but empty counts as unset. The result points into the environment, so it
// is used or copied at once.
const char *nonEmptyEnv(const char *var) {
    const char *value = std::getenv(var);
    return value && *value ? value : nullptr;
}

std::string homeDirectory() {
    if (const char *home = nonEmptyEnv("HOME")) return home;
    // No $HOME (a stripped environment): the account's home from passwd.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit; 16384 bytes serve then.
    std::string buffer(size > 0 ? size_t(size) : 16384, '\0');
    passwd entry{};
    passwd *found = nullptr;
    // A user without an entry gives 0 with found still null, so both are tested. pw_dir points
    // into buffer, and the return copies it before buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    return ".";
}

// The directory is a function, not a string, so each expansion sees the current environment and
// program directory. Each function returns a path ending in "/", which expandName relies on.
struct Assign {
    std::string_view prefix;
    std::string (*directory)();
};

std::string libsDirectory() { return programDirectory() + "libs/"; }

// Matching is case-sensitive. No prefix is the start of another, so the order of the entries does
// not matter.
constexpr Assign kAssigns[] = {
    {"ENV:", envDirectory},
    {"PROGDIR:", programDirectory},
    {"LIBS:", libsDirectory},
    {"T:", tempDirectory},
};

const Assign *assignOf(const char *name) {
    if (!name) return nullptr;
    std::string_view text(name);
    for (const Assign &assign : kAssigns)
        if (text.starts_with(assign.prefix)) return &assign;
    return nullptr;
}

// mkdir -p, private to the user as the XDG base directories ask.
void makeDirectories(const std::string &dir) {
    // Starts at 1 to pass over a leading "/". For "/home/u/.config/" it makes "/home", "/home/u",
    // "/home/u/.config" and last the whole string, where dir[pos] is not read.
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        std::string part = dir.substr(0, pos);
        // EEXIST is the normal answer for the folders already there. Any other error ends the walk
        // without a report; the caller's own attempt to create the file then fails and sets the
        // error.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

}  // namespace

std::string envDirectory() {
    // The XDG rules ignore a relative $XDG_CONFIG_HOME.
    const char *config = nonEmptyEnv("XDG_CONFIG_HOME");
    // With HOME=/home/u and no usable setting this gives "/home/u/.config/kestrix/".
    std::string base = config && config[0] == '/' ? std::string(config)
                                                  : withSlash(homeDirectory()) + ".config";
    return withSlash(base) + "kestrix/";
}

std::string tempDirectory() {
    const char *tmp = nonEmptyEnv("TMPDIR");
    return withSlash(tmp ? tmp : "/tmp");
}

// *len is written only on a match, so callers start it at 0.
bool startsWithAssign(const char *name, size_t *len) {
    const Assign *assign = assignOf(name);
    if (assign && len) *len = assign->prefix.size();
    return assign != nullptr;
}

std::string expandName(const char *name) {
    if (!name) return {};
    const Assign *assign = assignOf(name);
    if (!assign) return name;
    // Skips the prefix and joins without a separator: with TMPDIR unset, "T:a/b" becomes "/tmp/" +
    // "a/b".
    return assign->directory() + (name + assign->prefix.size());
}

// Only the folder of ENV: itself is made; subfolders named after the prefix are not.
void prepareWrite(const char *name) {
    if (name && std::string_view(name).starts_with("ENV:")) makeDirectories(envDirectory());
}

}  // namespace platform::detail

using namespace platform::detail;

extern "C" {

// The result is a malloc block that the caller releases with free, as loadObject does.
char *ExpandPath(const char *name) {
    if (!name) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return nullptr;
    }
    std::string path = expandName(name);
    char *result = static_cast<char *>(std::malloc(path.size() + 1));
    if (!result) {
        SetIoErr(ERROR_NO_FREE_STORE);
        return nullptr;
    }
    std::memcpy(result, path.c_str(), path.size() + 1);
    return result;
}

// The path is built in a separate string, so dir is unchanged on failure.
int32_t AddPart(char *dir, const char *name, uint32_t size) {
    if (!dir || !name) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return DOSFALSE;
    }
    std::string result;
    size_t assignLength = 0;
    if (name[0] == '/' || startsWithAssign(name)) {
        result = name;  // an absolute name stands on its own
    } else {
        result = dir;
        // No separator after an empty dir (the current directory), after a
        // "/" already there, or right after an assign such as "ENV:".
        bool bareAssign = startsWithAssign(dir, &assignLength) && assignLength == result.size();
        if (!result.empty() && result.back() != '/' && !bareAssign) result += '/';
        result += name;
    }
    // The 1 is for the terminator: "ENV:" and "a" make 5 characters and need a size of 6.
    if (result.size() + 1 > size) {
        SetIoErr(ERROR_LINE_TOO_LONG);
        return DOSFALSE;
    }
    std::memcpy(dir, result.c_str(), result.size() + 1);
    return DOSTRUE;
}

// Points into path, nothing is copied: "a/b" gives "b", "a/" gives the empty string at the end,
// and "ENV:x" gives "x".
char *FilePart(const char *path) {
    if (!path) return nullptr;
    const char *slash = std::strrchr(path, '/');
    if (slash) return const_cast<char *>(slash + 1);
    size_t assignLength = 0;
    if (startsWithAssign(path, &assignLength)) return const_cast<char *>(path + assignLength);
    return const_cast<char *>(path);
}

}  // extern "C"
