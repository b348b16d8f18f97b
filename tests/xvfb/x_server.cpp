#include "x_server.h"

#include "environment.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

bool onPath(const char *program) {
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// Waits for the process to end, at most the limit; its exit code, or -1.
int reap(pid_t pid, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, 0 means the child still runs, so the loop polls every 5 ms until the limit.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            // The second wait collects the killed child, which would otherwise stay as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name) {
    // The 0 asks the server to create the atom when no client has used the name yet; without a
    // reply the result is XCB_ATOM_NONE.
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

// A property's bytes; empty when the window has none.
std::optional<std::string> property(xcb_connection_t *c, xcb_window_t w, xcb_atom_t name) {
    // The length counts 32-bit units, so 1 << 16 reads at most 256 KiB. Any type is accepted, as
    // titles come as STRING or as UTF8_STRING.
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16), nullptr);
    std::optional<std::string> value;
    // The type, not the length, tells whether the property exists: a title set to "" gives an
    // empty string, a missing one no value.
    if (r && r->type != XCB_ATOM_NONE)
        value.emplace(static_cast<const char *>(xcb_get_property_value(r)),
                      size_t(xcb_get_property_value_length(r)));
    free(r);
    return value;
}

}  // namespace

bool XServer::installed() { return onPath("Xvfb"); }

std::unique_ptr<XServer> XServer::start() {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe";
        return nullptr;
    }
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server outlives a test that crashed
        close(fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        // The pipe's write end stays open across the exec, so Xvfb only needs its number.
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, the read below returns 0 as soon as Xvfb ends without
    // writing, instead of waiting for the timeout.
    close(fds[1]);
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may arrive in pieces; the line end marks it complete. Each wait lasts at most 10
    // seconds.
    while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        char buf[16];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, size_t(n));
    }
    close(fds[0]);
    // From here the object owns the process, so the early returns below also end Xvfb through the
    // destructor.
    std::unique_ptr<XServer> server(new XServer);
    server->pid_ = pid;
    if (number.find('\n') == std::string::npos) {
        ADD_FAILURE() << "Xvfb did not start";
        return nullptr;
    }
    server->display_ = std::string(":").append(number, 0, number.find('\n'));
    server->connection_ = xcb_connect(server->display_.c_str(), nullptr);
    // xcb_connect does not return null on failure; the error has to be asked for.
    if (xcb_connection_has_error(server->connection_)) {
        ADD_FAILURE() << "cannot connect to Xvfb on " << server->display_;
        return nullptr;
    }
    return server;
}

XServer::~XServer() {
    if (connection_) xcb_disconnect(connection_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        reap(pid_, std::chrono::seconds(5));
    }
}

std::vector<XWindow> XServer::windowsOf(pid_t pid) {
    xcb_connection_t *c = connection_;
    const xcb_atom_t netWmPid = atom(c, "_NET_WM_PID"), netWmName = atom(c, "_NET_WM_NAME"),
                     motifHints = atom(c, "_MOTIF_WM_HINTS");
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::vector<XWindow> found;
    // Without a window manager nothing is put between the root and a program's windows, so the
    // root's children are the top-level windows.
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree) return found;
    xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        std::optional<std::string> owner = property(c, children[i], netWmPid);
        if (!owner || owner->size() != 4 || *reinterpret_cast<const uint32_t *>(owner->data()) != uint32_t(pid))
            continue;
        XWindow w;
        w.id = children[i];
        xcb_get_window_attributes_reply_t *attrs =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        // A window destroyed since the tree was read gives no reply and counts as not shown.
        w.viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attrs);
        // Motif hints: flags, functions, decorations, ...; decorations 0 is no frame.
        if (std::optional<std::string> hints = property(c, children[i], motifHints); hints && hints->size() >= 12) {
            // Bit 2 of the flags says that the decorations field is valid: flags 2 with
            // decorations 0 is frameless, flags 0 is not, whatever the field holds.
            const auto *v = reinterpret_cast<const uint32_t *>(hints->data());
            w.undecorated = (v[0] & 2) && v[2] == 0;
        }
        if (xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr)) {
            w.x = g->x, w.y = g->y, w.width = g->width, w.height = g->height;
            free(g);
        }
        // WM_NORMAL_HINTS begin with their flags: USPosition 1, PPosition 4.
        if (std::optional<std::string> hints = property(c, children[i], XCB_ATOM_WM_NORMAL_HINTS);
            hints && hints->size() >= 4)
            w.placed = *reinterpret_cast<const uint32_t *>(hints->data()) & (1 | 4);
        w.name = property(c, children[i], XCB_ATOM_WM_NAME);
        w.netName = property(c, children[i], netWmName);
        found.push_back(w);
    }
    free(tree);
    return found;
}

