// tools/cjpeg: the front that gives the installed cjpeg "-scale M/N".
#include <cstdio>
#include <exception>

#include "failure.h"
#include "front.h"

int main(int argc, char **argv) {
    try {
        return cjpeg_front::runFront({argv + 1, argv + argc});
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cjpeg: %s\n", e.what());
        return 1;
    }
}
