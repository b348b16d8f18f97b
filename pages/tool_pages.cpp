#include "pages/tool_pages.h"

#include "pages/compress_page.h"
#include "pages/decompress_page.h"
#include "pages/read_comment_page.h"
#include "pages/transform_page.h"
#include "pages/write_comment_page.h"
#include "toolkit/gadgets.h"

namespace kestrix {

ToolPages::ToolPages(PageContext context) : context_(context) {
    // The pages get the member, not the parameter, which is gone once the constructor returns.
    pages_[CjpegPage] = std::make_unique<CompressPage>(pageTable[CjpegPage], context_);
    pages_[DjpegPage] = std::make_unique<DecompressPage>(pageTable[DjpegPage], context_);
    pages_[JpegtranPage] = std::make_unique<TransformPage>(pageTable[JpegtranPage], context_);
    pages_[RdjpgcomPage] = std::make_unique<ReadCommentPage>(pageTable[RdjpgcomPage], context_);
    pages_[WrjpgcomPage] = std::make_unique<WriteCommentPage>(pageTable[WrjpgcomPage], context_);
}

// Defined here because deleting PageLists needs its full type, which the header only declares.
ToolPages::~ToolPages() = default;

void ToolPages::build(mui::Register &tabs) {
    for (size_t i = 0; i < pages_.size(); ++i) tabs.addPage(pageTable[i].title, pages_[i]->build());
}

// The cast holds because the constructor puts a CompressPage at this index; the accessors below
// rely on the same pairing.
CompressPage &ToolPages::compress() { return static_cast<CompressPage &>(*pages_[CjpegPage]); }

DecompressPage &ToolPages::decompress() { return static_cast<DecompressPage &>(*pages_[DjpegPage]); }

TransformPage &ToolPages::transform() { return static_cast<TransformPage &>(*pages_[JpegtranPage]); }

ReadCommentPage &ToolPages::readComment() { return static_cast<ReadCommentPage &>(*pages_[RdjpgcomPage]); }

WriteCommentPage &ToolPages::writeComment() { return static_cast<WriteCommentPage &>(*pages_[WrjpgcomPage]); }

void ToolPages::beforeSave() { decompress().check_DjegExt->set(mui::Attr::Selected, false); }

void ToolPages::loadPictures() {}

std::unique_ptr<mui::Group> ToolPages::buildViewerRow() {
    auto row = std::make_unique<mui::Group>(mui::Group::Direction::Horizontal);
    row->add(mui::makeLabel("Viewer: "));
    mui::Popasl::Description field;
    field.field.capacity = 512;
    field.title = "Select a pictures viewer...";
    // The row owns the field; view_Jpeg here and in the context only point to it.
    view_Jpeg = row->add(std::make_unique<mui::Popasl>(field));
    context_.view_Jpeg = view_Jpeg;
    return row;
}

}  // namespace kestrix
