#include "pages/tool_pages.h"

#include "filelist/drop.h"
#include "filelist/load_pictures.h"
#include "filelist/page_lists.h"
#include "filelist/picture_type.h"
#include "pages/compress_page.h"
#include "pages/decompress_page.h"
#include "pages/page_gadgets.h"
#include "pages/read_comment_page.h"
#include "pages/transform_page.h"
#include "pages/write_comment_page.h"
#include "toolkit/gadgets.h"
#include "toolkit/lamp.h"
#include "toolkit/list.h"

namespace kestrix {

ToolPages::ToolPages(PageContext context) : context_(context) {
    pages_[CjpegPage] = std::make_unique<CompressPage>(pageTable[CjpegPage], context_);
    pages_[DjpegPage] = std::make_unique<DecompressPage>(pageTable[DjpegPage], context_);
    pages_[JpegtranPage] = std::make_unique<TransformPage>(pageTable[JpegtranPage], context_);
    pages_[RdjpgcomPage] = std::make_unique<ReadCommentPage>(pageTable[RdjpgcomPage], context_);
    pages_[WrjpgcomPage] = std::make_unique<WriteCommentPage>(pageTable[WrjpgcomPage], context_);
}

ToolPages::~ToolPages() = default;

void ToolPages::build(mui::Register &tabs) {
    for (size_t i = 0; i < pages_.size(); ++i) tabs.addPage(pageTable[i].title, pages_[i]->build());
    // The Compress page takes the netpbm pictures and Targa, the others JPEG.
    std::vector<PageList> lists;
    for (size_t i = 0; i < pages_.size(); ++i) {
        const PageFrame &f = pages_[i]->frame;
        lists.push_back({&f.sel, f.list, f.status, f.lamp, f.count,
                         i == CjpegPage ? get_TypePicForCjpeg : get_TypePicForDjpeg});
    }
    lists_ = std::make_unique<PageLists>(*context_.program, std::move(lists));
    installDropHook(appMsgHook_, *lists_);
}

CompressPage &ToolPages::compress() { return static_cast<CompressPage &>(*pages_[CjpegPage]); }

DecompressPage &ToolPages::decompress() { return static_cast<DecompressPage &>(*pages_[DjpegPage]); }

TransformPage &ToolPages::transform() { return static_cast<TransformPage &>(*pages_[JpegtranPage]); }

ReadCommentPage &ToolPages::readComment() { return static_cast<ReadCommentPage &>(*pages_[RdjpgcomPage]); }

WriteCommentPage &ToolPages::writeComment() { return static_cast<WriteCommentPage &>(*pages_[WrjpgcomPage]); }

void ToolPages::beforeSave() { decompress().checkmark("check_DjegExt")->set(mui::Attr::Selected, false); }

void ToolPages::loadPictures() { kestrix::loadPictures(*lists_, requesterMemory_); }

std::unique_ptr<mui::Group> ToolPages::buildViewerRow() {
    auto row = std::make_unique<mui::Group>(mui::Group::Direction::Horizontal);
    view_Jpeg = row->addLabelled(mui::makeLabel("Viewer: "),
                                 std::make_unique<mui::Popasl>(pathField("Select a pictures viewer...")));
    context_.view_Jpeg = view_Jpeg;
    return row;
}

}  // namespace kestrix
