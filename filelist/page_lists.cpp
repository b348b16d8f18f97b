/*
 * Holds one table of pages for the whole program, filled and emptied by PageLists; targetPage
 * returns a pointer into it, valid until the table changes.
 */
#include "filelist/page_lists.h"

#include "program_flags.h"

namespace kestrix {

namespace {
std::vector<PageList> pageLists;
}  // namespace

PageLists::PageLists(std::vector<PageList> pages) { pageLists = std::move(pages); }

PageLists::~PageLists() { pageLists.clear(); }

const PageList *targetPage() {
    for (size_t page = 0; page < pageLists.size(); ++page) {
        const PageList &p = pageLists[page];
        if (sel_Page == static_cast<int32_t>(page) && p.sel && *p.sel == 1) return &p;
    }
    return nullptr;
}

}  // namespace kestrix
