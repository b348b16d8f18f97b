// A console as a test reads it: its state with the text it shows.
#pragma once

#include <string>

#include "platform/console.h"

namespace test_support {

struct ShownConsole : platform::console::Info {
    std::string text;
};

inline ShownConsole shownConsole(platform::console::Id id) {
    ShownConsole c;
    if (auto info = platform::console::info(id)) static_cast<platform::console::Info &>(c) = *info;
    c.text = platform::console::text(id);
    return c;
}

}  // namespace test_support
