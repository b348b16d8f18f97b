// Starting one command line through the shell as a process of its own.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::detail {

struct SpawnRequest {
    std::string shell;    // run as: shell -c line
    std::string line;
    int stdinFd = -1;     // -1: /dev/null
    int stdoutFd = -1;    // -1: the program's own standard output and error
};

// Starts the process in a process group of its own, with default signal
// handling and no descriptor of the program but the three given. Returns 0
// and the pid, or an errno value.
int spawnCommand(const SpawnRequest &request, pid_t *pid);

// The environment a command gets: the program's, with PROGDIR:tools/ and the
// extra directories first on PATH.
std::vector<std::string> commandEnvironment();

}  // namespace platform::detail
