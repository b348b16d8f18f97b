// The cjpeg front: the installed cjpeg (Debian's has no "-scale M/N") with
// scaling by netpbm's programs in front of it.
//
// Without -scale it is the installed cjpeg with the same arguments; with
// M = N the same without the -scale (PBM input, which the installed tool
// does not read, goes through netpbm as for any other scale). Otherwise the
// input is decoded where cjpeg would need a format of its own (Targa, BMP,
// GIF), scaled to ceil(w*M/N) by ceil(h*M/N) and compressed by the installed
// tool with the other switches in their order. An installed cjpeg whose usage
// lists -scale gets everything as it stands (but for M = N of a picture it
// reads, which needs no question to the tool: it gets the line without it).
#pragma once

#include <string>
#include <vector>

namespace cjpeg_front {

// Runs a command line (the arguments after the program name); its exit
// status. Throws Failure with the message to show.
int runFront(const std::vector<std::string> &args);

}  // namespace cjpeg_front
