# Sourced by the benchmarks' scripts, which set root (the source folder):
# builds what a benchmark needs, Release and without the tests, in its build
# folder, BENCH_BUILD_JOBS (default 8) jobs at a time.
bench_build() {  # build folder, targets...
    bench_folder=$1
    shift
    cmake -S "$root" -B "$bench_folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRIX_TESTS=OFF \
        >"$bench_folder.configure.log" 2>&1 || { cat "$bench_folder.configure.log"; exit 1; }
    cmake --build "$bench_folder" -j"${BENCH_BUILD_JOBS:-8}" --target "$@" >/dev/null
}
