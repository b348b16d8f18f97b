// A jpegtran command line as jpegtran itself reads it: switches (names may be
// abbreviated and are read without regard to case) up to the first argument
// that does not begin with "-", which is the input file; none means standard
// input.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace jpegtran_front {

struct CommandLine {
    // The value of the last -outfile switch; none: the result goes to
    // standard output.
    std::optional<std::string> outfile;
    std::optional<std::string> input;
    // Every file the tool reads by name: the input, and the files of -drop,
    // -icc and -scans.
    std::vector<std::string> reads;
    // jpegtran would accept its shape and transform: every switch is one of
    // its own with its values, none is -version (which only prints), and at
    // most one file follows the switches. Otherwise the installed tool is
    // left to say what it says.
    bool wellFormed = true;
    // Every argument but the -outfile switches and their values, in order:
    // the same run with its result on standard output.
    std::vector<std::string> toStandardOutput;
};

CommandLine parseCommandLine(const std::vector<std::string> &args);

}  // namespace jpegtran_front
