// An application on Qt's offscreen platform, and the console windows on it.
#pragma once

#include <QApplication>
#include <QWidget>
#include <memory>
#include <vector>

#include "runner_fixture.h"
#include "toolkit/application.h"
#include "toolkit/console_window.h"

namespace runner_test {

// The console windows on screen, oldest first.
inline std::vector<mui::ConsoleWindow *> consoleWindows() {
    // Collected afresh from Qt at each call. Hidden windows are left out, so a console that has
    // not shown yet or has closed is missing.
    std::vector<mui::ConsoleWindow *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = dynamic_cast<mui::ConsoleWindow *>(w); c && c->isVisible()) found.push_back(c);
    // Qt promises no order for its top-level widgets; sorting by id makes back() the newest
    // console.
    std::sort(found.begin(), found.end(), [](auto *a, auto *b) { return a->id() < b->id(); });
    return found;
}

// Gives null while the console has no visible window, which lets callers poll on it.
inline mui::ConsoleWindow *consoleWindowOf(con::Id id) {
    for (mui::ConsoleWindow *w : consoleWindows())
        if (w->id() == id) return w;
    return nullptr;
}

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        mui::Application::Description desc;
        desc.title = "Kestrix test";
        desc.base = "KESTRIXTEST";
        app = mui::Application::create(desc);
        ASSERT_TRUE(app);
    }
    void TearDown() override {
        // Comes before the reset, because destroying the application waits for commands and
        // consoles that are still open.
        closeEverything();
        app.reset();
    }
    std::unique_ptr<mui::Application> app;
};

}  // namespace runner_test
