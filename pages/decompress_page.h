// The Decompress page ("DJPEG"): a JPEG file into BMP, GIF, OS/2 bitmap, PNM
// or Targa with djpeg. Its extension checkmark keeps the destination's
// extension in step with the format.
#pragma once

#include <string>

#include "pages/tool_page.h"
#include "runner/quote.h"

namespace mui {
class Checkmark;
class Cycle;
class Slider;
}  // namespace mui

namespace kestrix {

struct DjpegSettings {
    long scale = 8, colors = 256;
    bool colorsSwitch = false;
    bool grayscale = false, noSmooth = false, onePass = false, fast = false;
    long dct = 0;     // 0 Int, 1 Fast, 2 Float
    long format = 0;  // BMP, GIF, OS2, PNM, TGA
    long dither = 0;  // none, fs, ordered
};

// "djpeg -scale 8/N" (with " -colors C" when the switch is on), then the
// switches, the DCT method, the format and the dither, in that order.
ShellText djpegOptions(const DjpegSettings &s);

// The destination after the extension checkmark went on (a dot and the
// format's name appended) or off (as many characters removed; a destination
// shorter than that stays as it is).
std::string withExtension(const std::string &destination, std::string_view format);
std::string withoutExtension(const std::string &destination, std::string_view format);

class DecompressPage : public ToolPage {
public:
    using ToolPage::ToolPage;

    mui::Slider *slide_DjpegScale = nullptr;
    mui::Slider *slide_DjpegColors = nullptr;
    mui::Checkmark *check_DjegColors = nullptr;
    mui::Checkmark *check_DjegExt = nullptr;
    mui::Checkmark *no_SmoothDjpeg = nullptr;
    mui::Cycle *cycle_DCTDjpeg = nullptr;
    mui::Cycle *cycle_PicFormat = nullptr;
    mui::Cycle *cycle_Dither = nullptr;
    mui::Checkmark *grayscale_Djpeg = nullptr;
    mui::Checkmark *one_PassDjpeg = nullptr;
    mui::Checkmark *fast_Djpeg = nullptr;

    DjpegSettings settings() const;
    // Identifier 14: the extension checkmark changed.
    void extensionChanged();

protected:
    void layout(mui::Group &page) override;
    void connectOptions() override;
    void runSingle() override;
    void runBatch() override;
};

}  // namespace kestrix
