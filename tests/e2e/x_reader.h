// What a user's session reads back from the X server on a connection of its
// own: which keys give a character, what a window shows, and the text a
// program offers as the PRIMARY selection (what the mouse selected).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;
struct _XCBKeySymbols;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A window's pixels as 0xRRGGBB, row by row.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

class XReader {
public:
    explicit XReader(const std::string &display);
    ~XReader();
    XReader(const XReader &) = delete;
    XReader &operator=(const XReader &) = delete;

    // Whether the keyboard gives the keysym only with Shift held; empty when
    // no key gives it.
    std::optional<bool> needsShift(uint32_t keysym);
    // The keys (keysyms) that type each character of text in turn, with
    // Shift where the keyboard needs it; empty, with a failure, when a
    // character has no key.
    std::vector<std::vector<uint32_t>> keysTyping(const std::string &text);
    // What the window shows on the screen now (covered parts are undefined).
    Image grab(uint32_t window, int width, int height);
    // The screen's size (at 0/0).
    Rect screen() const;
    // The whole screen as a PPM file; false when it cannot be written.
    bool saveScreen(const std::string &file);
    // The PRIMARY selection as UTF-8, handed over by its owner; empty when
    // nobody owns it or the owner does not answer.
    std::optional<std::string> primarySelection();

private:
    uint32_t atom(const char *name);
    xcb_connection_t *connection_ = nullptr;
    _XCBKeySymbols *symbols_ = nullptr;
    uint32_t requestor_ = 0;  // an unmapped window that receives the selection
};

// The one band of rows where a and b differ across more than half the width
// (a field that took or lost the keyboard focus shows its frame there); empty
// when there is none or more than one.
std::optional<Rect> wideChange(const Image &a, const Image &b);
