// The Read-comment page ("RDJPGCOM"): the comments of a JPEG file, printed by
// rdjpgcom in a console that stays until the user closes it.
#pragma once

#include "pages/tool_page.h"
#include "runner/quote.h"

namespace mui {
class Checkmark;
}

namespace kestrix {

struct RdjpgcomSettings {
    bool raw = false, verbose = false;
};

// "rdjpgcom", then " -raw" and " -verbose" where they are on.
ShellText rdjpgcomOptions(const RdjpgcomSettings &s);

class ReadCommentPage : public ToolPage {
public:
    using ToolPage::ToolPage;

    mui::Checkmark *raw_Rdjpgcom = nullptr;
    mui::Checkmark *verbose_Rdjpgcom = nullptr;

    RdjpgcomSettings settings() const;

protected:
    void layout(mui::Group &page) override;
    void runSingle() override;
    void runBatch() override;
};

}  // namespace kestrix
