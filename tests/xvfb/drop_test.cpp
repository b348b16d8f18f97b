// A drop from another program over the X server's drag-and-drop protocol
// (XDND): a second X client drags file URLs, the pointer driven through the
// XTEST extension by xdotool, onto the program's main window; the Compress
// page in multi-file mode takes what it processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "environment.h"
#include "eventually.h"
#include "x_server.h"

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

TEST(XdndDrop, FilesDraggedFromAnotherProgramEnterTheShowingPagesList) {
    if (!XServer::installed() || !onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    std::unique_ptr<XServer> server = XServer::start();
    ASSERT_NE(server, nullptr);
    const fs::path home = fs::temp_directory_path() / ("kestrix-xdnd-" + std::to_string(getpid()));
    fs::create_directories(home / "runtime");
    // XDG asks for a runtime folder that its owner alone can use.
    fs::permissions(home / "runtime", fs::perms::owner_all);
    const fs::path files = home / "dragged files";
    fs::create_directories(files);
    // A binary PPM of 4 by 3 pixels needs 4 * 3 * 3 = 36 bytes after its header.
    std::string ppm = "P6\n4 3\n255\n" + std::string(36, '\x40');
    std::ofstream(files / "first picture.ppm", std::ios::binary) << ppm;
    std::ofstream(files / "Ünïcode.ppm", std::ios::binary) << ppm;
    std::ofstream(files / "words.ppm") << "Only a text.\n";

    // Options already set are kept: "a=1" becomes "a=1:suppressions=...", while an unset or empty
    // value gets no colon in front.
    const char *lsan = std::getenv("LSAN_OPTIONS");
    const std::vector<std::string> env = {
        "DISPLAY=" + server->display(), "QT_QPA_PLATFORM=xcb", "-WAYLAND_DISPLAY",
        "XDG_CONFIG_HOME=" + (home / "config").string(), "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
        "LSAN_OPTIONS=" + std::string(lsan ? lsan : "") + (lsan && *lsan ? ":" : "") + "suppressions=" LSAN_SUPPRESSIONS};
    Program target(DROP_PROBE, {}, env);
    ASSERT_TRUE(eventually([&] { return !linesOf(target, "ready ").empty(); })) << target.output();
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(linesOf(target, "ready ").front().c_str(), "%d %d %d %d", &x, &y, &w, &h), 4);
    // The source covers 0/0 to 200/200 and the probe moves its window to 300/0, so the press at
    // 100/100 lands on the source.
    Program source(DRAG_SOURCE,
                   {(files / "first picture.ppm").string(), (files / "Ünïcode.ppm").string(),
                    (files / "words.ppm").string(), files.string()},
                   env);
    ASSERT_TRUE(eventually([&] { return !linesOf(source, "ready").empty(); })) << source.output();

    // Pressed on the source, moved in steps onto the target, released.
    std::vector<std::string> moves = {"mousemove", "100", "100", "mousedown", "1", "sleep", "0.2"};
    const int toX = x + w / 2, toY = y + h / 2, steps = 20;
    for (int i = 1; i <= steps; ++i) {
        // Whole-number steps on a straight line: with toX 500 the first is 100 + 400 * 1 / 20 =
        // 120 and the last exactly 500. The pauses give both programs time to handle the motion.
        for (const std::string &a : {std::string("mousemove"), std::to_string(100 + (toX - 100) * i / steps),
                                     std::to_string(100 + (toY - 100) * i / steps), std::string("sleep"),
                                     std::string("0.03")})
            moves.push_back(a);
    }
    for (const char *a : {"sleep", "0.2", "mouseup", "1"}) moves.push_back(a);
    ASSERT_EQ(runToEnd("xdotool", moves, env), 0);

    ASSERT_TRUE(eventually([&] { return !linesOf(target, "list").empty(); }))
        << "target:\n" << target.output() << "source:\n" << source.output();
    // The text named words.ppm and the folder add nothing. The probe prints the whole list at each
    // change, so the comparison also expects a single report.
    EXPECT_EQ(linesOf(target, "entry "), (std::vector<std::string>{(files / "first picture.ppm").string() + "|PPM",
                                                                    (files / "Ünïcode.ppm").string() + "|PPM"}))
        << target.output();
    EXPECT_FALSE(linesOf(source, "dropped ").empty()) << source.output();
    EXPECT_EQ(target.interrupt(), 0) << target.output();
    // The source has no handler for SIGINT and dies by it, which gives -1, so its code is not
    // checked.
    source.interrupt();
    fs::remove_all(home);
}

}  // namespace
