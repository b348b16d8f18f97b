// The real program on a real display, driven by keys and clicks as from a
// keyboard and a mouse: Alt and a button's key, and F1 over a page, which
// open their windows with the titles, sizes and places a window manager reads.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <regex>

#include "eventually.h"
#include "xvfb_test.h"

namespace {

constexpr const char *kMainTitle = "Kestrix 1.7a (28.11.09) - MorphOS,PPC";

// A node's title as the guide gives it: @node NAME "title".
std::string guideTitle(const std::string &node) {
    std::ifstream guide(KESTRIX_GUIDE);
    const std::regex heading("^@node\\s+(\\S+)\\s+\"([^\"]*)\"", std::regex::icase);
    std::smatch m;
    for (std::string line; std::getline(guide, line);)
        if (std::regex_search(line, m, heading) && m[1] == node) return m[2];
    ADD_FAILURE() << "the guide has no node " << node;
    return {};
}

class KestrixOnXvfb : public XvfbTest {
protected:
    // Starts the program; false when its main window does not show.
    bool start() {
        kestrix = std::make_unique<Program>(KESTRIX_BINARY, std::vector<std::string>{}, environment());
        bool shown = eventually([&] {
            for (const XWindow &w : server->windowsOf(kestrix->pid()))
                if (w.viewable && w.name == kMainTitle) main = w;
            return main.id != 0;
        });
        EXPECT_TRUE(shown) << kestrix->output();
        return shown;
    }

    // The first window besides the main window that shows.
    std::optional<XWindow> nextWindow() {
        std::optional<XWindow> found;
        eventually([&] {
            for (const XWindow &w : server->windowsOf(kestrix->pid()))
                if (w.viewable && w.id != main.id) found = w;
            return found.has_value();
        });
        EXPECT_TRUE(found) << kestrix->output();
        return found;
    }

    // Closes a window as its close button does and waits until it is gone.
    void closeWindow(uint32_t id) {
        server->requestClose(id);
        EXPECT_TRUE(eventually([&] {
            for (const XWindow &w : server->windowsOf(kestrix->pid()))
                if (w.id == id) return !w.viewable;
            return true;
        })) << "window " << id << " stays open";
    }

    // F1 with the pointer at x/y in the main window: the help viewer that
    // opens, read and then closed again.
    std::optional<XWindow> helpAt(int x, int y) {
        server->focus(main.id);
        server->movePointer(main.x + x, main.y + y);
        server->pressKeys({XK_F1});
        std::optional<XWindow> viewer = nextWindow();
        if (viewer) closeWindow(viewer->id);
        return viewer;
    }
    std::string helpTitleAt(int x, int y) {
        std::optional<XWindow> viewer = helpAt(x, y);
        return viewer && viewer->name ? *viewer->name : "";
    }

    std::unique_ptr<Program> kestrix;
    XWindow main;
};

TEST_F(KestrixOnXvfb, AltHOnTheCompressPageOpensTheUsageConsoleAtItsSizeAndPlace) {
    ASSERT_TRUE(start());
    server->focus(main.id);
    server->pressKeys({XK_Alt_L, XK_h});
    std::optional<XWindow> console = nextWindow();
    ASSERT_TRUE(console);
    expectTitle(*console, "Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"cjpeg -h");
    EXPECT_EQ(console->width, 520);
    EXPECT_EQ(console->height, 200);
    EXPECT_TRUE(console->placed) << "the console asks for its place";
    EXPECT_EQ(console->x, 0);
    EXPECT_EQ(console->y, 0);
    // The program ends once the user has closed the console it waits for.
    closeWindow(console->id);
    EXPECT_EQ(kestrix->interrupt(), 0) << kestrix->output();
}

TEST_F(KestrixOnXvfb, FOneOverTheDecompressPageOpensTheHelpAtItsNode) {
    const std::string mainNode = guideTitle("Main"), compress = guideTitle("cjpeglink"),
                      decompress = guideTitle("djpeglink");
    ASSERT_TRUE(start());
    // Down the middle of the window: the window's own help over the menus
    // and the tabs, then the first page's.
    int pageTop = 0;
    for (int y = 2; y < main.height && !pageTop; y += 4) {
        const std::string title = helpTitleAt(main.width / 2, y);
        if (title == compress)
            pageTop = y;
        else
            ASSERT_EQ(title, mainNode) << "at y " << y;
    }
    ASSERT_GT(pageTop, 0) << "F1 found no page";
    // The tabs lie right above the page: click along their row until
    // another page shows; the next tab is the Decompress page's.
    const int tabRow = pageTop - 12, inPage = pageTop + 4;
    std::optional<XWindow> viewer;
    for (int x = 4; x < main.width; x += 8) {
        server->click(main.x + x, main.y + tabRow);
        viewer = helpAt(main.width / 2, inPage);
        ASSERT_TRUE(viewer && viewer->name);
        if (*viewer->name != compress) break;
    }
    ASSERT_TRUE(viewer);
    expectTitle(*viewer, decompress);
    EXPECT_EQ(kestrix->interrupt(), 0) << kestrix->output();
}

}  // namespace
