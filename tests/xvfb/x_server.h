// A private X server (Xvfb) for what only a real display shows, the windows
// a program has on it with their titles and places as a window manager reads
// them, input as a user gives it, and programs started on it.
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
    // Where the server shows it. With no window manager a window is a child
    // of the root and stays where its program puts it.
    int x = 0, y = 0, width = 0, height = 0;
    bool placed = false;  // its program asked for that place (WM_NORMAL_HINTS)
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

    // Input through the XTEST extension, as from a real keyboard and mouse
    // (Qt takes no sent events). Each call returns once the server has
    // delivered it; the program may not have handled it yet.
    // The window that takes the keyboard, as a window manager sets it.
    void focus(uint32_t window);
    // The keys (keysyms) pressed in order and released in reverse: {XK_Alt_L, XK_h}.
    void pressKeys(const std::vector<uint32_t> &keysyms);
    void movePointer(int x, int y);  // on the screen
    void click(int x, int y);        // the left button
    // Asks the window to close, as a window manager's close button does.
    void requestClose(uint32_t window);
    // Gives the window a new size, as a window manager does when the user
    // drags its edge.
    void resize(uint32_t window, int width, int height);

private:
    void fakeInput(uint8_t type, uint8_t detail, int x = 0, int y = 0);
    void sync();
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
