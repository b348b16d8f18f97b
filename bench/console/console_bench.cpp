// 20 MB of short lines (yes | head -c 20M) into a console, waiting for the
// command as a synchronous start does, against the same output piped into
// cat > /dev/null. Once into the console alone (no window), once with its
// window on Qt's offscreen platform, as the program shows it. Each ratio is
// measured in one run, the two alternating so the machine's load falls on
// both alike.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "common/program_identity.h"
#include "runner/runner.h"
#include "toolkit/application.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

void catIntoDevNull() {
    char sh[] = "/bin/sh", c[] = "-c", line[] = "yes | head -c 20M | cat > /dev/null";
    char *argv[] = {sh, c, line, nullptr};
    pid_t pid;
    if (posix_spawn(&pid, sh, nullptr, nullptr, argv, environ) == 0) {
        int status;
        waitpid(pid, &status, 0);
    }
}

void intoAConsole() {
    // The console closes at the end.
    kestrix::proc_Execute("yes | head -c 20M", {.async = kestrix::FALSE, .autoClose = true});
}

void compare(benchmark::State &state) {
    Clock::duration cat{}, console{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        catIntoDevNull();
        auto t1 = Clock::now();
        intoAConsole();
        auto t2 = Clock::now();
        cat += t1 - t0;
        console += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["cat_ms"] = std::chrono::duration<double, std::milli>(cat).count() / n;
    state.counters["console_ms"] = std::chrono::duration<double, std::milli>(console).count() / n;
    state.counters["ratio"] = double(console.count()) / double(cat.count());
}

void BM_ConsoleAloneOverCat(benchmark::State &state) { compare(state); }
BENCHMARK(BM_ConsoleAloneOverCat)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_ConsoleWindowOverCat(benchmark::State &state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::unique_ptr<mui::Application> app = mui::Application::create({});
    compare(state);
}
BENCHMARK(BM_ConsoleWindowOverCat)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
