#include "pages/write_comment_page.h"

#include "batch_runner.h"
#include "pages/page_gadgets.h"
#include "pages/write_comment_options.h"
#include "common/program.h"
#include "common/program_hooks.h"
#include "toolkit/gadgets.h"

namespace kestrix {

namespace {

// The comment hooks, called on the action button: while the hook's comment
// field (h_Data) is the enabled source, the button follows its text; a
// disabled field leaves the button as it is.
uintptr_t commentHook(Hook *hook, void *object, void *) {
    const auto *field = static_cast<const mui::String *>(hook->h_Data);
    if (field->getNumber(mui::Attr::Disabled) == 0)
        static_cast<mui::Object *>(object)->set(mui::Attr::Disabled, field->getText(mui::Attr::Contents).empty());
    return 0;
}

bool redirectForm(const PageFrame &frame) { return frame.context().program->find_MOS != nullptr; }

}  // namespace

ShellText commentSwitch(const OptionValues &page) {
    const std::string &comment = page.text("str_Wrjpgcom");
    if (comment.empty()) return {};
    // wrjpgcom takes a comment that begins with a double quote for one
    // quoted by hand: it strips that quote and one at the end, or reads on
    // into the next arguments until one ends with a quote. A pair around
    // such a comment is what it strips.
    const std::string argument = comment.front() == '"' ? "\"" + comment + "\"" : comment;
    return formatCommand(" -c \"%s\"", {Text{argument}});
}

ShellText wrjpgcomCommand(const ShellText &options, const std::string &source, const std::string &destination,
                          bool redirect) {
    return redirect ? formatCommand("%s \"%s\" > \"%s\"", {options, Path{source}, Path{destination}})
                    : formatCommand("%s \"%s\" \"%s\"", {options, Path{source}, Path{destination}});
}

void WriteCommentPage::connectOptions() {
    using mui::Attr;
    mui::Checkmark *check_StrWrjpgcom = checkmark("check_StrWrjpgcom"),
                   *check_FileWrjpgcom = checkmark("check_FileWrjpgcom");
    mui::String *str_Wrjpgcom = field("str_Wrjpgcom"), *filecom_Wrjpgcom = field("filecom_Wrjpgcom");
    // Exactly one comment source: each checkmark sets the other to its
    // opposite. Setting a checkmark to the state it has notifies nothing, so
    // the pair settles after one round.
    check_StrWrjpgcom->notifySetToNotNew(Attr::Selected, str_Wrjpgcom, Attr::Disabled);
    check_StrWrjpgcom->notifySetToNotNew(Attr::Selected, check_FileWrjpgcom, Attr::Selected);
    check_FileWrjpgcom->notifySetToNotNew(Attr::Selected, filecom_Wrjpgcom, Attr::Disabled);
    check_FileWrjpgcom->notifySetToNotNew(Attr::Selected, check_StrWrjpgcom, Attr::Selected);

    installhook(&comMsgHook_, commentHook);
    installhook(&comMsgHook2_, commentHook);
    comMsgHook_.h_Data = str_Wrjpgcom;
    comMsgHook2_.h_Data = filecom_Wrjpgcom;
    str_Wrjpgcom->notifyHook(Attr::Contents, frame.action, &comMsgHook_);
    filecom_Wrjpgcom->notifyHook(Attr::Contents, frame.action, &comMsgHook2_);

    check_StrWrjpgcom->set(Attr::Selected, true);
    filecom_Wrjpgcom->set(Attr::Disabled, true);
}

void WriteCommentPage::followCommentSource() {
    const mui::String *source =
        field(checkmark("check_StrWrjpgcom")->getNumber(mui::Attr::Selected) ? "str_Wrjpgcom" : "filecom_Wrjpgcom");
    frame.action->set(mui::Attr::Disabled, source->getText(mui::Attr::Contents).empty());
}

void WriteCommentPage::runSingle() {
    const std::string source = frame.sourceText(), destination = frame.destText();
    if (source.empty() || destination.empty()) return;
    const ShellText command = wrjpgcomCommand(optionText(), source, destination, redirectForm(frame));
    // The destination is emptied before wrjpgcom reads its source (by the
    // shell's redirection, or by the tool itself in the other form).
    if (frame.wouldEmptySource(source, destination)) return frame.refuseSameFile(command, destination);
    frame.runCommand(command, false);
}

void WriteCommentPage::runBatch() {
    BatchJob job;
    job.options = optionText();
    const bool redirect = redirectForm(frame);
    job.output = [](const std::string &path) { return path + "_wrjpgcom.JPEG"; };
    job.command = [redirect](const ShellText &options, const std::string &path, const std::string &output) {
        return wrjpgcomCommand(options, path, output, redirect);
    };
    kestrix::runBatch(frame, frame.con_Async(), frame.status, job);
}

}  // namespace kestrix
