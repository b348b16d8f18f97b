// The Read-comment page ("RDJPGCOM"): the comments of a JPEG file, printed by
// rdjpgcom in a console that stays until the user closes it. Its options are
// in read_comment_options.h.
#pragma once

#include "pages/tool_page.h"

namespace kestrix {

class ReadCommentPage : public ToolPage {
public:
    using ToolPage::ToolPage;

protected:
    void runSingle() override;
    void runBatch() override;
};

}  // namespace kestrix
