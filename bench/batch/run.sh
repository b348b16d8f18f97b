#!/bin/sh
# The Compress batch of Kestrix over 200 PPM pictures of 640x480 at scale 8/8
# (the cjpeg front runs the installed cjpeg) against the shell running the
# very same cjpeg command lines, side by side in one run:
#   asynchronous  Kestrix's batch (at most one command per processor at a
#                 time) against `xargs -P$(nproc)`;       target 1.10x
#   synchronous   Kestrix's batch (one command after the other) against a
#                 plain shell loop;                       target 1.05x
# (scale 8/16, where the front scales through netpbm's pamscale first, on
# request: batch_bench's figures async-16 and sync-16).
#
# Kestrix: its real main window under a private Xvfb on Qt's real (xcb)
# platform, where painting costs what it costs on a display; the Compress
# page in multi-file mode with the 200 pictures in its list, the batch
# started by the pop-up's start button and run by the program's own runner
# through /bin/sh, with PROGDIR:tools/ (the run folder's tools/, the cjpeg
# front) first on PATH. Measured from the press of the start button until the
# last command of the batch has ended (reaped, its console closed); the
# two-second final message that follows is a message for the user, not work,
# and is not counted. The file comment the batch gives each source counts.
# The shell: each command line as `/bin/sh -c LINE` with the same PATH,
# measured from the start of the shell until it has ended.
# The pictures are made once, in a private temporary folder; the outputs (and
# comments) are removed after every run and everything at the end. After one
# warm-up round, the two sides alternate (A B B A ...); the medians are
# compared. Beside them, Kestrix's own processor time per batch (all its
# threads, not the commands): where its share of the time goes. Each figure
# ends with a line for bench/run.sh's table:
#   FIGURE<TAB>name<TAB>ours ms<TAB>against ms<TAB>ratio<TAB>target
#
#   bench/batch/run.sh [repetitions [build folder [figure,...]]]
#       default: 7, build-bench, async-8,sync-8
#
# Builds what it needs (Release) in the build folder first.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
repetitions=${1:-7}
build=${2:-$root/build-bench}
figures=${3:-async-8,sync-8}

. "$root/bench/build.sh"
. "$root/bench/xvfb.sh"
bench_build "$build" batch_bench cjpeg_front

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-batch-XXXXXX")
trap 'bench_xvfb_stop; rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM

mkdir -m 700 "$work/runtime" "$work/config"
bench_xvfb_start "$work"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
"$build/bench/batch/batch_bench" "$work" "$repetitions" "$figures"
