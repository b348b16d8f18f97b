// The menu strip and the identifiers the shell handles itself: Quit, the
// settings items, the about requesters and "Synchron process".
#pragma once

#include <string>
#include <vector>

#include "toolkit/menu.h"

namespace kestrix {

class Gui;

// The menu description, entry by entry.
std::vector<mui::MenuEntry> menuDescription();
// The text of the " About... " requester.
std::string aboutText();
// Registers the handlers of -1, 39, 40, 41, 42, 45 and 46.
void registerMenuHandlers(Gui &gui);

}  // namespace kestrix
