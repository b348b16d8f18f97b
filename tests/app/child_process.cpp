/*
 * Forks a child with its standard output and standard error tied to two pipes, and turns what
 * comes back into a ChildResult. Both entry points only set up the child; collect then drains the
 * pipes, sends the optional signal and reaps the process. The pipes are read together and to their
 * end before the wait, so a child that fills one of them can't block for good.
 */
#include "child_process.h"

#include "environment.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

extern char **environ;

namespace {

// Whether the process has a handler for the signal (SigCgt in its status).
bool catches(pid_t pid, int signal) {
    // Bit signal - 1 of the hexadecimal mask stands for the signal: for SIGTERM, 15, that is
    // 0x4000. With no readable status the answer is false.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

ChildResult collect(pid_t pid, int outFd, int errFd, int signal) {
    ChildResult r;
    auto start = std::chrono::steady_clock::now();
    bool sent = signal == 0;
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        // Until the signal is sent this wakes at least every 5 ms to look for the handler,
        // afterwards every 100 ms for the time limit.
        poll(fds, 2, sent ? 100 : 5);
        for (pollfd &p : fds) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            ssize_t n = read(p.fd, buf, sizeof buf);
            if (n > 0) {
                (&p == &fds[0] ? r.out : r.err).append(buf, size_t(n));
            } else {
                close(p.fd);
                // poll skips negative descriptors, so the finished pipe drops out.
                p.fd = -1;
                --open;
            }
        }
        auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (!sent && catches(pid, signal)) {
            kill(pid, signal);
            sent = true;
        }
        if (ran.count() > 60000) kill(pid, SIGKILL);  // a hung child fails the test, not the run
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}

}  // namespace

ChildResult runInChild(const std::function<int()> &fn) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    // Text still buffered here would otherwise be printed by the child as well.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        int rc = fn();
        fflush(stdout);
        fflush(stderr);
        _exit(rc);
    }
    // While the parent held a write end, read would never report the end.
    close(out[1]);
    close(err[1]);
    return collect(pid, out[0], err[0], 0);
}

ChildResult runProgram(const std::string &path, const std::vector<std::string> &env, const std::string &cwd,
                       int signal, const std::vector<std::string> &args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        applyEnvironment(env);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        std::vector<char *> argv = {const_cast<char *>(path.c_str())};
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    return collect(pid, out[0], err[0], signal);
}
