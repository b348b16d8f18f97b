// Libraries by name: built-ins with injected failures, and disk libraries
// loaded from LIBS:, shared by openers and unloaded after an expunge.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/exec.h"
#include "platform/testing.h"

namespace fs = std::filesystem;

namespace {

using AddFunc = int32_t (*)(Library *, int32_t, int32_t);

// A program directory whose libs/ holds the test libraries under their own
// names and one under the name of another version.
class DiskLibrary : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side apart, and overwriting copes with
    // files left under the same id. The trace callback captures this, so it must not outlive the
    // fixture.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kestrix-libs-" + std::to_string(getpid()));
        fs::create_directories(dir / "libs");
        fs::copy_file(TESTLIB_DIR "test7.library", dir / "libs" / "test7.library",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(TESTLIB_DIR "test3.library", dir / "libs" / "test3.library",
                      fs::copy_options::overwrite_existing);
        platform::testing::setProgramDir(dir.string() + "/");
        platform::testing::setLibraryTrace(
            [this](std::string_view e, std::string_view n) { events.push_back(std::string(e) + " " + std::string(n)); });
    }
    void TearDown() override {
        // The hooks are reset first, while the directory they refer to still exists.
        platform::testing::reset();
        fs::remove_all(dir);
    }
    // RTLD_NOLOAD returns a handle only if the file is already in the process, so asking does not
    // load it. A handle obtained this way still adds a reference, and without the dlclose the
    // question itself would keep the library loaded.
    bool loaded(const char *file) {
        void *h = dlopen((dir / "libs" / file).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h) dlclose(h);
        return h != nullptr;
    }
    fs::path dir;
    // One "event name" entry for each traced step, in the order in which they happened.
    std::vector<std::string> events;
};

TEST_F(DiskLibrary, IsFoundByNameAndCalledThroughItsJumpTable) {
    Library *lib = OpenLibrary("test7.library", 7);
    ASSERT_NE(lib, nullptr);
    EXPECT_STREQ(lib->lib_Node.ln_Name, "test7.library");
    EXPECT_EQ(lib->lib_Version, 7);
    EXPECT_EQ(lib->lib_Revision, 1);
    EXPECT_EQ(lib->lib_OpenCnt, 1);
    // The table entry carries no type, so the cast has to match the library's function exactly;
    // the base goes in as the first argument.
    auto add = reinterpret_cast<AddFunc>(LIB_ENTRY(lib, LIB_BASE));
    EXPECT_EQ(add(lib, 40, 2), 42);
    CloseLibrary(lib);
    // Closing alone leaves the library in memory. With no opener left the removal unloads it at
    // once, and lib must not be used afterwards.
    RemLibrary(lib);
    EXPECT_FALSE(loaded("test7.library"));
}

TEST_F(DiskLibrary, ALowerVersionThanAskedIsRefused) {
    // The version is a minimum. The refusal may come after the file was loaded, which is why the
    // count is checked on the next successful open.
    EXPECT_EQ(OpenLibrary("test3.library", 4), nullptr);
    Library *lib = OpenLibrary("test3.library", 3);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->lib_OpenCnt, 1) << "the refused open must not count";
    CloseLibrary(lib);
    RemLibrary(lib);
}

TEST_F(DiskLibrary, TwoOpenersShareOneBaseAndTheLastCloseUnloadsAfterExpunge) {
    Library *a = OpenLibrary("test7.library", 0);
    Library *b = OpenLibrary("test7.library", 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->lib_OpenCnt, 2);

    RemLibrary(a);  // still open: only marked
    // The base may still be read here because two opens are outstanding; the flag records the
    // expunge that has to wait.
    EXPECT_TRUE(a->lib_Flags & LIBF_DELEXP);
    EXPECT_TRUE(loaded("test7.library"));
    // The count goes from 2 to 1, so the library has to stay for the other opener.
    CloseLibrary(a);
    EXPECT_TRUE(loaded("test7.library"));
    CloseLibrary(b);
    EXPECT_FALSE(loaded("test7.library"));
    // Two opens cause a single load. The expunge is traced when it is requested, but the unload
    // comes after the second close, when the count reaches zero.
    EXPECT_EQ(events, (std::vector<std::string>{"load test7.library", "open test7.library", "open test7.library",
                                                "expunge test7.library", "close test7.library",
                                                "close test7.library", "unload test7.library"}));
}

