// tools/cjpeg with "-quality 85 -scale 8/8" against the installed cjpeg with
// "-quality 85", each compressing the same 640x480 PPM into a file, started
// and waited for as a shell would start it. The two alternate run by run
// (A B B A ...) after a warm-up each, so the machine's load falls on both
// alike; the medians are compared. Alongside (no target), the least any
// front costs: a static program that only runs the tool in its place
// (hand_over.c). Its answer cache is the benchmark's own
// and fresh, as after the program was installed: the warm-up fills it.
//
//   front_bench [runs]    default: 301
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installed_tool.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kTarget = 1.05;

std::string picture(int width, int height) {
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ppm += {char(x * 3 + y), char(y * 2), char((x ^ y) & 0xff)};
    return ppm;
}

// The time from the start to the end of one run, in milliseconds.
double timed(const std::vector<std::string> &argv) {
    std::vector<char *> argp;
    for (const std::string &a : argv) argp.push_back(const_cast<char *>(a.c_str()));
    argp.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, argp[0], nullptr, nullptr, argp.data(), environ) != 0) {
        std::fprintf(stderr, "front_bench: can't run %s\n", argp[0]);
        std::exit(1);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    const auto end = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "front_bench: %s failed\n", argp[0]);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 301;
    char pattern[] = "/tmp/kestrix-front-bench-XXXXXX";
    const fs::path scratch = mkdtemp(pattern);
    setenv("XDG_CACHE_HOME", (scratch / "cache").c_str(), 1);
    const std::string in = scratch / "in.ppm", out = scratch / "out.jpg";
    std::ofstream(in, std::ios::binary) << picture(640, 480);

    const std::string installed = front_support::installedTool("cjpeg");
    const std::vector<std::string> front = {CJPEG_FRONT, "-quality", "85", "-scale", "8/8", "-outfile", out, in};
    const std::vector<std::string> tool = {installed, "-quality", "85", "-outfile", out, in};
    const std::vector<std::string> handOver = {HAND_OVER, "-quality", "85", "-outfile", out, in};
    setenv("FRONT_BENCH_TOOL", installed.c_str(), 1);
    const std::vector<std::string> *order[] = {&front, &tool, &handOver};
    std::vector<double> times[3];
    for (auto *argv : order) timed(*argv);
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < 3; ++k) {
            const int which = i % 2 == 0 ? k : 2 - k;
            times[which].push_back(timed(*order[which]));
        }
    fs::remove_all(scratch);
    const double a = median(times[0]), b = median(times[1]), floor = median(times[2]);
    std::printf("cjpeg front 8/8 of a 640x480 PPM: %.3f ms, %s: %.3f ms (medians of %d runs each)\n", a,
                installed.c_str(), b, runs);
    std::printf("the least a front costs, one more static program run first: %.3f ms (%.3fx the tool)\n", floor,
                floor / b);
    std::printf("FIGURE\tcjpeg front 8/8\t%.3f\t%.3f\t%.3f\t%.2f\n", a, b, a / b, kTarget);
    return 0;
}
