#include "pages/page_frame.h"

#include <string>

#include "filelist/list_entry.h"
#include "pages/page_gadgets.h"
#include "same_file.h"
#include "common/program.h"
#include "common/program_hooks.h"
#include "runner/command_runner.h"
#include "toolkit/gadgets.h"
#include "toolkit/handlers.h"
#include "toolkit/keys.h"
#include "toolkit/lamp.h"
#include "toolkit/list.h"
#include "toolkit/window.h"

namespace kestrix {

namespace {

// Status texts are only shown; the longest is a file name and sixty more.
constexpr size_t kStatusCapacity = 4096;

bool filled(const mui::Object *field) { return field && !field->getText(mui::Attr::Contents).empty(); }

// The enable hooks: each is called on the button it enables.
uintptr_t enableHook(Hook *hook, void *object, void *) {
    auto *frame = static_cast<PageFrame *>(hook->h_Data);
    auto *button = static_cast<mui::Object *>(object);
    const bool ready = filled(frame->source) && (!frame->destination || filled(frame->destination));
    button->set(mui::Attr::Disabled, !ready);
    return 0;
}

uintptr_t viewSourceHook(Hook *hook, void *object, void *) {
    auto *frame = static_cast<PageFrame *>(hook->h_Data);
    static_cast<mui::Object *>(object)->set(mui::Attr::Disabled, !filled(frame->source));
    return 0;
}

uintptr_t viewDestHook(Hook *hook, void *object, void *) {
    auto *frame = static_cast<PageFrame *>(hook->h_Data);
    static_cast<mui::Object *>(object)->set(mui::Attr::Disabled, !filled(frame->destination));
    return 0;
}

std::string number(long n) { return std::to_string(n); }

}  // namespace

// Gadgets made but not yet placed in the page's layout.
struct PageFrame::Made {
    std::unique_ptr<mui::Text> sourceLabel, destLabel, multiLabel;
    std::unique_ptr<mui::Popasl> source, destination;
    std::unique_ptr<mui::Checkmark> multi;
    std::unique_ptr<mui::Group> popGroup;
    std::unique_ptr<mui::Button> viewSource, viewDest, action, help;
};

PageFrame::PageFrame(const PageSpec &spec, PageContext &context)
    : spec_(spec), context_(context), made_(std::make_unique<Made>()) {
    Made &m = *made_;
    m.sourceLabel = mui::makeLabel(spec.sourceLabel);
    m.source = std::make_unique<mui::Popasl>(pathField(spec.sourceRequester));
    source = m.source.get();
    if (spec.destLabel) {
        m.destLabel = mui::makeLabel(spec.destLabel);
        m.destination = std::make_unique<mui::Popasl>(pathField(spec.destRequester, true));
        destination = m.destination.get();
    }
    m.multiLabel = mui::makeLabel("Multi Files: ", 'm');
    m.multi = std::make_unique<mui::Checkmark>("", false, 'm');
    multi = m.multi.get();

    // The pop-up: the status string, and a window with the list and a row of
    // the start and remove buttons, the count display and the lamp.
    installDisplayHook(displayHook_, list);
    auto listGroup = std::make_unique<mui::Group>();
    mui::List::Description listDesc = fileListDescription(displayHook_);
    listDesc.fixedHeight = 150;
    list = listGroup->add(std::make_unique<mui::List>(listDesc));
    auto buttons = std::make_unique<mui::Group>(mui::Group::Direction::Horizontal);
    buttons->setFrame(mui::Group::Frame::Button);
    popStart = buttons->add(std::make_unique<mui::Button>(spec.popStartLabel));
    popRemove = buttons->add(std::make_unique<mui::Button>(" _Remove entry "));
    count = buttons->add(std::make_unique<mui::Text>("", mui::Text::Align::Center));
    count->setFramed(true);
    lamp = buttons->add(std::make_unique<mui::Lamp>());
    listGroup->add(std::move(buttons));
    mui::String::Description statusDesc;
    statusDesc.capacity = kStatusCapacity;
    statusDesc.centered = true;
    statusDesc.readOnly = true;  // the page's status line, which the next status overwrites
    auto statusField = std::make_unique<mui::String>(statusDesc);
    status = statusField.get();
    m.popGroup = std::make_unique<mui::Group>();
    pop = m.popGroup->add(std::make_unique<mui::Popobject>(std::move(statusField), std::move(listGroup)));
    popGroup = m.popGroup.get();

    m.viewSource = std::make_unique<mui::Button>(spec.viewSourceLabel);
    viewSource = m.viewSource.get();
    if (spec.viewDestLabel) {
        m.viewDest = std::make_unique<mui::Button>(spec.viewDestLabel);
        viewDest = m.viewDest.get();
    }
    m.action = std::make_unique<mui::Button>(spec.actionLabel);
    action = m.action.get();
    mui::setActionButton(action);
    m.help = std::make_unique<mui::Button>("_Help");
    help = m.help.get();
}

PageFrame::~PageFrame() = default;

void PageFrame::addFileRows(mui::Group &columns) {
    Made &m = *made_;
    columns.addLabelled(std::move(m.sourceLabel), std::move(m.source));
    if (m.destination) columns.addLabelled(std::move(m.destLabel), std::move(m.destination));
}

void PageFrame::addMultiFiles(mui::Group &row) {
    row.addLabelled(std::move(made_->multiLabel), std::move(made_->multi));
}

void PageFrame::addLowerPart(mui::Group &page) {
    Made &m = *made_;
    page.add(std::move(m.popGroup));
    const bool actionAlone = !spec_.viewDestLabel;  // the Read-comment page
    auto viewRow = std::make_unique<mui::Group>(mui::Group::Direction::Horizontal);
    viewRow->add(std::move(m.viewSource));
    if (m.viewDest) viewRow->add(std::move(m.viewDest));
    auto actionRow = std::make_unique<mui::Group>(mui::Group::Direction::Horizontal);
    actionRow->add(std::move(m.action));
    if (actionAlone) {
        // Its one view button shares the last row with "_Help".
        page.add(std::move(actionRow));
        page.addBar();
        viewRow->add(std::move(m.help));
        page.add(std::move(viewRow));
    } else {
        page.add(std::move(viewRow));
        page.addBar();
        actionRow->add(std::move(m.help));
        page.add(std::move(actionRow));
    }
}

void PageFrame::connect(std::function<void()> runSingle, std::function<void()> runBatch) {
    using mui::Attr;
    mui::Application *app = context_.app;
    mui::Handlers &handlers = *context_.handlers;
    const PageIds &ids = spec_.ids;

    action->notifyReturnId(Attr::Pressed, false, app, ids.action);
    viewSource->notifyReturnId(Attr::Pressed, false, app, ids.viewSource);
    if (viewDest) viewDest->notifyReturnId(Attr::Pressed, false, app, ids.viewDest);
    help->notifyReturnId(Attr::Pressed, false, app, ids.help);
    retidp(popRemove, ids.remove);
    retidp(popStart, ids.popStart);
    list->notifyReturnIdEvery(Attr::SelectChange, app, ids.listChanged);
    list->pressOnDelete(popRemove);

    installhook(&stringMsgHook_, enableHook);
    installhook(&viewMsgHook_, viewSourceHook);
    installhook(&viewMsgHookD_, viewDestHook);
    stringMsgHook_.h_Data = viewMsgHook_.h_Data = viewMsgHookD_.h_Data = this;
    if (spec_.actionFollowsPaths) {
        source->notifyHook(Attr::Contents, action, &stringMsgHook_);
        if (destination) destination->notifyHook(Attr::Contents, action, &stringMsgHook_);
    }
    source->notifyHook(Attr::Contents, viewSource, &viewMsgHook_);
    if (destination && viewDest) destination->notifyHook(Attr::Contents, viewDest, &viewMsgHookD_);

    // The multi-file switch, in this order: the state, the pop-up, and the
    // single-file gadgets off while the list is in charge.
    multi->notify(Attr::Selected, [this](const mui::Value &v) { sel = v.number() ? 1 : 0; });
    multi->notifySetToNew(Attr::Selected, popGroup, Attr::ShowMe);
    for (mui::Object *single : std::initializer_list<mui::Object *>{viewSource, viewDest, action, source, destination})
        if (single) multi->notifySetToNew(Attr::Selected, single, Attr::Disabled);

    handlers.on(ids.action, std::move(runSingle));
    handlers.on(ids.viewSource, [this] { viewFile(source); });
    if (viewDest) handlers.on(ids.viewDest, [this] { viewFile(destination); });
    handlers.on(ids.help, [this] { runHelp(); });
    // The list's buttons work only in multi-file mode, also for a press
    // that was still queued when the mode was left.
    handlers.on(ids.remove, [this] {
        if (sel) removeSelected();
    });
    handlers.on(ids.popStart, [this, batch = std::move(runBatch)] {
        if (sel) batch();
    });
    handlers.on(ids.listChanged, [this] { listChanged(); });

    popStart->set(Attr::Disabled, true);
    popRemove->set(Attr::Disabled, true);
    popGroup->set(Attr::ShowMe, false);
    lamp->set(Attr::Color, static_cast<long>(mui::Lamp::Off));
}

std::string PageFrame::sourceText() const { return source->getText(mui::Attr::Contents); }

std::string PageFrame::destText() const { return destination ? destination->getText(mui::Attr::Contents) : ""; }

int32_t PageFrame::con_Async() const { return context_.program->con_Async; }

void PageFrame::runCommand(const ShellText &command, bool autoClose) {
    WindowAsleep asleep(context_);
    context_.runner->run(command, {con_Async(), autoClose, 16384});
}

ShellText outfileCommand(const ShellText &options, const std::string &source, const std::string &output) {
    return formatCommand("%s -outfile \"%s\" \"%s\"", {options, Path{output}, Path{source}});
}

bool PageFrame::wouldEmptySource(const std::string &source, const std::string &output) const {
    return spec_.outputEmptiedFirst && !output.empty() && sameFile(source, output);
}

void PageFrame::refuseSameFile(const ShellText &command, const std::string &output) const {
    context_.runner->refuse(command, std::string(spec_.tool.text) + ": \"" + output +
                                         "\" is the source file itself, which writing would empty before it is "
                                         "read; nothing was run, so it stays as it is.");
}

void PageFrame::runToOutfile(const ShellText &options) {
    const std::string src = sourceText(), dest = destText();
    if (src.empty() || dest.empty()) return;
    const ShellText command = outfileCommand(options, src, dest);
    if (wouldEmptySource(src, dest)) return refuseSameFile(command, dest);
    runCommand(command, true);
}

void PageFrame::viewFile(mui::String *field) {
    const std::string viewer = context_.view_Jpeg ? context_.view_Jpeg->getText(mui::Attr::Contents) : "";
    if (viewer.empty() || !field) return;
    const std::string file = field->getText(mui::Attr::Contents);
    if (file.empty()) return;
    const ShellText command = formatCommand("\"%s\" \"%s\"", {Path{viewer}, Path{file}});
    // Only the Read-comment page's view waits in synchronous mode.
    const int32_t async = spec_.viewFollowsSynchron ? con_Async() : TRUE;
    WindowAsleep asleep(context_);
    context_.runner->run(command, {async, false, 16384});
}

// The window stays awake: the usage text is only shown.
void PageFrame::runHelp() { context_.runner->run(spec_.helpCommand, {TRUE, false, 8192}); }

void PageFrame::removeSelected() {
    removesel(list, mui::List::RemoveSelected);
    const int32_t entries = vnumlist(list);
    status->set(mui::Attr::Contents, number(entries) + " file(s) to process.");
    count->set(mui::Attr::Contents, number(entries));
}

void PageFrame::listChanged() {
    const bool empty = vnumlist(list) == 0;
    popRemove->set(mui::Attr::Disabled, empty);
    popStart->set(mui::Attr::Disabled, empty);
}

}  // namespace kestrix
