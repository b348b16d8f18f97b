#!/usr/bin/env bash
# Takes a screenshot of Kestrix's main window on a private X server: starts
# Xvfb (1024x768x24) and the built program on it with settings of its own,
# waits until the main window is mapped and drawn, saves the whole screen as
# a PNG and ends both. Builds nothing.
#
# Given a folder (a name ending in "/") instead of a PNG file, it saves the
# main window alone once for each page, at the window's first size, as
# cjpeg.png, djpeg.png, jpegtran.png, rdjpgcom.png and wrjpgcom.png there,
# going from page to page with the keyboard in the tab row, as a user would.
#
#   scripts/screenshot.sh [build folder (./build)] [PNG file (kestrix-main.png) | folder/]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
out="${2:-kestrix-main.png}"
pages=""
[[ "$out" == */ ]] && pages=1
out="$(realpath -m "$out")"
[ -x "$build/kestrix" ] || { echo "No kestrix in $build: build it first." >&2; exit 1; }
for tool in Xvfb xwd xwdtopnm pnmtopng xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/deps.sh." >&2; exit 1; }
done

# Waits up to 15 s for a command to succeed.
until_true() {
  local end=$((SECONDS + 15))
  until "$@"; do
    ((SECONDS < end)) || { echo "Timed out waiting for: $*" >&2; return 1; }
    sleep 0.01
  done
}

# Sends the signal and waits for the end, at most 15 s before SIGKILL.
ended() {  # pid: gone, or a zombie
  local state
  state="$(sed -n 's/.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null)"
  [ -z "$state" ] || [ "$state" = Z ]
}
stop() {  # pid signal
  kill -"$2" "$1" 2>/dev/null || return 0
  until_true ended "$1" || kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null || true
}
finish() {
  [ -z "$kestrix" ] || stop "$kestrix" INT
  [ -z "$xvfb" ] || stop "$xvfb" TERM
  rm -rf "$work"
}
work="$(mktemp -d)"
xvfb="" kestrix=""
trap finish EXIT

# Xvfb writes its display number once it accepts connections.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
until_true grep -q . "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
shoot() { xwd -root -silent >"$1"; }
png() { xwdtopnm "$1" 2>/dev/null | pnmtopng >"$2"; }
shoot "$work/empty.xwd"

mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  "$build/kestrix" >"$work/kestrix.log" 2>&1 &
kestrix=$!

# The main window is the program's one visible window with a title (the
# splash window has none). Once mapped it is drawn when the screen has
# changed and holds still between two shots.
main_window_mapped() { xdotool search --all --onlyvisible --pid "$kestrix" --name . >/dev/null 2>&1; }
drawn() {
  shoot "$work/shot.xwd"
  if ! cmp -s "$work/shot.xwd" "$work/empty.xwd" && cmp -s "$work/shot.xwd" "$work/last.xwd"; then return 0; fi
  mv "$work/shot.xwd" "$work/last.xwd"
  return 1
}
changed() {  # since the last page's shot
  shoot "$work/now.xwd"
  ! cmp -s "$work/now.xwd" "$work/before.xwd"
}
until_true main_window_mapped || { cat "$work/kestrix.log" >&2; exit 1; }
until_true drawn
if [ -z "$pages" ]; then
  png "$work/shot.xwd" "$out"
  echo "$out"
  exit 0
fi

# The main window alone, page by page. The keyboard goes to it as a window
# manager would give it; Tab and Shift+Tab bring it to the tab row (where no
# cursor blinks), Right goes to the next page, and each page is drawn once
# the screen holds still again.
mkdir -p "$out"
window="$(xdotool search --all --onlyvisible --pid "$kestrix" --name . | head -n1)"
xdotool windowfocus --sync "$window"
xdotool key Tab
xdotool key shift+Tab
rm -f "$work/last.xwd"
for page in cjpeg djpeg jpegtran rdjpgcom wrjpgcom; do
  [ "$page" = cjpeg ] || { xdotool key Right; until_true changed; }
  until_true drawn
  xwd -id "$window" -silent >"$work/window.xwd"
  png "$work/window.xwd" "$out/$page.png"
  mv "$work/shot.xwd" "$work/before.xwd"
  echo "$out/$page.png"
done
