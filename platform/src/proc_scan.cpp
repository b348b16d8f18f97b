/*
 * Finds which processes sit at the other end of given pipes by reading /proc. Both queries walk
 * the numeric entries of /proc and turn descriptor links into pipe inodes, which they look up in
 * the caller's list. One first decodes the system call a process is blocked in, so that only
 * descriptors it waits to read are followed; the other tries every open descriptor. A process that
 * vanishes or can't be read midway just yields no match. Reads made through a Scan can be counted,
 * and the counters are shared by all scans under one mutex.
 */
#include "proc_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "platform/console.h"

namespace platform::detail {
namespace {

// ---- counting reads, for the tests ---------------------------------------------

std::atomic<bool> counting{false};
std::mutex countsMutex;
console::testing::ProcReads counts;

// One look at every process. Each file or link it reads goes through here.
class Scan {
public:
    // While counting is off, neither constructor nor reads take the mutex, and seen_ stays empty.
    Scan() {
        if (counting) {
            std::lock_guard lock(countsMutex);
            ++counts.scans;
        }
    }

    // The start of a small file of /proc (up to size - 1 bytes, terminated).
    bool readFile(const char *path, char *buffer, size_t size) {
        count(path);
        int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        ssize_t n = ::read(fd, buffer, size - 1);
        ::close(fd);
        // An empty file counts as a failure, so callers that get true have at least one byte and a
        // terminator.
        if (n <= 0) return false;
        buffer[n] = '\0';
        return true;
    }

    // The pipe a descriptor link names ("pipe:[inode]"), or 0.
    ino_t pipeOf(const char *link) {
        count(link);
        char target[64];
        ssize_t n = readlink(link, target, sizeof target - 1);
        if (n <= 0) return 0;
        target[n] = '\0';
        unsigned long long inode = 0;
        // Links to other things, such as "socket:[81]" or "/dev/null", don't match the pattern and
        // give 0 as well.
        return std::sscanf(target, "pipe:[%llu]", &inode) == 1 ? ino_t(inode) : 0;
    }

private:
    void count(const char *path) {
        if (!counting) return;
        std::lock_guard lock(countsMutex);
        ++counts.reads;
        // seen_ belongs to one Scan, so a path counts as repeated only when the same look reads it
        // twice.
        if (!seen_.insert(path).second) ++counts.repeated;
    }

