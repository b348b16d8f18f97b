// A synchronous proc_Execute of `true` (console, shell start, supervision,
// reaping) against the bare cost of spawning `/bin/sh -c true` and waiting
// for it. The ratio is measured in one run, the two alternating so that
// the machine's load falls on both alike. The commands' time is spent
// waiting, not in this process: each runs for a span of real time.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>

#include "runner/runner.h"

extern char **environ;

namespace {

void spawnShellTrue() {
    char sh[] = "/bin/sh", c[] = "-c", line[] = "true";
    char *argv[] = {sh, c, line, nullptr};
    pid_t pid;
    if (posix_spawn(&pid, sh, nullptr, nullptr, argv, environ) == 0) {
        int status;
        waitpid(pid, &status, 0);
    }
}

void procExecuteTrue() { kestrix::proc_Execute("true", {.async = kestrix::FALSE}); }

void BM_SpawnShellDirectly(benchmark::State &state) {
    for (auto _ : state) spawnShellTrue();
}
BENCHMARK(BM_SpawnShellDirectly)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ProcExecuteSynchronous(benchmark::State &state) {
    for (auto _ : state) procExecuteTrue();
}
BENCHMARK(BM_ProcExecuteSynchronous)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Target: at most 1.5.
void BM_ProcExecuteOverDirectSpawn(benchmark::State &state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration direct{}, runner{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        spawnShellTrue();
        auto t1 = Clock::now();
        procExecuteTrue();
        auto t2 = Clock::now();
        direct += t1 - t0;
        runner += t2 - t1;
    }
    state.counters["ratio"] = double(runner.count()) / double(direct.count());
}
BENCHMARK(BM_ProcExecuteOverDirectSpawn)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
