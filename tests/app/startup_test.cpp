// Start-up and the way out: the program directory and the names made from
// it, the failure messages with their return code, the clean-up order, and
// the ends by the close gadget and by Ctrl-C.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <string.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QSlider>
#include <QMetaObject>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "child_process.h"
#include "pages/compress_page.h"
#include "pages/tool_pages.h"
#include "platform/icon.h"
#include "platform/testing.h"
#include "common/program_identity.h"
#include "runner/runner.h"
#include "shell/gui.h"
#include "shell/paths.h"
#include "shell/program_icon.h"
#include "shell/startup.h"
#include "toolkit/application.h"
#include "toolkit/gadgets.h"
#include "toolkit/window.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The link /proc/self/exe names the running binary whatever the current directory. The slash is
// added because current_Dir ends in one too.
std::string programDir() { return fs::canonical("/proc/self/exe").parent_path().string() + "/"; }

// The program's main window once it shows; null before.
QWidget *shownMainWindow() {
    const QString title = QString(kestrix::kVersion) + " - " + kestrix::kPlatform;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
}

TEST(Getpath, CutsAPathToItsDirectory) {
    struct Case {
        const char *path, *dir;
    };
    const Case cases[] = {
        {"/usr/lib/kestrix/kestrix", "/usr/lib/kestrix/"},
        // A colon is part of a name.
        {"/opt/kx/kestrix:2", "/opt/kx/"},
        {"/opt/kx/kestrix:", "/opt/kx/"},
        {"/opt/k:x/kestrix", "/opt/k:x/"},
        {"Work:Tools/Kestrix/Kestrix", "Work:Tools/Kestrix/"},
        {"Work:Kestrix", ""},
        {"/usr/lib/kestrix/", "/usr/lib/"},
        {"/kestrix", "/"},
        {"kestrix", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        std::string path = c.path;
        EXPECT_EQ(kestrix::getpath(path), c.dir) << c.path;
        EXPECT_EQ(path, c.dir) << "cut in place: " << c.path;
    }
}

TEST(ProgramDirectory, IsTheProgramFilesWhateverTheCurrentDirectory) {
    fs::path before = fs::current_path();
    ASSERT_EQ(chdir("/tmp"), 0);
    const kestrix::ProgramFiles files = kestrix::findProgramDirectory();
    fs::current_path(before);
    EXPECT_EQ(files.current_Dir, programDir());
    EXPECT_EQ(kestrix::getprogname(), programDir() + "app_tests");
    EXPECT_EQ(files.my_prefs, programDir() + "Kestrix.prefs");
    EXPECT_EQ(files.my_Guide, programDir() + "Kestrix.guide");
}

TEST(ProgramDirectory, TooShortOrTooLongLeavesTheNamesEmpty) {
    platform::testing::setProgramDir("/");
    kestrix::ProgramFiles files = kestrix::findProgramDirectory();
    EXPECT_EQ(files.current_Dir, "/");
    EXPECT_EQ(files.my_prefs, "");
    EXPECT_EQ(files.my_Guide, "");

    // The guide name would not fit its 300 characters: no cut-short name.
    fs::path top = fs::temp_directory_path() / ("kestrix-deep-" + std::to_string(getpid()));
    std::string deep = (top / std::string(150, 'd') / std::string(140, 'e')).string() + "/";
    fs::create_directories(deep);
    platform::testing::setProgramDir(deep);
    files = kestrix::findProgramDirectory();
    EXPECT_EQ(files.current_Dir, deep);
    EXPECT_EQ(files.my_prefs, deep + "Kestrix.prefs");
    EXPECT_EQ(files.my_Guide, "");
    platform::testing::reset();
    fs::remove_all(top);
}

// The probe program, placed as name in dir; what it prints, key by key.
class PlacedProgram {
public:
    // A hard link makes the probe a file in its own right at the new place, whereas /proc/self/exe
    // would resolve a symbolic link back to the original. Across file systems linking fails, and a
    // copy takes its place.
    PlacedProgram(const fs::path &dir, const std::string &name) : path_(dir / name) {
        fs::create_directories(dir);
        std::error_code linkFailed;
        fs::create_hard_link(PROGRAM_PROBE, path_, linkFailed);
        if (linkFailed) fs::copy_file(PROGRAM_PROBE, path_);
    }
    std::map<std::string, std::string> run(const std::string &command = "") const {
        ChildResult r = runProgram(path_.string(), {}, "/", 0, command.empty() ? std::vector<std::string>{}
                                                                                : std::vector<std::string>{command});
        std::map<std::string, std::string> found;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            size_t eq = line.find('=');
            // A line is split at its first equals sign, so dir=/a/b/ is stored as /a/b/ under dir.
            // Lines without one are gathered under output, each with its newline put back; a
            // command's line that holds an equals sign is filed under a key instead.
            found[eq == std::string::npos ? "output" : line.substr(0, eq)] += eq == std::string::npos ? line + "\n" : line.substr(eq + 1);
        }
        return found;
    }
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

TEST(ProgramDirectory, LongNamesAndDeepPlacesGiveTheRightDirectoryOrNoName) {
    const fs::path top = fs::path(PROGRAM_PROBE).parent_path() / ("probe-places-" + std::to_string(getpid()));
    const std::string longName(150, 'n');
    // A directory of 460 characters, and one of 521.
    fs::path deep = top / "deep";
    // Parts of 40, then one of whatever is left (at least two characters,
    // wherever the build folder lies).
    while (deep.string().size() + 41 + 3 <= 460) deep /= std::string(40, 'd');
    deep /= std::string(460 - deep.string().size() - 1, 'd');
    fs::path deeper = deep / std::string(60, 'e');
    struct Case {
        fs::path dir;
        std::string name;
        bool prefs, guide;  // whether the name fits its buffer
    };
    const Case cases[] = {
        {top / "long-name", longName, true, true},
        {deep, std::string(60, 'p'), true, false},  // directory and name over 500
        {deeper, "kestrix", false, false},           // the directory alone over 512
        {top / "kx:weird", "kestrix", true, true},
        {top / "colon-name", "kestrix:2", true, true},
        {top / "colon-end", "kestrix:", true, true},
    };
    for (const Case &c : cases) {
        PlacedProgram program(c.dir, c.name);
        std::ofstream(c.dir / (c.name + ".png")) << "\x89PNG\r\n\x1a\n-not-really";
        const std::string dir = c.dir.string() + "/";
        std::map<std::string, std::string> found = program.run();
        EXPECT_EQ(found["dir"], dir) << c.dir;
        EXPECT_EQ(found["progname"], program.path().string()) << c.dir;
        EXPECT_EQ(found["prefs"], c.prefs ? dir + "Kestrix.prefs" : "") << c.dir;
        EXPECT_EQ(found["guide"], c.guide ? dir + "Kestrix.guide" : "") << c.dir;
        EXPECT_EQ(found["icon"], program.path().string() + ".png") << c.dir;
    }
    fs::remove_all(top);
}

// A colon separates the entries of PATH, so a directory holding one can't simply be listed there.
// The test puts a script named cjpeg into the program's tools directory and expects the command to
// reach it rather than a cjpeg installed on the system.
TEST(ProgramDirectory, AColonInItKeepsItsToolsFirstForCommands) {
    const fs::path dir = fs::path(PROGRAM_PROBE).parent_path() / ("probe-colon-" + std::to_string(getpid())) / "kx:weird";
    PlacedProgram program(dir, "kestrix");
    fs::create_directories(dir / "tools");
    std::ofstream(dir / "tools" / "cjpeg") << "#!/bin/sh\necho \"the front, given $*\"\n";
    fs::permissions(dir / "tools" / "cjpeg", fs::perms::owner_all);
    std::map<std::string, std::string> found = program.run("cjpeg -h");
    EXPECT_EQ(found["output"], "the front, given -h\n");
    fs::remove_all(dir.parent_path());
}

TEST(ProgramIcon, IsThePngBesideTheProgramElseTheDefault) {
    fs::path dir = fs::temp_directory_path() / ("kestrix-icon-" + std::to_string(getpid()));
    fs::create_directories(dir);
    platform::testing::setProgramDir(dir.string());
    // The directory is still empty here, so this has to be the built-in icon, marked by a null
    // do_Path.
    DiskObject *fallback = kestrix::get_MyDiskObject();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->do_Path, nullptr) << "the built-in default icon";
    EXPECT_GT(fallback->do_ImageSize, 8u);
    FreeDiskObject(fallback);

    std::ofstream(dir / "app_tests.png") << "\x89PNG\r\n\x1a\n-not-really";
    DiskObject *own = kestrix::get_MyDiskObject();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->do_Path, nullptr);
    EXPECT_EQ(fs::path(own->do_Path), dir / "app_tests.png");
    FreeDiskObject(own);

    platform::testing::failLibraryOpen("icon.library", true);
    EXPECT_EQ(kestrix::get_MyDiskObject(), nullptr);
    platform::testing::reset();
    fs::remove_all(dir);
}

