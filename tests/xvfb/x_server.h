// A private X server (Xvfb) for what only a real display shows, the windows
// a program has on it with their titles as a window manager reads them, and
// programs started on it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

struct XWindow {
    uint32_t id = 0;
    bool viewable = false;           // mapped and shown
    bool undecorated = false;        // asks for no frame (Motif hints)
    std::optional<std::string> name;     // WM_NAME, as its bytes
    std::optional<std::string> netName;  // _NET_WM_NAME, UTF-8
};

class XServer {
public:
    // Whether Xvfb is installed at all.
    static bool installed();
    // Starts Xvfb on a free display and connects to it; null (with a test
    // failure) when it does not come up.
    static std::unique_ptr<XServer> start();
    ~XServer();

    const std::string &display() const { return display_; }  // ":N"
    // The top-level windows that the process made (by _NET_WM_PID).
    std::vector<XWindow> windowsOf(pid_t pid);

private:
    XServer() = default;
    pid_t pid_ = -1;
    std::string display_;
    xcb_connection_t *connection_ = nullptr;
};

// A program running on the server until interrupted.
class Program {
public:
    // env entries NAME=value are set, "-NAME" removed.
    Program(const std::string &path, const std::vector<std::string> &args, const std::vector<std::string> &env);
    ~Program();
    pid_t pid() const { return pid_; }
    // Ctrl-C, as a user ends it; then its exit code (-1: it did not end by
    // itself, or ended by a signal).
    int interrupt();
    // What it wrote to its standard output and error.
    std::string output() const;

private:
    pid_t pid_ = -1;
    std::string logFile_;
};
