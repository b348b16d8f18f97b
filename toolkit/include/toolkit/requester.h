// Modal requesters: a message with buttons over a window (or over no window).
#pragma once

#include <string>

namespace mui {

class Window;

// Shows text (with the toolkit's text escapes) with the buttons, separated by "|" (a "_" marks a button's
// key), and waits for the answer. Returns, as the toolkit always has, 1 for
// the first button, 2 for the second, ... and 0 for the last one (or when the
// requester is closed). An empty title takes the application's.
long request(Window *parent, const std::string &title, const std::string &buttons, const std::string &text);

}  // namespace mui
