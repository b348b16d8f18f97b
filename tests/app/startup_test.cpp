// Start-up and the way out: the program directory and the names made from
// it, the failure messages with their return code, the clean-up order, and
// the ends by the close gadget and by Ctrl-C.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMainWindow>
#include <QMetaObject>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "child_process.h"
#include "platform/icon.h"
#include "platform/testing.h"
#include "shell/globals.h"
#include "shell/gui.h"
#include "shell/paths.h"
#include "shell/program_icon.h"
#include "shell/startup.h"
#include "toolkit/application.h"
#include "toolkit/window.h"

namespace fs = std::filesystem;

namespace {

std::string programDir() { return fs::canonical("/proc/self/exe").parent_path().string() + "/"; }

TEST(Getpath, CutsAPathToItsDirectory) {
    struct Case {
        const char *path, *dir;
    };
    const Case cases[] = {
        {"Work:Tools/Kestrix/Kestrix", "Work:Tools/Kestrix/"},
        {"Work:Kestrix", "Work:"},
        {"Work:", ""},
        {"Work:Tools/", "Work:"},
        {"/usr/lib/kestrix/kestrix", "/usr/lib/kestrix/"},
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
    kestrix::findProgramDirectory();
    fs::current_path(before);
    EXPECT_EQ(kestrix::current_Dir, programDir());
    EXPECT_EQ(kestrix::getprogname(), programDir() + "app_tests");
    EXPECT_EQ(kestrix::my_prefs, programDir() + "Kestrix.prefs");
    EXPECT_EQ(kestrix::my_Guide, programDir() + "Kestrix.guide");
}

TEST(ProgramDirectory, TooShortOrTooLongLeavesTheNamesEmpty) {
    platform::testing::setProgramDir("/");
    kestrix::findProgramDirectory();
    EXPECT_EQ(kestrix::current_Dir, "/");
    EXPECT_EQ(kestrix::my_prefs, "");
    EXPECT_EQ(kestrix::my_Guide, "");

    // The guide name would not fit its 300 characters: no cut-short name.
    fs::path top = fs::temp_directory_path() / ("kestrix-deep-" + std::to_string(getpid()));
    std::string deep = (top / std::string(150, 'd') / std::string(140, 'e')).string() + "/";
    fs::create_directories(deep);
    platform::testing::setProgramDir(deep);
    kestrix::findProgramDirectory();
    EXPECT_EQ(kestrix::current_Dir, deep);
    EXPECT_EQ(kestrix::my_prefs, deep + "Kestrix.prefs");
    EXPECT_EQ(kestrix::my_Guide, "");
    platform::testing::reset();
    fs::remove_all(top);
}

TEST(ProgramIcon, IsThePngBesideTheProgramElseTheDefault) {
    fs::path dir = fs::temp_directory_path() / ("kestrix-icon-" + std::to_string(getpid()));
    fs::create_directories(dir);
    platform::testing::setProgramDir(dir.string());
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
    return runInChild([&] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        platform::testing::setLibraryTrace([](std::string_view event, std::string_view name) {
            if (event == "close") std::fprintf(stderr, "close %.*s\n", int(name.size()), name.data());
        });
        inject();
        return kestrix::runKestrix();
    });
}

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
                if (kestrix::gui && kestrix::gui->win->getNumber(mui::Attr::Open))
                    kestrix::gui->win->mainWindow()->close();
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

TEST_F(InstalledProgram, WithoutADisplayItSaysSoAndEndsWithTwenty) {
    const std::vector<std::vector<std::string>> environments = {
        {"-DISPLAY", "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM"},
        {"DISPLAY=:9999", "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM"},  // a display nobody serves
        {"DISPLAY=:9999", "-WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb"},
    };
    for (const auto &env : environments) {
        ChildResult r = runProgram(KESTRIX_BINARY, env, "/");
        EXPECT_EQ(r.exitCode, 20) << env[0] << " " << r.err;
        EXPECT_EQ(r.out, "Can't open muimaster.library") << env[0];
    }
}

TEST_F(InstalledProgram, CtrlCWhileWaitingEndsWithZeroAndSavesNothing) {
    ChildResult r = runProgram(KESTRIX_BINARY,
                               {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + config.string()}, "/", 1500);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(config / "kestrix" / "Kestrix.prefs"));
}

}  // namespace
