// What /proc tells about the processes a command started, found by the pipes
// they hold rather than by their process group: a command may move its
// processes into groups and sessions of their own (timeout, setsid).
#pragma once

#include <sys/types.h>

#include <vector>

namespace platform::detail {

// For each pipe (by inode): whether some other process waits to read it,
// blocked in read (or readv, pread, ...) on it, or in poll, select or
// epoll_wait (or a variant) with it among what it waits for. One look at
// every process, each entry of /proc read at most once.
std::vector<bool> waitingToRead(const std::vector<ino_t> &pipes);

// The processes holding any of these pipes at any descriptor, but for this
// process and its own children (a child being started holds every pipe of
// the program for a moment; a command's own first process is reached
// through its group).
std::vector<pid_t> processesHolding(const std::vector<ino_t> &pipes);

}  // namespace platform::detail
