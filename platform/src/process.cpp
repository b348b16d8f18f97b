// The shell start: SystemTagList runs a command line as /bin/sh -c LINE with
// its standard input, output and error on a console.
//
// One supervising thread moves every running command's output into its
// console, feeds it what is typed, notices when it waits for input, reaps it
// when it ends and ends what is left of a hung-up command. Asynchronous
// commands run at most one per processor; later ones wait in start order.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "console_internal.h"
#include "platform/dos.h"
#include "proc_scan.h"
#include "process_spawn.h"

namespace platform::detail {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *kShell = "/bin/sh";
// How often hidden AUTO consoles look whether their commands wait for input:
// often in the first second after one comes to be watched, then less often
// while none does (a look reads a file of every process).
constexpr std::chrono::milliseconds kInputWatchInterval{100};
constexpr std::chrono::milliseconds kInputWatchLongest{500};
constexpr int kQuickLooks = 10;
// After the hang-up, what goes on of a command is killed.
constexpr std::chrono::milliseconds kHangUpGrace{3000};
std::atomic<std::chrono::milliseconds::rep> hangUpGrace{kHangUpGrace.count()};

void closeFd(int &fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The supervising thread takes no signal meant for the program, and a write
// to a command that stopped reading gives EPIPE rather than ending the program.
void blockSignalsOfThisThread() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM})
        sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void clearPendingSigpipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    timespec zero{0, 0};
    while (sigtimedwait(&set, nullptr, &zero) > 0) {
    }
}

struct Command final : CommandLink {
    // Given by the caller; owned once the start is accepted.
    std::string line;
    bool async = false;
    BPTR inputHandle = 0, outputHandle = 0;
    ConsoleHandle *inConsole = nullptr;   // reads what is typed there
    ConsoleHandle *outConsole = nullptr;  // shows the output there

    // The process. Descriptors are used by the supervising thread only, once
    // the command is in the running list; the rest is under the manager lock.
    pid_t pid = -1;
    int pidFd = -1;     // readable when the process has ended
    int outRead = -1;   // its standard output and error
    int inWrite = -1;   // its standard input
    ino_t inInode = 0;  // the pipes of its input and output: every process
    ino_t outInode = 0; // of the command holds one of them
    std::string pendingInput;
    bool endInputWanted = false;
    bool hangUpWanted = false;
    bool hungUp = false;
    bool starting = false;   // taken from the queue, being started
    bool cancelled = false;  // hung up before it started
    bool holdsSlot = false;  // counted against the asynchronous slots
    bool reaped = false;
    bool startFailed = false;  // its consoles have been told why
    bool finished = false;     // ended and its handles closed
    int waitStatus = 0;

    void input(std::string bytes) override;
    void endInput() override;
    void hangUp() override;
    // Under the manager lock, once the process exists.
    void sendHangUp();
};

unsigned processorCount() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return unsigned(n);
    }
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? unsigned(n) : 1u;
}

class Manager {
public:
    Manager() : slots_(processorCount()) {
        wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        std::thread([this] { supervise(); }).detach();
        // Queued and running commands still get their turn when the program
        // ends without a GUI to wait in.
        std::atexit([] { waitForNoCommands(); });
    }

    int32_t start(const std::shared_ptr<Command> &cmd);
    // Under the lock: hangs up the processes outside the command's group
    // that hold its pipes, and after the grace time kills the group and all
    // that still hold them, whether or not the command has ended meanwhile.
    void endLater(pid_t group, std::vector<ino_t> pipes);
    void wake();
    size_t active();
    void waitForNone();
    unsigned slots() const { return slots_; }
    void setSlots(unsigned slots) {
        {
            std::lock_guard lock(mutex_);
            slots_ = slots ? slots : processorCount();
        }
        wake();  // queued commands may start now
    }
    void setShell(const std::string &shell) {
        std::lock_guard lock(mutex_);
        shell_ = shell;
    }

    std::mutex mutex_;

private:
    int spawn(Command &cmd);
    void accept(const std::shared_ptr<Command> &cmd);
    void supervise();
    void startQueued();
    void readOutput(Command &cmd, bool toEnd);
    void writeInput(Command &cmd);
    void finish(const std::shared_ptr<Command> &cmd);
    void watchInput(const std::vector<std::shared_ptr<Command>> &cmds, Clock::time_point now);
    void endHungUp(Clock::time_point now);

