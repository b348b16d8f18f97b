// For the probes on a real display: the program's state and the GUI object
// built as start-up builds them, with the real shell and the real pause.
#pragma once

#include <memory>

#include "pages/pause_clock.h"
#include "common/program.h"
#include "runner/command_runner.h"
#include "shell/gui.h"
#include "shell/hooks.h"

struct ProbeGui {
    ProbeGui() {
        kestrix::installHooks();
        gui = kestrix::Gui::create(program, nullptr, runner, clock);
    }
    kestrix::Program program;
    kestrix::ShellRunner runner;
    kestrix::ApplicationClock clock;
    std::unique_ptr<kestrix::Gui> gui;  // null when the application cannot be made
};
