// The batch loop every page's multi-file run shares: one command per list
// entry, in list order, with the status string, the lamp and the window's
// sleep showing the progress. The page gives the option text (built once,
// before the first entry), the command of an entry and any preparation.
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
    // The command for the entry whose full path (directory and name) is
    // given; the option text is the one above.
    std::function<ShellText(const ShellText &options, const std::string &path)> command;
    // Done to the entry's file before its command (may be empty).
    std::function<void(const std::string &path)> prepare;
};

// Runs the job over the frame's list. asynchrone is the runs' asynchronous
// flag, str_Cmp the status string. The list, the count display and the
// pop-up buttons stay as they are. 0.
int32_t runBatch(PageFrame &frame, int32_t asynchrone, mui::String *str_Cmp, const BatchJob &job);

}  // namespace kestrix
