#!/bin/sh
# Every benchmark of Kestrix in one run, each printing its figures side by
# side with their ratios and targets:
#   runner      proc_Execute against a bare shell start        (target 1.5x)
#   console     20 MB of output into a console against cat      (no target)
#   preferences preferences.library against QSettings           (target 0.5x),
#               and ReadPrefsFile's time per record, 1k to 100k   (flat)
#   settings    the 54 settings saved and loaded, whole path    (target 0.5x)
#   file list   insertions into a list, and their growth        (no target)
#   adding      a drop of 10,000 files against file --mime-type (target 1.0x)
#   batch       the Compress batch against xargs and a loop     (targets 1.10x, 1.05x)
#   start-up    exec to the main window shown, idle memory      (targets 1.25x, 1.5x)
#
#   bench/run.sh [build folder]    default: build-bench
#
# Builds everything (Release) in the build folder first; start-up runs under
# a private Xvfb, the rest on Qt's offscreen platform. Public tools only.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
jobs=${BENCH_BUILD_JOBS:-$(nproc)}

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRIX_TESTS=OFF -DKESTRIX_BENCH=ON \
    >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j"$jobs" >/dev/null

export QT_QPA_PLATFORM=offscreen
started=$(date +%s)
last=
# Each part's heading, after how long the one before it took.
section() {
    now=$(date +%s)
    [ -z "$last" ] || printf '(%s s)\n' $((now - last))
    last=$now
    printf '\n==== %s\n' "$1"
}
# Google Benchmark's table first, then the benchmark's own ratio lines.
run() { "$@" --benchmark_color=false; }

section "runner: proc_Execute against a bare shell start"
run "$build/bench/runner/runner_bench"
section "console: 20 MB of output"
run "$build/bench/console/console_bench"
section "preferences.library against QSettings"
run "$build/bench/preferences/prefs_bench"
section "settings: save and load of the 54 values"
run "$build/bench/settings/settings_bench"
section "file list: quiet insertions"
run "$build/bench/filelist/filelist_bench"
section "adding: a drop of many files against file --mime-type"
run "$build/bench/adding/adding_bench"
section "batch: the Compress batch against xargs and a shell loop"
BENCH_BUILD_JOBS=$jobs "$root/bench/batch/run.sh" 5 "$build"
section "start-up and idle memory against a minimal Qt window"
unset QT_QPA_PLATFORM
BENCH_BUILD_JOBS=$jobs "$root/bench/startup/run.sh" 21 "$build"
now=$(date +%s)
printf '(%s s)\n\nThe whole suite: %s s\n' $((now - last)) $((now - started))
