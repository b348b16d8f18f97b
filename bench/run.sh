#!/bin/sh
# Every benchmark of Kestrix in one run, then one table of the figures the
# benchmarks report with their targets.
#
#   bench/run.sh [build folder]    default: build-bench
#
# Builds everything (Release, without the tests) in the build folder first.
# Each folder of bench/ with a CMakeLists.txt is one part, run in name order:
# a folder with its own run.sh is run by it (with its default repetitions and
# this build folder); otherwise each program the build made in the folder
# runs (Google Benchmark's programs with their table). The programs run under
# a private Xvfb on Qt's real (xcb) platform, so what involves the window
# paints as on a display; a folder's run.sh sees to its own display.
#
# A benchmark reports a figure for the table by a line
#   FIGURE<TAB>name<TAB>ours ms<TAB>against ms<TAB>ratio<TAB>target
# (ratio = ours / against; met when it is at most the target). The table
# lists the figures below in this order, then any other reported, each with
# its last report; one that no benchmark reported shows as not measured.
# Other programs build on the same machine meanwhile make every figure
# noisy: the benchmarks alternate the two sides and compare medians.
# Public tools only.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
jobs=${BENCH_BUILD_JOBS:-$(nproc)}
figures="Compress batch async
Compress batch sync
cjpeg front 8/8
Drop of 10,000 PPMs
Start-up to window painted"

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRIX_TESTS=OFF -DKESTRIX_BENCH=ON \
    >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j"$jobs" >/dev/null

. "$root/bench/xvfb.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-bench-XXXXXX")
trap 'bench_xvfb_stop; rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
bench_xvfb_start "$work"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

started=$(date +%s)
last=
# Each part's heading, after how long the one before it took.
section() {
    now=$(date +%s)
    [ -z "$last" ] || printf '(%s s)\n' $((now - last))
    last=$now
    printf '\n==== %s\n' "$1"
}
# What a part is: the comment that opens its CMakeLists.txt, on one line.
about() {
    awk '!/^#/ { exit } { sub(/^# ?/, ""); printf "%s%s", (NR > 1 ? " " : ""), $0 }' "$1/CMakeLists.txt"
}
# A part's programs and scripts; a failed one is said and the rest go on.
part() {
    dir=$1
    name=$(basename "$dir")
    section "$name: $(about "$dir")"
    if [ -x "$dir/run.sh" ]; then
        BENCH_BUILD_JOBS=$jobs "$dir/run.sh" "" "$build" || echo "bench/$name/run.sh failed ($?)"
        return 0
    fi
    for program in "$build/bench/$name"/*; do
        [ -f "$program" ] && [ -x "$program" ] || continue
        if grep -qa -- --benchmark_filter "$program"; then
            "$program" --benchmark_color=false || echo "$(basename "$program") failed ($?)"
        else
            "$program" || echo "$(basename "$program") failed ($?)"
        fi
    done
}

{
    for dir in "$root"/bench/*/; do
        dir=${dir%/}
        [ -f "$dir/CMakeLists.txt" ] || continue
        part "$dir"
    done
    printf '(%s s)\n' $(($(date +%s) - last))
} 2>&1 | tee "$work/log"
printf '\nThe whole suite: %s s\n' $(($(date +%s) - started))

# The table: the figures named above first, then the others reported.
printf '\n==== The figures, measured under Xvfb (Qt platform xcb); nproc %s\n' "$(nproc)"
grep '^FIGURE	' "$work/log" | awk -F '\t' -v named="$figures" '
    BEGIN { n = split(named, order, "\n"); for (i = 1; i <= n; i++) listed[order[i]] = 1 }
    { if (!($2 in seen)) { seen[$2] = 1; if (!($2 in listed)) order[++n] = $2 }
      ours[$2] = $3; against[$2] = $4; ratio[$2] = $5; target[$2] = $6 }
    function number(v) { return v ~ /^[0-9]+(\.[0-9]+)?$/ }
    END {
        printf "%-30s %12s %12s %8s %8s  %s\n", "figure", "measured ms", "against ms", "ratio", "target", ""
        for (i = 1; i <= n; i++) {
            f = order[i]
            if (!(f in seen)) { printf "%-30s %12s %12s %8s %8s  %s\n", f, "-", "-", "-", "-", "not measured"; continue }
            verdict = number(ratio[f]) && number(target[f]) ? (ratio[f] + 0 <= target[f] + 0 ? "met" : "MISSED") : "?"
            printf "%-30s %12s %12s %7sx %7sx  %s\n", f, ours[f], against[f], ratio[f], target[f], verdict
        }
    }'
