// Window titles as the window manager reads them (WM_NAME and _NET_WM_NAME
// on the real X windows): the main window's, a console's and the help
// viewer's exactly as the program gives them, and none on the splash window.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "eventually.h"
#include "xvfb_test.h"

namespace {

class WindowTitles : public XvfbTest {
protected:
    // The program's windows once the wanted number of framed and frameless
    // ones show.
    std::vector<XWindow> windowsOnceShown(const Program &program, size_t framed, size_t frameless) {
        std::vector<XWindow> windows;
        bool shown = eventually([&] {
            windows = server->windowsOf(program.pid());
            size_t f = 0, u = 0;
            for (const XWindow &w : windows) (w.undecorated ? u : f) += w.viewable;
            return f == framed && u == frameless;
        });
        EXPECT_TRUE(shown) << program.output();
        return windows;
    }
};

TEST_F(WindowTitles, TheMainWindowHasTheProgramsTitleAndTheSplashWindowNone) {
    Program kestrix(KESTRIX_BINARY, {}, environment());
    std::vector<XWindow> windows = windowsOnceShown(kestrix, 1, 0);
    const XWindow *main = nullptr, *splash = nullptr;
    for (const XWindow &w : windows) {
        if (w.viewable) main = &w;
        if (w.undecorated) splash = &w;  // shown while the settings load, hidden now
    }
    ASSERT_NE(main, nullptr);
    expectTitle(*main, "Kestrix 1.7a (28.11.09) - MorphOS,PPC");
    ASSERT_NE(splash, nullptr) << "the splash window was made";
    EXPECT_FALSE(splash->viewable);
    expectTitle(*splash, "");
    EXPECT_EQ(kestrix.interrupt(), 0) << kestrix.output();
}

TEST_F(WindowTitles, AConsoleAndTheHelpViewerHaveTheirTitlesExactly) {
    const std::string guide = (home / "test.guide").string();
    std::ofstream(guide) << "@node Main \"Kestrix's guide - Main page\"\nText.\n@endnode\n";
    Program probe(TITLE_PROBE,
                  {"CON:0/0/520/200/Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"x.jpg\"/AUTO/CLOSE/WAIT", guide},
                  environment());
    std::vector<XWindow> windows = windowsOnceShown(probe, 2, 1);
    std::vector<std::string> titles;
    for (const XWindow &w : windows) {
        if (!w.viewable) continue;
        ASSERT_TRUE(w.name && w.netName) << "window " << w.id;
        EXPECT_EQ(*w.netName, *w.name) << "the window manager's two names agree";
        titles.push_back(*w.name);
    }
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "",  // the window without a title
                          "Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"x.jpg\"",
                          "Kestrix's guide - Main page",
                      }));
    EXPECT_EQ(probe.interrupt(), 0) << probe.output();
}

}  // namespace
