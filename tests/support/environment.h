// Changes the environment of a child about to run a program: NAME=value
// entries set a variable, "-NAME" entries remove one.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

inline void applyEnvironment(const std::vector<std::string> &env) {
    for (const std::string &e : env) {
        if (e.empty()) continue;
        if (e[0] == '-') {
            unsetenv(e.c_str() + 1);
        } else {
            size_t eq = e.find('=');
            if (eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
    }
}
