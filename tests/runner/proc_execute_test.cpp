// proc_Execute without a GUI: the console it picks, waiting or not, what
// stays on screen, and many commands at once; the program's command runner,
// which starts through it and refuses with a console of its own.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "runner/command_runner.h"
#include "runner/runner.h"
#include "runner_fixture.h"
#include "common/program_identity.h"

namespace {

using namespace runner_test;
using con::State;
using kestrix::FALSE;
using kestrix::proc_Execute;
using kestrix::RunOptions;
using kestrix::TRUE;

constexpr RunOptions kWaits{.async = FALSE}, kCloses{.async = FALSE, .autoClose = true};

class ProcExecute : public ::testing::Test {
protected:
    void TearDown() override { closeEverything(); }

    // Runs the command and gives the console it got.
    con::Info execute(const std::string &line, const RunOptions &options) {
        EXPECT_EQ(proc_Execute(line.c_str(), options), 0);
        return infoOf(con::lastOpened());
    }
};

TEST_F(ProcExecute, EachCallsOwnOptionChoosesItsConsole) {
    for (bool closing : {true, false, true}) {
        con::Info i = execute("echo x", closing ? kCloses : kWaits);
        EXPECT_EQ(i.spec.wait, !closing) << closing;
        EXPECT_EQ(i.spec.geometry.x, closing ? 20 : 0) << closing;
        EXPECT_EQ(i.spec.title, "Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"echo x") << closing;
        con::closeWindow(i.id);
    }
    // Right after an auto-closing call, one that does not ask gets the
    // waiting console.
    EXPECT_FALSE(execute("true", {.async = TRUE, .autoClose = true}).spec.wait);
    EXPECT_TRUE(execute("true", {.async = TRUE}).spec.wait);
}

TEST_F(ProcExecute, SynchronousReturnsAfterTheCommandWithItsOutputInItsConsole) {
    con::Info i = execute("echo first; sleep 0.3; echo last", kWaits);
    EXPECT_TRUE(i.commandEnded);
    EXPECT_EQ(con::text(i.id), "first\nlast\n");
    EXPECT_EQ(i.state, State::Shown);  // the waiting console stays
}

TEST_F(ProcExecute, AsynchronousReturnsWhileTheCommandRuns) {
    // The command cannot end before the test ends its input.
    con::Info i = execute("cat; echo ended", {.async = TRUE});
    EXPECT_TRUE(i.commandRunning);
    EXPECT_FALSE(i.commandEnded);
    con::endInput(i.id);
    ASSERT_TRUE(eventually([&] { return infoOf(i.id).commandEnded; }));
    EXPECT_EQ(con::text(i.id), "ended\n");
}

TEST_F(ProcExecute, AFailureStaysWithItsStatusAndASilentSuccessNeverShows) {
    con::Info failed = execute("echo 'cjpeg: cannot open x.ppm' >&2; exit 1", kCloses);
    EXPECT_EQ(failed.state, State::Shown);
    EXPECT_EQ(con::text(failed.id), "cjpeg: cannot open x.ppm\nExit status: 1\n");

    con::Info silent = execute("true", kCloses);
    EXPECT_EQ(silent.state, State::Closed);
    EXPECT_FALSE(silent.everShown);

    con::Info talkative = execute("echo done", kCloses);
    EXPECT_EQ(talkative.state, State::Closed);  // shown, then closed at its end
    EXPECT_TRUE(talkative.everShown);
}

// However it was started, a command that cannot start says why in a console
// that stays, also the one that closes by itself.
TEST_F(ProcExecute, AStartThatFailsSaysWhyInAConsoleThatStays) {
    const std::string why = "The command could not start: No such file or directory\n";
    con::testing::setShell("/nonexistent/sh");
    for (int32_t async : {FALSE, TRUE}) {
        for (bool closing : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "async " << async << ", auto-close " << closing);
            con::Info i = execute("echo never", {.async = async, .autoClose = closing});
            EXPECT_EQ(i.state, State::Shown);
            EXPECT_EQ(con::text(i.id), why);
        }
    }
    // Queued behind a command that holds the only slot.
    con::testing::setShell("");
    con::testing::setCommandSlots(1);
    const con::Info blocker = execute("cat", {.async = TRUE});
    con::testing::setShell("/nonexistent/sh");
    const con::Info queued = execute("echo never", {.async = TRUE, .autoClose = true});
    con::endInput(blocker.id);
    ASSERT_TRUE(eventually([] { return con::activeCommands() == 0; }));
    con::testing::setCommandSlots(0);
    EXPECT_EQ(infoOf(queued.id).state, State::Shown);
    EXPECT_EQ(con::text(queued.id), why);
}

TEST_F(ProcExecute, NoWorkbenchPathOnThisHost) { EXPECT_EQ(kestrix::getwbpath(), 0u); }

// The program's runner starts a command as its options say, and a refused
// one not at all: its waiting console says why and stays.
TEST_F(ProcExecute, TheProgramsRunnerStartsAsAskedAndARefusalOnlySaysWhy) {
    TempDir dir;
    const std::string marker = dir / "ran";
    kestrix::ShellRunner runner;
    const kestrix::ShellText touch = kestrix::formatCommand("touch \"%s\"", {kestrix::Path{marker}});
    runner.refuse(touch, "cjpeg: nothing was run.");
    const con::Info refused = infoOf(con::lastOpened());
    EXPECT_FALSE(refused.commandAttached);
    EXPECT_TRUE(refused.spec.wait);
    EXPECT_EQ(refused.spec.title, "Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"ran\"");
    EXPECT_EQ(refused.state, State::Shown);
    EXPECT_EQ(con::text(refused.id), "cjpeg: nothing was run.\n");
    EXPECT_FALSE(std::filesystem::exists(marker));

    runner.run(touch, kCloses);
    const con::Info ran = infoOf(con::lastOpened());
    EXPECT_TRUE(ran.commandEnded);
    EXPECT_FALSE(ran.spec.wait);
    EXPECT_TRUE(std::filesystem::exists(marker));
}

// The count includes the descriptor that opendir itself holds. It is in both of the counts
// compared, so the comparison is not affected.
size_t openDescriptors() {
    size_t n = 0;
    DIR *d = opendir("/proc/self/fd");
    while (dirent *e = readdir(d))
        if (e->d_name[0] != '.') ++n;
    closedir(d);
    return n;
}

// Children of this process that have ended but were not reaped.
size_t zombieChildren() {
    size_t n = 0;
    DIR *d = opendir("/proc");
    while (dirent *e = readdir(d)) {
        // Only the directories named by a number belong to processes.
        if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string all((std::istreambuf_iterator<char>(stat)), {});
        // The process name stands in parentheses and may itself hold blanks or parentheses, so the
        // fields are read from the last one on. For "12 (a) b) Z 7" that leaves " Z 7": state Z,
        // parent 7.
        size_t close = all.rfind(')');
        // A process may go away between the listing and the read. Its text is then empty, and it
        // is skipped.
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (sscanf(all.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() && state == 'Z') ++n;
    }
    closedir(d);
    return n;
}

TEST_F(ProcExecute, TwoHundredAsynchronousCommandsRunAtMostOnePerProcessor) {
    TempDir dir;
    cpu_set_t cpus;
    ASSERT_EQ(sched_getaffinity(0, sizeof cpus, &cpus), 0);
    const long nproc = CPU_COUNT(&cpus);
    execute("true", kWaits);  // the runner's own lasting resources exist from here on
    const size_t fdsBefore = openDescriptors();
    const size_t consolesBefore = con::openConsoles().size();

    // Each counts the commands running while it runs.
    const std::string line = "touch '" + dir.path() + "/run.'$$; ls '" + dir.path() +
                             "' | grep -c '^run\\.' >> '" + dir.path() + "/counts'; sleep 0.05; rm '" +
                             dir.path() + "/run.'$$";
    for (int i = 0; i < 200; ++i) proc_Execute(line.c_str(), {.async = TRUE, .autoClose = true});
    ASSERT_TRUE(eventually([] { return con::activeCommands() == 0; }, std::chrono::seconds(60)));

    std::vector<long> seen;
    {
        std::ifstream counts(dir / "counts");
        for (long n; counts >> n;) seen.push_back(n);
    }
    ASSERT_EQ(seen.size(), 200u);  // all ended, each having run
    EXPECT_LE(*std::max_element(seen.begin(), seen.end()), nproc);
    EXPECT_GE(*std::min_element(seen.begin(), seen.end()), 1);
    EXPECT_EQ(zombieChildren(), 0u);
    // The supervising thread may be reading /proc a moment longer.
    EXPECT_TRUE(eventually([&] { return openDescriptors() == fdsBefore; })) << openDescriptors() << " " << fdsBefore;
    EXPECT_EQ(con::openConsoles().size(), consolesBefore);
}

}  // namespace
