// The Compress page's options: "cjpeg -quality Q -scale 8/N", " -smooth S"
// when S > 0, the checkmarks' switches, then the DCT method.
#pragma once

#include "pages/dct_methods.h"
#include "pages/option_values.h"

namespace kestrix {

// The paths with the sliders and the cycle; below a bar, the checkmarks.
inline constexpr LayoutGroup compressFields{.columns = 2, .fileRows = true};
inline constexpr LayoutGroup compressChecks{
    .barBefore = true, .multiFiles = true, .spaceFirst = true, .spaceLast = true};
inline constexpr const LayoutGroup *compressLayout[] = {&compressFields, &compressChecks};

inline constexpr OptionRow compressOptions[] = {
    {.name = "slide_CjpegQuality", .gadget = slider(0, 100, 85), .label = "Quality: ", .group = &compressFields,
     .tag = 3, .adds = " -quality %ld"},
    {.name = "slide_CjpegScale", .gadget = slider(1, 16, 8), .label = "Scale: ", .group = &compressFields, .tag = 4,
     .adds = " -scale 8/%ld"},
    {.name = "slide_CjpegSmooth", .gadget = slider(0, 100, 0), .label = "Smoothing: ", .group = &compressFields,
     .tag = 5, .adds = " -smooth %ld",
     .when = [](const OptionValues &v) { return v.number("slide_CjpegSmooth") > 0; }},
    {.name = "grayscale_Cjpeg", .gadget = checkmark(), .label = "Gray scale: ", .key = 'g', .group = &compressChecks,
     .tag = 7, .adds = " -grayscale"},
    {.name = "optimize_Cjpeg", .gadget = checkmark(), .label = "Optimize: ", .key = 'o', .group = &compressChecks,
     .tag = 8, .adds = " -optimize"},
    {.name = "progressive_Cjpeg", .gadget = checkmark(), .label = "Progressive: ", .key = 'p',
     .group = &compressChecks, .tag = 9, .adds = " -progressive"},
    {.name = "targa_Cjpeg", .gadget = checkmark(), .label = "Force Targa: ", .key = 't', .group = &compressChecks,
     .tag = 10, .adds = " -targa"},
    {.name = "cycle_DCTMethod", .gadget = cycle(dctMethods), .label = "DCT Method: ", .key = 'm',
     .group = &compressFields, .tag = 6},
};

}  // namespace kestrix
