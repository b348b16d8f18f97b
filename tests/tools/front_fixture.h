// Runs the fronts' command lines as Kestrix does (the real /bin/sh with the
// run folder's tools/ first on PATH, output in a console), or a front alone
// where a test sets its limits, on pictures the tests write, and reads back
// the JPEG files they make.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "pictures.h"
#include "temp_dir.h"

namespace front_test {

using test_support::inspectJpeg;
using test_support::Jpeg;
using test_support::Kind;
using test_support::nameOf;
using test_support::picture;
using test_support::pixelAt;
using test_support::Rgb;

struct Ran {
    int exitCode = -1;
    std::string text;  // what the console showed
};

struct Ended {
    int exitCode = -1;  // -1 unless it exited
    int signal = 0;     // the signal that ended it
    std::string err;    // what it wrote on standard error
};

class FrontTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Synchronous, as with "Synchron process" on.
    Ran run(const std::string &line);
    // Asynchronous: returns the console at once.
    platform::console::Id start(const std::string &line);
    // Puts a folder of stand-in programs before the installed tools.
    void putFirstOnPath(const std::string &dir);
    // A shell script made executable.
    static void script(const std::string &path, const std::string &body);
    // Files in the work folder, sorted.
    std::vector<std::string> workFiles() const;

    // Starts program with args without a shell, its standard output into
    // the file `stdout` of root; files it writes cannot grow past
    // fileSizeLimit bytes (SIGXFSZ ends it).
    pid_t startProgram(const std::string &program, const std::vector<std::string> &args,
                       rlim_t fileSizeLimit = RLIM_INFINITY);
    Ended finish(pid_t pid);
    // The same, to its end, in a child that runs as uid and gid 65534 when
    // the tests run as root, so that file permissions hold.
    Ended finishUnprivileged(const std::string &program, const std::vector<std::string> &args);

    test_support::TempDir root{"kestrix-cjpeg"};
    std::string work = root / "work";  // pictures and JPEG files
    std::string tmp = root / "tmp";    // the commands' TMPDIR
    std::string cache = root / "cache";  // their XDG_CACHE_HOME

private:
    std::pair<int32_t, platform::console::Id> execute(const std::string &line, bool async);
    std::optional<std::string> oldPath_, oldTmpdir_, oldCache_;
};

}  // namespace front_test
