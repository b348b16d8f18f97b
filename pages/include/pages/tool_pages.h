// The five tool pages and the viewer field their view buttons run, as the
// main window holds them.
#pragma once

#include <array>
#include <memory>

#include "filelist/load_pictures.h"
#include "pages/page_context.h"
#include "pages/page_table.h"
#include "pages/tool_page.h"
#include "platform/utility.h"

namespace mui {
class Group;
class Register;
}  // namespace mui

namespace kestrix {

class CompressPage;
class PageLists;
class DecompressPage;
class TransformPage;
class ReadCommentPage;
class WriteCommentPage;

class ToolPages {
public:
    explicit ToolPages(PageContext context);
    ~ToolPages();

    // Makes every page into the tab group, in tab order.
    void build(mui::Register &tabs);
    // The viewer row (label and field), for the main window to place.
    std::unique_ptr<mui::Group> buildViewerRow();
    // The main window, once it exists: the pages put it to sleep while they
    // start commands.
    void setWindow(mui::Window *win) { context_.win = win; }

    // Before every save: the settings never keep the Decompress page's
    // extension switch on.
    void beforeSave();
    // " Load pictures": files from a requester into the showing page's list.
    void loadPictures();
    // The hook the main window's drops call (after build).
    Hook *dropHook() { return &appMsgHook_; }

    PageContext &context() { return context_; }
    ToolPage &page(PageIndex index) { return *pages_[index]; }
    CompressPage &compress();
    DecompressPage &decompress();
    TransformPage &transform();
    ReadCommentPage &readComment();
    WriteCommentPage &writeComment();
    mui::String *view_Jpeg = nullptr;

private:
    PageContext context_;
    std::array<std::unique_ptr<ToolPage>, PageCount> pages_;
    std::unique_ptr<PageLists> lists_;  // where dropped and loaded files go
    Hook appMsgHook_{};
    RequesterMemory requesterMemory_;
};

}  // namespace kestrix
