// Helpers of the runner tests: the shared ones, and ending what a test left
// running.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "gui_wait.h"
#include "platform/console.h"
#include "temp_dir.h"

namespace runner_test {

namespace con = platform::console;

// The shared helpers, under the names these tests use.
using test_support::readFile;
using test_support::TempDir;
template <class F>
bool eventually(F condition, std::chrono::seconds limit = std::chrono::seconds(15)) {
    return test_support::eventuallyQt(condition, limit);
}

inline con::Info infoOf(con::Id id) { return con::info(id).value_or(con::Info{}); }

// Ends whatever a test left running, so the next starts clean.
inline void closeEverything() {
    con::testing::setShell("");
    con::testing::closeAll();
    ASSERT_TRUE(eventually([] { return con::activeCommands() == 0; }));
}

}  // namespace runner_test
