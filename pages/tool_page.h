// One tool page: the frame and what the page adds to it. A page of its own
// (Compress, Decompress, ...) gives its option gadgets and layout, its
// option text, its single-file run and its batch commands.
#pragma once

#include <memory>

#include "pages/page_frame.h"

namespace mui {
class Group;
}

namespace kestrix {

class ToolPage {
public:
    ToolPage(const PageSpec &spec, PageContext &context);
    virtual ~ToolPage();
    ToolPage(const ToolPage &) = delete;
    ToolPage &operator=(const ToolPage &) = delete;

    // Makes the page's gadgets, connects them and sets the initial states.
    // Returns the page group, which the tab group takes.
    std::unique_ptr<mui::Group> build();

    PageFrame frame;

protected:
    // The page's layout around the frame's gadgets. By default: the file
    // rows, a bar and a row with "Multi Files: ".
    virtual void layout(mui::Group &page);
    // The page's own notifications and initial states, after the frame's.
    virtual void connectOptions() {}
    virtual void runSingle() {}
    virtual void runBatch() {}
};

}  // namespace kestrix