    // What is left to end of a hung-up command.
    struct Remains {
        pid_t group;
        std::vector<ino_t> pipes;
        Clock::time_point killAt;
        bool holdersHungUp = false;
    };

    std::atomic<unsigned> slots_;
    int wakeFd_ = -1;
    std::string shell_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<Command>> queue_;
    std::vector<std::shared_ptr<Command>> running_;
    std::vector<Remains> remains_;
    unsigned asyncRunning_ = 0;
    // The input watch, on the supervising thread only.
    std::vector<ino_t> watched_;
    Clock::time_point lastWatch_{};
    std::chrono::milliseconds watchEvery_ = kInputWatchInterval;
    int misses_ = 0;  // looks in a row that found no command waiting
};

// Never destroyed: its thread runs until the process ends.
Manager &manager() {
    static Manager *m = new Manager;
    return *m;
}

void Command::input(std::string bytes) {
    Manager &m = manager();
    {
        std::lock_guard lock(m.mutex_);
        if (endInputWanted) return;
        pendingInput += bytes;
    }
    m.wake();
}

void Command::endInput() {
    Manager &m = manager();
    {
        std::lock_guard lock(m.mutex_);
        endInputWanted = true;
    }
    m.wake();
}

void Command::hangUp() {
    Manager &m = manager();
    {
        std::lock_guard lock(m.mutex_);
        hangUpWanted = true;
        endInputWanted = true;
        if (pid >= 0) sendHangUp();
        else if (!starting) cancelled = true;
        // else: the start sends it once the process exists
    }
    m.wake();
}

void Command::sendHangUp() {
    if (hungUp) return;
    hungUp = true;
    // While the first process is unreaped its group is surely ours; the
    // processes that left the group are found by the pipes they hold.
    if (!reaped) {
        killpg(pid, SIGHUP);
        killpg(pid, SIGCONT);
    }
    manager().endLater(pid, {inInode, outInode});
}

void Manager::endLater(pid_t group, std::vector<ino_t> pipes) {
    pipes.erase(std::remove(pipes.begin(), pipes.end(), ino_t(0)), pipes.end());
    auto grace = std::chrono::milliseconds(hangUpGrace.load());
    remains_.push_back({group, std::move(pipes), Clock::now() + grace});
    wake();
}

void Manager::wake() {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

size_t Manager::active() {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_.size();
}

void Manager::waitForNone() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return queue_.empty() && running_.empty(); });
}

// Starts the process with pipes to its consoles. 0 or an errno value.
// Every way a start can fail ends here: its consoles say why and stay, so
// no command vanishes unseen, however it was started.
int Manager::spawn(Command &cmd) {
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
    auto fail = [&](int error) {
        closeFd(inPipe[0]), closeFd(inPipe[1]), closeFd(outPipe[0]), closeFd(outPipe[1]);
        const std::string why = std::string("The command could not start: ") + std::strerror(error);
        if (cmd.outConsole) consoleCommandNotStarted(cmd.outConsole, why);
        if (cmd.inConsole && cmd.inConsole != cmd.outConsole) consoleCommandNotStarted(cmd.inConsole, why);
        cmd.startFailed = true;
        return error;
    };
    SpawnRequest request;
    {
        std::lock_guard lock(mutex_);
        request.shell = shell_.empty() ? kShell : shell_;
    }
    request.line = cmd.line;
    if (cmd.inConsole) {
        if (pipe2(inPipe, O_CLOEXEC) != 0) return fail(errno);
        request.stdinFd = inPipe[0];
    } else if (FileHandle *fh = fromBptr(cmd.inputHandle); fh && fh->fd >= 0) {
        request.stdinFd = fh->fd;
    }
    if (cmd.outConsole) {
        if (pipe2(outPipe, O_CLOEXEC) != 0) return fail(errno);
        request.stdoutFd = outPipe[1];
    } else if (FileHandle *fh = fromBptr(cmd.outputHandle); fh && fh->fd >= 0) {
        request.stdoutFd = fh->fd;
    }
    pid_t pid = -1;
    if (int error = spawnCommand(request, &pid)) return fail(error);
    closeFd(inPipe[0]);
    closeFd(outPipe[1]);

    int pidFd = int(syscall(SYS_pidfd_open, pid, 0));
    auto inodeOf = [](int fd) -> ino_t {
        struct stat st {};
        return fd >= 0 && fstat(fd, &st) == 0 ? st.st_ino : 0;
    };
    cmd.inInode = inodeOf(inPipe[1]);
    cmd.outInode = inodeOf(outPipe[0]);
    if (inPipe[1] >= 0) fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
    if (outPipe[0] >= 0) fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
    std::lock_guard lock(mutex_);
    cmd.pid = pid;
    cmd.pidFd = pidFd;
    cmd.inWrite = inPipe[1];
    cmd.outRead = outPipe[0];
    cmd.starting = false;
    if (cmd.hangUpWanted) cmd.sendHangUp();
    return 0;
}

