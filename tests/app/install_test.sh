#!/bin/sh
# cmake --install lays out <prefix>/lib/kestrix/ as the build folder is laid
# out, with bin/kestrix a relative link to the program, a desktop entry that
# validates and the icon in the hicolor theme at its real size; every file
# lies under the prefix given at install time, and the program and its tool
# fronts run from there, started from an unrelated folder. Once staged under
# DESTDIR for another prefix (as a package is built), once straight into a
# prefix.
#
#   install_test.sh CMAKE BUILD_FOLDER
set -eu
cmake=$1
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-install-XXXXXX")
running=
cleanup() {
    if [ -n "$running" ]; then kill -KILL "$running" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# WIDTHxHEIGHT from a PNG header (both below 65536).
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'
}
icon_size=$(png_size "$build/kestrix.png")
expected="bin/kestrix
lib/kestrix/Kestrix.guide
lib/kestrix/kestrix
lib/kestrix/kestrix.png
lib/kestrix/lib/libplatform.so
lib/kestrix/libs/preferences.library
lib/kestrix/tools/cjpeg
lib/kestrix/tools/jpegtran
share/applications/kestrix.desktop
share/icons/hicolor/$icon_size/apps/kestrix.png"

# The library the loader resolved for a program file.
resolved_platform() {
    file=$(ldd "$1" | awk '$1 == "libplatform.so" { print $3 }')
    [ -n "$file" ] && realpath "$file"
}

# SIGINT is caught: the program has set up its way out of Ctrl-C.
catches_sigint() {
    mask=$(awk '$1 == "SigCgt:" { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && [ $((0x$mask & 2)) -ne 0 ]
}

check() {  # root: where the files are; prefix: what they were installed for
    root=$1
    prefix=$2
    found=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
    [ "$found" = "$expected" ] || fail "$root holds:
$found"
    listed=$(sed "s|^$prefix/||" "$build/install_manifest.txt" | LC_ALL=C sort)
    [ "$listed" = "$expected" ] || fail "the manifest lists, under $prefix:
$(cat "$build/install_manifest.txt")"

    [ -L "$root/bin/kestrix" ] || fail "bin/kestrix is no link"
    [ "$(readlink "$root/bin/kestrix")" = ../lib/kestrix/kestrix ] ||
        fail "bin/kestrix links to $(readlink "$root/bin/kestrix")"
    for program in kestrix tools/cjpeg tools/jpegtran; do
        [ -x "$root/lib/kestrix/$program" ] || fail "$program is not executable"
    done
    [ "$(resolved_platform "$root/lib/kestrix/kestrix")" = "$root/lib/kestrix/lib/libplatform.so" ] ||
        fail "the program loads $(resolved_platform "$root/lib/kestrix/kestrix")"
    [ "$(resolved_platform "$root/lib/kestrix/libs/preferences.library")" = "$root/lib/kestrix/lib/libplatform.so" ] ||
        fail "preferences.library loads $(resolved_platform "$root/lib/kestrix/libs/preferences.library")"

    desktop=$root/share/applications/kestrix.desktop
    report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
    [ -z "$report" ] || fail "desktop-file-validate: $report"
    grep -qx "Exec=$prefix/bin/kestrix" "$desktop" || fail "the desktop entry starts $(grep ^Exec= "$desktop")"
    [ "$(png_size "$root/share/icons/hicolor/$icon_size/apps/kestrix.png")" = "$icon_size" ] || fail "icon size"

    # Started through the link from an unrelated folder, with no display.
    out=$(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/bin/kestrix" 2>/dev/null) && rc=0 || rc=$?
    [ "$rc" = 20 ] && [ "$out" = "Can't open muimaster.library" ] || fail "without a display: $rc, $out"

    # Offscreen it starts as the installed program (its program folder is
    # the directory of /proc/self/exe), and Ctrl-C ends it with 0.
    (cd / && exec env XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen "$root/bin/kestrix" \
        >"$work/run.log" 2>&1) &
    running=$!
    # Until then the job may still be the shell that starts it.
    tries=0
    until [ "$(readlink "/proc/$running/exe")" = "$root/lib/kestrix/kestrix" ] && catches_sigint "$running"; do
        tries=$((tries + 1))
        [ "$tries" -lt 600 ] ||
            fail "the program did not come up as $root/lib/kestrix/kestrix: $(readlink "/proc/$running/exe") $(cat "$work/run.log")"
        sleep 0.05
    done
    kill -INT "$running"
    wait "$running" && rc=0 || rc=$?
    running=
    [ "$rc" = 0 ] || fail "Ctrl-C ended it with $rc: $(cat "$work/run.log")"

    # The installed cjpeg front finds the installed tool and scales.
    ppmmake red 20 12 >"$work/in.ppm"
    rm -f "$work/out.jpg"
    "$root/lib/kestrix/tools/cjpeg" -quality 50 -scale 8/16 -outfile "$work/out.jpg" "$work/in.ppm" ||
        fail "the installed front failed"
    [ "$(djpeg -pnm "$work/out.jpg" | sed -n 2p)" = "10 6" ] || fail "the installed front did not scale"

    # The installed jpegtran front finds the installed tool and transforms in place.
    "$root/lib/kestrix/tools/jpegtran" -rotate 90 -outfile "$work/out.jpg" "$work/out.jpg" ||
        fail "the installed jpegtran front failed"
    [ "$(djpeg -pnm "$work/out.jpg" | sed -n 2p)" = "6 10" ] || fail "the installed jpegtran front did not rotate"
}

# A package build: staged under DESTDIR, for a prefix of its own.
prefix=/opt/kestrix-install-test-$$
DESTDIR=$work/stage "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "install: $(cat "$work/install.log")"
[ ! -e "$prefix" ] || fail "$prefix was written outside DESTDIR"
check "$work/stage$prefix" "$prefix"

# Straight into a prefix.
"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    fail "install: $(cat "$work/install.log")"
check "$work/prefix" "$work/prefix"
echo "Installed layouts are complete and run."
