// A private temporary directory and environment changes that undo
// themselves, for the dos tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/dos.h"
#include "temp_dir.h"

namespace dos_test {

// ExpandPath as a string.
inline std::string expand(const char *name) {
    char *path = ExpandPath(name);
    std::string result = path ? path : "<null>";
    free(path);
    return result;
}

class ScopedEnv {
public:
    // value nullopt unsets the variable while the object lives.
    ScopedEnv(const char *name, std::optional<std::string> value) : name_(name) {
        if (const char *old = getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
        else unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

using TempDir = test_support::TempDir;

using test_support::readFile;
using test_support::writeFile;

}  // namespace dos_test
