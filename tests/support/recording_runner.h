// What the pages hand over, kept for a test to read: a command runner that
// starts nothing unless it is given a runner to hand each command on to,
// and a pause clock that keeps the pauses asked for and waits none out.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "pages/pause_clock.h"
#include "runner/command_runner.h"

namespace test_support {

// One command as a page handed it over.
struct HandedCommand {
    std::string command;
    kestrix::RunOptions options;  // of a run
    std::string refusal;          // of a refusal: why; empty for a run
    bool windowAsleep = false;    // the main window slept meanwhile
    bool refused() const { return !refusal.empty(); }
};

class RecordingRunner final : public kestrix::CommandRunner {
public:
    void run(const kestrix::ShellText &command, const kestrix::RunOptions &options) override {
        handed.push_back({command.str(), options, "", asleep()});
        if (then) then->run(command, options);
    }
    void refuse(const kestrix::ShellText &command, const std::string &why) override {
        handed.push_back({command.str(), {}, why, asleep()});
        if (then) then->refuse(command, why);
    }

    std::vector<HandedCommand> handed;
    // Where each is handed on to; null starts nothing.
    kestrix::CommandRunner *then = nullptr;
    // Whether the main window sleeps, asked at each hand-over.
    std::function<bool()> windowAsleep;

private:
    bool asleep() const { return windowAsleep && windowAsleep(); }
};

class RecordingClock final : public kestrix::PauseClock {
public:
    void pause(std::chrono::milliseconds length) override {
        asked.push_back(length);
        if (during) during();
    }

    std::vector<std::chrono::milliseconds> asked;
    // What a test looks at while a pause would last.
    std::function<void()> during;
};

}  // namespace test_support
