#include "front_main.h"

#include <cstdio>
#include <exception>

namespace front_support {

int runFrontMain(const char *tool, int argc, char **argv, FrontBody body) {
    try {
        return body({argv + 1, argv + argc});
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
        return 1;
    }
}

}  // namespace front_support
