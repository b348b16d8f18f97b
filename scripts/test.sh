#!/usr/bin/env bash
# Builds and runs every test: the plain build, the whole suite again under
# AddressSanitizer + UndefinedBehaviorSanitizer, the concurrency tests under
# ThreadSanitizer, and the preferences file fuzzer for a bounded time.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

build_and_test() {  # folder, ctest arguments, cmake arguments...
  local dir="$here/$1" ctest_args="$2"
  shift 2
  echo "=== $dir"
  cmake -S "$here" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # shellcheck disable=SC2086
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 $ctest_args)
}

build_and_test build-test "" -DCMAKE_BUILD_TYPE=Release
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build_and_test build-asan "" -DCMAKE_BUILD_TYPE=Debug -DKESTRIX_SANITIZER=address -DKESTRIX_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1 \
  build_and_test build-tsan "-L concurrency" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIX_SANITIZER=thread
if [ -x "$here/scripts/fuzz-prefs.sh" ]; then
  "$here/scripts/fuzz-prefs.sh" 30
fi
echo "All tests passed."
