// The Compress page ("CJPEG"): a PBM, PGM, PPM or Targa picture into a JPEG
// file with cjpeg.
#pragma once

#include "pages/tool_page.h"
#include "runner/quote.h"

namespace mui {
class Checkmark;
class Cycle;
class Slider;
}  // namespace mui

namespace kestrix {

// What the page's gadgets say, for the option text.
struct CjpegSettings {
    long quality = 85, scale = 8, smooth = 0;
    long dct = 0;  // 0 Int, 1 Fast, 2 Float
    bool grayscale = false, optimize = false, progressive = false, targa = false;
};

// "cjpeg -quality Q -scale 8/N", " -smooth S" when S > 0, then the switches
// in the page's order.
ShellText cjpegOptions(const CjpegSettings &s);

// The text the batch writes as each source file's comment (at most 79
// bytes: a note for file managers, not a value anything reads back).
std::string compressComment(const ShellText &options);

class CompressPage : public ToolPage {
public:
    using ToolPage::ToolPage;

    mui::Slider *slide_CjpegQuality = nullptr;
    mui::Slider *slide_CjpegScale = nullptr;
    mui::Slider *slide_CjpegSmooth = nullptr;
    mui::Cycle *cycle_DCTMethod = nullptr;
    mui::Checkmark *grayscale_Cjpeg = nullptr;
    mui::Checkmark *optimize_Cjpeg = nullptr;
    mui::Checkmark *progressive_Cjpeg = nullptr;
    mui::Checkmark *targa_Cjpeg = nullptr;

    CjpegSettings settings() const;

protected:
    void layout(mui::Group &page) override;
    void runSingle() override;
    void runBatch() override;
};

}  // namespace kestrix
