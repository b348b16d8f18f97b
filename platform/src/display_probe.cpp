// Looking before the toolkit leaps: Qt ends the process when its display
// cannot be reached, so a dead or missing display must be seen here, where
// the program can still say so and end with its own return code.
#include "display_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/display.h"

namespace platform::detail {
namespace {

// A display over the network that does not answer in this time is taken
// for gone.
constexpr int kConnectTimeoutMs = 2000;
// X servers listen on TCP port 6000 + the display number.
constexpr int kX11TcpPort = 6000;

std::atomic<display::ToolkitCheck> toolkitCheck{nullptr};

std::string env(const char *name) {
    const char *v = std::getenv(name);
    return v ? v : "";
}

// abstractName: the socket lives in the abstract namespace (a leading NUL).
bool unixSocketAnswers(const std::string &path, bool abstractName) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    size_t offset = abstractName ? 1 : 0;
    if (path.empty() || path.size() + offset >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path + offset, path.data(), path.size());
    socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = connect(fd, reinterpret_cast<sockaddr *>(&addr), len) == 0;
    close(fd);
    return ok;
}

bool connectsWithin(const addrinfo &address, int timeoutMs) {
    int fd = socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
    if (fd < 0) return false;
    bool ok = connect(fd, address.ai_addr, address.ai_addrlen) == 0;
    if (!ok && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t len = sizeof error;
        ok = poll(&p, 1, timeoutMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
    }
    close(fd);
    return ok;
}

bool tcpAnswers(const std::string &host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    bool ok = false;
    for (addrinfo *a = found; a && !ok; a = a->ai_next) ok = connectsWithin(*a, kConnectTimeoutMs);
    freeaddrinfo(found);
    return ok;
}

}  // namespace

bool displayAvailable() {
    if (display::ToolkitCheck check = toolkitCheck.load()) return check();
    std::string platforms = env("QT_QPA_PLATFORM");
    if (platforms.empty()) return display::x11Answers() || display::waylandAnswers();
    // A list such as "wayland;xcb" is tried in order by Qt: one that works is enough.
    std::string_view rest = platforms;
    while (!rest.empty()) {
        std::string_view item = rest.substr(0, rest.find(';'));
        rest = item.size() < rest.size() ? rest.substr(item.size() + 1) : std::string_view();
        if (item.empty()) continue;
        if (item.starts_with("xcb")) {
            if (display::x11Answers()) return true;
        } else if (item.starts_with("wayland")) {
            if (display::waylandAnswers()) return true;
        } else {
            return true;  // offscreen, minimal, vnc, linuxfb, ...: no display server to reach
        }
    }
    return false;
}

}  // namespace platform::detail

namespace platform::display {

bool x11Answers() {
    // [protocol/]host:display[.screen]
    std::string display = detail::env("DISPLAY");
    std::string protocol;
    if (size_t slash = display.find('/'); slash != std::string::npos) {
        protocol = display.substr(0, slash);
        display = display.substr(slash + 1);
    }
    size_t colon = display.rfind(':');
    if (display.empty() || colon == std::string::npos) return false;
    std::string host = display.substr(0, colon);
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.size() > 4 || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (protocol == "unix" || (protocol.empty() && (host.empty() || host == "unix"))) {
        std::string path = "/tmp/.X11-unix/X" + number;
        return detail::unixSocketAnswers(path, true) || detail::unixSocketAnswers(path, false);
    }
    return detail::tcpAnswers(host.empty() ? "localhost" : host, detail::kX11TcpPort + std::stoi(number));
}

bool waylandAnswers() {
    std::string name = detail::env("WAYLAND_DISPLAY");
    if (name.empty()) return false;
    if (name[0] != '/') {
        std::string runtime = detail::env("XDG_RUNTIME_DIR");
        if (runtime.empty()) return false;
        name = runtime + "/" + name;
    }
    return detail::unixSocketAnswers(name, false);
}

void setToolkitCheck(ToolkitCheck check) { detail::toolkitCheck = check; }

}  // namespace platform::display
