// The jpegtran front reads a command line as jpegtran does: where the result
// goes, which files it reads, and the same run with its result on standard
// output.
#include <gtest/gtest.h>

#include "jpegtran_front/command_line.h"

namespace {

using jpegtran_front::CommandLine;
using jpegtran_front::parseCommandLine;
using Args = std::vector<std::string>;

TEST(JpegtranCommandLine, FindsTheDestinationTheFilesItReadsAndTheRunWithout) {
    struct Case {
        Args args;
        std::optional<std::string> outfile, input;
        Args reads;
        bool wellFormed;
        Args toStandardOutput;
    } cases[] = {
        // What the Transform page writes.
        {{"-copy", "All", "-rotate", "90", "-trim", "-outfile", "b.jpg", "a.jpg"}, "b.jpg", "a.jpg", {"a.jpg"}, true,
         {"-copy", "All", "-rotate", "90", "-trim", "a.jpg"}},
        // Abbreviations in any case; the last -outfile counts and every one goes.
        {{"-OUTF", "x", "-ro", "90", "-Outfile", "y", "a"}, "y", "a", {"a"}, true, {"-ro", "90", "a"}},
        // "-out" is too short for -outfile: jpegtran knows no such switch.
        {{"-out", "x", "a"}, std::nullopt, std::nullopt, {}, false, {}},
        // A value that looks like a switch is still the value.
        {{"-outfile", "-o.jpg", "./-a.jpg"}, "-o.jpg", "./-a.jpg", {"./-a.jpg"}, true, {"./-a.jpg"}},
        {{"-copy", "-outfile", "x.jpg"}, std::nullopt, "x.jpg", {"x.jpg"}, true, {"-copy", "-outfile", "x.jpg"}},
        // The files of -drop (its second value), -icc and -scans are read too.
        {{"-drop", "+0+0", "d.jpg", "-icc", "p.icc", "-scans", "s.txt", "-outfile", "o", "a"}, "o", "a",
         {"d.jpg", "p.icc", "s.txt", "a"}, true, {"-drop", "+0+0", "d.jpg", "-icc", "p.icc", "-scans", "s.txt", "a"}},
        // "-d" is -debug, "-t" -transpose, "-v" -verbose: no values.
        {{"-d", "-t", "-v", "-outfile", "o", "a"}, "o", "a", {"a"}, true, {"-d", "-t", "-v", "a"}},
        // No file: standard input.
        {{"-flip", "horizontal", "-outfile", "o"}, "o", std::nullopt, {}, true, {"-flip", "horizontal"}},
        {{"-rotate", "90"}, std::nullopt, std::nullopt, {}, true, {"-rotate", "90"}},
        {{"", "-outfile", "o"}, std::nullopt, "", {""}, false, {}},
        // What jpegtran answers with its usage text, or its version (what
        // it would run without them does not matter).
        {{"-outfile", "o", "a", "b"}, "o", "a", {"a"}, false, {}},
        {{"a", "-outfile", "o"}, std::nullopt, "a", {"a"}, false, {}},
        {{"-rotate"}, std::nullopt, std::nullopt, {}, false, {}},
        {{"-drop", "+0+0"}, std::nullopt, std::nullopt, {}, false, {}},
        {{"-outfile", "o", "-", "a"}, "o", std::nullopt, {}, false, {}},
        {{"-outfile", "o", "-vers", "a"}, "o", std::nullopt, {}, false, {}},
    };
    for (const Case &c : cases) {
        std::string shown;
        for (const std::string &a : c.args) shown += "[" + a + "]";
        CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.outfile, c.outfile) << shown;
        EXPECT_EQ(line.input, c.input) << shown;
        EXPECT_EQ(line.reads, c.reads) << shown;
        EXPECT_EQ(line.wellFormed, c.wellFormed) << shown;
        if (c.wellFormed) {
            EXPECT_EQ(line.toStandardOutput, c.toStandardOutput) << shown;
        }
    }
}

}  // namespace
