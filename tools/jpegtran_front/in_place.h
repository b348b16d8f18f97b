// Whether a jpegtran command writes over a file it reads: its destination
// names its input (or a file of -drop, -icc, -scans, or its standard input)
// by the same path, another path or a link. jpegtran reads them before it
// empties its destination, so a write that fails half-way would leave the
// picture cut short.
#pragma once

#include "command_line.h"

namespace jpegtran_front {

// True only where the destination is a plain file the front's user may
// write: a device or pipe is written as the tool writes it, and a file it
// cannot open for writing makes the tool fail without touching it.
bool writesOverWhatItReads(const CommandLine &line);

}  // namespace jpegtran_front
