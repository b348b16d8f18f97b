#include "filelist/drop.h"

#include <chrono>
#include <string>

#include "filelist/add_file.h"
#include "filelist/list_entry.h"
#include "quiet_list.h"
#include "whole_names.h"
#include "common/program_hooks.h"
#include "toolkit/list.h"
#include "toolkit/paced_showing.h"
#include "toolkit/window.h"

namespace kestrix {

namespace {

// The GUI paints at most this often while a drop is looked at (see
// catchUp): the status string and the count display show their latest text
// then, not each text of each file, whose layout would cost more than the
// file.
constexpr std::chrono::milliseconds kShownEvery{16};

// The icon's path: its directory and its own name. Its full name is found
// when countobj locks it, which resolves the whole path once; locking the
// directory first as well would resolve it twice.
std::string iconPath(const std::string &dir, const std::string &name) { return addPart(dir, name.c_str()); }

}  // namespace

void installDropHook(Hook &appMsgHook, const PageLists &lists) {
    installhook(&appMsgHook, appMsgFunc);
    appMsgHook.h_Data = const_cast<PageLists *>(&lists);
}

uintptr_t appMsgFunc(Hook *hook, void *windowArg, void *) {
    auto *win = static_cast<mui::Window *>(windowArg);
    const auto *lists = static_cast<const PageLists *>(hook->h_Data);
    const PageList *page = win && lists ? lists->targetPage() : nullptr;
    if (!page) return 0;
    // A copy: a drop that arrives while the GUI catches up replaces the
    // window's message.
    const mui::AppMessage message = win->appMessage();
    long lastInsert = page->list->getNumber(mui::Attr::InsertPosition);
    {
        QuietList quiet(*page->list);
        mui::PacedShowing paced({page->status, page->count}, kShownEvery);
        long icon = 0;
        for (const auto &[dir, name] : message.args) {
            page->count->set(mui::Attr::Contents, std::to_string(++icon));
            countobj(iconPath(dir, name).c_str(), *page);
            lastInsert = page->list->getNumber(mui::Attr::InsertPosition);
        }
        page->count->set(mui::Attr::Contents, std::to_string(vnumlist(page->list)));
    }
    page->list->set(mui::Attr::SelectChange, lastInsert);
    win->set(mui::Attr::Activate, true);
    return 0;
}

}  // namespace kestrix
