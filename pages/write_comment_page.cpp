#include "pages/write_comment_page.h"

#include "pages/batch_runner.h"
#include "pages/page_gadgets.h"
#include "program.h"
#include "program_hooks.h"

namespace kestrix {

namespace {

// The comment is text, not a path: a longer one is cut to fit.
constexpr size_t kCommentCapacity = 512;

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

ShellText wrjpgcomOptions(const WrjpgcomSettings &s) {
    ShellText options = Literal("wrjpgcom");
    if (s.replace) options += " -replace";
    if (s.shortComment) {
        if (!s.comment.empty()) {
            // wrjpgcom takes a comment that begins with a double quote for one
            // quoted by hand: it strips that quote and one at the end, or
            // reads on into the next arguments until one ends with a quote.
            // A pair around such a comment is what it strips.
            const std::string argument = s.comment.front() == '"' ? "\"" + s.comment + "\"" : s.comment;
            options += formatCommand(" -c \"%s\"", {Text{argument}});
        }
    } else if (!s.commentFile.empty()) {
        options += formatCommand(" -cfile \"%s\"", {Path{s.commentFile}});
    }
    return options;
}

ShellText wrjpgcomCommand(const ShellText &options, const std::string &source, const std::string &destination,
                          bool redirect) {
    return redirect ? formatCommand("%s \"%s\" > \"%s\"", {options, Path{source}, Path{destination}})
                    : formatCommand("%s \"%s\" \"%s\"", {options, Path{source}, Path{destination}});
}

WrjpgcomSettings WriteCommentPage::settings() const {
    using mui::Attr;
    WrjpgcomSettings s;
    s.replace = replace_Wrjpgcom->getNumber(Attr::Selected) != 0;
    s.shortComment = check_StrWrjpgcom->getNumber(Attr::Selected) != 0;
    s.comment = str_Wrjpgcom->getText(Attr::Contents);
    s.commentFile = filecom_Wrjpgcom->getText(Attr::Contents);
    return s;
}

void WriteCommentPage::layout(mui::Group &page) {
    auto fields = mui::Group::columns(2);
    frame.addFileRows(*fields);
    mui::String::Description comment;
    comment.capacity = kCommentCapacity;
    str_Wrjpgcom = addRow(*fields, "Comment: ", std::make_unique<mui::String>(comment));
    filecom_Wrjpgcom = addRow(*fields, "Write comment from file: ",
                              std::make_unique<mui::Popasl>(pathField("Choose a ascii texte file..")));
    page.add(std::move(fields));
    page.addBar();
    auto row = makeRow();
    row->addSpace();
    check_StrWrjpgcom = addCheck(*row, "Short comment: ", 's');
    check_FileWrjpgcom = addCheck(*row, "Comment from a file: ", 'f');
    replace_Wrjpgcom = addCheck(*row, "Replace existing comment: ", 's');
    frame.addMultiFiles(*row);
    row->addSpace();
    page.add(std::move(row));
}

void WriteCommentPage::connectOptions() {
    using mui::Attr;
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
    const mui::Object *source = check_StrWrjpgcom->getNumber(mui::Attr::Selected) ? static_cast<mui::Object *>(str_Wrjpgcom)
                                                                                   : filecom_Wrjpgcom;
    frame.action->set(mui::Attr::Disabled, source->getText(mui::Attr::Contents).empty());
}

void WriteCommentPage::runSingle() {
    const std::string source = frame.sourceText(), destination = frame.destText();
    if (source.empty() || destination.empty()) return;
    const ShellText command = wrjpgcomCommand(wrjpgcomOptions(settings()), source, destination, redirectForm(frame));
    // The destination is emptied before wrjpgcom reads its source (by the
    // shell's redirection, or by the tool itself in the other form).
    if (frame.wouldEmptySource(source, destination)) return frame.refuseSameFile(command, destination);
    frame.runCommand(command, false);
}

void WriteCommentPage::runBatch() {
    BatchJob job;
    job.options = wrjpgcomOptions(settings());
    const bool redirect = redirectForm(frame);
    job.output = [](const std::string &path) { return path + "_wrjpgcom.JPEG"; };
    job.command = [redirect](const ShellText &options, const std::string &path, const std::string &output) {
        return wrjpgcomCommand(options, path, output, redirect);
    };
    kestrix::runBatch(frame, frame.con_Async(), frame.status, job);
}

}  // namespace kestrix
