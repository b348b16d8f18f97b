// What sets one tool page apart from the others in the frame they share: its
// texts, its tool's usage command, its help node, its return identifiers,
// its option table and layout, and the settings tags of its paths. The five
// rows are in page_table.h.
#pragma once

#include <cstdint>
#include <span>

#include "pages/option_row.h"
#include "runner/quote.h"

namespace kestrix {

struct PageIds {
    long action, viewSource, viewDest, help, remove, popStart, listChanged;
};

struct PageSpec {
    const char *title;     // the tab
    Literal tool;          // the command the page runs, the start of its option text
    const char *helpNode;  // in the guide
    Literal helpCommand;   // the tool's usage text
    const char *sourceLabel, *sourceRequester;
    const char *destLabel = nullptr, *destRequester = nullptr;  // null: the page has no destination
    const char *popStartLabel;
    const char *viewSourceLabel, *viewDestLabel = nullptr;  // null: no destination view
    const char *actionLabel;
    PageIds ids;
    // The action button follows the two paths; where it does not, the page
    // enables it itself (by its comment, on the Write-comment page).
    bool actionFollowsPaths = true;
    // The source view waits for the viewer in synchronous mode (true only on
    // the Read-comment page); the other views never wait.
    bool viewFollowsSynchron = false;
    // The batch's consoles close by themselves (the tools that write a file)
    // or wait for the user (the tools whose output is the point).
    bool batchAutoClose = true;
    // The tool empties the file it writes before it reads its source, so a
    // run whose output is the source file would destroy it; jpegtran reads
    // its whole source first, rdjpgcom writes nothing.
    bool outputEmptiedFirst = true;
    const char *batchFinalMessage;  // "%ld" is the number of entries handled

    // The option gadgets, in the order of their switches, and the page's
    // groups top to bottom.
    std::span<const OptionRow> options;
    std::span<const LayoutGroup *const> layout;
    // The settings items of the paths (0: no destination). A path saved
    // empty is loaded as empty, turning its view button and the action
    // button off; or, where the page keeps it, it leaves the field as it was
    // and turns off every view button and the action button.
    uint32_t sourceTag, destTag = 0;
    bool emptyPathKept = false;
};

}  // namespace kestrix
