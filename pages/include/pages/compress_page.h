// The Compress page ("CJPEG"): a PBM, PGM, PPM or Targa picture into a JPEG
// file with cjpeg. Its options are in compress_options.h.
#pragma once

#include <string>

#include "pages/tool_page.h"
#include "runner/quote.h"

namespace kestrix {

// The text the batch writes as each source file's comment (at most 79
// bytes: a note for file managers, not a value anything reads back).
std::string compressComment(const ShellText &options);

class CompressPage : public ToolPage {
public:
    using ToolPage::ToolPage;

protected:
    void runSingle() override;
    void runBatch() override;
};

}  // namespace kestrix
