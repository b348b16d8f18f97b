// The shell start: commands run through the real /bin/sh with their
// standard input, output and error on a console.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "dos_fixture.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/testing.h"
#include "eventually.h"

namespace {

namespace con = platform::console;
using con::State;

// An id with no information gives a default Info, so the checks read plain fields without testing
// an optional first.
con::Info infoOf(con::Id id) { return con::info(id).value_or(con::Info{}); }

// A command with an AUTO console, as the runner starts it.
struct Started {
    // What SystemTagList returned: the exit code of a synchronous command, 0 for an asynchronous
    // one that was accepted, -1 if it could not start.
    int32_t result;
    // Kept apart from the file handle, because the tests query the console after the command has
    // ended.
    con::Id console;
};

// Opens a console, passes it as the command's input and leaves SYS_Output at 0; the command's
// output and errors then appear in that same console. With async false the call returns after the
// command has ended, so its results can be checked at once; with async true the caller has to poll
// with eventually.
Started run(const std::string &line, bool async, const char *options = "/AUTO/CLOSE") {
    BPTR fh = Open((std::string("CON:0/0/520/200/test") + options).c_str(), MODE_NEWFILE);
    // Must directly follow the Open: another console opened in between would be the one reported.
    con::Id id = con::lastOpened();
    TagItem tags[] = {{SYS_Asynch, uintptr_t(async ? DOSTRUE : DOSFALSE)},
                      {SYS_Output, 0},
                      {SYS_Input, fh},
                      {SYS_UserShell, uintptr_t(DOSTRUE)},
                      {NP_StackSize, 16384},
                      {NP_Path, 0},
                      {TAG_DONE, 0}};
    int32_t result = SystemTagList(line.c_str(), tags);
    // Only after -1 does the handle still belong to the caller. After a successful start it is the
    // command's, and closing it here as well would close it twice.
    if (result == -1) Close(fh);
    return {result, id};
}

bool ended(con::Id id) { return infoOf(id).commandEnded; }

// Every test here starts real processes and changes process-wide settings, so each test has to
// leave no command and no changed setting to the next.
class ProcessStart : public ::testing::Test {
protected:
    // What ignores the hang-up is killed soon, so the tests need not wait long.
    void SetUp() override { con::testing::setHangUpGrace(std::chrono::milliseconds(300)); }
    void TearDown() override {
        con::testing::setShell("");
        platform::testing::reset();
        con::testing::closeAll();
        // Waits while the short grace time still holds, so commands that ignore the hang-up are
        // killed soon; resetting the grace first would change the time they get.
        ASSERT_TRUE(eventually([] { return con::activeCommands() == 0; }));
        con::testing::setHangUpGrace(std::chrono::milliseconds(0));
        con::testing::setCommandSlots(0);
        con::testing::countProcReads(false);
    }
};

// Gone, or a zombie nobody reaps (its parent ended too).
bool processEnded(pid_t pid) {
    // A process that is gone has no stat file, so the read below fails and counts as ended.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    // The command name stands in parentheses and may itself hold blanks or parentheses, so only
    // the last one ends it. In "12 (a) b) Z 1" the three characters after the last parenthesis are
    // " Z ", the state.
    size_t close = text.rfind(')');
    return close == std::string::npos || text.compare(close + 1, 3, " Z ") == 0 || text.compare(close + 1, 3, " X ") == 0;
}

// Commands that run beside the test's own thread (also run under TSan).
class ProcessConcurrency : public ProcessStart {};

TEST_F(ProcessStart, SynchronousReturnsTheExitCodeWithAllOutputInItsConsole) {
    // The pause makes the last output come well after the first, so a call that returned before
    // the command's end would miss "late".
    Started s = run("echo out; echo err >&2; sleep 0.2; echo late; exit 7", false);
    EXPECT_EQ(s.result, 7);
    con::Info i = infoOf(s.console);
    EXPECT_TRUE(i.commandEnded);
    EXPECT_EQ(i.exitCode, 7);
    // Output and errors share one console and keep their order; the status line is added after
    // them because the exit code is not 0.
    EXPECT_EQ(con::text(s.console), "out\nerr\nlate\nExit status: 7\n");
    EXPECT_EQ(i.state, State::Shown);  // a failure stays to be read
}

TEST_F(ProcessStart, ConsoleEndsByHowTheCommandEnds) {
    // A console that was never shown closes whatever its options. One that was shown closes after
    // success unless WAIT is given, and stays after a failure even without WAIT. The report starts
    // on a line of its own: "partial" has no line end, so one is put in before "Exit status: 1".
    struct Case {
        const char *line, *options;
        State state;
        bool everShown;
        const char *text;
    } cases[] = {
        {"true", "/AUTO/CLOSE", State::Closed, false, ""},
        {"true", "/AUTO/CLOSE/WAIT", State::Closed, false, ""},
        {"echo hi", "/AUTO/CLOSE", State::Closed, true, "hi\n"},
        {"echo hi", "/AUTO/CLOSE/WAIT", State::Shown, true, "hi\n"},
        {"exit 3", "/AUTO/CLOSE", State::Shown, true, "Exit status: 3\n"},
        {"printf partial; exit 1", "/AUTO/CLOSE", State::Shown, true, "partial\nExit status: 1\n"},
        {"kill -TERM $$", "/AUTO/CLOSE", State::Shown, true, "Ended by signal 15 (Terminated)\n"},
    };
    for (const Case &c : cases) {
        Started s = run(c.line, false, c.options);
        // The command has ended when run returns, so the final state is read without polling.
        con::Info i = infoOf(s.console);
        EXPECT_EQ(i.state, c.state) << c.line << c.options;
        EXPECT_EQ(i.everShown, c.everShown) << c.line << c.options;
        EXPECT_EQ(con::text(s.console), c.text) << c.line << c.options;
    }
}

TEST_F(ProcessConcurrency, AsynchronousReturnsAtOnceAndTheCommandTakesTypedInput) {
    Started s = run("read line; echo \"got $line\"", true);
    // 0 means started; the exit code is not known yet.
    EXPECT_EQ(s.result, 0);
    // Nothing written yet: the console shows because the command waits for it.
    ASSERT_TRUE(eventually([&] { return infoOf(s.console).state == State::Shown; }));
    EXPECT_TRUE(infoOf(s.console).commandRunning);
    EXPECT_EQ(con::text(s.console), "");
    con::typeLine(s.console, "a b  c");
    ASSERT_TRUE(eventually([&] { return ended(s.console); }));
    // The first line is the echo of what was typed, the second the command's answer. The two
    // blanks survive because the shell expands $line inside quotes.
    EXPECT_EQ(con::text(s.console), "a b  c\ngot a b  c\n");
    EXPECT_EQ(infoOf(s.console).state, State::Closed);
}

TEST_F(ProcessConcurrency, CtrlDEndsTheInput) {
    // cat returns only at the end of its input, and "done" shows that the shell went on
    // afterwards, so the input ended and not the command.
    Started s = run("cat; echo done", true, "/AUTO/CLOSE/WAIT");
    ASSERT_TRUE(eventually([&] { return infoOf(s.console).state == State::Shown; }));
    con::typeLine(s.console, "line");
    con::endInput(s.console);
    ASSERT_TRUE(eventually([&] { return ended(s.console); }));
    // "line" appears twice: once as the echo of the typing, once as written by cat.
    EXPECT_EQ(con::text(s.console), "line\nline\ndone\n");
    EXPECT_EQ(infoOf(s.console).state, State::Shown);  // WAIT
}

TEST_F(ProcessStart, ASilentCommandNeverShowsItsConsole) {
    Started s = run("sleep 0.3", true);
    ASSERT_TRUE(eventually([&] { return ended(s.console); }));
    // everShown covers the whole run, so even a brief appearance that nobody polled for would fail
    // here.
    EXPECT_FALSE(infoOf(s.console).everShown);
    EXPECT_EQ(infoOf(s.console).state, State::Closed);
}

TEST_F(ProcessConcurrency, ClosingTheConsoleHangsUpTheCommand) {
    // The first command dies by the hang-up itself. The second ignores it, and so does its sleep,
    // since an ignored signal stays ignored in child programs; only the kill ends that one.
    for (const char *line : {"echo up; sleep 30", "trap '' HUP; echo up; sleep 30"}) {
        Started s = run(line, true, "/AUTO/CLOSE/WAIT");
        // "up" is printed after the trap is set, so seeing it proves that the hang-up will meet a
        // shell that already ignores it.
        ASSERT_TRUE(eventually([&] { return con::text(s.console) == "up\n"; })) << line;
        con::closeWindow(s.console);
        // One that ignores the hang-up is killed after a grace time.
        ASSERT_TRUE(eventually([&] { return ended(s.console); })) << line;
        con::Info i = infoOf(s.console);
        // Both ways out are by a signal, so a normal exit, such as sleep running to its end, would
        // fail here.
        EXPECT_NE(i.exitSignal, 0) << line;
        EXPECT_EQ(con::text(s.console), "up\n") << line;  // no failure report for what the user ended
    }
}

TEST_F(ProcessConcurrency, ClosingTheConsoleEndsEveryProcessOfTheCommand) {
    // Each ignores the hang-up and TERM, writes its pid and waits; some leave
    // the command's process group or session, or lose their parent.
    dos_test::TempDir dir;
    // The inner shell gets "-" as $0 and the file as $1. It writes its own pid and then becomes
    // sleep by exec, which keeps both the pid and the ignored signals, so the file names the
    // process that must die.
    const std::string stubborn = "sh -c 'trap \"\" HUP TERM; echo $$ > \"$1\"; exec sleep 100' - '" + (dir / "pid") + "'";
    // In turn: a background child in the command's own group, a process in a new session, one in
    // the group that timeout makes for itself, and one in a new session whose parent subshell has
    // already ended.
    const std::string lines[] = {
        "echo started; " + stubborn + " & sleep 101",
        "echo started; setsid " + stubborn,
        "echo started; timeout 30 " + stubborn,
        "echo started; (setsid " + stubborn + " &); sleep 102",
    };
    for (const std::string &line : lines) {
        // Otherwise the pid left by the previous command would satisfy the wait below, and the
        // test would watch a process that is already dead.
        std::filesystem::remove(dir / "pid");
        Started s = run(line, true, "/AUTO/CLOSE/WAIT");
        ASSERT_TRUE(eventually([&] { return con::text(s.console) == "started\n" && !dos_test::readFile(dir / "pid").empty(); }))
            << line;
        pid_t stubbornPid = std::stoi(dos_test::readFile(dir / "pid"));
        con::closeWindow(s.console);
        // Checked apart from the command's end, because the shell may end while a process it
        // started lives on.
        EXPECT_TRUE(eventually([&] { return processEnded(stubbornPid); })) << line;
        EXPECT_TRUE(eventually([&] { return ended(s.console); })) << line;
    }
}

TEST_F(ProcessConcurrency, AConsoleShowsForEveryReaderOfItsInput) {
    // Nothing is written: each shows because a process waits to read it.
    const char *readers[] = {
        "cat",
        "timeout 30 cat",
        "setsid cat",
        "python3 -c 'import select, sys; select.select([sys.stdin], [], [])'",
        "python3 -c 'import select; p = select.poll(); p.register(0, select.POLLIN); p.poll()'",
        "python3 -c 'import select; e = select.epoll(); e.register(0, select.EPOLLIN); e.poll()'",
        "python3 -c 'import os; fd = os.dup(0); os.close(0); os.read(fd, 1)'",  // not at descriptor 0
        "sleep 1; cat",  // after a while of silence, when the watch looks less often
    };
    for (const char *line : readers) {
        Started s = run(line, true);
        EXPECT_TRUE(eventually([&] { return infoOf(s.console).state == State::Shown; })) << line;
        EXPECT_EQ(con::text(s.console), "") << line;
        // The end of input also counts as ready for select, poll and epoll, so each reader returns
        // and its command ends by itself.
        con::endInput(s.console);
        EXPECT_TRUE(eventually([&] { return ended(s.console); })) << line;
    }
}

TEST_F(ProcessConcurrency, AConsoleStaysHiddenWhileItsCommandWaitsForSomethingElse) {
    // Waits in select and in read, on a pipe of its own, holding the console's.
    Started s = run("python3 -c 'import os, select; r, w = os.pipe(); select.select([r], [], [], 0.4); "
                    "os.write(w, b\"x\"); os.read(r, 1); os.close(w); os.read(r, 1)'",
                    true);
    // Needs no input: select gives up after 0.4 seconds on the empty pipe, the byte written lets
    // the first read return, and closing the write end gives the second an end of file.
    ASSERT_TRUE(eventually([&] { return ended(s.console); }));
    EXPECT_FALSE(infoOf(s.console).everShown);
}

TEST_F(ProcessConcurrency, TheInputWatcherReadsEachProcessEntryOncePerLook) {
    // Room for all sixteen to run together; activeCommands counts queued commands too, so the wait
    // below could not tell running ones from waiting ones.
    con::testing::setCommandSlots(16);
    std::vector<con::Id> sleepers;
    for (int i = 0; i < 16; ++i) sleepers.push_back(run("sleep 30", true).console);
    ASSERT_TRUE(eventually([] { return con::activeCommands() == 16; }));
    // Switched on only after all sixteen are active, so each counted look has them to examine.
    con::testing::countProcReads(true);
    // Several looks give an average, and at least three keep the divisions below from dividing by
    // 0.
    ASSERT_TRUE(eventually([] { return con::testing::procReads().scans >= 3; }));
    con::testing::ProcReads reads = con::testing::procReads();
    con::testing::countProcReads(false);
    EXPECT_EQ(reads.repeated, 0u);
    size_t processes = 0;
    // Names in /proc made of digits alone are processes; find_first_not_of finds no other
    // character in them.
    for (const auto &entry : std::filesystem::directory_iterator("/proc"))
        processes += entry.path().filename().string().find_first_not_of("0123456789") == std::string::npos;
    std::printf("[ measured ] %.1f /proc reads per look, %zu processes\n", double(reads.reads) / double(reads.scans),
                processes);
    // Allows three reads for each process on the system and 50 besides: with 200 processes, fewer
    // than 650 per look. A cost that grew with commands times processes would exceed it.
    EXPECT_LT(reads.reads / reads.scans, 3 * processes + 50);
    for (con::Id id : sleepers) EXPECT_FALSE(infoOf(id).everShown);
}

TEST_F(ProcessStart, CommandsRunInAProcessGroupOfTheirOwn) {
    // The fifth field of a process's stat is its process group, and $$ is the shell's pid.
    Started s = run("cut -d' ' -f5 /proc/$$/stat; echo $$", false, "/AUTO/CLOSE/WAIT");
    std::string text = con::text(s.console);
    std::string group = text.substr(0, text.find('\n'));
    std::string shell = text.substr(text.find('\n') + 1);
    // Equal numbers mean that the shell leads its group. The line end is added because shell still
    // carries its own.
    EXPECT_EQ(group + "\n", shell);
    // A signal sent to the command's group must not reach the test program.
    EXPECT_NE(std::stoi(group), int(getpgrp()));
}

TEST_F(ProcessStart, CommandsGetOnlyTheirThreeDescriptorsAndDefaultSignals) {
    // An ignored signal stays ignored across exec, so the command gets the default only if the
    // start restores it.
    signal(SIGPIPE, SIG_IGN);  // as a GUI program may have it
    // Lists the descriptors of the shell, not those of ls, which has one more open for the
    // directory it reads.
    Started s = run("ls /proc/$$/fd; yes | head -n 1", false, "/AUTO/CLOSE/WAIT");
    // Set back before the checks, since the setting holds for the whole test program.
    signal(SIGPIPE, SIG_DFL);
    EXPECT_EQ(s.result, 0);
    // yes ends quietly by SIGPIPE, not with a "Broken pipe" message.
    EXPECT_EQ(con::text(s.console), "0\n1\n2\ny\n");
}

TEST_F(ProcessStart, ToolsOfTheProgramComeFirstOnThePath) {
    // A colon cannot stand in PATH: a link to such a directory does.
    for (const char *folder : {"kestrix", "kx:weird"}) {
        dos_test::TempDir top;
        const std::string dir = top / folder;
        std::filesystem::create_directories(dir + "/tools");
        // Its output names it and repeats its arguments, so the text tells which ls the shell
        // found.
        dos_test::writeFile(dir + "/tools/ls", "#!/bin/sh\necho \"our ls $*\"\n");
        // The shell's search passes over files without execute permission.
        std::filesystem::permissions(dir + "/tools/ls", std::filesystem::perms::owner_all);
        platform::testing::setProgramDir(dir);
        // Prints three lines: the answer of ls, the first entry of PATH (all from the first colon
        // on is cut off), and the real directory behind that entry, with links resolved by pwd -P.
        Started s = run("ls -x; first=\"${PATH%%:*}\"; echo \"$first\"; cd \"$first\" && pwd -P", false,
                        "/AUTO/CLOSE/WAIT");
        std::string text = con::text(s.console);
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), "our ls -x\n") << folder;
        std::string first = text.substr(text.find('\n') + 1);
        first = first.substr(0, first.find('\n'));
        EXPECT_EQ(first.find(':'), std::string::npos) << folder;
        // Takes the last line. The text ends in a line end, so the search starts before it: in
        // "a\nb\n" it starts at index 2, finds the line end at 1 and yields "b\n".
        EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), dir + "/tools\n") << folder;
        // Only the name without a colon can stand in PATH as it is; for the other, the entry is a
        // link with a different path.
        if (std::string(folder) == "kestrix") {
            EXPECT_EQ(first, dir + "/tools");
        }
    }
}

