// The Transform page's options: "jpegtran", " -copy WHICH" while Copy
// Markers is on, flip and rotate while enabled and on, the crop while on,
// then the switches.
#pragma once

#include "pages/option_values.h"

namespace kestrix {

// The entries go into the command as they are shown, capitals included.
inline constexpr CycleEntry copyMarkerEntries[] = {
    {"None", " -copy None"}, {"Comments", " -copy Comments"}, {"All", " -copy All"}};
inline constexpr CycleEntry flipEntries[] = {{"Horizontal", " -flip Horizontal"}, {"Vertical", " -flip Vertical"}};
inline constexpr CycleEntry rotationEntries[] = {
    {"90", " -rotate 90"}, {"180", " -rotate 180"}, {"270", " -rotate 270"}};

// The crop fields count only while the crop checkmark is on (enabled or not).
inline bool cropOn(const OptionValues &v) { return v.on("check_CropInters"); }

// Bytes of a crop field, its terminator included.
inline constexpr size_t kCropCapacity = 8;

// The paths; the transforms with their cycles; below a bar the crop; below
// another, label, checkmark and space for each switch, four to a line.
inline constexpr LayoutGroup transformFields{.columns = 2, .fileRows = true};
inline constexpr LayoutGroup transformTransforms{};
inline constexpr LayoutGroup transformCrop{.barBefore = true};
inline constexpr LayoutGroup transformSwitches{
    .columns = 12, .barBefore = true, .multiFiles = true, .spaceLast = true};
inline constexpr const LayoutGroup *transformLayout[] = {&transformFields, &transformTransforms, &transformCrop,
                                                         &transformSwitches};

inline constexpr OptionRow transformOptions[] = {
    {.name = "check_CopyMarkers", .gadget = checkmark(), .label = "Copy Markers: ", .key = 'k',
     .group = &transformTransforms, .tag = 26},
    {.name = "cycle_CopyMarkers", .gadget = cycle(copyMarkerEntries), .key = 'm', .group = &transformTransforms,
     .spaceAfter = true, .tag = 27, .when = [](const OptionValues &v) { return v.on("check_CopyMarkers"); }},
    {.name = "check_Flip", .gadget = checkmark(), .label = "Flip: ", .key = 'i', .group = &transformTransforms,
     .tag = 28, .offWhileDisabled = true},
    {.name = "cycle_FlipJpeg", .gadget = cycle(flipEntries), .key = 'f', .group = &transformTransforms,
     .spaceAfter = true, .tag = 29, .when = [](const OptionValues &v) { return v.on("check_Flip"); }},
    {.name = "check_Rotate", .gadget = checkmark(), .label = "Rotate: ", .key = 'o', .group = &transformTransforms,
     .tag = 30, .offWhileDisabled = true},
    {.name = "cycle_RotateJpeg", .gadget = cycle(rotationEntries), .key = 'r', .group = &transformTransforms,
     .spaceAfter = true, .tag = 31, .when = [](const OptionValues &v) { return v.on("check_Rotate"); }},
    // " -crop WxH+X+Y", a piece from each field.
    {.name = "check_CropInters", .gadget = checkmark(), .label = "Crop picture: ", .key = 'c',
     .group = &transformCrop, .tag = 32},
    {.name = "str_IntegerW", .gadget = integerField("1024", kCropCapacity), .label = "W : ", .group = &transformCrop,
     .tag = 33, .adds = " -crop %ld", .when = cropOn},
    {.name = "str_IntegerH", .gadget = integerField("768", kCropCapacity), .label = "H : ", .group = &transformCrop,
     .tag = 34, .adds = "x%ld", .when = cropOn},
    {.name = "str_IntegerX", .gadget = integerField("0", kCropCapacity), .label = "X : ", .group = &transformCrop,
     .tag = 35, .adds = "+%ld", .when = cropOn},
    {.name = "str_IntegerY", .gadget = integerField("0", kCropCapacity), .label = "Y : ", .group = &transformCrop,
     .tag = 36, .adds = "+%ld", .when = cropOn},
    {.name = "check_ProgressiveJpegtran", .gadget = checkmark(), .label = "Progressive: ", .key = 'v',
     .group = &transformSwitches, .spaceAfter = true, .tag = 37, .adds = " -progressive"},
    {.name = "check_Transpose", .gadget = checkmark(), .label = "Transpose: ", .key = 't',
     .group = &transformSwitches, .spaceAfter = true, .tag = 38, .adds = " -transpose"},
    {.name = "check_Transverse", .gadget = checkmark(), .label = "Transverse: ", .key = 'n',
     .group = &transformSwitches, .spaceAfter = true, .tag = 39, .adds = " -transverse"},
    {.name = "check_Trim", .gadget = checkmark(), .label = "Trim: ", .key = 'm', .group = &transformSwitches,
     .spaceAfter = true, .tag = 40, .adds = " -trim"},
    {.name = "check_Prefect", .gadget = checkmark(), .label = "Perfect: ", .key = 'p', .group = &transformSwitches,
     .spaceAfter = true, .tag = 41, .adds = " -perfect"},
    {.name = "check_grayscale_Jpegtran", .gadget = checkmark(), .label = "Gray scale: ", .key = 'g',
     .group = &transformSwitches, .spaceAfter = true, .tag = 42, .adds = " -grayscale"},
    {.name = "check_verbose_Jpegtran", .gadget = checkmark(), .label = "Verbose: ", .key = 'v',
     .group = &transformSwitches, .spaceAfter = true, .tag = 43, .adds = " -verbose"},
};

}  // namespace kestrix
