#include "filelist/page_lists.h"

#include "common/program.h"

namespace kestrix {

PageLists::PageLists(const Program &program, std::vector<PageList> pages)
    : program_(program), pages_(std::move(pages)) {}

const PageList *PageLists::targetPage() const {
    for (size_t page = 0; page < pages_.size(); ++page) {
        const PageList &p = pages_[page];
        if (program_.sel_Page == static_cast<int32_t>(page) && p.sel && *p.sel == 1) return &p;
    }
    return nullptr;
}

}  // namespace kestrix