// The command owns its handles from now on.
// A console the user closed in the meantime hangs the command up at once.
void Manager::accept(const std::shared_ptr<Command> &cmd) {
    bool open = true;
    if (cmd->inConsole) open = consoleAttachCommand(cmd->inConsole, cmd, true);
    if (cmd->outConsole && cmd->outConsole != cmd->inConsole)
        open = consoleAttachCommand(cmd->outConsole, cmd, false) && open;
    if (!open) cmd->hangUp();
}

int32_t Manager::start(const std::shared_ptr<Command> &cmd) {
    if (!cmd->async) {
        if (spawn(*cmd) != 0) return -1;
        accept(cmd);
        {
            std::lock_guard lock(mutex_);
            running_.push_back(cmd);
        }
        wake();
        auto done = [this, &cmd] {
            std::lock_guard lock(mutex_);
            return cmd->finished;
        };
        if (!runUntilOnViewThread(done)) {
            std::unique_lock lock(mutex_);
            finished_.wait(lock, [&cmd] { return cmd->finished; });
        }
        int status = cmd->waitStatus;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    bool now;
    {
        std::lock_guard lock(mutex_);
        now = queue_.empty() && asyncRunning_ < slots_;
        if (now) ++asyncRunning_;  // the slot is held while it starts
        cmd->holdsSlot = now;
    }
    if (now) {
        if (spawn(*cmd) != 0) {
            std::lock_guard lock(mutex_);
            --asyncRunning_;
            cmd->holdsSlot = false;
            finished_.notify_all();
            return -1;
        }
        accept(cmd);
        std::lock_guard lock(mutex_);
        running_.push_back(cmd);
    } else {
        accept(cmd);
        std::lock_guard lock(mutex_);
        queue_.push_back(cmd);
    }
    wake();
    return 0;
}

// On the supervising thread: starts waiting commands while slots are free.
void Manager::startQueued() {
    for (;;) {
        std::shared_ptr<Command> cmd;
        bool cancelled;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return;
            if (!queue_.front()->cancelled && asyncRunning_ >= slots_) return;
            cmd = queue_.front();
            queue_.pop_front();
            cancelled = cmd->cancelled;
            if (!cancelled) {
                ++asyncRunning_;
                cmd->holdsSlot = true;
                cmd->starting = true;
            }
            // Still counted as active while it starts or is cleared away.
            running_.push_back(cmd);
        }
        if (cancelled || spawn(*cmd) != 0) {
            {
                std::lock_guard lock(mutex_);
                cmd->reaped = true;
                cmd->cancelled = cancelled;
            }
            finish(cmd);
        }
    }
}

void Manager::readOutput(Command &cmd, bool toEnd) {
    char buffer[65536];
    // At the end: what is in the pipe, but not forever when something the
    // command left behind goes on writing.
    for (int chunks = 0; cmd.outRead >= 0 && chunks < 64; ++chunks) {
        ssize_t n = ::read(cmd.outRead, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0 || errno != EAGAIN) closeFd(cmd.outRead);
            return;
        }
        consoleCommandOutput(cmd.outConsole, std::string_view(buffer, size_t(n)));
        if (!toEnd) return;  // one chunk per turn keeps every console moving
    }
}

void Manager::writeInput(Command &cmd) {
    std::unique_lock lock(mutex_);
    while (cmd.inWrite >= 0 && !cmd.pendingInput.empty()) {
        ssize_t n = ::write(cmd.inWrite, cmd.pendingInput.data(), cmd.pendingInput.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (errno != EAGAIN) {
                // It no longer reads: what is left goes nowhere.
                if (errno == EPIPE) clearPendingSigpipe();
                closeFd(cmd.inWrite);
                cmd.pendingInput.clear();
            }
            break;
        }
        cmd.pendingInput.erase(0, size_t(n));
    }
    if (cmd.endInputWanted && cmd.pendingInput.empty()) closeFd(cmd.inWrite);
}

