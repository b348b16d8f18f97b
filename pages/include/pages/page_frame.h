// The frame every tool page is built on: the source (and destination) field
// with its file requester, the "Multi Files: " checkmark, the pop-up with the
// page's file list and batch controls, the view buttons, the action button
// and the "_Help" button; the enable hooks; the view, help, remove and
// list-changed handlers.
//
// The frame makes its gadgets; the page places them in its own layout
// (addFileRows, addMultiFiles, addLowerPart) and gives what is its own: the
// single-file run and the batch (the action and pop-up start identifiers).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "pages/page_context.h"
#include "pages/page_spec.h"
#include "platform/utility.h"

namespace mui {
class Button;
class Checkmark;
class Group;
class Lamp;
class List;
class Object;
class Popasl;
class Popobject;
class String;
class Text;
}  // namespace mui

namespace kestrix {

// The command of the tools that write a file from a file: options, then
// " -outfile", the output and the source.
ShellText outfileCommand(const ShellText &options, const std::string &source, const std::string &output);

class PageFrame {
public:
    PageFrame(const PageSpec &spec, PageContext &context);
    ~PageFrame();
    PageFrame(const PageFrame &) = delete;
    PageFrame &operator=(const PageFrame &) = delete;

    const PageSpec &spec() const { return spec_; }
    PageContext &context() const { return context_; }

    // The frame's gadgets, by role (sources of the description's names:
    // file_Cjpeg, file_TempCjpeg, check_MultiCjpeg, gr_PopCjpeg, pop_Cjpeg,
    // str_PopListCjpeg, pop_ListCjpeg, bt_popCjpegOk, bt_popCjpegDel,
    // txt_PopCjpeg, lamp_PopCjpeg, the view buttons, the action button and
    // the help button, and their twins on the other pages).
    mui::Popasl *source = nullptr;
    mui::Popasl *destination = nullptr;  // null on a page without one
    mui::Checkmark *multi = nullptr;
    int32_t sel = 0;  // the multi-file state: 1 while multi is on, else 0
    mui::Group *popGroup = nullptr;
    mui::Popobject *pop = nullptr;
    mui::String *status = nullptr;
    mui::List *list = nullptr;
    mui::Button *popStart = nullptr;
    mui::Button *popRemove = nullptr;
    mui::Text *count = nullptr;
    mui::Lamp *lamp = nullptr;
    mui::Button *viewSource = nullptr;
    mui::Button *viewDest = nullptr;  // null on a page without a destination
    mui::Button *action = nullptr;
    mui::Button *help = nullptr;

    // Layout: the label and field rows of the source and the destination
    // (two columns); the "Multi Files: " label and checkmark; and, at the
    // bottom of the page, the pop-up group, the view row and the action row.
    void addFileRows(mui::Group &columns);
    void addMultiFiles(mui::Group &row);
    void addLowerPart(mui::Group &page);

    // Connects the frame's gadgets, registers its identifiers and sets the
    // initial states. The page's own action and batch are given here.
    void connect(std::function<void()> runSingle, std::function<void()> runBatch);

    // The handlers, as the identifiers reach them.
    void viewFile(mui::String *field);
    void runHelp();
    void removeSelected();
    void listChanged();

    // The asynchronous flag the page's runs take, as it is now.
    int32_t con_Async() const;
    // The single-file run: the command in its console, the window asleep
    // meanwhile; autoClose gives the console that closes by itself.
    void runCommand(const ShellText &command, bool autoClose);
    // The run of the tools that write a file from a file: the outfile
    // command of the two fields. Nothing runs unless both hold text, nor when
    // it would empty the source (below).
    void runToOutfile(const ShellText &options);
    // Whether a run of the page's tool that writes output from source would
    // destroy source: the tool empties its output before reading its source,
    // and output names the source file.
    bool wouldEmptySource(const std::string &source, const std::string &output) const;
    // Instead of running command: its console says that output is the
    // source, and that nothing ran.
    void refuseSameFile(const ShellText &command, const std::string &output) const;

    // The texts of the two fields (the destination's is empty without one).
    std::string sourceText() const;
    std::string destText() const;

private:
    struct Made;
    const PageSpec &spec_;
    PageContext &context_;
    std::unique_ptr<Made> made_;
    Hook stringMsgHook_{}, viewMsgHook_{}, viewMsgHookD_{}, displayHook_{};
};

}  // namespace kestrix
