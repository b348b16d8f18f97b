// The splash window as the X server shows it, read at every step of its
// gauge while the load is held there: centred on the screen and drawn, at
// start-up and again when the user asks for " Last saved" (Ctrl+L).
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <thread>

#include "eventually.h"
#include "x_reader.h"
#include "xvfb_test.h"

namespace {

struct Step {
    long value = 0;
    XWindow window;
    Image picture;
};

size_t linesOf(const Program &p, const std::string &line) {
    std::istringstream lines(p.output());
    size_t n = 0;
    for (std::string l; std::getline(lines, l);) n += l == line;
    return n;
}

class SplashOnXvfb : public XvfbTest {
protected:
    // The steps of one load, each read once the probe holds it there, then
    // let go; as many as the gauge has (one per settings item).
    std::vector<Step> oneLoad(Program &probe, XReader &x, size_t &stepsSeen) {
        std::vector<Step> steps;
        while (steps.size() < kItems) {
            std::vector<long> values;
            if (!eventually([&] {
                    values.clear();
                    std::istringstream lines(probe.output());
                    for (std::string l; std::getline(lines, l);)
                        if (l.rfind("step ", 0) == 0) values.push_back(std::stol(l.substr(5)));
                    return values.size() > stepsSeen;
                })) {
                ADD_FAILURE() << "the load stopped after " << steps.size() << " steps\n" << probe.output();
                break;
            }
            Step step;
            step.value = values[stepsSeen++];
            eventually([&] {
                for (const XWindow &w : server->windowsOf(probe.pid()))
                    if (w.undecorated && w.viewable) step.window = w;
                return step.window.id != 0;
            });
            EXPECT_NE(step.window.id, 0u) << "the splash window shows at step " << step.value;
            if (step.window.id)
                step.picture = x.grab(step.window.id, step.window.width, step.window.height);
            steps.push_back(step);
            // The gauge draws at most once a frame (20 ms): held longer, the
            // next step draws at once.
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            kill(probe.pid(), SIGUSR1);
        }
        return steps;
    }

    static constexpr size_t kItems = 54;
};

bool allOneColour(const Image &image) {
    return std::all_of(image.pixels.begin(), image.pixels.end(),
                       [&](uint32_t p) { return p == image.pixels.front(); });
}

TEST_F(SplashOnXvfb, CentredAndDrawnAtEveryStepAtStartUpAndForLastSaved) {
    Program probe(SPLASH_PROBE, {(home / "Kestrix.prefs").string()}, environment());
    XReader x(server->display());
    const Rect screen = x.screen();
    size_t stepsSeen = 0;
    const std::vector<Step> startUp = oneLoad(probe, x, stepsSeen);

    XWindow main;
    ASSERT_TRUE(eventually([&] {
        for (const XWindow &w : server->windowsOf(probe.pid()))
            if (w.viewable && !w.undecorated) main = w;
        return main.id != 0 && linesOf(probe, "ready") == 1;
    })) << probe.output();
    server->focus(main.id);
    server->pressKeys({XK_Control_L, XK_l});
    const std::vector<Step> lastSaved = oneLoad(probe, x, stepsSeen);
    ASSERT_EQ(startUp.size(), kItems);
    ASSERT_EQ(lastSaved.size(), kItems);

    for (const auto *load : {&startUp, &lastSaved}) {
        const char *name = load == &startUp ? "start-up" : "Last saved";
        std::set<std::vector<uint32_t>> pictures;
        for (size_t i = 0; i < kItems; ++i) {
            const Step &s = (*load)[i];
            SCOPED_TRACE(std::string(name) + ", step " + std::to_string(s.value));
            EXPECT_EQ(s.value, long((i + 1) * 100 / kItems));
            // A quarter of the screen wide, its middle at the screen's.
            EXPECT_EQ(s.window.width, screen.width / 4);
            EXPECT_LE(std::abs(2 * s.window.x + s.window.width - screen.width), 1) << "x " << s.window.x;
            EXPECT_LE(std::abs(2 * s.window.y + s.window.height - screen.height), 1) << "y " << s.window.y;
            ASSERT_FALSE(s.picture.pixels.empty());
            EXPECT_FALSE(allOneColour(s.picture)) << "nothing drawn";
            pictures.insert(s.picture.pixels);
        }
        // The gauge's bar and its per cent move at every step.
        EXPECT_EQ(pictures.size(), kItems) << name;
    }
    for (size_t i = 0; i < kItems; ++i)
        EXPECT_TRUE(lastSaved[i].picture.pixels == startUp[i].picture.pixels)
            << "step " << startUp[i].value << " looks as at start-up";
    EXPECT_EQ(probe.interrupt(), 0) << probe.output();
}

}  // namespace
