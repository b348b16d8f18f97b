#include "filelist/drop.h"

#include <string>

#include "filelist/add_file.h"
#include "file_lock.h"
#include "filelist/list_entry.h"
#include "quiet_list.h"
#include "whole_names.h"
#include "common/program_hooks.h"
#include "toolkit/list.h"
#include "toolkit/window.h"

namespace kestrix {

namespace {

// The icon's full name: its directory's full name and its own name.
std::string iconPath(const std::string &dir, const std::string &name) {
    FileLock lock(dir.c_str(), ACCESS_READ);
    return addPart(lock ? lockName(lock.get()) : dir, name.c_str());
}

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
