// The yardstick: the very command lines of the batch, each run as
// /bin/sh -c LINE with the program's PATH for started commands, by
// `xargs -P<processors>` (side by side) or by a plain shell loop (one after
// the other).
#pragma once

#include <string>
#include <vector>

namespace batch_bench {

class ShellBatch {
public:
    // The command lines go to a file in workDir; path is the PATH they get.
    ShellBatch(const std::string &workDir, const std::string &path);

    void setCommands(const std::vector<std::string> &lines);
    // The shell script of each way, as run.
    std::string xargsScript(unsigned processors) const;
    std::string loopScript() const;
    // Runs the script by /bin/sh; its seconds from the start until it has
    // ended. Throws std::runtime_error when it fails.
    double run(const std::string &script) const;

private:
    std::string listFile_;
    std::vector<std::string> environment_;
};

}  // namespace batch_bench
