// The Transform page ("JPEGTRAN"): a JPEG file transformed without
// recompressing it, with jpegtran. Its checkmarks lock each other out where
// the transforms do not combine.
#pragma once

#include "pages/tool_page.h"
#include "runner/quote.h"

namespace mui {
class Checkmark;
class Cycle;
class String;
}  // namespace mui

namespace kestrix {

// What the page's gadgets say, for the option text. flip and rotate are
// "enabled and on": a checkmark that another one disabled adds nothing.
struct JpegtranSettings {
    bool copyMarkers = false;
    long copy = 0;  // None, Comments, All
    bool flip = false;
    long flipDirection = 0;  // Horizontal, Vertical
    bool rotate = false;
    long rotation = 0;  // 90, 180, 270
    bool crop = false;
    long width = 1024, height = 768, x = 0, y = 0;
    bool progressive = false, transpose = false, transverse = false, trim = false, perfect = false,
         grayscale = false, verbose = false;
};

// "jpegtran" (or "jpegtran -copy WHICH"), then flip, rotate, crop and the
// switches in the page's order.
ShellText jpegtranOptions(const JpegtranSettings &s);

class TransformPage : public ToolPage {
public:
    using ToolPage::ToolPage;

    mui::Checkmark *check_CopyMarkers = nullptr;
    mui::Cycle *cycle_CopyMarkers = nullptr;
    mui::Checkmark *check_Flip = nullptr;
    mui::Cycle *cycle_FlipJpeg = nullptr;
    mui::Checkmark *check_Rotate = nullptr;
    mui::Cycle *cycle_RotateJpeg = nullptr;
    mui::Checkmark *check_CropInters = nullptr;
    mui::String *str_IntegerW = nullptr;
    mui::String *str_IntegerH = nullptr;
    mui::String *str_IntegerX = nullptr;
    mui::String *str_IntegerY = nullptr;
    mui::Checkmark *check_ProgressiveJpegtran = nullptr;
    mui::Checkmark *check_Transpose = nullptr;
    mui::Checkmark *check_Transverse = nullptr;
    mui::Checkmark *check_Trim = nullptr;
    mui::Checkmark *check_Prefect = nullptr;
    mui::Checkmark *check_grayscale_Jpegtran = nullptr;
    mui::Checkmark *check_verbose_Jpegtran = nullptr;

    JpegtranSettings settings() const;

protected:
    void layout(mui::Group &page) override;
    void connectOptions() override;
    void runSingle() override;
    void runBatch() override;
};

}  // namespace kestrix
