// Small JPEG pictures made for a test with the real tools, and what the real
// tools read back from them.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pictures.h"
#include "temp_dir.h"

extern char **environ;

namespace gui_test {

// Runs the program (found on PATH) without a shell; returns its standard
// output. status gets its exit status.
inline std::string runTool(const std::vector<std::string> &args, int *status = nullptr) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; !failed && (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int st = -1;
    if (!failed) waitpid(pid, &st, 0);
    if (status) *status = st;
    return text;
}

// A picture of width by height, blue with a red block of 32 by 16 at its top
// left, compressed by cjpeg into jpeg.
inline void makeJpeg(const std::string &jpeg, int width = 67, int height = 45) {
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ppm += (x < 32 && y < 16) ? std::string("\xe6\x14\x14") : "\x14\x14\xe6";
    const std::string source = jpeg + ".ppm";
    test_support::writeFile(source, ppm);
    int status = -1;
    runTool({"cjpeg", "-outfile", jpeg, source}, &status);
    unlink(source.c_str());
    ASSERT_EQ(status, 0) << jpeg;
}

// What a JPEG file's frame header says (width 0: it is no JPEG).
struct JpegInfo {
    int width = 0, height = 0, components = 0;
    bool progressive = false;
};
inline JpegInfo jpegInfo(const std::string &jpeg) {
    const test_support::Jpeg j = test_support::inspectJpeg(test_support::readFile(jpeg));
    if (!j.valid) return {};
    return {j.width, j.height, j.components, j.frameType == 2};
}

// The comments as rdjpgcom -raw prints them.
inline std::string comments(const std::string &jpeg) { return runTool({"rdjpgcom", "-raw", jpeg}); }

// Whether the pixel at x, y of the decoded picture is mostly red.
inline bool redAt(const std::string &jpeg, int x, int y) {
    const std::optional<test_support::Rgb> p = test_support::pixelAt(jpeg, x, y);
    return p && p->r > 128 && p->b < 128;
}

}  // namespace gui_test