    std::set<std::string> seen_;
};

// The processes in /proc, but for this one.
template <class F>
void forEachOtherProcess(F f) {
    // The callback returns false to end the walk early; the directory is closed either way.
    DIR *proc = opendir("/proc");
    if (!proc) return;
    const pid_t self = getpid();
    while (dirent *entry = readdir(proc)) {
        char *end = nullptr;
        long pid = std::strtol(entry->d_name, &end, 10);
        // Names such as "self" leave unparsed characters at end and are skipped.
        if (*end != '\0' || pid <= 0 || pid == self) continue;
        if (!f(pid_t(pid))) break;
    }
    closedir(proc);
}

// ---- what a process waits in -----------------------------------------------------

enum class Call { Other, Read, Poll, Select, Epoll };

Call callOf(long nr) {
    switch (nr) {
    case SYS_read:
    case SYS_readv:
    case SYS_pread64:
    case SYS_preadv:
#ifdef SYS_preadv2
    case SYS_preadv2:
#endif
        return Call::Read;
#ifdef SYS_poll
    case SYS_poll:
#endif
    case SYS_ppoll:
        return Call::Poll;
#ifdef SYS_select
    case SYS_select:
#endif
    case SYS_pselect6:
        return Call::Select;
#ifdef SYS_epoll_wait
    case SYS_epoll_wait:
#endif
    case SYS_epoll_pwait:
#ifdef SYS_epoll_pwait2
    case SYS_epoll_pwait2:
#endif
        return Call::Epoll;
    default:
        return Call::Other;
    }
}

// Bounds on what is read of another process's wait.
constexpr size_t kMaxPollFds = 256;
constexpr size_t kMaxSelectFds = 1024;

// The address is one in the other process. A partial copy counts as failure, so callers never take
// unfilled entries for real ones.
bool readMemory(pid_t pid, uintptr_t address, void *buffer, size_t size) {
    iovec local{buffer, size};
    iovec remote{reinterpret_cast<void *>(address), size};
    return process_vm_readv(pid, &local, 1, &remote, 1, 0) == ssize_t(size);
}

// The descriptors a process blocked in this call waits to read.
std::vector<int> descriptorsWaitedOn(Scan &scan, pid_t pid, Call call, const uint64_t *args) {
    std::vector<int> fds;
    switch (call) {
    case Call::Read:
        fds.push_back(int(args[0]));
        break;
    case Call::Poll: {
        // args[1] is the caller's entry count; with 300 entries, just the first 256 are looked at.
        std::vector<pollfd> polled(std::min<uint64_t>(args[1], kMaxPollFds));
        if (!readMemory(pid, uintptr_t(args[0]), polled.data(), polled.size() * sizeof(pollfd))) break;
        // poll ignores entries with a negative descriptor, and those waiting only to write say
        // nothing about input.
        for (const pollfd &p : polled)
            if (p.fd >= 0 && (p.events & (POLLIN | POLLRDNORM | POLLPRI))) fds.push_back(p.fd);
        break;
    }
    case Call::Select: {
        const size_t count = size_t(std::min<uint64_t>(args[0], kMaxSelectFds));
        // Rounds up to whole 64-bit words: 70 descriptors need (70 + 63) / 64 = 2 words, and
        // descriptor 69 is then bit 5 of word 1.
        std::vector<unsigned long> bits((count + 63) / 64);
        // args[1] is the address of the read set; null means the call waits for no reading.
        if (!args[1] || !readMemory(pid, uintptr_t(args[1]), bits.data(), bits.size() * sizeof(unsigned long)))
            break;
        for (size_t fd = 0; fd < count; ++fd)
            if (bits[fd / 64] >> (fd % 64) & 1) fds.push_back(int(fd));
        break;
    }
    case Call::Epoll: {
        // What an epoll descriptor watches is listed in its fdinfo.
        char path[64], info[4096];
        std::snprintf(path, sizeof path, "/proc/%d/fdinfo/%d", pid, int(args[0]));
        if (!scan.readFile(path, info, sizeof info)) break;
        // Each search resumes one character past the last match, so it moves on to the next
        // watched descriptor.
        for (const char *line = std::strstr(info, "tfd:"); line; line = std::strstr(line + 1, "tfd:")) {
            int fd;
            unsigned events;
            if (std::sscanf(line, "tfd: %d events: %x", &fd, &events) == 2 && (events & EPOLLIN))
                fds.push_back(fd);
        }
        break;
    }
    case Call::Other:
        break;
    }
    // A descriptor may be listed more than once, for instance in a poll array; without duplicates
    // its link is read once per scan.
    std::sort(fds.begin(), fds.end());
    fds.erase(std::unique(fds.begin(), fds.end()), fds.end());
    return fds;
}

// The system call a process is blocked in, with its first arguments.
Call blockedCall(Scan &scan, pid_t pid, uint64_t *args) {
    char path[64], line[256];
    std::snprintf(path, sizeof path, "/proc/%d/syscall", pid);
    // "running", or "-1 sp pc" outside a call, or "nr arg1 ... arg6 sp pc".
    if (!scan.readFile(path, line, sizeof line)) return Call::Other;
    char *end = nullptr;
    long nr = std::strtol(line, &end, 10);
    // "running" has no leading number, so strtol stops where it began. A leading -1 parses, but
    // callOf maps it to Other.
    if (end == line) return Call::Other;
    Call call = callOf(nr);
    // Three arguments cover every call decoded here. They are hexadecimal with a 0x prefix, which
    // strtoull accepts in base 16, while the call number before them is decimal.
    for (int i = 0; i < 3 && call != Call::Other; ++i) {
        char *next = nullptr;
        args[i] = std::strtoull(end, &next, 16);
        if (next == end) return Call::Other;
        end = next;
    }
    return call;
}

// Returns pipes.size() for no match. Inode 0 stands for "not a pipe" and must not match, even if
// the list holds a 0.
size_t indexOf(const std::vector<ino_t> &pipes, ino_t inode) {
    if (inode == 0) return pipes.size();
    return size_t(std::find(pipes.begin(), pipes.end(), inode) - pipes.begin());
}

pid_t parentOf(Scan &scan, pid_t pid) {
    char path[64], stat[512];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    if (!scan.readFile(path, stat, sizeof stat)) return -1;
    // The name in parentheses may hold anything: fields follow its last ')'.
    const char *close = std::strrchr(stat, ')');
    // For "123 (a) b) S 45 ..." the last ')' is the one after b, so " S 45" follows and the parent
    // is 45.
    char state;
    int ppid;
    if (!close || std::sscanf(close + 1, " %c %d", &state, &ppid) != 2) return -1;
    return ppid;
}

}  // namespace

std::vector<bool> waitingToRead(const std::vector<ino_t> &pipes) {
    std::vector<bool> waiting(pipes.size(), false);
    // Counts pipes without a known reader, so the walk can stop once each has one. This relies on
    // the inodes being distinct and nonzero; otherwise it never reaches 0 and the walk covers
    // every process.
    size_t left = pipes.size();
    Scan scan;
    forEachOtherProcess([&](pid_t pid) {
        uint64_t args[3] = {};
        Call call = blockedCall(scan, pid, args);
        if (call == Call::Other) return true;
        for (int fd : descriptorsWaitedOn(scan, pid, call, args)) {
            char link[64];
            std::snprintf(link, sizeof link, "/proc/%d/fd/%d", pid, fd);
            size_t i = indexOf(pipes, scan.pipeOf(link));
            // Several processes may wait on the same pipe; only the first lowers left.
            if (i < pipes.size() && !waiting[i]) {
                waiting[i] = true;
                --left;
            }
        }
        return left > 0;
    });
    return waiting;
}

std::vector<pid_t> processesHolding(const std::vector<ino_t> &pipes) {
    std::vector<pid_t> holders;
    Scan scan;
    const pid_t self = getpid();
    forEachOtherProcess([&](pid_t pid) {
        char dirPath[64];
        std::snprintf(dirPath, sizeof dirPath, "/proc/%d/fd", pid);
        DIR *dir = opendir(dirPath);
        // The process has ended or its descriptors may not be listed; go on with the next.
        if (!dir) return true;
        bool holds = false;
        while (dirent *entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::string link = std::string(dirPath) + "/" + entry->d_name;
            if (indexOf(pipes, scan.pipeOf(link.c_str())) < pipes.size()) {
                holds = true;
                break;
            }
        }
        closedir(dir);
        // The parent is looked up only for holders, which spares a read for all others. If it
        // can't be read, parentOf gives -1 and the process is still listed.
        if (holds && parentOf(scan, pid) != self) holders.push_back(pid);
        return true;
    });
    return holders;
}

}  // namespace platform::detail

namespace platform::console::testing {

// Switching in either direction clears the counts, so they have to be fetched with procReads
// before counting is turned off.
void countProcReads(bool on) {
    std::lock_guard lock(detail::countsMutex);
    detail::counts = {};
    detail::counting = on;
}

ProcReads procReads() {
    std::lock_guard lock(detail::countsMutex);
    return detail::counts;
}

}  // namespace platform::console::testing
