// Where the pages hand their commands: a command to start, or one not to
// start with the reason the user is shown. The program's runner is the
// shell's; a test may put one of its own in its place.
#pragma once

#include <string>

#include "runner/quote.h"
#include "runner/runner.h"

namespace kestrix {

class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // Starts the command with its console, as the options say.
    virtual void run(const ShellText &command, const RunOptions &options) = 0;
    // Starts nothing: the command's console says why, and stays.
    virtual void refuse(const ShellText &command, const std::string &why) = 0;
};

// The program's: proc_Execute and proc_Refuse.
class ShellRunner final : public CommandRunner {
public:
    void run(const ShellText &command, const RunOptions &options) override { proc_Execute(command.c_str(), options); }
    void refuse(const ShellText &command, const std::string &why) override { proc_Refuse(command.c_str(), why); }
};

}  // namespace kestrix
