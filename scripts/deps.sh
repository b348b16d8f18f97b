#!/usr/bin/env bash
# Installs the Debian packages Kestrix needs to build, run and test, where missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev libx11-dev libfontconfig-dev
  googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libjpeg-turbo-progs netpbm
  python3 xvfb xauth libxdamage-dev libxcb1-dev libxcb-xtest0-dev libxcb-keysyms1-dev x11proto-dev desktop-file-utils
  x11-apps xdotool file  # xwd and xdotool for scripts/screenshot.sh, file for a benchmark
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