// The process has ended (or never started): the consoles learn how, the
// handles it owned are closed, and its slot goes to the next.
void Manager::finish(const std::shared_ptr<Command> &cmd) {
    closeFd(cmd->pidFd);
    closeFd(cmd->outRead);
    closeFd(cmd->inWrite);
    bool hungUp;
    {
        std::lock_guard lock(mutex_);
        hungUp = cmd->hungUp || cmd->cancelled;
    }
    if (!cmd->startFailed) {
        if (cmd->outConsole) consoleCommandEnded(cmd->outConsole, cmd->waitStatus, true, hungUp);
        if (cmd->inConsole && cmd->inConsole != cmd->outConsole)
            consoleCommandEnded(cmd->inConsole, cmd->waitStatus, false, hungUp);
    }
    if (cmd->inputHandle) Close(cmd->inputHandle);
    if (cmd->outputHandle && cmd->outputHandle != cmd->inputHandle) Close(cmd->outputHandle);
    cmd->inputHandle = cmd->outputHandle = 0;
    cmd->inConsole = cmd->outConsole = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (cmd->holdsSlot) --asyncRunning_;
        cmd->holdsSlot = false;
        running_.erase(std::remove(running_.begin(), running_.end(), cmd), running_.end());
        cmd->finished = true;
    }
    finished_.notify_all();
    wakeView();
}

void Manager::watchInput(const std::vector<std::shared_ptr<Command>> &cmds, Clock::time_point now) {
    std::vector<ino_t> pipes;
    std::vector<Command *> watched;
    for (const auto &cmd : cmds) {
        if (cmd->pid < 0 || cmd->reaped || cmd->inWrite < 0 || !cmd->inInode || !cmd->inConsole ||
            !consoleWatchesInput(cmd->inConsole))
            continue;
        pipes.push_back(cmd->inInode);
        watched.push_back(cmd.get());
    }
    for (ino_t pipe : pipes) {
        if (std::find(watched_.begin(), watched_.end(), pipe) != watched_.end()) continue;
        watchEvery_ = kInputWatchInterval;
        misses_ = 0;
    }
    watched_ = pipes;
    if (pipes.empty() || now - lastWatch_ < watchEvery_) return;
    lastWatch_ = now;
    std::vector<bool> waiting = waitingToRead(pipes);
    bool any = false;
    for (size_t i = 0; i < watched.size(); ++i) {
        if (!waiting[i]) continue;
        consoleInputWanted(watched[i]->inConsole);
        any = true;
    }
    misses_ = any ? 0 : misses_ + 1;
    watchEvery_ = misses_ < kQuickLooks ? kInputWatchInterval : std::min(2 * watchEvery_, kInputWatchLongest);
}

void Manager::endHungUp(Clock::time_point now) {
    std::vector<Remains> hangUp, due;
    {
        std::lock_guard lock(mutex_);
        for (Remains &r : remains_) {
            if (!r.holdersHungUp) hangUp.push_back(r);
            r.holdersHungUp = true;
        }
        auto late = std::stable_partition(remains_.begin(), remains_.end(),
                                          [now](const Remains &r) { return now < r.killAt; });
        due.assign(std::make_move_iterator(late), std::make_move_iterator(remains_.end()));
        remains_.erase(late, remains_.end());
    }
    for (const Remains &r : hangUp) {
        for (pid_t pid : processesHolding(r.pipes)) {
            kill(pid, SIGHUP);
            kill(pid, SIGCONT);
        }
    }
    for (const Remains &r : due) {
        killpg(r.group, SIGKILL);
        for (pid_t pid : processesHolding(r.pipes)) kill(pid, SIGKILL);
    }
}

