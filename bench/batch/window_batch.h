// Kestrix's side: the real main window on the Qt platform it is given, its
// Compress page in multi-file mode with the pictures in its list, the batch
// started by the pop-up's start button, the commands run by the program's
// own runner through /bin/sh with PROGDIR:tools/ (the cjpeg front) first on
// PATH.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pages/pause_clock.h"
#include "common/program.h"
#include "runner/command_runner.h"

namespace kestrix {
class Gui;
}

namespace batch_bench {

class WindowBatch {
public:
    // The program folder is the run folder, so that PROGDIR:tools/ is its
    // tools/. Throws std::runtime_error when the window cannot be made.
    WindowBatch(const std::string &runDir, const std::vector<std::string> &pictures);
    ~WindowBatch();
    WindowBatch(const WindowBatch &) = delete;
    WindowBatch &operator=(const WindowBatch &) = delete;

    // The page's scale slider (8/scale) and the menu's synchronous switch.
    void choose(long scale, bool async);
    // The command lines the batch runs, in list order, made as the page
    // makes them.
    std::vector<std::string> commands() const;
    // The comment the batch gives each source.
    std::string comment() const;
    struct Run {
        double seconds;     // from the press until the last command has ended
        double cpuSeconds;  // the program's own processor time meanwhile
    };
    // Presses the start button; measures from the press until the last
    // command of the batch has ended (reaped, its console closed) the time
    // and the processor time of the program itself (its threads, not the
    // commands). Returns once the batch has shown "Finished.". Throws
    // std::runtime_error when a command fails or the batch does not end.
    Run run();

private:
    void runLoop();

    kestrix::Program program_;
    kestrix::ShellRunner runner_;
    kestrix::ApplicationClock clock_;
    std::unique_ptr<kestrix::Gui> gui_;
    size_t count_ = 0;
};

}  // namespace batch_bench
