// The jpegtran front: the installed jpegtran, made safe where it writes over
// a file it reads.
//
// jpegtran reads its whole input before it opens its destination, so it may
// transform a file in place, but it then empties the file and writes: a write
// that fails (a full disk, a quota, a file-size limit, a signal) would leave
// the picture cut short. Where the destination names a file the command
// reads, the front runs the installed tool with its result on standard output
// into a new file beside the file (Replacement), which takes the file's place
// only once the tool has succeeded. Any other command line is the installed
// jpegtran's as it stands.
#pragma once

#include <string>
#include <vector>

namespace jpegtran_front {

// Runs a command line (the arguments after the program name); its exit
// status. Throws Failure with the message to show.
int runFront(const std::vector<std::string> &args);

}  // namespace jpegtran_front
