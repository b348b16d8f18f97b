// A save killed at a random moment leaves the old file or the new one,
// whole: never a mixture, a cut-off file or none.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <random>

#include "prefs_fixture.h"
#include "save_content.h"

extern char **environ;

namespace prefs_test {
namespace {

using InterruptedSave = PrefsTest;

// Starts the saving process and waits until it is about to save.
pid_t startSaver(const std::string &target) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = SAVE_LOOP_PROGRAM;
    char *argv[] = {program.data(), const_cast<char *>(target.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char ready[6] = {};
    if (pid > 0 && read(out[0], ready, sizeof ready) != sizeof ready) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    close(out[0]);
    return pid;
}

TEST_F(InterruptedSave, LeavesTheOldFileOrTheNewOneWhole) {
    Bytes variant[2];
    for (int v = 0; v < 2; ++v) {
        PrefsHandle *h = ObtainPrefs(lib, nullptr);
        fillSaveContent(lib, h, v);
        std::string ref = path("ref" + std::to_string(v));
        WritePrefsFile(lib, h, ref.c_str());
        variant[v] = readFile(ref);
        ReleasePrefs(lib, h);
    }
    ASSERT_NE(variant[0], variant[1]);

    std::mt19937 random(20051216);
    std::uniform_int_distribution<int> delay(0, 4000);  // microseconds
    const std::string target = path("Kestrix.prefs");
    int interrupted = 0;
    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE(::testing::Message() << "run " << run);
        writeFile(target, variant[0]);
        pid_t saver = startSaver(target);
        ASSERT_GT(saver, 0);
        usleep(static_cast<useconds_t>(delay(random)));
        kill(saver, SIGKILL);
        int status = 0;
        waitpid(saver, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        Bytes now = readFile(target);
        EXPECT_TRUE(now == variant[0] || now == variant[1]) << "a file of " << now.size() << " bytes";
        // A new file left beside it shows a save cut off in the middle.
        for (const auto &e : fs::directory_iterator(scratch)) {
            if (e.path() != target && !e.path().filename().string().starts_with("ref")) {
                ++interrupted;
                fs::remove(e.path());
            }
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(interrupted, 0) << "no kill came in the middle of a save";
    RecordProperty("interrupted", interrupted);
}

}  // namespace
}  // namespace prefs_test
