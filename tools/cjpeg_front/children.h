// The programs the front runs, and its way out on a termination signal.
//
// A hang-up (its console was closed), SIGTERM or SIGINT ends every child
// still running and reaps it, then ends the front by that same signal, so the
// one who closed the console sees the command end at once and nothing of it
// runs on. The front's temporary files have no names (temp_file.h): nothing
// is left behind.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace cjpeg_front {

// Call once, before the first child. Signals the caller had ignored stay
// ignored.
void handleTerminationSignals();

// Descriptors for a child's standard input, output and error; -1 keeps the
// front's own.
struct Redirect {
    int in = -1, out = -1, err = -1;
};

// Starts program (looked up on PATH unless it holds a "/") with argv. A child
// that cannot start is a Failure.
pid_t startChild(const std::string &program, const std::vector<std::string> &argv, const Redirect &io);

// Waits for a child started above; its wait status.
int waitChild(pid_t pid);

// A program run to its end with standard input from in and standard output
// to out (-1: both captured into memory, as its standard error always is).
struct Finished {
    int status = 0;
    std::string out, err;
    bool succeeded() const;
};
Finished runToEnd(const std::string &program, const std::vector<std::string> &argv, int in, int out = -1);

// Reads what an in-memory capture holds.
std::string readAll(int fd);

}  // namespace cjpeg_front
