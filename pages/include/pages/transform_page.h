// The Transform page ("JPEGTRAN"): a JPEG file transformed without
// recompressing it, with jpegtran. Its options are in transform_options.h;
// its checkmarks lock each other out where the transforms do not combine.
#pragma once

#include "pages/tool_page.h"

namespace kestrix {

class TransformPage : public ToolPage {
public:
    using ToolPage::ToolPage;

protected:
    void connectOptions() override;
    void runSingle() override;
    void runBatch() override;
};

}  // namespace kestrix
