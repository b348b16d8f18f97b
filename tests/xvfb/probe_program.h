// What the probes share: the program's state and the GUI object built as
// start-up builds them, the run folder's tools/ first on the commands' PATH
// as for the program itself, and the given page showing.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "pages/pause_clock.h"
#include "platform/testing.h"
#include "common/program.h"
#include "runner/command_runner.h"
#include "shell/gui.h"
#include "shell/hooks.h"
#include "toolkit/gadgets.h"

struct ProbeProgram {
    // prefs: the program directory's settings file, when the probe has one.
    explicit ProbeProgram(long pageIndex, std::string prefs = {}) {
        platform::testing::setProgramDir(KESTRIX_RUN_DIR);
        program.files.my_prefs = std::move(prefs);
        kestrix::installHooks();
        gui = kestrix::Gui::create(program, nullptr, runner, clock);
        if (gui) gui->gr_1->set(mui::Attr::Active, pageIndex);
    }
    kestrix::Program program;
    kestrix::ShellRunner runner;
    kestrix::ApplicationClock clock;
    std::unique_ptr<kestrix::Gui> gui;  // null when it could not be made
};