// Runs the program in a child with the injection, tracing library closes to
// standard error.
ChildResult runWith(const std::function<void()> &inject) {
    // The program runs in a forked child, so the injection and the library state it leaves behind
    // never reach the other tests. The offscreen platform is set first, as Qt reads it when the
    // application is created. The trace goes to standard error to keep standard output for the
    // program's own messages.
    return runInChild([&] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        platform::testing::setLibraryTrace([](std::string_view event, std::string_view name) {
            if (event == "close") std::fprintf(stderr, "close %.*s\n", int(name.size()), name.data());
        });
        inject();
        return kestrix::runKestrix();
    });
}

// Boils the trace down to one string: the lines close a.library and close b.library become
// a.library;b.library; in the order they came. The 6 is the length of the word close with its
// space.
std::string closes(const std::string &err) {
    std::string out;
    size_t pos = 0;
    while ((pos = err.find("close ", pos)) != std::string::npos) {
        size_t end = err.find('\n', pos);
        out += err.substr(pos + 6, end - pos - 6) + ";";
        pos = end;
    }
    return out;
}

TEST(StartupFailure, EachGivesItsOwnMessageAndTwentyAfterTheCleanUp) {
    struct Case {
        const char *failing;
        std::string message;
        std::string closed;
    };
    // Only libraries opened before the failure are closed, which shows the opening order:
    // muimaster, utility, icon, asl. The closing order is fixed and differs: muimaster, icon,
    // utility, asl. In the last message the literal is split because the e after \xE9 would be
    // read as another hexadecimal digit.
    const Case cases[] = {
        {"muimaster.library", "Can't open muimaster.library", ""},
        {"utility.library", "Failed to open utility.library !", "muimaster.library;"},
        {"icon.library", "Impossible d'ouvrir icon.library", "muimaster.library;utility.library;"},
        {"asl.library", "Failed to open Asl.library 37+ !", "muimaster.library;icon.library;utility.library;"},
        {"application", std::string("Impossible de cr\xE9") + "er l'application.\n",
         // the icon lookup's own opening first, then the fixed order
         "icon.library;muimaster.library;icon.library;utility.library;asl.library;"},
    };
    for (const Case &c : cases) {
        ChildResult r = runWith([&] {
            if (std::string(c.failing) == "application")
                mui::testing::failApplicationCreate(true);
            else
                platform::testing::failLibraryOpen(c.failing, true);
        });
        EXPECT_EQ(r.exitCode, 20) << c.failing;
        EXPECT_EQ(r.out, c.message) << c.failing;
        EXPECT_EQ(closes(r.err), c.closed) << c.failing;
    }
}

