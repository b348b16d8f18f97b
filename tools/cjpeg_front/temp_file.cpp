#include "temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "children.h"

namespace cjpeg_front {

using front_support::Failure;
using front_support::Fd;

Fd makeTempFile() {
    const char *tmpdir = std::getenv("TMPDIR");
    std::string dir = tmpdir && *tmpdir ? tmpdir : "/tmp";
    if (Fd fd(open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)); fd) return fd;

    // A file system without unnamed files: the name lives only until the
    // unlink right after, with every signal held off meanwhile.
    std::string name = dir + "/cjpeg-XXXXXX";
    Fd fd;
    int error = 0;
    {
        front_support::SignalsHeld held;
        fd = Fd(mkostemp(name.data(), O_CLOEXEC));
        error = errno;
        if (fd) unlink(name.c_str());
    }
    if (!fd) throw Failure("can't make a temporary file in " + dir + ": " + front_support::errorText(error));
    return fd;
}

}  // namespace cjpeg_front
