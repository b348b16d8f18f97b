#include "process_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "command_path.h"
#include "platform/spawn_setup.h"

extern char **environ;

namespace platform::detail {
std::vector<std::string> commandEnvironment() {
    std::vector<std::string> env;
    for (char **e = environ; e && *e; ++e)
        if (std::strncmp(*e, "PATH=", 5) != 0) env.emplace_back(*e);
    env.push_back("PATH=" + commandSearchPath());
    return env;
}

int spawnCommand(const SpawnRequest &request, pid_t *pid) {
    SpawnSetup s;
    if (request.stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&s.actions, request.stdinFd, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&s.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (request.stdoutFd >= 0) {
        posix_spawn_file_actions_adddup2(&s.actions, request.stdoutFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&s.actions, request.stdoutFd, STDERR_FILENO);
    }
    // Whatever the program has open (its own files, other commands' pipes)
    // stays with the program.
    posix_spawn_file_actions_addclosefrom_np(&s.actions, STDERR_FILENO + 1);

    // A group of its own: the terminal's Ctrl-C for the program does not end
    // it, and closing its console hangs up the whole command.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setpgroup(&s.attr, 0);
    posix_spawnattr_setsigmask(&s.attr, &none);
    posix_spawnattr_setsigdefault(&s.attr, &all);
    posix_spawnattr_setflags(&s.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> env = commandEnvironment();
    std::vector<char *> envp;
    for (std::string &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string shell = request.shell, dashC = "-c", line = request.line;
    char *argv[] = {shell.data(), dashC.data(), line.data(), nullptr};
    return posix_spawn(pid, shell.c_str(), &s.actions, &s.attr, argv, envp.data());
}

}  // namespace platform::detail
