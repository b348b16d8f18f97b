// The list's pop-up on a real display, driven by real keys and clicks: the
// pop-up window (read back from the X server) closes when the mode is
// cleared and when another tab shows; Alt+Down in the status string, and
// Tab then Space, open it; Delete in it removes the selected entry and
// Escape gives the keyboard back. Ctrl+C copies a selected text and is
// " Load pictures" without one.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "eventually.h"
#include "xvfb_test.h"

namespace {

namespace fs = std::filesystem;

struct Place {
    int x = 0, y = 0, w = 0, h = 0;
    int centreX() const { return x + w / 2; }
    int centreY() const { return y + h / 2; }
};

class PopupOnXvfb : public XvfbTest {
protected:
    // The probe with two pictures dropped on its Compress page; false when
    // its window does not show.
    bool start() {
        fs::create_directories(home / "pics");
        std::vector<std::string> files;
        for (const char *name : {"a.ppm", "b.ppm"}) {
            files.push_back((home / "pics" / name).string());
            std::ofstream(files.back(), std::ios::binary) << "P6\n2 2\n255\n" << std::string(12, '\x40');
        }
        probe = std::make_unique<Program>(POPUP_PROBE, files, environment());
        if (!eventually([&] { return !lines("popup ").empty() && last("count ") == "2"; })) {
            ADD_FAILURE() << probe->output();
            return false;
        }
        for (const std::string &line : lines("at ")) {
            std::istringstream in(line);
            std::string role;
            Place p;
            in >> role >> p.x >> p.y >> p.w >> p.h;
            places[role] = p;
        }
        popup = static_cast<uint32_t>(std::stoul(lines("popup ").front()));
        for (const XWindow &w : server->windowsOf(probe->pid()))
            if (w.viewable && w.id != popup) main = w;
        server->focus(main.id);
        return main.id != 0;
    }

    // The lines of the probe's output that begin with prefix, without it.
    std::vector<std::string> lines(const std::string &prefix) const {
        std::vector<std::string> found;
        std::istringstream in(probe->output());
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
        return found;
    }
    std::string last(const std::string &prefix) const {
        const std::vector<std::string> found = lines(prefix);
        return found.empty() ? "" : found.back();
    }

    bool popupShown() {
        for (const XWindow &w : server->windowsOf(probe->pid()))
            if (w.id == popup) return w.viewable;
        return false;
    }
    ::testing::AssertionResult popupBecomes(bool shown) {
        if (eventually([&] { return popupShown() == shown; })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the pop-up stays " << (shown ? "closed" : "open") << "\n"
                                             << probe->output();
    }
    std::optional<XWindow> windowNamed(const std::string &name) {
        for (const XWindow &w : server->windowsOf(probe->pid()))
            if (w.viewable && w.name == name) return w;
        return std::nullopt;
    }

    void clickOn(const char *role) { server->click(main.x + places[role].centreX(), main.y + places[role].centreY()); }
    // A click into the status string, which then has the keyboard.
    void intoStatus() {
        clickOn("status");
        ASSERT_TRUE(eventually([&] { return last("focus ") == "status"; })) << probe->output();
    }

    // Alt+Down in the status string: the pop-up opens with the keyboard in
    // its list.
    void openByAltDown() {
        intoStatus();
        server->pressKeys({XK_Alt_L, XK_Down});
        ASSERT_TRUE(popupBecomes(true));
        ASSERT_TRUE(eventually([&] { return last("focus ") == "list"; })) << probe->output();
    }

    std::unique_ptr<Program> probe;
    std::map<std::string, Place> places;
    uint32_t popup = 0;
    XWindow main;
};

TEST_F(PopupOnXvfb, ClosesWhenTheModeIsClearedOrAnotherTabShows) {
    for (const char *leave : {"multi", "djpegtab"}) {
        SCOPED_TRACE(leave);
        ASSERT_TRUE(start());
        clickOn("button");
        ASSERT_TRUE(popupBecomes(true));
        clickOn(leave);
        EXPECT_TRUE(popupBecomes(false));
        EXPECT_EQ(probe->interrupt(), 0) << probe->output();
    }
}

TEST_F(PopupOnXvfb, AltDownInTheStatusStringOpensItAndEscapeGivesTheKeyboardBack) {
    ASSERT_TRUE(start());
    ASSERT_NO_FATAL_FAILURE(openByAltDown());
    server->pressKeys({XK_Escape});
    EXPECT_TRUE(popupBecomes(false));
    EXPECT_TRUE(eventually([&] { return last("focus ") == "status"; })) << probe->output();
    EXPECT_EQ(probe->interrupt(), 0) << probe->output();
}

TEST_F(PopupOnXvfb, TabThenSpaceOpensIt) {
    ASSERT_TRUE(start());
    intoStatus();
    server->pressKeys({XK_Tab});
    ASSERT_TRUE(eventually([&] { return last("focus ") == "button"; })) << probe->output();
    server->pressKeys({XK_space});
    EXPECT_TRUE(popupBecomes(true));
    EXPECT_EQ(probe->interrupt(), 0) << probe->output();
}

TEST_F(PopupOnXvfb, DeleteInTheListRemovesTheSelectedEntry) {
    ASSERT_TRUE(start());
    ASSERT_NO_FATAL_FAILURE(openByAltDown());
    server->pressKeys({XK_Down});  // the cursor from the first entry to the second, selected
    server->pressKeys({XK_Delete});
    EXPECT_TRUE(eventually([&] { return last("count ") == "1"; })) << probe->output();
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(probe->interrupt(), 0) << probe->output();
}

TEST_F(PopupOnXvfb, CtrlCCopiesASelectedTextAndLoadsPicturesWithoutOne) {
    ASSERT_TRUE(start());
    intoStatus();
    server->pressKeys({XK_Control_L, XK_a});
    server->pressKeys({XK_Control_L, XK_c});
    ASSERT_TRUE(eventually([&] { return last("clipboard ") == "Finished. 2 file(s) to process."; }))
        << probe->output();
    // The window still takes input (no requester holds it): the loop has
    // had its turn after the key.
    server->pressKeys({XK_Alt_L, XK_Down});
    ASSERT_TRUE(popupBecomes(true));
    EXPECT_FALSE(windowNamed("Load files..."));
    // Escape goes to the list once it has the keyboard.
    ASSERT_TRUE(eventually([&] { return last("focus ") == "list"; })) << probe->output();
    server->pressKeys({XK_Escape});
    ASSERT_TRUE(popupBecomes(false));

    // Nothing selected in the empty viewer field: the menu item's key.
    server->focus(main.id);
    clickOn("viewer");
    ASSERT_TRUE(eventually([&] { return last("focus ") == "viewer"; })) << probe->output();
    server->pressKeys({XK_Control_L, XK_c});
    std::optional<XWindow> requester;
    EXPECT_TRUE(eventually([&] { return (requester = windowNamed("Load files...")).has_value(); }))
        << probe->output();
    EXPECT_EQ(lines("clipboard ").size(), 1u) << "nothing more copied";
    if (requester) {
        // Cancelled, and the message that says so answered.
        server->focus(requester->id);
        server->pressKeys({XK_Escape});
        EXPECT_TRUE(eventually([&] { return !windowNamed("Load files..."); }));
        std::optional<XWindow> message;
        EXPECT_TRUE(eventually([&] { return (message = windowNamed(" Information... ")).has_value(); }));
        if (message) {
            server->focus(message->id);
            server->pressKeys({XK_Return});
        }
    }
    EXPECT_EQ(probe->interrupt(), 0) << probe->output();
}

}  // namespace
