// What sets one tool page apart from the others in the frame they share: its
// texts, its tool's usage command, its help node and its return identifiers.
// The five rows are in page_table.h.
#pragma once

#include "runner/quote.h"

namespace kestrix {

struct PageIds {
    long action, viewSource, viewDest, help, remove, popStart, listChanged;
};

struct PageSpec {
    const char *title;     // the tab
    const char *tool;      // the command the page runs
    const char *helpNode;  // in the guide
    Literal helpCommand;   // the tool's usage text
    const char *sourceLabel, *sourceRequester;
    const char *destLabel, *destRequester;  // null: the page has no destination
    const char *popStartLabel;
    const char *viewSourceLabel, *viewDestLabel;  // null: no destination view
    const char *actionLabel;
    PageIds ids;
    // The action button follows the two paths; where it does not, the page
    // enables it itself (by its comment, on the Write-comment page).
    bool actionFollowsPaths;
    // The source view waits for the viewer in synchronous mode (true only on
    // the Read-comment page); the other views never wait.
    bool viewFollowsSynchron;
    // The batch's consoles close by themselves (the tools that write a file)
    // or wait for the user (the tools whose output is the point).
    bool batchAutoClose;
    // The tool empties the file it writes before it reads its source, so a
    // run whose output is the source file would destroy it; jpegtran reads
    // its whole source first, rdjpgcom writes nothing.
    bool outputEmptiedFirst;
    const char *batchFinalMessage;  // "%ld" is the number of entries handled
};

}  // namespace kestrix