// The server handles a client's requests in order, so the reply to this harmless query shows that
// those sent before it are done.
void XServer::sync() { free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

// Only queues the event; the caller must sync. The detail is a keycode or a button number, and 0
// for a motion means that x/y are absolute.
void XServer::fakeInput(uint8_t type, uint8_t detail, int x, int y) {
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root, int16_t(x), int16_t(y), 0);
}

void XServer::focus(uint32_t window) {
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    sync();
}

void XServer::pressKeys(const std::vector<uint32_t> &keysyms) {
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection_);
    std::vector<xcb_keycode_t> codes;
    for (uint32_t keysym : keysyms) {
        xcb_keycode_t *found = xcb_key_symbols_get_keycode(symbols, keysym);
        if (found && *found != XCB_NO_SYMBOL)
            codes.push_back(*found);
        else
            ADD_FAILURE() << "no key for keysym " << std::hex << keysym;
        free(found);
    }
    xcb_key_symbols_free(symbols);
    // One missing key cancels the whole combination, so Alt is not pressed without its letter.
    if (codes.size() != keysyms.size()) return;
    for (xcb_keycode_t code : codes) fakeInput(XCB_KEY_PRESS, code);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) fakeInput(XCB_KEY_RELEASE, *code);
    sync();
}

void XServer::movePointer(int x, int y) {
    fakeInput(XCB_MOTION_NOTIFY, 0, x, y);
    sync();
}

void XServer::click(int x, int y) {
    // Button events carry no place of their own and happen where the pointer is, so the motion
    // must come first.
    fakeInput(XCB_MOTION_NOTIFY, 0, x, y);
    fakeInput(XCB_BUTTON_PRESS, 1);
    fakeInput(XCB_BUTTON_RELEASE, 1);
    sync();
}

void XServer::requestClose(uint32_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection_, "WM_PROTOCOLS");
    // WM_DELETE_WINDOW leaves the closing to the program, which can do its usual work for it.
    message.data.data32[0] = atom(connection_, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the message goes to the client that created the window.
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    sync();
}

void XServer::resize(uint32_t window, int width, int height) {
    const uint32_t size[] = {uint32_t(width), uint32_t(height)};
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    sync();
}

Program::Program(const std::string &path, const std::vector<std::string> &args, const std::vector<std::string> &env) {
    logFile_ = (std::filesystem::temp_directory_path() /
                ("kestrix-xvfb-" + std::to_string(getpid()) + "-" + std::to_string(std::rand()) + ".log"))
                   .string();
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        applyEnvironment(env);
        int log = open(logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Both streams share one open file and its offset, so neither overwrites the other.
        dup2(log, 1);
        dup2(log, 2);
        std::vector<char *> argv{const_cast<char *>(path.c_str())};
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
}

Program::~Program() {
    // The program must have ended before its log is removed; one already interrupted has pid_ -1
    // and is skipped.
    if (pid_ > 0) interrupt();
    std::filesystem::remove(logFile_);
}

int Program::interrupt() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGINT);
    int code = reap(pid_, std::chrono::seconds(20));
    // Once collected, the id may be given to another process, so it is forgotten and a second call
    // returns -1.
    pid_ = -1;
    return code;
}

std::string Program::output() const {
    // Opened afresh at each call, so polling sees new output; before the child has made the log
    // the result is empty.
    std::ifstream in(logFile_);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
