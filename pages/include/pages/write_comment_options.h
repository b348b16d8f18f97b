// The Write-comment page's options: "wrjpgcom", " -replace" where it is on,
// then the comment from the source chosen (" -c" with the text, " -cfile"
// with the file). An empty source adds nothing, and wrjpgcom then reads the
// comment from its console.
#pragma once

#include "pages/option_values.h"

namespace kestrix {

// The comment is text, not a path: a longer one is cut to fit.
inline constexpr size_t kCommentCapacity = 512;

// " -c" and the comment text, in quotes; nothing while it is empty.
ShellText commentSwitch(const OptionValues &page);

// The paths and the two comment sources; below a bar, the checkmarks.
inline constexpr LayoutGroup writeCommentFields{.columns = 2, .fileRows = true};
inline constexpr LayoutGroup writeCommentChecks{
    .barBefore = true, .multiFiles = true, .spaceFirst = true, .spaceLast = true};
inline constexpr const LayoutGroup *writeCommentLayout[] = {&writeCommentFields, &writeCommentChecks};

// The two source checkmarks add nothing themselves; they come first so the
// row shows them before "Replace existing comment: ".
inline constexpr OptionRow writeCommentOptions[] = {
    {.name = "check_StrWrjpgcom", .gadget = checkmark(), .label = "Short comment: ", .key = 's',
     .group = &writeCommentChecks, .tag = 51},
    {.name = "check_FileWrjpgcom", .gadget = checkmark(), .label = "Comment from a file: ", .key = 'f',
     .group = &writeCommentChecks, .tag = 52},
    {.name = "replace_Wrjpgcom", .gadget = checkmark(), .label = "Replace existing comment: ", .key = 's',
     .group = &writeCommentChecks, .tag = 53, .adds = " -replace"},
    {.name = "str_Wrjpgcom", .gadget = textField(kCommentCapacity), .label = "Comment: ", .group = &writeCommentFields,
     .tag = 49, .when = [](const OptionValues &v) { return v.on("check_StrWrjpgcom"); }, .addsFrom = commentSwitch},
    {.name = "filecom_Wrjpgcom", .gadget = pathPicker("Choose a ascii texte file.."),
     .label = "Write comment from file: ", .group = &writeCommentFields, .tag = 50, .adds = " -cfile \"%s\"",
     .when = [](const OptionValues &v) { return !v.on("check_StrWrjpgcom"); }},
};

}  // namespace kestrix
