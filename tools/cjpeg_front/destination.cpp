#include "destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "failure.h"

namespace cjpeg_front {

using front_support::Failure;

namespace {

std::string folderOf(const std::string &file) {
    size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// As the front's user would be judged, not its real one.
bool mayWrite(const std::string &path, int mode) { return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0; }

}  // namespace

void checkWritable(const std::string &file) {
    struct stat st {};
    bool ok = stat(file.c_str(), &st) == 0 ? mayWrite(file, W_OK)
              : errno == ENOENT            ? mayWrite(folderOf(file), W_OK | X_OK)
                                           : false;
    if (!ok) throw Failure("can't open " + file + ": " + front_support::errorText(errno));
}

}  // namespace cjpeg_front
