#include "front_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "eventually.h"
#include "platform/dos.h"
#include "platform/testing.h"
#include "unprivileged.h"

namespace front_test {

namespace fs = std::filesystem;
namespace con = platform::console;

namespace {

// Keeps an unset variable apart from an empty one, so that restore can bring back either state.
std::optional<std::string> env(const char *name) {
    const char *v = getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void restore(const char *name, const std::optional<std::string> &value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

}  // namespace

void FrontTest::SetUp() {
    fs::create_directory(work);
    fs::create_directory(tmp);
    oldPath_ = env("PATH");
    oldTmpdir_ = env("TMPDIR");
    oldCache_ = env("XDG_CACHE_HOME");
    setenv("TMPDIR", tmp.c_str(), 1);
    // What the front learns of the installed tool stays with the test.
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    // Started commands get PROGDIR:tools/ first on PATH: the run folder's.
    platform::testing::setProgramDir(KESTRIX_RUN_DIR "/");
}

void FrontTest::TearDown() {
    con::testing::closeAll();
    EXPECT_TRUE(eventually([] { return con::activeCommands() == 0; }));
    platform::testing::reset();
    restore("PATH", oldPath_);
    restore("TMPDIR", oldTmpdir_);
    restore("XDG_CACHE_HOME", oldCache_);
    // Whatever ran, the front left no file of its own behind.
    EXPECT_TRUE(fs::is_empty(tmp)) << "temporary files left in " << tmp;
}

std::pair<int32_t, con::Id> FrontTest::execute(const std::string &line, bool async) {
    BPTR console = Open("CON:0/0/640/200/cjpeg/AUTO/CLOSE", MODE_NEWFILE);
    // Read straight after Open, so that the id is the one of the console just opened.
    con::Id id = con::lastOpened();
    TagItem tags[] = {{SYS_Asynch, uintptr_t(async ? DOSTRUE : DOSFALSE)},
                      {SYS_Output, 0},
                      {SYS_Input, console},
                      {SYS_UserShell, uintptr_t(DOSTRUE)},
                      {NP_StackSize, 16384},
                      {TAG_DONE, 0}};
    return {SystemTagList(line.c_str(), tags), id};
}

Ran FrontTest::run(const std::string &line) {
    auto [exitCode, id] = execute(line, false);
    return {exitCode, con::text(id)};
}

con::Id FrontTest::start(const std::string &line) {
    auto [result, id] = execute(line, true);
    EXPECT_EQ(result, 0) << line;
    return id;
}

void FrontTest::putFirstOnPath(const std::string &dir) {
    // Builds on the PATH saved in SetUp, not the current one: a second call replaces the folder of
    // the first.
    setenv("PATH", (dir + ":" + oldPath_.value_or("/usr/bin:/bin")).c_str(), 1);
}

void FrontTest::script(const std::string &path, const std::string &body) {
    test_support::writeFile(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
}

std::vector<std::string> FrontTest::workFiles() const {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(work)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

pid_t FrontTest::startProgram(const std::string &program, const std::vector<std::string> &args,
                              rlim_t fileSizeLimit) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char *> argp;
    for (std::string &a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    const std::string out = root / "stdout", err = root / "stderr";
    pid_t pid = fork();
    if (pid == 0) {
        // Only what is safe between fork and exec in a process with threads.
        int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFd < 0 || errFd < 0 || dup2(outFd, STDOUT_FILENO) < 0 || dup2(errFd, STDERR_FILENO) < 0) _exit(126);
        rlimit limit = {fileSizeLimit, fileSizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        for (int sig : {SIGXFSZ, SIGHUP, SIGINT, SIGTERM, SIGPIPE}) signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(argp[0], argp.data());
        _exit(127);
    }
    return pid;
}

Ended FrontTest::finish(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Ended ended;
    if (WIFEXITED(status)) ended.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    ended.err = test_support::readFile(root / "stderr");
    return ended;
}

Ended FrontTest::finishUnprivileged(const std::string &program, const std::vector<std::string> &args) {
    // Its output files are there to be written; the folders up to work are
    // there to be read.
    for (const char *name : {"stdout", "stderr"}) {
        test_support::writeFile(root / name, "");
        fs::permissions(root / name, fs::perms(0666));
    }
    fs::permissions(root.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    int code = test_support::runUnprivileged([&] { return finish(startProgram(program, args)).exitCode; });
    return {code, 0, test_support::readFile(root / "stderr")};
}

}  // namespace front_test
