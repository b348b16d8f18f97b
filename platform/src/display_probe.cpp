// Looking before the toolkit leaps: Qt ends the process when its display
// cannot be reached, so a dead or missing display must be seen here, where
// the program can still say so and end with its own return code.
#include "display_probe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::detail {
namespace {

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

bool x11Available() {
    std::string display = env("DISPLAY");
    size_t colon = display.rfind(':');
    if (display.empty() || colon == std::string::npos) return false;
    std::string host = display.substr(0, colon);
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    // A display over the network is not probed: asking could take long.
    if (!host.empty() && host != "unix") return true;
    std::string path = "/tmp/.X11-unix/X" + number;
    return unixSocketAnswers(path, true) || unixSocketAnswers(path, false);
}

bool waylandAvailable() {
    std::string name = env("WAYLAND_DISPLAY");
    if (name.empty()) return false;
    if (name[0] != '/') {
        std::string runtime = env("XDG_RUNTIME_DIR");
        if (runtime.empty()) return false;
        name = runtime + "/" + name;
    }
    return unixSocketAnswers(name, false);
}

}  // namespace

bool displayAvailable() {
    std::string platforms = env("QT_QPA_PLATFORM");
    if (platforms.empty()) return x11Available() || waylandAvailable();
    // A list such as "wayland;xcb" is tried in order by Qt: one that works is enough.
    std::string_view rest = platforms;
    while (!rest.empty()) {
        std::string_view item = rest.substr(0, rest.find(';'));
        rest = item.size() < rest.size() ? rest.substr(item.size() + 1) : std::string_view();
        if (item.empty()) continue;
        if (item.starts_with("xcb")) {
            if (x11Available()) return true;
        } else if (item.starts_with("wayland")) {
            if (waylandAvailable()) return true;
        } else {
            return true;  // offscreen, minimal, vnc, linuxfb, ...: no display server to reach
        }
    }
    return false;
}

}  // namespace platform::detail
