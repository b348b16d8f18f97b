// Files dropped from a file manager on the main window: each goes into the
// showing page's list (countobj), while the page is in multi-file mode.
#pragma once

#include <cstdint>

#include "platform/utility.h"

namespace kestrix {

class PageLists;

// Makes appMsgHook the hook the main window's application-message
// notification calls, with the window as its object, for these lists.
void installDropHook(Hook &appMsgHook, const PageLists &lists);

// (hook, mui::Window *window, unused): adds the files of the window's last
// drop, in drop order, the list quiet meanwhile and the count display showing
// the running number; then the list's size, the list's selection-change
// signal, and the window brought to the front. Without a target page nothing
// happens. Returns 0.
uintptr_t appMsgFunc(Hook *hook, void *window, void *message);

}  // namespace kestrix
