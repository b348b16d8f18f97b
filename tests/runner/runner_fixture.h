// Helpers of the runner tests: a private directory, waiting for what other
// threads bring about, reading files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/console.h"

namespace runner_test {

namespace con = platform::console;

// Waits (it does not time) for a condition, letting Qt work meanwhile when
// there is an application.
template <class F>
bool eventually(F condition, std::chrono::seconds limit = std::chrono::seconds(15)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

inline con::Info infoOf(con::Id id) { return con::info(id).value_or(con::Info{}); }

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrix-runner-XXXXXX").string();
        path_ = std::filesystem::canonical(mkdtemp(pattern.data())).string();
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

inline std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Ends whatever a test left running, so the next starts clean.
inline void closeEverything() {
    con::testing::setShell("");
    con::testing::closeAll();
    ASSERT_TRUE(eventually([] { return con::activeCommands() == 0; }));
}

}  // namespace runner_test
