// The front reads a cjpeg command line as cjpeg does, and the scale value
// as "M/N" with M and N from 1 to 16.
#include <gtest/gtest.h>

#include "command_line.h"

namespace {

using cjpeg_front::CommandLine;
using cjpeg_front::parseCommandLine;
using cjpeg_front::parseScale;
using cjpeg_front::scaledSide;
using Args = std::vector<std::string>;

TEST(CommandLine, FindsTheScaleTheInputAndWhatToHandOn) {
    struct Case {
        Args args;
        std::optional<std::string> scale, input;
        bool targa, wellFormed;
        Args withoutScale, forScaledInput;
    };
    const Case cases[] = {
        // What the Compress page writes.
        {{"-quality", "85", "-scale", "8/16", "-outfile", "o.jpg", "in.ppm"},
         "8/16", "in.ppm", false, true,
         {"-quality", "85", "-outfile", "o.jpg", "in.ppm"},
         {"-quality", "85", "-outfile", "o.jpg"}},
        {{"-quality", "50", "-scale", "8/4", "-smooth", "10", "-grayscale", "-optimize", "-progressive", "-targa",
          "-dct", "float", "-outfile", "o.jpg", "in.tga"},
         "8/4", "in.tga", true, true,
         {"-quality", "50", "-smooth", "10", "-grayscale", "-optimize", "-progressive", "-targa", "-dct", "float",
          "-outfile", "o.jpg", "in.tga"},
         {"-quality", "50", "-smooth", "10", "-grayscale", "-optimize", "-progressive", "-dct", "float",
          "-outfile", "o.jpg"}},
        // No file: standard input. No -scale at all.
        {{"-scale", "8/2"}, "8/2", std::nullopt, false, true, {}, {}},
        {{"-quality", "75", "in.ppm"}, std::nullopt, "in.ppm", false, true, {"-quality", "75", "in.ppm"},
         {"-quality", "75"}},
        // Abbreviations in any case, as cjpeg takes them; the last -scale counts.
        {{"-SCAL", "8/3", "-Q", "60", "-T", "-outf", "o", "-Scale", "8/5", "x"},
         "8/5", "x", true, true, {"-Q", "60", "-T", "-outf", "o", "x"}, {"-Q", "60", "-outf", "o"}},
        // "-o" is -optimize: the next word is the file; "-sca" is no -scale.
        {{"-o", "in.ppm"}, std::nullopt, "in.ppm", false, true, {"-o", "in.ppm"}, {"-o"}},
        {{"-sca", "8/2", "in.ppm"}, std::nullopt, "8/2", false, false, {"-sca", "8/2", "in.ppm"}, {"-sca"}},
        // A value that looks like a switch is still the value.
        {{"-outfile", "-x.jpg", "-scale", "8/16", "./-y.ppm"}, "8/16", "./-y.ppm", false, true,
         {"-outfile", "-x.jpg", "./-y.ppm"}, {"-outfile", "-x.jpg"}},
        // Switches end at the first file; what follows is not read as switches.
        {{"a.ppm", "-scale", "8/2"}, std::nullopt, "a.ppm", false, false, {"a.ppm", "-scale", "8/2"}, {}},
        {{"", "-scale", "8/2"}, std::nullopt, "", false, false, {"", "-scale", "8/2"}, {}},
        // A missing value is left for the installed tool to point out.
        {{"-scale", "8/2", "-outfile"}, "8/2", std::nullopt, false, false, {"-outfile"}, {}},
        {{"-quality", "50", "-scale"}, std::nullopt, std::nullopt, false, false, {"-quality", "50", "-scale"},
         {"-quality", "50"}},
    };
    for (const Case &c : cases) {
        std::string shown;
        for (const std::string &a : c.args) shown += "[" + a + "]";
        CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.scale, c.scale) << shown;
        EXPECT_EQ(line.input, c.input) << shown;
        EXPECT_EQ(line.targa, c.targa) << shown;
        EXPECT_EQ(line.wellFormed, c.wellFormed) << shown;
        EXPECT_EQ(line.withoutScale, c.withoutScale) << shown;
        EXPECT_EQ(line.forScaledInput, c.forScaledInput) << shown;
    }
}

TEST(CommandLine, FindsTheDestination) {
    struct Case {
        Args args;
        std::optional<std::string> outfile;
    } cases[] = {
        {{"-quality", "85", "-scale", "8/16", "-outfile", "o.jpg", "in.ppm"}, "o.jpg"},
        {{"-OUTF", "x", "-outfile", "y", "in.ppm"}, "y"},  // the last one counts
        {{"-o", "in.ppm"}, std::nullopt},                  // -optimize
        {{"-scale", "8/16", "in.ppm"}, std::nullopt},      // standard output
    };
    for (const Case &c : cases) EXPECT_EQ(parseCommandLine(c.args).outfile, c.outfile) << c.args[0];
}

TEST(Scale, TakesMOverNWithTermsFromOneToSixteen) {
    for (int n = 1; n <= 16; ++n) {
        auto scale = parseScale("8/" + std::to_string(n));
        ASSERT_TRUE(scale) << n;
        EXPECT_EQ(scale->num, 8);
        EXPECT_EQ(scale->den, n);
    }
    EXPECT_TRUE(parseScale("1/16"));
    EXPECT_TRUE(parseScale("16/1"));
    for (const char *bad : {"8/0", "8/17", "0/8", "17/8", "x/y", "8", "8/", "/8", "", "8/8/8", " 8/8", "8/8 ",
                            "+8/8", "-8/8", "8/-1", "8/1x", "8.0/8", "99999999999999999999/8"})
        EXPECT_FALSE(parseScale(bad)) << bad;
}

TEST(Scale, GivesTheSidesRoundedUp) {
    struct Case {
        long long side;
        int num, den;
        long long scaled;
    } cases[] = {
        {20, 8, 16, 10}, {21, 8, 16, 11}, {20, 8, 3, 54}, {12, 8, 3, 32}, {20, 8, 1, 160},
        {1, 1, 16, 1},   {20, 8, 8, 20},  {7, 3, 7, 3},   {65500, 1, 1, 65500},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scaledSide(c.side, {c.num, c.den}), c.scaled) << c.side << "*" << c.num << "/" << c.den;
}

}  // namespace
