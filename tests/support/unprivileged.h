// Runs a test body where file permissions hold: in a child process that,
// when the tests run as root (as CI does), first becomes uid and gid 65534.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace test_support {

inline constexpr int kCouldNotDropPrivileges = 125;

// body returns a value from 0 to 124, which becomes the child's exit code.
// Returns that code, kCouldNotDropPrivileges, or -1 when the child died.
template <class F>
int runUnprivileged(F body) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                               setresuid(kNobody, kNobody, kNobody) != 0))
            _exit(kCouldNotDropPrivileges);
        _exit(body());
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_support
