// The program's real window on Qt's offscreen platform, driven as a user
// drives it: the fixture makes the program and builds the GUI object as
// start-up does, opens the main window, and runs the event loop's turns on
// request. Commands start through the real shell, and every one the pages
// hand over is kept (runner.handed); a batch's pause is kept, not waited
// out (clock.asked).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <vector>

#include "gui_wait.h"
#include "platform/console.h"
#include "common/program.h"
#include "recording_runner.h"
#include "shell/event_loop.h"
#include "shell/gui.h"
#include "shell/hooks.h"
#include "temp_dir.h"
#include "toolkit/window.h"

namespace gui_test {

class KestrixWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The window's place and the settings go to a folder of the test's,
        // and so does what the cjpeg front learns of the installed cjpeg.
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        setenv("XDG_CACHE_HOME", (config / "cache").c_str(), 1);
        runner.then = &shell;
        runner.windowAsleep = [this] { return gui && gui->win->getNumber(mui::Attr::Sleep) != 0; };
        makeGui();
        if (HasFatalFailure()) return;
        gui->win->set(mui::Attr::Open, true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gui->win->mainWindow()));
    }
    void TearDown() override {
        platform::console::testing::closeAll();
        test_support::eventuallyQt([] { return platform::console::activeCommands() == 0; });
        gui = nullptr;
        made.reset();
    }

    // The GUI object for the fixture's program, as start-up builds it.
    void makeGui() {
        kestrix::installHooks();
        made = kestrix::Gui::create(program, nullptr, runner, clock);
        gui = made.get();
        ASSERT_TRUE(gui);
    }

    // The event loop's turns until no identifier is left; returns those it
    // dispatched.
    std::vector<long> runLoop() {
        std::vector<long> ids;
        uint32_t sigs = 0;
        for (long id; (id = gui->app->newInput(&sigs)) != 0;) {
            ids.push_back(id);
            kestrix::dispatch(*gui, id);
        }
        return ids;
    }

    kestrix::ToolPage &page(kestrix::PageIndex i) { return gui->pages->page(i); }

    test_support::TempDir config;
    kestrix::Program program;  // as start-up makes it
    kestrix::ShellRunner shell;
    test_support::RecordingRunner runner;
    test_support::RecordingClock clock;
    std::unique_ptr<kestrix::Gui> made;
    kestrix::Gui *gui = nullptr;
};

}  // namespace gui_test
