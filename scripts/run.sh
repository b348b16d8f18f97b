#!/usr/bin/env bash
# Builds Kestrix in build-run/ and starts it. The folder is its own, so a
# working build/ with its tests (see the README's development notes) is left
# as it is.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
cmake -S "$here" -B "$here/build-run" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIX_TESTS=OFF -DKESTRIX_BENCH=OFF >/dev/null
cmake --build "$here/build-run"
exec "$here/build-run/kestrix"
