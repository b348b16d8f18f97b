// The Decompress page ("DJPEG"): a JPEG file into BMP, GIF, OS/2 bitmap, PNM
// or Targa with djpeg. Its options are in decompress_options.h; its
// extension checkmark keeps the destination's extension in step with the
// format.
#pragma once

#include <string>
#include <string_view>

#include "pages/tool_page.h"

namespace kestrix {

// The destination after the extension checkmark went on (a dot and the
// format's name appended) or off (as many characters removed; a destination
// shorter than that stays as it is).
std::string withExtension(const std::string &destination, std::string_view format);
std::string withoutExtension(const std::string &destination, std::string_view format);

class DecompressPage : public ToolPage {
public:
    using ToolPage::ToolPage;

    // Identifier 14: the extension checkmark changed.
    void extensionChanged();

protected:
    void connectOptions() override;
    void runSingle() override;
    void runBatch() override;
};

}  // namespace kestrix
