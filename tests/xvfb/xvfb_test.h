// The fixture of the tests on a real display: one private Xvfb for the test
// program, and for each test a home of its own, so that the programs under
// test keep their settings and runtime files away from the user's.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "x_server.h"

// For a program on the server, with Qt's X platform and the home's folders.
inline std::vector<std::string> xEnvironment(const XServer &server, const std::filesystem::path &home) {
    const char *lsan = std::getenv("LSAN_OPTIONS");
    return {"DISPLAY=" + server.display(), "QT_QPA_PLATFORM=xcb", "-WAYLAND_DISPLAY",
            "XDG_CONFIG_HOME=" + (home / "config").string(), "XDG_CACHE_HOME=" + (home / "cache").string(),
            "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
            "LSAN_OPTIONS=" + std::string(lsan ? lsan : "") + (lsan && *lsan ? ":" : "") +
                "suppressions=" LSAN_SUPPRESSIONS};
}

class XvfbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (XServer::installed()) server = XServer::start().release();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!XServer::installed()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_NE(server, nullptr);
        home = std::filesystem::temp_directory_path() / ("kestrix-xvfb-" + std::to_string(getpid()));
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    }
    void TearDown() override {
        if (!home.empty()) std::filesystem::remove_all(home);
    }

    std::vector<std::string> environment() const { return xEnvironment(*server, home); }

    inline static XServer *server = nullptr;
    std::filesystem::path home;
};

// Both names are present and are the title; nothing is added to it.
inline void expectTitle(const XWindow &w, const std::string &title) {
    ASSERT_TRUE(w.name && w.netName) << "window " << w.id;
    EXPECT_EQ(*w.name, title);
    EXPECT_EQ(*w.netName, title);
}
