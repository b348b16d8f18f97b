// A console's title as the window manager reads it from the X window, for a
// command on files whose names hold a double quote and a backslash, typed
// into the Compress page's fields: the names show as they are, not as the
// shell is given them.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <optional>

#include "eventually.h"
#include "x_reader.h"
#include "xvfb_test.h"

namespace {

constexpr const char *kMainTitle = "Kestrix 1.7a (28.11.09) - MorphOS,PPC";
constexpr const char *kConsoleTitle = "Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"";

class ConsoleTitleOnXvfb : public XvfbTest {};

TEST_F(ConsoleTitleOnXvfb, ANameWithAQuoteShowsAsItIs) {
    Program kestrix(KESTRIX_BINARY, {}, environment());
    XWindow main;
    ASSERT_TRUE(eventually([&] {
        for (const XWindow &w : server->windowsOf(kestrix.pid()))
            if (w.viewable && w.name == kMainTitle) main = w;
        return main.id != 0;
    })) << kestrix.output();
    XReader x(server->display());
    // Tab to the next field, type into it, and read it back as the selection
    // (Shift+Home selects it): keys pressed before the window takes them
    // are lost, and the user presses them again.
    auto typeIntoNextField = [&](const std::string &text) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            server->pressKeys({XK_Tab});
            for (const std::vector<uint32_t> &keys : x.keysTyping(text)) server->pressKeys(keys);
            server->pressKeys({XK_Shift_L, XK_Home});
            if (eventually([&] { return x.primarySelection() == text; }, std::chrono::seconds(1))) return true;
        }
        return false;
    };
    // No such picture: cjpeg says so, and its console stays with the title.
    const std::string name = "q\"uote and back\\slash";
    server->focus(main.id);
    ASSERT_TRUE(typeIntoNextField((home / (name + ".ppm")).string())) << "the source field";
    ASSERT_TRUE(typeIntoNextField((home / (name + ".jpg")).string())) << "the destination field";
    server->pressKeys({XK_Alt_L, XK_c});

    std::optional<XWindow> console;
    eventually([&] {
        for (const XWindow &w : server->windowsOf(kestrix.pid()))
            if (w.viewable && w.id != main.id) console = w;
        return console.has_value();
    });
    ASSERT_TRUE(console) << kestrix.output();
    expectTitle(*console, kConsoleTitle + name + ".ppm\"");
    server->requestClose(console->id);
    EXPECT_EQ(kestrix.interrupt(), 0) << kestrix.output();
}

}  // namespace
