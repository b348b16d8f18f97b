// A stand-in for an installed tool, copied under the tool's name into a
// folder first on the command path: it appends the arguments it was given to
// the file $KESTRIX_TOOL_RECORD, then runs the tool of that name that comes
// after its own folder on PATH with the same arguments, so the tool's work is
// done as usual. One record a run, written at once, so that runs side by
// side do not mix: "run <tool> <count>\n", then "<length>:<bytes>\n" for
// each argument.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

namespace {

std::string resolved(const std::string &path) {
    char full[PATH_MAX];
    return realpath(path.c_str(), full) ? full : "";
}

std::string folderOf(const std::string &path) { return path.substr(0, path.rfind('/')); }

// The program of that name after folder on PATH, or empty.
std::string nextOnPath(const std::string &name, const std::string &folder) {
    std::istringstream dirs(std::getenv("PATH") ? std::getenv("PATH") : "");
    bool passed = false;
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) dir = ".";
        if (!passed) {
            passed = resolved(dir) == folder;
            continue;
        }
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace

int main(int argc, char **argv) {
    const std::string tool = std::strrchr(argv[0], '/') ? std::strrchr(argv[0], '/') + 1 : argv[0];
    const char *to = std::getenv("KESTRIX_TOOL_RECORD");
    if (!to) return 2;
    std::string record = "run " + tool + " " + std::to_string(argc - 1) + "\n";
    for (int i = 1; i < argc; ++i) record += std::to_string(std::strlen(argv[i])) + ":" + argv[i] + "\n";
    const int fd = open(to, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) return 3;
    close(fd);

    const std::string installed = nextOnPath(tool, folderOf(resolved("/proc/self/exe")));
    if (installed.empty()) {
        std::fprintf(stderr, "%s: no installed %s after the stand-in on PATH\n", tool.c_str(), tool.c_str());
        return 127;
    }
    argv[0] = const_cast<char *>(installed.c_str());
    execv(installed.c_str(), argv);
    std::perror(installed.c_str());
    return 127;
}
