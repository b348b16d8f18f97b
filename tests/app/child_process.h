// Runs a piece of the program in a child process and collects what it wrote
// and how it ended: start-up and shutdown end the process they run in.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ChildResult {
    int exitCode = -1;  // -1 unless it exited normally
    int signal = 0;
    std::string out;    // standard output
    std::string err;    // standard error
};

// fn runs in a forked child; its result is the child's exit code.
ChildResult runInChild(const std::function<int()> &fn);

// Runs a program with the given environment (NAME=value entries replace or
// add; "-NAME" removes) and arguments in the directory cwd. With a signal, it
// is sent once the program catches it (its handler is in place).
ChildResult runProgram(const std::string &path, const std::vector<std::string> &env, const std::string &cwd,
                       int signal = 0, const std::vector<std::string> &args = {});
