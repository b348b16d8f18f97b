# Sourced by the benchmarks' scripts whose figures involve a window: a
# private Xvfb without a window manager, so that Qt runs on its real (xcb)
# platform and painting costs what it costs on a display. The offscreen
# platform paints nothing and would hide that.
#
#   bench_xvfb_start FOLDER   starts it (its display number passes through a
#                             FIFO in FOLDER) and exports DISPLAY and
#                             QT_QPA_PLATFORM=xcb; exits when it does not come up
#   bench_xvfb_stop           ends it (call it from the script's EXIT trap)
bench_xvfb_pid=

bench_xvfb_start() {
    bench_xvfb_fifo=$1/xvfb-display
    rm -f "$bench_xvfb_fifo"
    mkfifo "$bench_xvfb_fifo"
    # Xvfb picks a free display and writes its number once it takes clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$bench_xvfb_fifo" 2>"$1/xvfb.log" &
    bench_xvfb_pid=$!
    bench_xvfb_display=
    read -r bench_xvfb_display <"$bench_xvfb_fifo" || true
    rm -f "$bench_xvfb_fifo"
    if [ -z "$bench_xvfb_display" ]; then
        echo "bench: Xvfb did not start: $(cat "$1/xvfb.log")" >&2
        exit 1
    fi
    export DISPLAY=":$bench_xvfb_display" QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
}

bench_xvfb_stop() {
    [ -n "$bench_xvfb_pid" ] || return 0
    kill "$bench_xvfb_pid" 2>/dev/null || true
    wait "$bench_xvfb_pid" 2>/dev/null || true
    bench_xvfb_pid=
}
