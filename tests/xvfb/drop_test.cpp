// Drops from another program over the X server's drag-and-drop protocol
// (XDND): a second X client drags files, the pointer driven through the
// XTEST extension by xdotool, onto the program's main window; the showing
// page in multi-file mode takes what it processes. File names are bytes:
// names that are no UTF-8 enter, and each page's batch runs its tool on
// exactly those bytes, writing its outputs beside them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "environment.h"
#include "eventually.h"
#include "tool_runs.h"
#include "x_server.h"
#include "xvfb_test.h"

namespace {

namespace fs = std::filesystem;

// An unset PATH falls back to the two usual folders, and an empty entry is skipped rather than
// read as the current folder.
bool onPath(const char *program) {
    std::stringstream dirs(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// Runs a program to its end with the environment changes; its exit code.
int runToEnd(const std::string &program, const std::vector<std::string> &args, const std::vector<std::string> &env) {
    pid_t pid = fork();
    if (pid == 0) {
        // The changes are made in the child after the fork, so the test program's own environment
        // stays as it is.
        applyEnvironment(env);
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(program.c_str(), argv.data());
        // Reached only when execvp fails; _exit leaves without running the test program's exit
        // handlers or flushing its copied buffers a second time.
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The lines of a program's output that begin with prefix.
std::vector<std::string> linesOf(const Program &p, const std::string &prefix) {
    std::vector<std::string> found;
    std::istringstream lines(p.output());
    // The prefix is cut off: with "entry " the line "entry /a.ppm|PPM" gives "/a.ppm|PPM".
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
    return found;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

const std::string kPpm = "P6\n4 3\n255\n" + std::string(36, '\x40');

class XdndDrop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XServer::installed() || !onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        server = XServer::start();
        ASSERT_NE(server, nullptr);
        fs::create_directories(home / "runtime");
        fs::permissions(home / "runtime", fs::perms::owner_all);
        fs::create_directories(files);
    }
    void TearDown() override {
        if (source) source->interrupt();
        fs::remove_all(home);
    }

    std::vector<std::string> environment() const { return xEnvironment(*server, home); }

    // The program's window, with drop_probe's arguments, once it shows.
    std::unique_ptr<Program> startTarget(const std::vector<std::string> &args, std::vector<std::string> env) {
        auto target = std::make_unique<Program>(DROP_PROBE, args, env);
        EXPECT_TRUE(eventually([&] { return !linesOf(*target, "ready ").empty(); })) << target->output();
        const std::vector<std::string> ready = linesOf(*target, "ready ");
        if (!ready.empty()) {
            EXPECT_EQ(std::sscanf(ready.front().c_str(), "%d %d %d %d", &x, &y, &w, &h), 4);
        }
        return target;
    }

    // The paths dragged from another program onto the target; returns once
    // the target's list has reported.
    void drag(const Program &target, const std::vector<std::string> &paths) {
        source = std::make_unique<Program>(DRAG_SOURCE, paths, environment());
        ASSERT_TRUE(eventually([&] { return !linesOf(*source, "ready").empty(); })) << source->output();
        // Pressed on the source, moved in steps onto the target, released.
        std::vector<std::string> moves = {"mousemove", "100", "100", "mousedown", "1", "sleep", "0.2"};
        const int toX = x + w / 2, toY = y + h / 2, steps = 20;
        for (int i = 1; i <= steps; ++i) {
            for (const std::string &a : {std::string("mousemove"), std::to_string(100 + (toX - 100) * i / steps),
                                         std::to_string(100 + (toY - 100) * i / steps), std::string("sleep"),
                                         std::string("0.03")})
                moves.push_back(a);
        }
        for (const char *a : {"sleep", "0.2", "mouseup", "1"}) moves.push_back(a);
        ASSERT_EQ(runToEnd("xdotool", moves, environment()), 0);
        ASSERT_TRUE(eventually([&] { return !linesOf(target, "list").empty(); }))
            << "target:\n" << target.output() << "source:\n" << source->output();
        EXPECT_FALSE(linesOf(*source, "dropped ").empty()) << source->output();
    }

    std::unique_ptr<XServer> server;
    const fs::path home = fs::temp_directory_path() / ("kestrix-xdnd-" + std::to_string(getpid()));
    const fs::path files = home / "dragged files";
    std::unique_ptr<Program> source;
    int x = 0, y = 0, w = 0, h = 0;  // the target's window
};

TEST_F(XdndDrop, FilesDraggedFromAnotherProgramEnterTheShowingPagesList) {
    std::ofstream(files / "first picture.ppm", std::ios::binary) << kPpm;
    std::ofstream(files / "Ünïcode.ppm", std::ios::binary) << kPpm;
    std::ofstream(files / "words.ppm") << "Only a text.\n";
    std::unique_ptr<Program> target = startTarget({}, environment());
    drag(*target, {(files / "first picture.ppm").string(), (files / "Ünïcode.ppm").string(),
                   (files / "words.ppm").string(), files.string()});
    EXPECT_EQ(linesOf(*target, "entry "), (std::vector<std::string>{(files / "first picture.ppm").string() + "|PPM",
                                                                     (files / "Ünïcode.ppm").string() + "|PPM"}))
        << target->output();
    EXPECT_EQ(target->interrupt(), 0) << target->output();
}

struct Page {
    int index;
    const char *tool;
    const char *type;
    const char *output;       // the output's suffix; empty for none
    const char *outputStart;  // its first bytes
};

void PrintTo(const Page &page, std::ostream *os) { *os << page.tool; }

class XdndNames : public XdndDrop, public ::testing::WithParamInterface<Page> {};

// Latin-1, a lone FF, an overlong sequence, a folder in Latin-1, and a name
// in UTF-8 as the control.
TEST_P(XdndNames, NamesThatAreNoUtf8EnterAndTheBatchRunsTheToolOnTheirBytes) {
    const Page &page = GetParam();
    fs::create_directories(files / "\xe9t\xe9");
    std::vector<std::string> paths;
    for (const char *name : {"caf\xe9", "\xff", "\xc0\xaf", "\xe9t\xe9/photo", "caf\xc3\xa9"})
        paths.push_back((files / name).string());
    const fs::path ppm = home / "picture.ppm";
    std::ofstream(ppm, std::ios::binary) << kPpm;
    for (const std::string &path : paths) {
        if (page.type == std::string("PPM"))
            fs::copy_file(ppm, path);
        else
            ASSERT_EQ(runToEnd("cjpeg", {"-outfile", path, ppm.string()}, {}), 0);
    }
    test_support::installRecorder(TOOL_RECORDER, (home / "stand-ins").string(), {page.tool});
    const std::string record = (home / "runs").string();
    std::vector<std::string> env = environment();
    env.push_back("PATH=" + (home / "stand-ins").string() + ":" + std::getenv("PATH"));
    env.push_back("KESTRIX_TOOL_RECORD=" + record);

    std::unique_ptr<Program> target = startTarget({std::to_string(page.index), "batch"}, env);
    drag(*target, paths);
    std::vector<std::string> expected;
    for (const std::string &path : paths) expected.push_back(path + "|" + page.type);
    EXPECT_EQ(sorted(linesOf(*target, "entry ")), sorted(expected)) << target->output();

    ASSERT_TRUE(eventually([&] { return !linesOf(*target, "done").empty(); }, std::chrono::seconds(60)))
        << target->output();
    // (The cjpeg front may also ask the installed cjpeg for its usage, once.)
    const std::vector<test_support::ToolRun> runs = test_support::toolRuns(record);
    for (const std::string &path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(std::count_if(runs.begin(), runs.end(),
                                [&](const test_support::ToolRun &r) {
                                    return r.tool == page.tool && !r.args.empty() && r.args.back() == path;
                                }),
                  1)
            << "the tool ran once on the name's bytes";
        if (*page.output) {
            std::ifstream written(path + page.output, std::ios::binary);
            std::string start(2, '\0');
            written.read(start.data(), 2);
            EXPECT_EQ(start, page.outputStart) << "written beside it";
        }
    }
    for (const auto &file : fs::recursive_directory_iterator(files))
        EXPECT_EQ(file.path().filename().string().find("\xef\xbf\xbd"), std::string::npos) << "no name made up";
    EXPECT_EQ(target->interrupt(), 0) << target->output();
}

INSTANTIATE_TEST_SUITE_P(EachPage, XdndNames,
                         ::testing::Values(Page{0, "cjpeg", "PPM", ".JPEG", "\xff\xd8"},
                                           Page{1, "djpeg", "JPEG", ".BMP", "BM"},
                                           Page{2, "jpegtran", "JPEG", "_jpegtran.JPEG", "\xff\xd8"},
                                           Page{3, "rdjpgcom", "JPEG", "", ""},
                                           Page{4, "wrjpgcom", "JPEG", "_wrjpgcom.JPEG", "\xff\xd8"}),
                         [](const ::testing::TestParamInfo<Page> &p) { return std::string(p.param.tool); });

}  // namespace
