/*
 * Assembles a page from its frame in a fixed order, with virtual steps that derived pages
 * override.
 */
#include "pages/tool_page.h"

#include "toolkit/group.h"
#include "toolkit/help.h"

namespace kestrix {

ToolPage::ToolPage(const PageSpec &spec, PageContext &context) : frame(spec, context) {}

ToolPage::~ToolPage() = default;

std::unique_ptr<mui::Group> ToolPage::build() {
    auto page = std::make_unique<mui::Group>();
    mui::setHelpNode(*page, frame.spec().helpNode);
    // The layout comes first because connectOptions() works on the gadgets it makes. Calling it
    // here and not in the constructor lets a derived page's override run.
    layout(*page);
    frame.addLowerPart(*page);
    frame.connect([this] { runSingle(); }, [this] { runBatch(); });
    connectOptions();
    return page;
}

void ToolPage::layout(mui::Group &page) {
    auto files = mui::Group::columns(2);
    frame.addFileRows(*files);
    page.add(std::move(files));
    page.addBar();
    auto row = std::make_unique<mui::Group>(mui::Group::Direction::Horizontal);
    row->addSpace();
    frame.addMultiFiles(*row);
    row->addSpace();
    page.add(std::move(row));
}

}  // namespace kestrix
