#include "children.h"

#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "failure.h"
#include "platform/spawn_setup.h"

extern char **environ;

namespace front_support {

namespace {

constexpr int kTerminationSignals[] = {SIGHUP, SIGINT, SIGTERM};

// The children running now, for the signal handler. A slot is filled and
// cleared only while the termination signals are blocked.
constexpr size_t kMaxChildren = 4;
std::atomic<pid_t> runningChildren[kMaxChildren];
static_assert(std::atomic<pid_t>::is_always_lock_free);
std::atomic<const OnTermination *> registered{nullptr};
static_assert(std::atomic<const OnTermination *>::is_always_lock_free);

sigset_t terminationSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kTerminationSignals) sigaddset(&set, sig);
    return set;
}

class BlockedTerminationSignals {
public:
    BlockedTerminationSignals() {
        sigset_t set = terminationSet();
        sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~BlockedTerminationSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    BlockedTerminationSignals(const BlockedTerminationSignals &) = delete;
    BlockedTerminationSignals &operator=(const BlockedTerminationSignals &) = delete;
    const sigset_t &previous() const { return previous_; }

private:
    sigset_t previous_;
};

// Async-signal-safe, for the handler.
void writeAll(int fd, const char *text) {
    for (size_t left = strlen(text); left > 0;) {
        ssize_t n = ::write(fd, text, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        left -= size_t(n);
    }
}

extern "C" void endChildrenAndDie(int sig) {
    // SIGKILL: a child that ignores the others must not outlive the front;
    // none of them has anything of its own to clean up.
    for (auto &slot : runningChildren)
        if (pid_t pid = slot.load(); pid > 0) kill(pid, SIGKILL);
    for (auto &slot : runningChildren)
        if (pid_t pid = slot.load(); pid > 0)
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
    if (const OnTermination *what = registered.load()) {
        if (what->removeName) unlinkat(what->dirFd, what->removeName, 0);
        if (what->message) writeAll(STDERR_FILENO, what->message);
    }
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

void remember(pid_t pid) {
    for (auto &slot : runningChildren) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid)) return;
    }
}

void forget(pid_t pid) {
    for (auto &slot : runningChildren) {
        pid_t expected = pid;
        slot.compare_exchange_strong(expected, 0);
    }
}

using platform::SpawnSetup;

}  // namespace

void handleTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = endChildrenAndDie;
    action.sa_mask = terminationSet();
    // Its message may go to a console that is gone: that must not end the
    // front by another signal.
    sigaddset(&action.sa_mask, SIGPIPE);
    for (int sig : kTerminationSignals) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

void setOnTermination(const OnTermination *what) { registered.store(what); }

SignalsHeld::SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous_);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

pid_t startChild(const std::string &program, const std::vector<std::string> &argv, const Redirect &io) {
    SpawnSetup s;
    if (io.in >= 0) posix_spawn_file_actions_adddup2(&s.actions, io.in, STDIN_FILENO);
    if (io.out >= 0) posix_spawn_file_actions_adddup2(&s.actions, io.out, STDOUT_FILENO);
    if (io.err >= 0) posix_spawn_file_actions_adddup2(&s.actions, io.err, STDERR_FILENO);

    // Stays blocked until the child is on record, so the handler sees it.
    BlockedTerminationSignals blocked;
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);  // a reader that ended stops a writer
    posix_spawnattr_setsigmask(&s.attr, &blocked.previous());
    posix_spawnattr_setsigdefault(&s.attr, &pipeOnly);
    posix_spawnattr_setflags(&s.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> args = argv;
    std::vector<char *> argp;
    for (std::string &a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    pid_t pid = -1;
    if (int error = posix_spawnp(&pid, program.c_str(), &s.actions, &s.attr, argp.data(), environ))
        throw Failure("can't run " + program + ": " + errorText(error));
    remember(pid);
    return pid;
}

int waitChild(pid_t pid) {
    // Wait without reaping: until the slot is cleared the pid stays this
    // child's, so the handler never signals a stranger that got the number.
    siginfo_t info{};
    while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    BlockedTerminationSignals blocked;
    forget(pid);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool Finished::succeeded() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    lseek(fd, 0, SEEK_SET);
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return text;
        text.append(buffer, size_t(n));
    }
}

Finished runToEnd(const std::string &program, const std::vector<std::string> &argv, int in, int out) {
    // In memory: a child writes as much as it likes without a reader, and no
    // file is made for it.
    auto capture = [] {
        Fd fd(memfd_create("front-capture", MFD_CLOEXEC));
        if (!fd) throw Failure("can't capture messages: " + errorText(errno));
        return fd;
    };
    Fd err = capture(), captured = out < 0 ? capture() : Fd();
    Finished result;
    result.status = waitChild(startChild(program, argv, {in, out < 0 ? captured.get() : out, err.get()}));
    result.err = readAll(err.get());
    if (captured) result.out = readAll(captured.get());
    return result;
}

}  // namespace front_support
