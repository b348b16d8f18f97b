// A user of the installed program: the build installed into a prefix of its
// own (staged under DESTDIR, as a package is built), a settings folder and
// folders of the user's own, and the program started through <prefix>/bin/kestrix from a
// folder that has nothing to do with it, on a private X server. The user
// types with the keyboard and points with the mouse, both through XTEST.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "x_reader.h"
#include "x_server.h"

inline constexpr const char *kMainTitle = "Kestrix 1.7a (28.11.09) - MorphOS,PPC";
// Every console's title begins so; the command's file part follows.
inline constexpr const char *kConsoleTitle = "Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"";

class UserSession {
public:
    // What this host lacks for a session (Xvfb, xdotool, a tool), or empty.
    static std::string missing();
    // Installs the build, makes the user's folders and starts the X server;
    // false (with a test failure) when one of them fails.
    bool prepare();
    ~UserSession();

    // The user's folders: all below root, which goes at the end.
    std::string root, config, elsewhere, pictures, tools;
    std::string programFolder() const;  // where the program is installed
    std::string link() const;           // <prefix>/bin/kestrix, as staged
    std::string envFile() const;        // ENV:Kestrix.prefs of this user

    // Starts the program from `elsewhere`; true once its main window shows.
    bool start();
    bool running() const;
    pid_t pid() const;
    // Waits until the program ends by itself; its exit code, or -1.
    int waitForEnd();
    const XWindow &mainWindow() const { return main_; }
    std::string output() const;

    // Keys are keysyms, pressed in order and released in reverse; they go to
    // the main window unless another window is given.
    void press(const std::vector<uint32_t> &keys, uint32_t window = 0);
    void pressTimes(uint32_t key, int times);
    // Each character with Shift where the keyboard needs it.
    void type(const std::string &text);
    // Presses until done() holds: a window asleep for a moment lets keys go
    // by, and a user presses again.
    bool pressUntil(const std::vector<uint32_t> &keys, const std::function<bool()> &done, uint32_t window = 0);
    void click(int x, int y);  // on the screen
    // xdotool with these arguments; it drives the pointer through XTEST.
    bool xdotool(const std::vector<std::string> &args);

    // The program's windows that show, the main window left out.
    std::vector<XWindow> windows();
    std::vector<XWindow> consoles();
    std::optional<XWindow> waitForWindow(const std::function<bool(const XWindow &)> &match);
    // A console whose title ends with the command's file part given.
    std::optional<XWindow> waitForConsole(const std::string &filePart);
    bool shows(uint32_t id);
    // As the window's close button does; true once it has gone.
    bool closeWindow(uint32_t id);
    // Whether a command the program started still runs.
    bool commandsRunning() const;

    // A program of the user's PATH, run to its end from `elsewhere`.
    ChildResult run(const std::string &program, const std::vector<std::string> &args);
    // A program on the session's display, running until it is interrupted.
    std::unique_ptr<Program> startOnDisplay(const std::string &path, const std::vector<std::string> &args);
    // The ENV: file's records (prefs_iff.py dump), or empty with a failure.
    std::string envDump();

    std::unique_ptr<XServer> server;
    std::unique_ptr<XReader> reader;

private:
    std::vector<std::string> environment() const;
    std::string startedIn_;
    std::unique_ptr<Program> kestrix_;
    XWindow main_;
};

// The texts of a dump's records by tag, each without its terminating zero;
// a failure unless the dump is one group "JPEG" of plain records.
std::map<int, std::string> recordTexts(const std::string &dump);
