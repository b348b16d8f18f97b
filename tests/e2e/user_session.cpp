#include "user_session.h"

#include <X11/keysym.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "eventually.h"

namespace fs = std::filesystem;

namespace {

// The staged prefix: what the program was installed for, not where it lies.
constexpr const char *kPrefix = "/opt/kestrix-e2e";

// The program's full path on PATH, or empty.
std::string onPath(const std::string &program) {
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    // Empty PATH entries, which a shell takes as the current folder, are skipped.
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return dir + "/" + program;
    return {};
}

// A process that has ended and waits for its parent (or is gone).
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    // The command name stands in parentheses and may itself hold spaces or a ")", so the state is
    // looked for after the last one: "42 (a) b) Z 1" gives " Z ". An unreadable stat file leaves
    // the text empty, which counts as ended.
    const size_t close = all.rfind(')');
    return close == std::string::npos || all.compare(close + 1, 3, " Z ") == 0;
}

// The processes the process started that have not been reaped.
bool hasChildren(pid_t pid) {
    std::error_code error;
    // Linux lists children per thread, so a command started from a worker thread shows only under
    // that thread's task. With the error code, a process that is gone gives an empty loop and
    // false instead of an exception.
    for (const fs::directory_entry &task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream children(task.path() / "children");
        std::string child;
        if (children >> child) return true;
    }
    return false;
}

}  // namespace

std::string UserSession::missing() {
    for (const char *program : {"Xvfb", "xdotool", "cjpeg", "djpeg", "jpegtran", "rdjpgcom", "wrjpgcom", "pamscale",
                                "tgatoppm"})
        if (onPath(program).empty()) return std::string(program) + " is not installed";
    if (access(PYTHON_EXECUTABLE, X_OK) != 0) return "no Python to read the settings file";
    return {};
}

bool UserSession::prepare() {
    std::string pattern = (fs::temp_directory_path() / "kestrix-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "no temporary folder";
        return false;
    }
    // Symbolic links are resolved here because the tests compare these paths with what /proc
    // reports for the program's executable and working folder.
    root = fs::canonical(pattern).string();
    config = root + "/config";
    elsewhere = root + "/somewhere else";
    // Names as people give them, and as a shell would misread them.
    pictures = root + "/pictures \"at sea\" $HOME";
    tools = root + "/my tools";
    for (const std::string &dir : {config, elsewhere, pictures, tools, root + "/runtime"}) fs::create_directories(dir);
    // The runtime folder must be open to its owner alone, whatever the umask gave it above.
    fs::permissions(root + "/runtime", fs::perms::owner_all);
    fs::copy_file(VIEWER_SCRIPT, tools + "/show picture");

    // As a package is built: for one prefix, staged under DESTDIR.
    const ChildResult install = runProgram(CMAKE_PROGRAM, {"DESTDIR=" + root + "/stage"}, root, 0,
                                           {"--install", BUILD_FOLDER, "--prefix", kPrefix});
    if (install.exitCode != 0) {
        ADD_FAILURE() << "cmake --install failed:\n" << install.out << install.err;
        return false;
    }
    // The server comes last, so a null server tells the fixture's SetUp() that preparing failed at
    // some step.
    server = XServer::start();
    if (!server) return false;
    reader = std::make_unique<XReader>(server->display());
    return true;
}

