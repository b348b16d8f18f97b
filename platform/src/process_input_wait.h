// Whether a started command waits for input from its console: Linux shows a
// process blocked reading in /proc/PID/syscall.
#pragma once

#include <sys/types.h>

#include <vector>

namespace platform::detail {

struct InputProbe {
    pid_t group;       // the command's process group (its leader's pid)
    ino_t pipeInode;   // the pipe that is the command's standard input
};

// For each probe: whether a process of that group is blocked reading that pipe.
std::vector<bool> waitingForInput(const std::vector<InputProbe> &probes);

}  // namespace platform::detail
