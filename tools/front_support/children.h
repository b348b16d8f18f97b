// The programs a front runs, and its way out on a termination signal.
//
// A hang-up (its console was closed), SIGTERM or SIGINT ends every child
// still running and reaps it, does what the front registered for the case
// (OnTermination), then ends the front by that same signal, so the one who
// closed the console sees the command end at once and nothing of it runs on.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace front_support {

// Call once, before the first child. Signals the caller had ignored stay
// ignored.
void handleTerminationSignals();

// What a termination signal still does once the children are gone: removes a
// file the front made (removeName in the folder dirFd) and shows a line on
// standard error. Registered for as long as it applies (nullptr: nothing);
// what it points to must live that long.
struct OnTermination {
    int dirFd = -1;
    const char *removeName = nullptr;
    const char *message = nullptr;
};
void setOnTermination(const OnTermination *what);

// Holds off every signal that can be held, for a step that must not be cut
// in two (a file made and put on record, a rename and what follows it).
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t previous_;
};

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

}  // namespace front_support