TEST_F(DiskLibrary, ClosedButNotExpungedStaysLoadedAndIsReused) {
    Library *a = OpenLibrary("test7.library", 0);
    CloseLibrary(a);
    EXPECT_TRUE(loaded("test7.library"));
    Library *b = OpenLibrary("test7.library", 0);
    // An equal base means that the second open found the resident library and did not load it
    // again.
    EXPECT_EQ(a, b);
    CloseLibrary(b);
    // Using b after its close is valid here, since a close without an expunge keeps the base in
    // memory.
    RemLibrary(b);
    EXPECT_FALSE(loaded("test7.library"));
}

TEST_F(DiskLibrary, NamesThatAreNotPlainLibraryFilesAreNotLoaded) {
    // This puts a good library at the place "../test7.library" leads to from libs, so that name is
    // refused for its form and not because the file is missing. The absolute name likewise points
    // to a valid library.
    fs::copy_file(TESTLIB_DIR "test7.library", dir / "test7.library");
    const std::string absolute = (dir / "libs" / "test7.library").string();
    for (const char *name : {"../test7.library", "libs/test7.library", "", "missing.library", absolute.c_str()})
        EXPECT_EQ(OpenLibrary(name, 0), nullptr) << name;
}

TEST_F(DiskLibrary, AFileWithoutAValidResidentTagIsRefused) {
    // A program file without a library's tag: existing in LIBS: under a fitting name is not
    // enough.
    fs::copy_file("/bin/true", dir / "libs" / "true.library");
    // Under the wrong name the tag does not match either.
    fs::copy_file(TESTLIB_DIR "test7.library", dir / "libs" / "other.library");
    EXPECT_EQ(OpenLibrary("true.library", 0), nullptr);
    EXPECT_EQ(OpenLibrary("other.library", 0), nullptr);
    // A file that had to be opened for its tag to be read must be closed again when it is refused.
    EXPECT_FALSE(loaded("other.library"));
}

TEST(BuiltInLibrary, OpensAtTheVersionsTheProgramNeedsAndFailsWhenInjected) {
    for (const char *name : {"exec.library", "dos.library", "utility.library", "icon.library", "asl.library",
                             "datatypes.library", "iffparse.library", "intuition.library"}) {
        Library *lib = OpenLibrary(name, 39);
        ASSERT_NE(lib, nullptr) << name;
        CloseLibrary(lib);
        platform::testing::failLibraryOpen(name, true);
        // Version 0 would accept any version, so this refusal can come only from the injected
        // failure.
        EXPECT_EQ(OpenLibrary(name, 0), nullptr) << name;
        // The injection is lifted at once so that it does not affect the names that follow.
        platform::testing::failLibraryOpen(name, false);
    }
    // Built-in libraries check the requested version too.
    EXPECT_EQ(OpenLibrary("dos.library", 1000), nullptr);
    platform::testing::reset();
}

// A display server stand-in: a listening Unix socket.
class ListeningSocket {
public:
    // An abstract name starts with a zero byte, which the zeroed address already holds, so the
    // text is copied to offset 1. The length must be exact because each counted byte belongs to
    // such a name: 20 characters give offsetof + 1 + 20. The path has to fit into sun_path.
    explicit ListeningSocket(const std::string &path, bool abstractName) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        size_t offset = abstractName ? 1 : 0;
        std::memcpy(addr.sun_path + offset, path.data(), path.size());
        socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
        // Nobody calls accept. The kernel completes connections to a listening socket by itself,
        // which is enough for a probe that only connects.
        ok_ = bind(fd_, reinterpret_cast<sockaddr *>(&addr), len) == 0 && listen(fd_, 4) == 0;
    }
    ~ListeningSocket() { close(fd_); }
    // A constructor cannot use ASSERT, so the result is kept for the test to check.
    bool ok() const { return ok_; }

private:
    int fd_ = -1;
    bool ok_ = false;
};

