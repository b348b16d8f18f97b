// The program's real window on Qt's offscreen platform, driven as a user
// drives it: the fixture builds the GUI object as start-up does, opens the
// main window, and runs the event loop's turns on request.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <vector>

#include "temp_dir.h"
#include "gui_wait.h"
#include "platform/console.h"
#include "shell/event_loop.h"
#include "shell/globals.h"
#include "shell/gui.h"
#include "shell/hooks.h"
#include "toolkit/window.h"

namespace gui_test {

class KestrixWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The window's place and the settings go to a folder of the test's.
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        kestrix::resetGlobals();
        kestrix::running = kestrix::TRUE;
        kestrix::win_Title = std::string(kestrix::kVersion) + " - " + kestrix::kPlatform;
        kestrix::installHooks();
        made = kestrix::Gui::create(nullptr);
        ASSERT_TRUE(made);
        gui = kestrix::gui = made.get();
        gui->win->set(mui::Attr::Open, true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gui->win->mainWindow()));
    }
    void TearDown() override {
        platform::console::testing::closeAll();
        test_support::eventuallyQt([] { return platform::console::activeCommands() == 0; });
        kestrix::gui = nullptr;
        made.reset();
    }

    // The event loop's turns until no identifier is left; returns those it
    // dispatched.
    std::vector<long> runLoop() {
        std::vector<long> ids;
        uint32_t sigs = 0;
        for (long id; (id = gui->app->newInput(&sigs)) != 0;) {
            ids.push_back(id);
            kestrix::dispatch(id);
        }
        return ids;
    }

    kestrix::ToolPage &page(kestrix::PageIndex i) { return gui->pages->page(i); }

    test_support::TempDir config;
    std::unique_ptr<kestrix::Gui> made;
    kestrix::Gui *gui = nullptr;
};

}  // namespace gui_test
