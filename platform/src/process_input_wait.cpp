#include "process_input_wait.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace platform::detail {
namespace {

bool readSmallFile(const std::string &path, char *buffer, size_t size) {
    FILE *f = std::fopen(path.c_str(), "re");
    if (!f) return false;
    size_t n = std::fread(buffer, 1, size - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    return n > 0;
}

bool isReadCall(long nr) {
    return nr == SYS_read || nr == SYS_readv || nr == SYS_pread64 || nr == SYS_preadv;
}

// Whether process pid sits in a read of the pipe with this inode.
bool readsPipe(pid_t pid, ino_t inode) {
    char line[256];
    std::string dir = "/proc/" + std::to_string(pid);
    if (!readSmallFile(dir + "/syscall", line, sizeof line)) return false;
    char *end = nullptr;
    long nr = std::strtol(line, &end, 10);
    if (end == line || !isReadCall(nr)) return false;
    unsigned long fd = std::strtoul(end, nullptr, 16);
    char target[64];
    ssize_t n = readlink((dir + "/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    return std::string(target) == "pipe:[" + std::to_string(inode) + "]";
}

// The process group of pid, or -1.
pid_t groupOf(pid_t pid) {
    char stat[512];
    if (!readSmallFile("/proc/" + std::to_string(pid) + "/stat", stat, sizeof stat)) return -1;
    // The name in parentheses may hold anything: fields follow its last ')'.
    const char *close = std::strrchr(stat, ')');
    if (!close) return -1;
    char state;
    int ppid, pgrp;
    if (std::sscanf(close + 1, " %c %d %d", &state, &ppid, &pgrp) != 3) return -1;
    return pgrp;
}

}  // namespace

std::vector<bool> waitingForInput(const std::vector<InputProbe> &probes) {
    std::vector<bool> result(probes.size(), false);
    // Mostly the command itself reads (the shell runs a lone command in its
    // own process); only otherwise is every process looked at.
    bool rest = false;
    for (size_t i = 0; i < probes.size(); ++i) {
        result[i] = readsPipe(probes[i].group, probes[i].pipeInode);
        rest = rest || !result[i];
    }
    if (!rest) return result;
    DIR *proc = opendir("/proc");
    if (!proc) return result;
    while (dirent *entry = readdir(proc)) {
        char *end = nullptr;
        long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0) continue;
        // Read once, when first needed. 0 is a real answer (kernel threads,
        // groups outside our pid namespace: most of /proc), not "unread".
        std::optional<pid_t> group;
        for (size_t i = 0; i < probes.size(); ++i) {
            if (result[i] || pid == probes[i].group) continue;
            if (!group) group = groupOf(pid_t(pid));
            if (group == probes[i].group && readsPipe(pid_t(pid), probes[i].pipeInode)) result[i] = true;
        }
    }
    closedir(proc);
    return result;
}

}  // namespace platform::detail
