#include "pages/read_comment_page.h"

#include "pages/batch_runner.h"
#include "pages/page_gadgets.h"

namespace kestrix {

namespace {
ShellText readCommand(const ShellText &options, const std::string &path) {
    // The quotes keep a path with spaces in one argument.
    return formatCommand("%s \"%s\"", {options, Path{path}});
}
}  // namespace

ShellText rdjpgcomOptions(const RdjpgcomSettings &s) {
    ShellText options = Literal("rdjpgcom");
    if (s.raw) options += " -raw";
    if (s.verbose) options += " -verbose";
    return options;
}

RdjpgcomSettings ReadCommentPage::settings() const {
    return {raw_Rdjpgcom->getNumber(mui::Attr::Selected) != 0, verbose_Rdjpgcom->getNumber(mui::Attr::Selected) != 0};
}

void ReadCommentPage::layout(mui::Group &page) {
    auto files = mui::Group::columns(2);
    frame.addFileRows(*files);
    page.add(std::move(files));
    page.addBar();
    auto row = makeRow();
    row->addSpace();
    raw_Rdjpgcom = addCheck(*row, "Raw: ", 'r');
    row->addSpace();
    verbose_Rdjpgcom = addCheck(*row, "Verbose: ", 'v');
    row->addSpace();
    frame.addMultiFiles(*row);
    row->addSpace();
    page.add(std::move(row));
}

void ReadCommentPage::runSingle() {
    const std::string file = frame.sourceText();
    if (file.empty()) return;
    // The comments are the point: the console waits for the user.
    frame.runCommand(readCommand(rdjpgcomOptions(settings()), file), false);
}

void ReadCommentPage::runBatch() {
    BatchJob job;
    job.options = rdjpgcomOptions(settings());
    job.command = [](const ShellText &options, const std::string &path, const std::string &) {
        return readCommand(options, path);
    };
    kestrix::runBatch(frame, frame.con_Async(), frame.status, job);
}

}  // namespace kestrix
