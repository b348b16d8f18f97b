// The main function of a front: runs it on the command line's arguments and
// shows a failure as the tool would ("tool: what went wrong").
#pragma once

#include <string>
#include <vector>

namespace front_support {

using FrontBody = int (*)(const std::vector<std::string> &args);

// The exit status for main.
int runFrontMain(const char *tool, int argc, char **argv, FrontBody body);

}  // namespace front_support
