#include "pages/read_comment_page.h"

#include "batch_runner.h"
#include "pages/page_gadgets.h"

namespace kestrix {

namespace {
ShellText readCommand(const ShellText &options, const std::string &path) {
    return formatCommand("%s \"%s\"", {options, Path{path}});
}
}  // namespace

void ReadCommentPage::runSingle() {
    const std::string file = frame.sourceText();
    if (file.empty()) return;
    // The comments are the point: the console waits for the user.
    frame.runCommand(readCommand(optionText(), file), false);
}

void ReadCommentPage::runBatch() {
    BatchJob job;
    job.options = optionText();
    job.command = [](const ShellText &options, const std::string &path, const std::string &) {
        return readCommand(options, path);
    };
    kestrix::runBatch(frame, frame.con_Async(), frame.status, job);
}

}  // namespace kestrix
