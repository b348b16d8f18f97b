#!/bin/sh
# Fuzzes ReadPrefsFile of preferences.library under ASan and UBSan for a
# bounded time, starting from the seed corpus in tests/preferences/fuzz/corpus.
# Exits non-zero when the fuzzer finds a crash (the input is kept in the build
# folder as crash-*).
#
#   scripts/fuzz-prefs.sh [seconds] [build folder]    default: 60, build-fuzz
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${2:-$root/build-fuzz}
jobs=${FUZZ_BUILD_JOBS:-8}

mkdir -p "$build"
cmake -S "$root" -B "$build" \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKESTRIX_SANITIZER=address -DKESTRIX_FUZZ=ON -DKESTRIX_BENCH=OFF \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$jobs" --target prefs_fuzz

# New inputs go to a corpus of the build; the committed seeds stay as they are.
work="$build/fuzz-corpus"
mkdir -p "$work"
cd "$build"
exec "$build/tests/preferences/prefs_fuzz" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/" "$work" "$root/tests/preferences/fuzz/corpus"