TEST(Shutdown, TheCloseGadgetEndsWithZeroAfterTheCleanUp) {
    ChildResult r = runWith([] {
        // Once the program runs its loop, press the main window's close gadget.
        std::thread([] {
            while (!QCoreApplication::instance()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::function<void()> closeWhenOpen;
            static std::function<void()> attempt;
            attempt = [] {
                if (QWidget *main = shownMainWindow())
                    main->close();
                else
                    QMetaObject::invokeMethod(qApp, attempt, Qt::QueuedConnection);
            };
            QMetaObject::invokeMethod(qApp, attempt, Qt::QueuedConnection);
        }).detach();
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(closes(r.err), "icon.library;muimaster.library;icon.library;utility.library;asl.library;");
}

class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override {
        config = fs::temp_directory_path() / ("kestrix-config-" + std::to_string(getpid()));
        fs::create_directories(config);
    }
    void TearDown() override { fs::remove_all(config); }
    fs::path config;
};

TEST_F(InstalledProgram, WithoutADisplayOrAPlatformThatStartsItSaysSoAndEndsWithTwenty) {
    const std::string kms = (config / "kms.json").string();
    std::ofstream(kms) << R"({"device": "/nonexistent/dri/card0"})";
    // Each row reaches the same failure by another road. localhost:77, for one, makes the X client
    // try TCP port 6077. Qt itself aborts the process when no platform plugin starts, so exit code
    // 20 shows that it did not come to that.
    const std::vector<std::vector<std::string>> environments = {
        {"-DISPLAY", "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM"},
        {"DISPLAY=:9999", "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM"},  // a display nobody serves
        {"DISPLAY=:9999", "-WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb"},
        {"DISPLAY=localhost:77", "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM"},  // nothing listens over TCP
        {"QT_QPA_PLATFORM=bogus"},                                         // no such plugin
        {"QT_QPA_PLATFORM=eglfs", "QT_QPA_EGLFS_INTEGRATION=eglfs_kms",    // no device
         "QT_QPA_EGLFS_KMS_CONFIG=" + kms},
    };
    for (const auto &env : environments) {
        ChildResult r = runProgram(KESTRIX_BINARY, env, "/");
        EXPECT_EQ(r.exitCode, 20) << env[0] << " " << r.err;
        EXPECT_EQ(r.out, "Can't open muimaster.library") << env[0];
    }
}

// A free X display number, and an X server on it that listens over TCP.
class TcpXServer {
public:
    TcpXServer() {
        // Begins between 200 and 699 by process number, so parallel runs rarely meet, and moves up
        // past numbers whose socket file exists. Process 12345 starts at 545, which means TCP port
        // 6545.
        for (number_ = 200 + getpid() % 500; fs::exists("/tmp/.X11-unix/X" + std::to_string(number_)); ++number_) {
        }
        const std::string display = ":" + std::to_string(number_);
        pid_ = fork();
        if (pid_ == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            // X servers usually leave TCP off, so it is asked for; -ac drops the access check, so
            // the program needs no authority file. If Xvfb is not installed the child ends with
            // 127.
            execlp("Xvfb", "Xvfb", display.c_str(), "-listen", "tcp", "-ac", "-screen", "0", "640x480x24",
                   static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ~TcpXServer() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool answers() const {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(uint16_t(6000 + number_));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
        close(fd);
        return ok;
    }
    // The host name matters: a bare :545 would go through the Unix socket instead of TCP.
    std::string display() const { return "localhost:" + std::to_string(number_); }

private:
    int number_ = 0;
    pid_t pid_ = -1;
};

TEST_F(InstalledProgram, StartsWhereItsDisplayOrPlatformAnswers) {
    TcpXServer x;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!x.answers() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(x.answers()) << "Xvfb did not start";
    const std::vector<std::vector<std::string>> environments = {
        {"DISPLAY=" + x.display(), "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM"},  // an X server over TCP
        {"-DISPLAY", "-WAYLAND_DISPLAY", "QT_QPA_PLATFORM=minimal"},       // tried once, and it starts
    };
    for (const auto &env : environments) {
        // Each row has three entries, passed by index. SIGTERM goes out once the program has its
        // handler in place, so exit code 0 shows that it started and then shut down in order; a
        // failed start would give 20.
        ChildResult r = runProgram(KESTRIX_BINARY,
                                   {env[0], env[1], env[2], "XDG_CONFIG_HOME=" + config.string(),
                                    "LSAN_OPTIONS=suppressions=" THIRD_PARTY_LEAKS},
                                   "/", SIGTERM);
        EXPECT_EQ(r.exitCode, 0) << env[0] << env[2] << " " << r.err;
        EXPECT_EQ(r.out, "") << env[0] << env[2];
    }
}

TEST_F(InstalledProgram, CtrlCTermAndHangUpWhileWaitingEndWithZeroAndSaveNothing) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        ChildResult r =
            runProgram(KESTRIX_BINARY, {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + config.string()}, "/", sig);
        // A program killed by the signal's default action would show it here; 0 means the handler
        // took it.
        EXPECT_EQ(r.signal, 0) << strsignal(sig);
        EXPECT_EQ(r.exitCode, 0) << strsignal(sig) << " " << r.err;
        EXPECT_EQ(r.out, "") << strsignal(sig);
        EXPECT_FALSE(fs::exists(config / "kestrix" / "Kestrix.prefs")) << strsignal(sig);
    }
}

TEST(Shutdown, TermAndHangUpLetRunningCommandsEndAndTheirConsolesCloseFirst) {
    for (int sig : {SIGTERM, SIGHUP}) {
        const fs::path marker = fs::temp_directory_path() / ("kestrix-ended-" + std::to_string(getpid()));
        fs::remove(marker);
        ChildResult r = runWith([&] {
            // Once the program runs its loop, start a command and ask the program to end.
            std::thread([sig, marker] {
                while (!QCoreApplication::instance()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                static std::function<void()> attempt;
                attempt = [sig, marker] {
                    // Ctrl+Q reaches the window the user works in.
                    QWidget *main = shownMainWindow();
                    if (!main || !main->isActiveWindow()) {
                        QMetaObject::invokeMethod(qApp, attempt, Qt::QueuedConnection);
                        return;
                    }
                    const std::string line = "echo working; sleep 0.3; touch '" + marker.string() + "'";
                    kestrix::proc_Execute(line.c_str(), {.async = kestrix::TRUE, .autoClose = true});
                    kill(getpid(), sig);
                };
                QMetaObject::invokeMethod(qApp, attempt, Qt::QueuedConnection);
            }).detach();
        });
        EXPECT_EQ(r.signal, 0) << strsignal(sig);
        EXPECT_EQ(r.exitCode, 0) << strsignal(sig) << " " << r.err;
        EXPECT_TRUE(fs::exists(marker)) << strsignal(sig) << ": the command ran to its end";
        fs::remove(marker);
    }
}

// ---- the settings load at start-up -------------------------------------

// A settings file of the program's format: one chunk "JPEG" with these texts.
std::string settingsFileOf(const std::vector<std::pair<uint32_t, std::string>> &records) {
    auto be = [](uint32_t v, int bytes) {
        std::string out;
        for (int i = bytes - 1; i >= 0; --i) out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    std::string body;
    for (const auto &[tag, text] : records) {
        const std::string bytes = text + '\0';
        body += be(tag, 4) + be(uint32_t(bytes.size()), 2) + bytes + (bytes.size() % 2 ? std::string(1, '\0') : "");
    }
    body += be(0, 4);
    const std::string inside =
        "PREF" + std::string("PRHD") + be(6, 4) + std::string("\x01\0\0\0\0\0", 6) + "JPEG" + be(uint32_t(body.size()), 4) + body;
    return "FORM" + be(uint32_t(inside.size()), 4) + inside;
}

// Many distinct tags, the Compress quality (tag 3) last of all.
std::string settingsFileOfManyTags(uint32_t count, const std::string &quality) {
    std::vector<std::pair<uint32_t, std::string>> records;
    for (uint32_t tag = 1000; tag < 1000 + count; ++tag) records.emplace_back(tag, "x");
    records.emplace_back(3, quality);
    return settingsFileOf(records);
}

class StartUpLoad : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(envDir);
        fs::create_directories(programDir);
        // The program's own folder finds the library in its libs/ as the
        // build folder's does.
        fs::create_directory_symlink(fs::path(KESTRIX_BINARY).parent_path() / "libs", programDir + "libs");
    }

    // The program in a child with the test's folders; once its main window
    // is open, it prints the Compress quality shown and the user quits with
    // Ctrl+Q. An alarm ends a program that has not got there within a few
    // seconds (it takes well under one, sanitizers and all).
    ChildResult runAndQuit() {
        return runInChild([this] {
            alarm(10);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("XDG_CONFIG_HOME", (fs::path(dir.path()) / "config").c_str(), 1);
            platform::testing::setProgramDir(programDir);
            std::thread([] {
                while (!QCoreApplication::instance()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                static std::function<void()> attempt;
                attempt = [] {
                    // Ctrl+Q reaches the window the user works in.
                    QWidget *main = shownMainWindow();
                    if (!main || !main->isActiveWindow()) {
                        QMetaObject::invokeMethod(qApp, attempt, Qt::QueuedConnection);
                        return;
                    }
                    // The Compress page shows first; its top slider is the quality.
                    QSlider *quality = nullptr;
                    for (QSlider *s : main->findChildren<QSlider *>())
                        if (s->isVisible() && (!quality || s->mapTo(main, QPoint()).y() < quality->mapTo(main, QPoint()).y()))
                            quality = s;
                    std::printf("quality=%d\n", quality ? quality->value() : -1);
                    std::fflush(stdout);
                    QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier);
                };
                QMetaObject::invokeMethod(qApp, attempt, Qt::QueuedConnection);
            }).detach();
            return kestrix::runKestrix();
        });
    }

    test_support::TempDir dir;
    const std::string envDir = dir / "config/kestrix/";
    const std::string envPrefs = envDir + "Kestrix.prefs";
    const std::string envPlaces = envDir + "Kestrix.windows";
    const std::string programDir = dir / "program/";
};

// Nobody writes to these pipes: reading one would wait for ever. They count
// as missing, so the program's own settings are loaded, and the quit does not
// write into them.
TEST_F(StartUpLoad, NamedPipesWhereTheSettingsAndPlacesShouldBeCountAsMissing) {
    ASSERT_EQ(mkfifo(envPrefs.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(envPlaces.c_str(), 0600), 0);
    test_support::writeFile(programDir + "Kestrix.prefs", settingsFileOf({{3, "42"}}));
    ChildResult r = runAndQuit();
    EXPECT_EQ(r.signal, 0) << "the program never showed its window";
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "quality=42\n") << "the program's own file was read";
    EXPECT_TRUE(fs::is_fifo(envPrefs));
    EXPECT_TRUE(fs::is_fifo(envPlaces));
}

TEST_F(StartUpLoad, ASettingsFileOf170000TagsOpensTheWindowAndQuitEndsWithZero) {
    test_support::writeFile(envPrefs, settingsFileOfManyTags(170000, "42"));
    ChildResult r = runAndQuit();
    EXPECT_EQ(r.signal, 0) << "the program never showed its window";
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "quality=42\n") << "the whole file was read";
    EXPECT_LT(test_support::readFile(envPrefs).size(), 4096u) << "the quit saved the program's 54 values in its place";
}

// Nothing runs yet and nothing is unsaved while the start-up load runs: a
// break then ends the program at once, with 0, before its window ever
// opened (so no window place was kept) and without a save.
TEST_F(StartUpLoad, ABreakDuringTheLoadEndsTheProgramAtOnceWithZero) {
    const std::string file = settingsFileOfManyTags(1000000, "42");
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        test_support::writeFile(envPrefs, file);
        ChildResult r = runProgram(KESTRIX_BINARY, {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + dir / "config"}, "/", sig);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(test_support::readFile(envPrefs), file) << "nothing was saved";
        EXPECT_FALSE(fs::exists(envPlaces)) << "the main window opened";
    }
}

}  // namespace
