// The Write-comment page ("WRJPGCOM"): a copy of a JPEG file with a comment
// added or replaced by wrjpgcom, the comment typed or read from a text file.
#pragma once

#include <string>

#include "pages/tool_page.h"
#include "runner/quote.h"

namespace mui {
class Checkmark;
class Popasl;
class String;
}  // namespace mui

namespace kestrix {

struct WrjpgcomSettings {
    bool replace = false;
    bool shortComment = true;  // the comment field is the source, else the comment file
    std::string comment, commentFile;
};

// "wrjpgcom", " -replace" where it is on, then the comment from the source
// chosen (" -c" with the text, " -cfile" with the file); an empty source adds
// nothing, and wrjpgcom then reads the comment from its console.
ShellText wrjpgcomOptions(const WrjpgcomSettings &s);

// The run of one file. redirect: wrjpgcom writes to its standard output and
// the shell sends that to the destination (the installed tool's way);
// otherwise the destination is the tool's second file argument.
ShellText wrjpgcomCommand(const ShellText &options, const std::string &source, const std::string &destination,
                          bool redirect);

class WriteCommentPage : public ToolPage {
public:
    using ToolPage::ToolPage;

    mui::String *str_Wrjpgcom = nullptr;
    mui::Popasl *filecom_Wrjpgcom = nullptr;
    mui::Checkmark *check_StrWrjpgcom = nullptr;
    mui::Checkmark *check_FileWrjpgcom = nullptr;
    mui::Checkmark *replace_Wrjpgcom = nullptr;

    WrjpgcomSettings settings() const;
    // The action button as the comment source that is on says: off while its
    // text is empty (after a settings load, as while the user edits).
    void followCommentSource();

protected:
    void layout(mui::Group &page) override;
    void connectOptions() override;
    void runSingle() override;
    void runBatch() override;

private:
    Hook comMsgHook_{}, comMsgHook2_{};
};

}  // namespace kestrix
