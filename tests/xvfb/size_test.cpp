// The main window's size on a real display, as a window manager reads it:
// "Multi Files: " on makes the window taller where the page needs the room,
// and off makes it as it was; a window made taller by its user keeps the
// page's rows where they were, the room going below them. The window paints
// its pages once when it opens.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <thread>
#include <chrono>

#include "eventually.h"
#include "xvfb_test.h"

namespace {

// Page numbers, left to right.
constexpr int kCjpegPage = 0, kDjpegPage = 1, kJpegtranPage = 2, kPages = 5;

class WindowSize : public XvfbTest {
protected:
    // Starts the probe on the page; false when its window does not show.
    bool start(int page) {
        probe = std::make_unique<Program>(SIZE_PROBE, std::vector<std::string>{std::to_string(page)}, environment());
        bool shown = eventually([&] {
            for (const XWindow &w : server->windowsOf(probe->pid()))
                if (w.viewable) main = w;
            return main.id != 0 && !lastLine("multi ").empty() && !lastLine("rows ").empty();
        });
        EXPECT_TRUE(shown) << probe->output();
        return shown;
    }
    // The numbers of the last line that begins with prefix.
    std::vector<int> lastLine(const std::string &prefix) const {
        std::istringstream lines(probe->output());
        std::vector<int> numbers;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(prefix, 0) == 0) {
                numbers.clear();
                std::istringstream read(line.substr(prefix.size()));
                for (int n; read >> n;) numbers.push_back(n);
            }
        return numbers;
    }
    int height() {
        for (const XWindow &w : server->windowsOf(probe->pid()))
            if (w.id == main.id) return w.height;
        return 0;
    }
    void clickMulti() {
        const std::vector<int> at = lastLine("multi ");
        ASSERT_EQ(at.size(), 2u);
        server->click(at[0], at[1]);
    }

    std::unique_ptr<Program> probe;
    XWindow main;
};

TEST_F(WindowSize, MultiFilesOnGrowsTheWindowWhereThePageNeedsItAndOffGivesItBack) {
    struct Case {
        int page;
        bool grows;  // the tallest page has no room to spare
    } cases[] = {{kDjpegPage, true}, {kJpegtranPage, false}, {kCjpegPage, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        main = {};
        ASSERT_TRUE(start(c.page));
        const int before = main.height;
        const size_t rows = lastLine("rows ").size();
        clickMulti();
        // Once the page shows one row more, the pop-up's, the window is as high as it will be.
        ASSERT_TRUE(eventually([&] { return lastLine("rows ").size() == rows + 1; })) << probe->output();
        if (c.grows)
            EXPECT_TRUE(eventually([&] { return height() > before; })) << "the window stays " << before << " high";
        else
            EXPECT_EQ(lastLine("rows ").at(0), before) << "the page had room for the pop-up";
        clickMulti();
        EXPECT_TRUE(eventually([&] { return height() == before; })) << "the window is " << height() << " high, not "
                                                                    << before;
        EXPECT_EQ(probe->interrupt(), 0) << probe->output();
    }
}

TEST_F(WindowSize, AWindowMadeTallerKeepsThePagesRowsWhereTheyWereAndTheRoomBelow) {
    for (int page : {kJpegtranPage, kCjpegPage}) {
        SCOPED_TRACE(page);
        main = {};
        ASSERT_TRUE(start(page));
        const std::vector<int> before = lastLine("rows ");
        ASSERT_GT(before.size(), 3u);
        const int taller = main.height + 200;
        server->resize(main.id, main.width, taller);
        ASSERT_TRUE(eventually([&] { return lastLine("rows ").at(0) == taller; })) << probe->output();
        const std::vector<int> after = lastLine("rows ");
        EXPECT_EQ(std::vector<int>(after.begin() + 1, after.end()), std::vector<int>(before.begin() + 1, before.end()));
        EXPECT_EQ(probe->interrupt(), 0) << probe->output();
    }
}

TEST_F(WindowSize, OpensWithThePagePaintedOnceInItsPlaces) {
    for (int page = 0; page < kPages; ++page) {
        SCOPED_TRACE(page);
        main = {};
        ASSERT_TRUE(start(page));
        const std::vector<int> rows = lastLine("rows ");
        // Long enough for a second paint to follow, were one to come.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(lastLine("painted "), std::vector<int>{1}) << probe->output();
        EXPECT_EQ(lastLine("rows "), rows);
        EXPECT_EQ(probe->interrupt(), 0) << probe->output();
    }
}

}  // namespace