TEST_F(ProcessStart, OutputMayGoToAPlainFile) {
    dos_test::TempDir dir;
    BPTR out = Open((dir / "out.txt").c_str(), MODE_NEWFILE);
    // No tag for errors is given, so they follow the output into the file.
    TagItem tags[] = {{SYS_Output, out}, {TAG_DONE, 0}};
    EXPECT_EQ(SystemTagList("echo to file; echo err >&2", tags), 0);
    EXPECT_EQ(dos_test::readFile(dir / "out.txt"), "to file\nerr\n");
}

constexpr const char *kNotStarted = "The command could not start: No such file or directory\n";

// Started at once, a command that cannot start gives -1 and the caller keeps
// (and closes) the handle; its console says why and stays, waiting or not.
TEST_F(ProcessStart, MinusOneWhenItCannotStartAndItsConsoleSaysWhy) {
    EXPECT_EQ(SystemTagList(nullptr, nullptr), -1);
    con::testing::setShell("/nonexistent/sh");
    for (bool async : {false, true}) {
        for (const char *options : {"/AUTO/CLOSE", "/AUTO/CLOSE/WAIT"}) {
            SCOPED_TRACE(::testing::Message() << (async ? "asynchronous " : "synchronous ") << options);
            Started s = run("echo never", async, options);
            EXPECT_EQ(s.result, -1);
            con::Info i = infoOf(s.console);
            EXPECT_FALSE(i.commandAttached);
            EXPECT_EQ(i.state, State::Shown);
            EXPECT_EQ(con::text(s.console), kNotStarted);
        }
    }
}

