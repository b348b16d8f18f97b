#!/bin/sh
# Start-up and idle memory of Kestrix against a minimal Qt 6 Widgets program
# that opens one window with a label and a line edit, side by side in one run:
#   painted   the time from the start (exec) to the main window painted: the
#             last drawing that covers half of it or more before the program
#             rests, as the X server's DAMAGE extension reports it to a
#             watching client (window_watch.c);
#   start-up  the time from the start (exec) to the main window shown, that
#             is, to the MapNotify of the program's window as an X client
#             watching the root window receives it (window_watch.c: event
#             driven, so no polling interval blurs it, and nothing special in
#             the programs; a splash window taken down again does not count);
#   idle RSS  the resident memory once the window is shown and the program
#             has used no processor time for half a second.
# Both run under a private Xvfb without a window manager, with fresh settings
# and the same environment, in interleaved repetitions (A B B A ...) after one
# warm-up run each; the medians are compared.
# Targets: painted and shown at most 1.25x, idle RSS at most 1.5x the minimal
# program. For reference, the minimal program with an empty window is
# measured alongside (no target). The painted figure is also reported as a
# FIGURE line for bench/run.sh's table.
#
#   bench/startup/run.sh [repetitions] [build folder]    default: 21, build-bench
#
# Builds what it needs (Release) in the build folder first.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
repetitions=${1:-21}
build=${2:-$root/build-bench}

. "$root/bench/build.sh"
bench_build "$build" kestrix startup_minimal_window startup_window_watch

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-startup-XXXXXX")
. "$root/bench/xvfb.sh"
trap 'bench_xvfb_stop; rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
bench_xvfb_start "$work"
mkdir -m 700 "$work/runtime" "$work/config"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
# Both programs choose their platform as a user's would: xcb, on this display.
unset QT_QPA_PLATFORM

watch="$build/bench/startup/startup_window_watch"
kestrix="$build/kestrix"
minimal="$build/bench/startup/startup_minimal_window"

measure() {  # into program [argument]: appends "ms rss size" to $work/into
    into=$1
    shift
    "$watch" "$@" >>"$work/$into" || { echo "bench/startup: $into did not show its window" >&2; exit 1; }
}
round() {  # the three, in the order given
    for name in "$@"; do
        case $name in
            kestrix) measure kestrix "$kestrix" ;;
            minimal) measure minimal "$minimal" ;;
            label) measure label "$minimal" --empty ;;
        esac
    done
}

round kestrix minimal label  # warm-up
rm -f "$work/kestrix" "$work/minimal" "$work/label"
i=0
while [ "$i" -lt "$repetitions" ]; do
    if [ $((i % 2)) -eq 0 ]; then round kestrix minimal label; else round label minimal kestrix; fi
    i=$((i + 1))
done

median() {  # file column
    cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
range() {  # file column scale
    cut -d' ' -f"$2" "$1" | sort -n | awk -v s="$3" 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.1f-%.1f", lo / s, hi / s }'
}
report() {  # what unit column target scale
    k=$(median "$work/kestrix" "$3")
    m=$(median "$work/minimal" "$3")
    l=$(median "$work/label" "$3")
    awk -v what="$1" -v unit="$2" -v k="$k" -v m="$m" -v l="$l" -v target="$4" -v scale="$5" \
        -v kr="$(range "$work/kestrix" "$3" "$5")" -v mr="$(range "$work/minimal" "$3" "$5")" \
        -v lr="$(range "$work/label" "$3" "$5")" 'BEGIN {
        ratio = k / m
        printf "%s: ratio %.2fx (target at most %.2fx: %s)\n", what, ratio, target, ratio <= target ? "met" : "MISSED"
        printf "    kestrix                   %7.1f %s  (%s)\n", k / scale, unit, kr
        printf "    minimal window            %7.1f %s  (%s)\n", m / scale, unit, mr
        printf "    minimal empty window      %7.1f %s  (%s)  kestrix to it: %.2fx\n", l / scale, unit, lr, k / l
    }'
}
figure() {  # name column target
    awk -v name="$1" -v k="$(median "$work/kestrix" "$2")" -v m="$(median "$work/minimal" "$2")" -v target="$3" \
        'BEGIN { printf "FIGURE\t%s\t%.2f\t%.2f\t%.3f\t%.2f\n", name, k, m, k / m, target }'
}

echo "Start-up and idle memory: medians (ranges) of $repetitions interleaved runs each"
for name in kestrix minimal label; do
    printf '%s window %s  ' "$name" "$(cut -d' ' -f3 "$work/$name" | sort -u | tr '\n' ' ')"
done
echo
report "Start-up, exec to main window painted" ms 4 1.25 1
report "Start-up, exec to main window shown" ms 1 1.25 1
report "Idle RSS, window shown" MiB 2 1.50 1024
figure "Start-up to window painted" 4 1.25
