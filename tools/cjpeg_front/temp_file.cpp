#include "temp_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace cjpeg_front {

Fd makeTempFile() {
    const char *tmpdir = std::getenv("TMPDIR");
    std::string dir = tmpdir && *tmpdir ? tmpdir : "/tmp";
    if (Fd fd(open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)); fd) return fd;

    // A file system without unnamed files: the name lives only until the
    // unlink right after, with every signal held off meanwhile.
    std::string name = dir + "/cjpeg-XXXXXX";
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    Fd fd(mkostemp(name.data(), O_CLOEXEC));
    int error = errno;
    if (fd) unlink(name.c_str());
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (!fd) throw Failure("can't make a temporary file in " + dir + ": " + errorText(error));
    return fd;
}

}  // namespace cjpeg_front
