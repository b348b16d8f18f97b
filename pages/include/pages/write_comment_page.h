// The Write-comment page ("WRJPGCOM"): a copy of a JPEG file with a comment
// added or replaced by wrjpgcom, the comment typed or read from a text file.
// Its options are in write_comment_options.h.
#pragma once

#include <string>

#include "pages/tool_page.h"
#include "runner/quote.h"

namespace kestrix {

// The run of one file. redirect: wrjpgcom writes to its standard output and
// the shell sends that to the destination (the installed tool's way);
// otherwise the destination is the tool's second file argument.
ShellText wrjpgcomCommand(const ShellText &options, const std::string &source, const std::string &destination,
                          bool redirect);

class WriteCommentPage : public ToolPage {
public:
    using ToolPage::ToolPage;

    // The action button as the comment source that is on says: off while its
    // text is empty (after a settings load, as while the user edits).
    void followCommentSource();

protected:
    void connectOptions() override;
    void runSingle() override;
    void runBatch() override;

private:
    Hook comMsgHook_{}, comMsgHook2_{};
};

}  // namespace kestrix