TEST(BuiltInLibrary, MuimasterNeedsADisplayThatAnswersOrAHeadlessPlatform) {
    const char *vars[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"};
    // nullopt records a variable that was unset, which is not the same as one set to an empty
    // text; the end of the test restores that difference.
    std::vector<std::optional<std::string>> saved;
    for (const char *var : vars) {
        const char *v = getenv(var);
        saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    auto put = [](const char *var, const char *value) {
        if (value) setenv(var, value, 1);
        else unsetenv(var);
    };

    // The process id picks a display number from 4000 to 4999, so that parallel runs rarely meet.
    const int number = 4000 + getpid() % 1000;
    // The ".0" is the screen number. It must be stripped before the socket name is formed.
    const std::string liveX = std::string(":") + std::to_string(number) + ".0";
    ListeningSocket xServer("/tmp/.X11-unix/X" + std::to_string(number), true);
    ASSERT_TRUE(xServer.ok());
    // An X server over TCP listens on port 6000 + its number.
    int tcpNumber = 0;
    int tcpServer = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The search starts between 300 and 599 and ends at the first port that can be bound, or after
    // 999. Number 350, for example, means port 6350. Zero means that none was found.
    for (int n = 300 + getpid() % 300; n < 1000 && !tcpNumber; ++n) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(uint16_t(6000 + n));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(tcpServer, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 && listen(tcpServer, 4) == 0)
            tcpNumber = n;
    }
    ASSERT_NE(tcpNumber, 0);
    const std::string liveTcpX = "localhost:" + std::to_string(tcpNumber);
    const std::string namedTcpX = "tcp/" + liveTcpX;
    // One display further on, where this test opens no listener.
    const std::string deadTcpX = "127.0.0.1:" + std::to_string(tcpNumber + 1);
    fs::path runtime = fs::temp_directory_path() / ("kestrix-runtime-" + std::to_string(getpid()));
    fs::create_directories(runtime);
    // A Wayland display name is looked up in XDG_RUNTIME_DIR, so this socket is a real file there
    // and not an abstract name.
    ListeningSocket compositor((runtime / "wayland-k").string(), false);
    ASSERT_TRUE(compositor.ok());

    // A null pointer means that the variable is unset for that row. The other pointers borrow from
    // the strings above, which must live as long as the table.
    struct Case {
        const char *display, *wayland, *qpa;
        bool opens;
    };
    // One usable way is enough: an X display that answers, a Wayland socket that answers, or
    // offscreen among the Qt platforms. Naming xcb adds nothing by itself, so it still needs a
    // live DISPLAY. In "wayland;offscreen" the second entry saves the row although :9999 is dead.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"", "", "", false},
        {":9999", nullptr, nullptr, false},  // no server there
        {"not a display", nullptr, nullptr, false},
        {liveX.c_str(), nullptr, nullptr, true},
        {liveTcpX.c_str(), nullptr, nullptr, true},
        {namedTcpX.c_str(), nullptr, nullptr, true},
        {deadTcpX.c_str(), nullptr, nullptr, false},  // what a stale remote session leaves
        {nullptr, "wayland-k", nullptr, true},
        {nullptr, "wayland-gone", nullptr, false},
        {nullptr, nullptr, "offscreen", true},
        {":9999", nullptr, "xcb", false},
        {liveX.c_str(), nullptr, "xcb", true},
        {":9999", nullptr, "wayland;offscreen", true},
    };
    put("XDG_RUNTIME_DIR", runtime.c_str());
    for (const Case &c : cases) {
        put("DISPLAY", c.display);
        put("WAYLAND_DISPLAY", c.wayland);
        put("QT_QPA_PLATFORM", c.qpa);
        Library *lib = OpenLibrary("muimaster.library", 20);
        EXPECT_EQ(lib != nullptr, c.opens) << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-")
                                           << " " << (c.qpa ? c.qpa : "-");
        // In the refused rows lib is null, so CloseLibrary has to accept that.
        CloseLibrary(lib);
    }
    // With offscreen the library could open, as the table showed for version 20, so the refusal of
    // 22 is due to the version alone.
    put("QT_QPA_PLATFORM", "offscreen");
    EXPECT_EQ(OpenLibrary("muimaster.library", 22), nullptr);
    // The environment is restored for the tests that run later in this process.
    for (size_t i = 0; i < std::size(vars); ++i) put(vars[i], saved[i] ? saved[i]->c_str() : nullptr);
    fs::remove_all(runtime);
    close(tcpServer);
}

TEST(Resident, MorphOSIsFoundAndNothingElse) {
    Resident *r = FindResident("MorphOS");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rt_MatchWord, RTC_MATCHWORD);
    EXPECT_STREQ(r->rt_Name, "MorphOS");
    // Names are compared with case.
    EXPECT_EQ(FindResident("morphos"), nullptr);
    // A library name is not a resident, even if it could be opened from disk.
    EXPECT_EQ(FindResident("preferences.library"), nullptr);
}

}  // namespace