void Manager::supervise() {
    blockSignalsOfThisThread();
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<Command>> cmds;
    for (;;) {
        startQueued();
        bool timed = false;
        fds.assign(1, pollfd{wakeFd_, POLLIN, 0});
        {
            std::lock_guard lock(mutex_);
            cmds = running_;
            for (const auto &cmd : cmds) {
                if (cmd->pid < 0) continue;  // starting on another thread
                if (cmd->outRead >= 0) fds.push_back({cmd->outRead, POLLIN, 0});
                if (cmd->pidFd >= 0) fds.push_back({cmd->pidFd, POLLIN, 0});
                else timed = true;  // no pidfd: look with waitpid now and then
                if (cmd->inWrite >= 0 && (!cmd->pendingInput.empty() || cmd->endInputWanted))
                    fds.push_back({cmd->inWrite, POLLOUT, 0});
            }
            if (!remains_.empty()) timed = true;  // the kill after the grace time
        }
        for (const auto &cmd : cmds)
            if (cmd->pid >= 0 && !cmd->reaped && cmd->inConsole && consoleWatchesInput(cmd->inConsole))
                timed = true;
        int timeout = timed ? int(kInputWatchInterval.count()) : -1;
        int ready = ::poll(fds.data(), fds.size(), timeout);
        if (ready < 0 && errno != EINTR) std::this_thread::sleep_for(kInputWatchInterval);
        uint64_t count;
        while (::read(wakeFd_, &count, sizeof count) > 0) {
        }

        for (const auto &cmd : cmds) {
            if (cmd->pid < 0 || cmd->finished) continue;
            auto revents = [&fds](int fd) -> short {
                if (fd < 0) return 0;
                for (const pollfd &p : fds)
                    if (p.fd == fd) return p.revents;
                return 0;
            };
            if (revents(cmd->outRead) & (POLLIN | POLLHUP | POLLERR)) readOutput(*cmd, false);
            writeInput(*cmd);
            bool ended = cmd->pidFd >= 0 ? (revents(cmd->pidFd) & POLLIN) != 0 : true;
            if (!ended) continue;
            int status = 0;
            pid_t got;
            {
                std::lock_guard lock(mutex_);
                do got = waitpid(cmd->pid, &status, cmd->pidFd >= 0 ? 0 : WNOHANG);
                while (got < 0 && errno == EINTR);
                if (got == cmd->pid || (got < 0 && errno == ECHILD)) {
                    cmd->reaped = true;
                    cmd->waitStatus = got == cmd->pid ? status : 0;
                }
            }
            if (!cmd->reaped) continue;
            // Everything it wrote before it ended is still in the pipe.
            readOutput(*cmd, true);
            finish(cmd);
        }

        auto now = Clock::now();
        endHungUp(now);
        watchInput(cmds, now);
        cmds.clear();
    }
}

}  // namespace

void waitForNoCommands() { manager().waitForNone(); }

}  // namespace platform::detail

// ---- the public API ------------------------------------------------------------

namespace platform::console {

std::size_t activeCommands() { return detail::manager().active(); }

bool idle() { return activeCommands() == 0 && !detail::anyConsoleShown(); }

void waitUntilIdle() {
    if (!detail::runUntilOnViewThread(&idle)) detail::waitForNoCommands();
}

unsigned commandSlots() { return detail::manager().slots(); }

namespace testing {
void setShell(const std::string &path) { detail::manager().setShell(path); }

void setCommandSlots(unsigned slots) { detail::manager().setSlots(slots); }

void setHangUpGrace(std::chrono::milliseconds grace) {
    detail::hangUpGrace = (grace.count() > 0 ? grace : detail::kHangUpGrace).count();
}
}  // namespace testing

}  // namespace platform::console

using namespace platform::detail;

extern "C" int32_t SystemTagList(const char *command, const struct TagItem *tags) {
    if (!command) return -1;
    auto cmd = std::make_shared<Command>();
    cmd->line = command;
    cmd->async = GetTagData(SYS_Asynch, 0, tags) != 0;
    cmd->inputHandle = GetTagData(SYS_Input, 0, tags);
    cmd->outputHandle = GetTagData(SYS_Output, 0, tags);
    // SYS_UserShell: the user's shell is /bin/sh here, as is any other.
    // NP_StackSize: stacks grow by themselves; a lower limit would break tools.
    // NP_Path: there is no Workbench path to hand on here; commands search
    // PROGDIR:tools and then the program's own PATH.
    cmd->inConsole = consoleOfHandle(cmd->inputHandle);
    cmd->outConsole = cmd->outputHandle ? consoleOfHandle(cmd->outputHandle) : cmd->inConsole;
    return manager().start(cmd);
}
