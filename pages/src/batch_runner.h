// The batch loop every page's multi-file run shares: one command per list
// entry, in list order, with the status string, the lamp and the window's
// sleep showing the progress. The page gives the option text (built once,
// before the first entry), the file an entry's run writes, the command of an
// entry and any preparation. An entry whose run would empty its source (its
// output name already is the source file, by a link) does not run: its
// console says why, and the batch goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runner/quote.h"

namespace mui {
class String;
}

namespace kestrix {

class PageFrame;

struct BatchJob {
    ShellText options;
    // The file the run of the entry whose full path (directory and name) is
    // given writes; null for a tool that writes none.
    std::function<std::string(const std::string &path)> output;
    // The command for that entry, writing output (empty without one); the
    // option text is the one above.
    std::function<ShellText(const ShellText &options, const std::string &path, const std::string &output)> command;
    // Done to the entry's file before its command runs (may be empty).
    std::function<void(const std::string &path)> prepare;
};

// Runs the job over the frame's list. asynchrone is the runs' asynchronous
// flag, str_Cmp the status string. The list, the count display and the
// pop-up buttons stay as they are. 0.
int32_t runBatch(PageFrame &frame, int32_t asynchrone, mui::String *str_Cmp, const BatchJob &job);

}  // namespace kestrix
