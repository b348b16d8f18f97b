#include "command_line.h"

#include <string_view>

#include "switch_name.h"

namespace jpegtran_front {
namespace {

struct Switch {
    std::string_view keyword;
    size_t minChars;
    size_t values;     // how many arguments after it are its own
    size_t fileValue;  // which of them (from 1) names a file it reads; 0: none
};

// jpegtran's switches in the order it tries them: the first that an
// argument abbreviates is the one.
constexpr Switch kSwitches[] = {
    {"arithmetic", 1, 0, 0}, {"copy", 2, 1, 0},        {"crop", 2, 1, 0},        {"drop", 2, 2, 2},
    {"debug", 1, 0, 0},      {"verbose", 1, 0, 0},     {"flip", 1, 1, 0},        {"grayscale", 1, 0, 0},
    {"greyscale", 1, 0, 0},  {"icc", 1, 1, 1},         {"maxmemory", 3, 1, 0},   {"maxscans", 4, 1, 0},
    {"optimize", 1, 0, 0},   {"optimise", 1, 0, 0},    {"outfile", 4, 1, 0},     {"perfect", 2, 0, 0},
    {"progressive", 2, 0, 0}, {"report", 3, 0, 0},     {"restart", 1, 1, 0},     {"rotate", 2, 1, 0},
    {"scans", 1, 1, 1},      {"strict", 2, 0, 0},      {"transpose", 1, 0, 0},   {"transverse", 6, 0, 0},
    {"trim", 3, 0, 0},       {"version", 4, 0, 0},     {"wipe", 1, 1, 0},
};

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string> &args) {
    CommandLine line;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg.empty() || arg[0] != '-') break;
        const Switch *s = front_support::findSwitch(std::string_view(arg).substr(1), kSwitches);
        if (!s || i + s->values >= args.size() || s->keyword == "version") {
            // jpegtran answers with its usage text, or its version.
            line.wellFormed = false;
            return line;
        }
        if (s->fileValue) line.reads.push_back(args[i + s->fileValue]);
        if (s->keyword == "outfile") {
            line.outfile = args[i + 1];
        } else {
            line.toStandardOutput.insert(line.toStandardOutput.end(), args.begin() + std::ptrdiff_t(i),
                                         args.begin() + std::ptrdiff_t(i + 1 + s->values));
        }
        i += s->values;
    }
    if (i < args.size()) {
        line.input = args[i];
        line.reads.push_back(args[i]);
        line.wellFormed = i + 1 == args.size();
        line.toStandardOutput.insert(line.toStandardOutput.end(), args.begin() + std::ptrdiff_t(i), args.end());
    }
    return line;
}

}  // namespace jpegtran_front
