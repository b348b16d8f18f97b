// The Read-comment page's options: "rdjpgcom", then " -raw" and " -verbose"
// where they are on.
#pragma once

#include "pages/option_values.h"

namespace kestrix {

// The path; below a bar, the checkmarks with a space around each.
inline constexpr LayoutGroup readCommentFields{.columns = 2, .fileRows = true};
inline constexpr LayoutGroup readCommentChecks{
    .barBefore = true, .multiFiles = true, .spaceFirst = true, .spaceLast = true};
inline constexpr const LayoutGroup *readCommentLayout[] = {&readCommentFields, &readCommentChecks};

inline constexpr OptionRow readCommentOptions[] = {
    {.name = "raw_Rdjpgcom", .gadget = checkmark(), .label = "Raw: ", .key = 'r', .group = &readCommentChecks,
     .spaceAfter = true, .tag = 45, .adds = " -raw"},
    {.name = "verbose_Rdjpgcom", .gadget = checkmark(), .label = "Verbose: ", .key = 'v', .group = &readCommentChecks,
     .spaceAfter = true, .tag = 46, .adds = " -verbose"},
};

}  // namespace kestrix
