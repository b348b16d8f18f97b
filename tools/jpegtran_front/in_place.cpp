#include "in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "installed_tool.h"

namespace jpegtran_front {

bool writesOverWhatItReads(const CommandLine &line) {
    if (!line.outfile) return false;
    const char *destination = line.outfile->c_str();
    struct stat st {};
    if (stat(destination, &st) != 0 || !S_ISREG(st.st_mode) || faccessat(AT_FDCWD, destination, W_OK, AT_EACCESS) != 0)
        return false;
    const front_support::FileId written{st.st_dev, st.st_ino};
    for (const std::string &file : line.reads)
        if (front_support::fileIdOf(file) == written) return true;
    struct stat in {};
    return !line.input && fstat(STDIN_FILENO, &in) == 0 && front_support::FileId{in.st_dev, in.st_ino} == written;
}

}  // namespace jpegtran_front
