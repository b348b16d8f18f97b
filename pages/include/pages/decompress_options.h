// The Decompress page's options: "djpeg -scale 8/N", " -colors C" while the
// colours switch is on, the checkmarks' switches, the DCT method, the format
// and the dither.
#pragma once

#include "pages/dct_methods.h"
#include "pages/option_values.h"

namespace kestrix {

// The format's name is also the extension the page writes (see the
// extension checkmark and the batch).
inline constexpr CycleEntry pictureFormats[] = {
    {"BMP", " -bmp"}, {"GIF", " -gif"}, {"OS2", " -os2"}, {"PNM", " -pnm"}, {"TGA", " -targa"}};
inline constexpr CycleEntry ditherModes[] = {
    {"Dither none", ""}, {"Dither fs", " -dither fs"}, {"Dither ordered", " -dither ordered"}};

// The paths with the sliders; a row of switches; the cycles; below a bar,
// the other checkmarks.
inline constexpr LayoutGroup decompressFields{.columns = 2, .fileRows = true};
inline constexpr LayoutGroup decompressSwitches{.spaceFirst = true, .spaceLast = true};
inline constexpr LayoutGroup decompressCycles{.columns = 2};
inline constexpr LayoutGroup decompressChecks{
    .barBefore = true, .multiFiles = true, .spaceFirst = true, .spaceLast = true};
inline constexpr const LayoutGroup *decompressLayout[] = {&decompressFields, &decompressSwitches, &decompressCycles,
                                                          &decompressChecks};

inline constexpr OptionRow decompressOptions[] = {
    {.name = "slide_DjpegScale", .gadget = slider(1, 16, 8), .label = "Scale: ", .group = &decompressFields,
     .tag = 13, .adds = " -scale 8/%ld"},
    {.name = "slide_DjpegColors", .gadget = slider(8, 256, 256), .label = "Reduce colors: ",
     .group = &decompressFields, .tag = 14, .adds = " -colors %ld",
     .when = [](const OptionValues &v) { return v.on("check_DjegColors"); }},
    {.name = "check_DjegColors", .gadget = checkmark(), .label = "Colors switch: ", .key = 'c',
     .group = &decompressSwitches, .tag = 15},
    {.name = "check_DjegExt", .gadget = checkmark(), .label = "Add extension for image type: ", .key = 'c',
     .group = &decompressSwitches, .tag = 16},
    {.name = "grayscale_Djpeg", .gadget = checkmark(), .label = "Gray scale: ", .key = 'y',
     .group = &decompressChecks, .tag = 21, .adds = " -grayscale"},
    {.name = "no_SmoothDjpeg", .gadget = checkmark(), .label = "No smooth: ", .key = 's',
     .group = &decompressSwitches, .tag = 17, .adds = " -nosmooth"},
    {.name = "one_PassDjpeg", .gadget = checkmark(), .label = "One pass: ", .key = 'o', .group = &decompressChecks,
     .tag = 22, .adds = " -onepass"},
    {.name = "fast_Djpeg", .gadget = checkmark(), .label = "Fast: ", .key = 'a', .group = &decompressChecks,
     .tag = 23, .adds = " -fast"},
    {.name = "cycle_DCTDjpeg", .gadget = cycle(dctMethods), .label = "DCT Method: ", .key = 'm',
     .group = &decompressCycles, .tag = 18},
    {.name = "cycle_PicFormat", .gadget = cycle(pictureFormats), .label = "Picture format: ", .key = 'f',
     .group = &decompressCycles, .tag = 19},
    {.name = "cycle_Dither", .gadget = cycle(ditherModes), .label = "Dither: ", .key = 'd',
     .group = &decompressCycles, .tag = 20},
};

}  // namespace kestrix
