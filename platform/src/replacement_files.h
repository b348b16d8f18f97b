// The hidden new files that OpenReplacement writes beside their targets. A
// writer holds its file (an flock) from its creation until it is renamed or
// deleted, and the kernel lets go of that hold when the writer dies: a file
// of this kind that nobody holds was left by a writer that was killed, and
// the next save in its folder removes it.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform::detail {

// Makes and holds a new file of its own name in directory (ending with "/",
// or empty for the current one), with mode; its descriptor and in *path its
// name, or -1 with errno set.
int createReplacementFile(const std::string &directory, mode_t mode, std::string *path);

// Deletes the files of directory named as replacement files are, plain
// files only, that no writer holds.
void removeStaleReplacementFiles(const std::string &directory);

}  // namespace platform::detail