// One that waited for a slot says it just the same, in the console that
// would have closed at its end.
TEST_F(ProcessConcurrency, AQueuedCommandThatCannotStartSaysWhyInItsConsole) {
    con::testing::setCommandSlots(1);
    const con::Id blocker = run("cat", true).console;
    Started queued = run("echo never", true);
    EXPECT_EQ(queued.result, 0);
    con::testing::setShell("/nonexistent/sh");
    con::endInput(blocker);
    ASSERT_TRUE(eventually([] { return con::activeCommands() == 0; }));
    EXPECT_EQ(infoOf(queued.console).state, State::Shown);
    EXPECT_EQ(con::text(queued.console), kNotStarted);
}

TEST_F(ProcessConcurrency, QueuedCommandsStartInOrderAsSlotsFree) {
    dos_test::TempDir dir;
    const unsigned slots = con::commandSlots();
    std::vector<con::Id> blockers;
    // cat waits for input, so each of these keeps its slot until endInput.
    for (unsigned i = 0; i < slots; ++i) blockers.push_back(run("cat", true, "/AUTO/CLOSE").console);
    // Each holds its slot once it runs, so one freed slot starts exactly one.
    std::vector<con::Id> queued;
    for (int i = 1; i <= 3; ++i)
        queued.push_back(run("echo " + std::to_string(i) + " >> '" + (dir / "order") + "'; cat", true).console);
    // Waiting commands count as active too.
    EXPECT_EQ(con::activeCommands(), slots + 3);
    // That nothing happens cannot be polled for, so a command started too early gets time to write
    // its line.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(dir / "order"));  // all wait for a slot

    // Freeing the oldest running command each time; with fewer than three
    // processors the queued ones free the later slots themselves.
    std::vector<con::Id> holders = blockers;
    // Blockers first, then the queued ones in order. With one slot the list is b, 1, 2, 3: ending
    // b starts 1, ending 1 starts 2, ending 2 starts 3.
    holders.insert(holders.end(), queued.begin(), queued.end());
    std::string expected;
    for (int i = 1; i <= 3; ++i) {
        con::endInput(holders[size_t(i - 1)]);
        expected += std::to_string(i) + "\n";
        // Compares the whole file, so a command out of turn or a second one started by the same
        // slot would show.
        ASSERT_TRUE(eventually([&] { return dos_test::readFile(dir / "order") == expected; }))
            << dos_test::readFile(dir / "order");
    }
    // Lets the remaining commands finish by themselves; for some this repeats an earlier endInput.
    for (con::Id b : blockers) con::endInput(b);
    for (con::Id q : queued) con::endInput(q);
}

}  // namespace