UserSession::~UserSession() {
    // What a step that failed may have left waiting: the viewers, a tool
    // reading a named pipe (it reads its end now), and the consoles that
    // stay; the program ends once they have gone.
    std::error_code ignored;
    // Creating the file is enough, nothing is written. The check keeps it out of the root folder
    // when prepare() stopped early.
    if (!tools.empty()) std::ofstream(tools + "/let-go");
    for (const fs::directory_entry &e : fs::directory_iterator(pictures, ignored))
        if (e.is_fifo()) {
            // Without O_NONBLOCK this open would hang on a pipe nobody reads; with it, the open
            // fails at once. If a reader waits, opening and closing gives it the end of its input.
            const int fd = open(e.path().c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
        }
    if (running()) {
        eventually([&] { return !commandsRunning(); }, std::chrono::seconds(5));
        for (const XWindow &w : windows()) server->requestClose(w.id);
    }
    kestrix_.reset();
    reader.reset();
    server.reset();
    // Step out of the temporary folder before it is deleted, or the test process would be left in
    // a folder that no longer exists.
    if (!startedIn_.empty()) fs::current_path(startedIn_);
    if (!root.empty()) fs::remove_all(root, ignored);
}

// DESTDIR goes in front of the whole prefix, so the program lies in root +
// "/stage/opt/kestrix-e2e/lib/kestrix".
std::string UserSession::programFolder() const { return root + "/stage" + kPrefix + "/lib/kestrix"; }
std::string UserSession::link() const { return root + "/stage" + kPrefix + "/bin/kestrix"; }
std::string UserSession::envFile() const { return config + "/kestrix/Kestrix.prefs"; }

std::vector<std::string> UserSession::environment() const {
    const char *lsan = std::getenv("LSAN_OPTIONS"), *asan = std::getenv("ASAN_OPTIONS");
    // Settings of the session's own. HOME stays, as for the other display
    // tests: from an empty home every start first builds a font cache, and
    // under LeakSanitizer Qt's accessibility bridge then at times leaves its
    // D-Bus thread behind at exit.
    return {"DISPLAY=" + server->display(), "QT_QPA_PLATFORM=xcb", "-WAYLAND_DISPLAY",
            "XDG_CONFIG_HOME=" + config, "XDG_CACHE_HOME=" + root + "/cache", "XDG_RUNTIME_DIR=" + root + "/runtime",
            "LSAN_OPTIONS=" + std::string(lsan ? lsan : "") + (lsan && *lsan ? ":" : "") +
                "suppressions=" LSAN_SUPPRESSIONS,
            "ASAN_OPTIONS=" + std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                "fast_unwind_on_malloc=0:malloc_context_size=6"};
}

bool UserSession::start() {
    // Kept from the first start only: by a second one the current folder is already `elsewhere`.
    if (startedIn_.empty()) startedIn_ = fs::current_path().string();
    fs::current_path(elsewhere);  // the program inherits it
    kestrix_.reset();
    kestrix_ = std::make_unique<Program>(link(), std::vector<std::string>{}, environment());
    // Forget the window of an earlier run, or its id would end the wait below at once.
    main_ = XWindow{};
    const bool shown = eventually([&] {
        for (const XWindow &w : server->windowsOf(kestrix_->pid()))
            if (w.viewable && w.name == kMainTitle) main_ = w;
        return main_.id != 0;
    });
    EXPECT_TRUE(shown) << output();
    return shown;
}

pid_t UserSession::pid() const { return kestrix_ ? kestrix_->pid() : -1; }

bool UserSession::running() const { return kestrix_ && kestrix_->pid() > 0 && !ended(kestrix_->pid()); }

int UserSession::waitForEnd() {
    if (!kestrix_ || kestrix_->pid() <= 0) return -1;
    // A timeout gives -1, as does having no program, so callers comparing with 0 fail in both
    // cases.
    if (!eventually([&] { return ended(kestrix_->pid()); })) return -1;
    return kestrix_->interrupt();  // only reaps: the program has ended
}

std::string UserSession::output() const { return kestrix_ ? kestrix_->output() : ""; }

void UserSession::press(const std::vector<uint32_t> &keys, uint32_t window) {
    // A console that opens takes the keyboard, as it would for a user.
    server->focus(window ? window : main_.id);
    server->pressKeys(keys);
}

void UserSession::pressTimes(uint32_t key, int times) {
    for (int i = 0; i < times; ++i) press({key});
}

void UserSession::type(const std::string &text) {
    for (const std::vector<uint32_t> &keys : reader->keysTyping(text)) press(keys);
}

// Presses again after each second without the effect, up to 15 times, because a sleeping window
// loses keys. The keys may thus act more than once, so they must not be a toggle whose second
// press undoes the first. `done` is first checked after a press.
bool UserSession::pressUntil(const std::vector<uint32_t> &keys, const std::function<bool()> &done, uint32_t window) {
    for (int attempt = 0; attempt < 15; ++attempt) {
        press(keys, window);
        if (eventually(done, std::chrono::seconds(1))) return true;
    }
    return false;
}

void UserSession::click(int x, int y) { server->click(x, y); }

bool UserSession::xdotool(const std::vector<std::string> &args) {
    const ChildResult r = runProgram(onPath("xdotool"), {"DISPLAY=" + server->display()}, elsewhere, 0, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.exitCode == 0;
}

std::vector<XWindow> UserSession::windows() {
    std::vector<XWindow> shown;
    if (!kestrix_ || kestrix_->pid() <= 0) return shown;
    for (const XWindow &w : server->windowsOf(kestrix_->pid()))
        if (w.viewable && w.id != main_.id) shown.push_back(w);
    return shown;
}

std::vector<XWindow> UserSession::consoles() {
    std::vector<XWindow> found;
    // A window without a name is no console, and the title must begin with kConsoleTitle, not
    // merely contain it.
    for (const XWindow &w : windows())
        if (w.name && w.name->rfind(kConsoleTitle, 0) == 0) found.push_back(w);
    return found;
}

std::optional<XWindow> UserSession::waitForWindow(const std::function<bool(const XWindow &)> &match) {
    std::optional<XWindow> found;
    // The result of the wait is not needed: on a timeout `found` is still empty. If several
    // windows match in one round, the last is returned.
    eventually([&] {
        for (const XWindow &w : windows())
            if (match(w)) found = w;
        return found.has_value();
    });
    return found;
}

// Titles are compared whole, so filePart must be everything that follows kConsoleTitle.
std::optional<XWindow> UserSession::waitForConsole(const std::string &filePart) {
    const std::string title = kConsoleTitle + filePart;
    std::optional<XWindow> console = waitForWindow([&](const XWindow &w) { return w.name == title; });
    EXPECT_TRUE(console) << "no console " << title << "\n" << output();
    return console;
}

// Built on windows(), so it is false for the main window even while that is visible.
bool UserSession::shows(uint32_t id) {
    for (const XWindow &w : windows())
        if (w.id == id) return true;
    return false;
}

bool UserSession::closeWindow(uint32_t id) {
    server->requestClose(id);
    const bool closed = eventually([&] { return !shows(id); });
    EXPECT_TRUE(closed) << "window " << id << " stays open";
    return closed;
}

// A command that has exited still counts until the program reaps it, so false also means the
// program has collected its result.
bool UserSession::commandsRunning() const { return kestrix_ && kestrix_->pid() > 0 && hasChildren(kestrix_->pid()); }

ChildResult UserSession::run(const std::string &program, const std::vector<std::string> &args) {
    // A bare name is looked up on PATH; anything with a slash, such as the Python path in
    // envDump(), is used as it is.
    const std::string path = program.find('/') == std::string::npos ? onPath(program) : program;
    return runProgram(path, {}, elsewhere, 0, args);
}

std::unique_ptr<Program> UserSession::startOnDisplay(const std::string &path, const std::vector<std::string> &args) {
    return std::make_unique<Program>(path, args, environment());
}

std::string UserSession::envDump() {
    const ChildResult r = run(PYTHON_EXECUTABLE, {PREFS_IFF_SCRIPT, "dump", envFile()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.exitCode == 0 ? r.out : "";
}

// Turns a dump into a map from tag to text. After the heading, each line is "P", a tag and the
// bytes in hex: "P 3 383000" gives 38 30 00, and without the terminator tag 3 holds "80".
std::map<int, std::string> recordTexts(const std::string &dump) {
    std::map<int, std::string> texts;
    std::istringstream lines(dump);
    std::string line;
    EXPECT_TRUE(std::getline(lines, line) && line == "G JPEG") << dump;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind, hex;
        int tag = 0;
        // Odd hex lengths and repeated tags are failures too. Such a line is skipped, so the first
        // record of a tag stays and the rest are still read.
        if (!(fields >> kind >> tag >> hex) || kind != "P" || hex.size() % 2 || texts.count(tag)) {
            ADD_FAILURE() << "not one plain record: " << line;
            continue;
        }
        std::string bytes;
        for (size_t i = 0; i < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
        EXPECT_TRUE(!bytes.empty() && bytes.back() == '\0') << "tag " << tag << " holds no terminated text";
        // Only the one terminator is removed. A text lacking it has failed the check above but is
        // still stored, so the caller can compare it.
        if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
        texts[tag] = bytes;
    }
    return texts;
}
