#include "x_reader.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "eventually.h"

XReader::XReader(const std::string &display) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    // On failure symbols_ stays null, which needsShift tests for; connection_ is still set, since
    // xcb_connect returns an object to disconnect even then.
    if (xcb_connection_has_error(connection_)) return;
    symbols_ = xcb_key_symbols_alloc(connection_);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    requestor_ = xcb_generate_id(connection_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, requestor_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection_);
}

XReader::~XReader() {
    if (symbols_) xcb_key_symbols_free(symbols_);
    if (connection_) xcb_disconnect(connection_);
}

uint32_t XReader::atom(const char *name) {
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(strlen(name)), name), nullptr);
    const uint32_t a = r ? r->atom : uint32_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

std::optional<bool> XReader::needsShift(uint32_t keysym) {
    if (!symbols_) return std::nullopt;
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols_, keysym);
    std::optional<bool> shift;
    // The key codes end with XCB_NO_SYMBOL, and the first one with the keysym in column 0 or 1
    // decides. For 'A' on a key giving a and A, column 0 does not match and column 1 does, so the
    // answer is true.
    for (xcb_keycode_t *code = codes; code && *code != XCB_NO_SYMBOL && !shift; ++code) {
        if (xcb_key_symbols_get_keysym(symbols_, *code, 0) == keysym)
            shift = false;
        else if (xcb_key_symbols_get_keysym(symbols_, *code, 1) == keysym)
            shift = true;
    }
    free(codes);
    return shift;
}

std::vector<std::vector<uint32_t>> XReader::keysTyping(const std::string &text) {
    std::vector<std::vector<uint32_t>> keys;
    for (unsigned char c : text) {
        // Latin-1 keysyms are the characters' own codes.
        const uint32_t keysym = c == '\n' ? XK_Return : c;
        const std::optional<bool> shift = needsShift(keysym);
        if (!shift) {
            ADD_FAILURE() << "no key types " << c;
            return {};
        }
        keys.push_back(*shift ? std::vector<uint32_t>{XK_Shift_L, keysym} : std::vector<uint32_t>{keysym});
    }
    return keys;
}

Image XReader::grab(uint32_t window, int width, int height) {
    Image image;
    xcb_get_image_reply_t *r = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(width), uint16_t(height), ~0u),
        nullptr);
    // The server's screen is 24 bits deep, 32 bits a pixel.
    if (r && xcb_get_image_data_length(r) >= width * height * 4) {
        image.width = width;
        image.height = height;
        image.pixels.resize(size_t(width) * size_t(height));
        std::memcpy(image.pixels.data(), xcb_get_image_data(r), image.pixels.size() * 4);
        // The top byte is padding; clearing it lets wideChange compare pixels by colour alone.
        for (uint32_t &p : image.pixels) p &= 0xFFFFFF;
    }
    free(r);
    return image;
}

Rect XReader::screen() const {
    const xcb_screen_t *root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    return {0, 0, root->width_in_pixels, root->height_in_pixels};
}

bool XReader::saveScreen(const std::string &file) {
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const Image image = grab(screen->root, screen->width_in_pixels, screen->height_in_pixels);
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    for (uint32_t p : image.pixels) out << char(p >> 16) << char(p >> 8) << char(p);
    return !image.pixels.empty() && bool(out);
}

std::optional<std::string> XReader::primarySelection() {
    const uint32_t utf8 = atom("UTF8_STRING"), target = atom("KESTRIX_E2E_SELECTION");
    // The owner writes the text to the target property of requestor_ and then sends
    // SelectionNotify. Without an owner the server itself answers, with no property.
    xcb_convert_selection(connection_, requestor_, XCB_ATOM_PRIMARY, utf8, target, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    std::optional<bool> answered;
    eventually(
        [&] {
            while (xcb_generic_event_t *e = xcb_poll_for_event(connection_)) {
                // Events sent by another client carry the top bit: 159 & 0x7F gives 31,
                // SelectionNotify.
                if ((e->response_type & 0x7F) == XCB_SELECTION_NOTIFY)
                    answered = reinterpret_cast<xcb_selection_notify_event_t *>(e)->property != XCB_ATOM_NONE;
                free(e);
            }
            return answered.has_value();
        },
        std::chrono::seconds(5));
    if (!answered.value_or(false)) return std::nullopt;
    // The 1 deletes the property once it is read to its end; the length counts units of four
    // bytes, so up to 4 MiB fit.
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 1, requestor_, target, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
        nullptr);
    std::optional<std::string> text;
    if (r && r->type == utf8)
        text.emplace(static_cast<const char *>(xcb_get_property_value(r)), size_t(xcb_get_property_value_length(r)));
    free(r);
    return text;
}

std::optional<Rect> wideChange(const Image &a, const Image &b) {
    if (a.width != b.width || a.height != b.height || a.width == 0) return std::nullopt;
    std::vector<Rect> bands;
    for (int y = 0; y < a.height; ++y) {
        int left = a.width, right = -1;
        for (int x = 0; x < a.width; ++x)
            if (a.pixels[size_t(y) * size_t(a.width) + size_t(x)] != b.pixels[size_t(y) * size_t(a.width) + size_t(x)]) {
                left = std::min(left, x);
                right = x;
            }
        // Measures from the first to the last differing pixel, so a row where only a frame's two
        // sides changed counts too. At width 100 a span of 50 is skipped and 51 is kept.
        if (right - left + 1 <= a.width / 2) continue;
        // Rows a pixel or two apart belong to one band.
        if (!bands.empty() && y - (bands.back().y + bands.back().height) <= 2) {
            Rect &band = bands.back();
            // Taken before band.x moves, because the old width counts from the old x.
            const int bandRight = std::max(band.x + band.width, right + 1);
            band.x = std::min(band.x, left);
            band.width = bandRight - band.x;
            band.height = y + 1 - band.y;
        } else {
            bands.push_back({left, y, right + 1 - left, 1});
        }
    }
    if (bands.size() != 1) return std::nullopt;
    return bands.front();
}
