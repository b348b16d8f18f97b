// The cjpeg front as the Compress page runs it: through /bin/sh with the run
// folder's tools/ first on PATH, the real installed cjpeg and netpbm behind
// it, on pictures the tests write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "eventually.h"
#include "front_fixture.h"
#include "runner/quote.h"

namespace {

namespace fs = std::filesystem;
namespace con = platform::console;
using namespace front_test;
using kestrix::quoteForShell;
using test_support::readFile;
using test_support::writeFile;

// The page's single-file command, with options of the test's own.
std::string compress(const std::string &options, const std::string &dest, const std::string &source) {
    // The double quotes are added here, so quoteForShell has to give text that fits between them.
    // The options go in unquoted: the shell splits them into words, and a test can put shell text
    // such as "exec " in front.
    return options + " -outfile \"" + quoteForShell(dest) + "\" \"" + quoteForShell(source) + "\"";
}

std::string scaleOption(int num, int den) {
    return "cjpeg -quality 85 -scale " + std::to_string(num) + "/" + std::to_string(den);
}

// Integer division rounded up, worked out apart from the front's own scaledSide. For 20 at 8/3 it
// is (160 + 2) / 3 = 54, and for 12 at 8/16 it is (96 + 15) / 16 = 6.
int up(int side, int num, int den) { return (side * num + den - 1) / den; }

class Front : public FrontTest {
protected:
    // Writes over a picture of the same name, so a loop can reuse one name for several kinds. The
    // path comes back unquoted; a caller that builds a shell line has to quote it.
    std::string put(Kind kind, const std::string &name, int width = 20, int height = 12) {
        std::string path = work + "/" + name;
        writeFile(path, picture(kind, width, height));
        return path;
    }
    Jpeg jpeg(const std::string &path) { return inspectJpeg(readFile(path)); }
};

TEST_F(Front, EveryScaleGivesTheSidesRoundedUp) {
    const std::string out = work + "/out.jpg";
    for (Kind kind : {Kind::Ppm, Kind::PlainPpm, Kind::Pgm, Kind::Pbm, Kind::Targa}) {
        // The name has no suffix and no -targa is given, so the kind of picture has to be told
        // from its content, for Targa as well.
        const std::string in = put(kind, "in");
        std::vector<std::pair<int, int>> scales;
        // Covers 8/1 to 8/16, with 8/8 among them, where the sides stay as they are. The pairs
        // added below bring in other numerators, both ends of the range and a second pair of equal
        // terms, 16/16.
        for (int n = 1; n <= 16; ++n) scales.emplace_back(8, n);
        scales.insert(scales.end(), {{3, 7}, {1, 16}, {16, 1}, {16, 16}});
        for (auto [num, den] : scales) {
            // Without this a run that wrote nothing could pass on the JPEG of the round before.
            fs::remove(out);
            Ran ran = run(compress(scaleOption(num, den), out, in));
            ASSERT_EQ(ran.exitCode, 0) << nameOf(kind) << " " << num << "/" << den << ": " << ran.text;
            EXPECT_EQ(ran.text, "") << nameOf(kind);
            Jpeg j = jpeg(out);
            EXPECT_EQ(j.width, up(20, num, den)) << nameOf(kind) << " " << num << "/" << den;
            EXPECT_EQ(j.height, up(12, num, den)) << nameOf(kind) << " " << num << "/" << den;
        }
    }
}

TEST_F(Front, AlsoScalesTheOtherFormatsTheToolReads) {
    const std::string ppm = put(Kind::Ppm, "in.ppm"), out = work + "/out.jpg";
    for (const char *convert : {"ppmtobmp -bpp 24", "ppmtogif"}) {
        const std::string picture = work + "/converted";
        // The converters' own messages are thrown away, but a missing converter still fails here
        // by its exit code and not later as a fault of the front.
        ASSERT_EQ(std::system((std::string(convert) + " '" + ppm + "' > '" + picture + "' 2>/dev/null").c_str()), 0);
        Ran ran = run(compress(scaleOption(8, 16), out, picture));
        ASSERT_EQ(ran.exitCode, 0) << convert << ": " << ran.text;
        EXPECT_EQ(jpeg(out).width, 10) << convert;
        EXPECT_EQ(jpeg(out).height, 6) << convert;
    }
}

TEST_F(Front, ThePictureKeepsItsOrientation) {
    // Targa files can store their rows from the bottom up, so a mistake in decoding would show as
    // a picture turned over. The kind with an id gets -targa because without it such a file is
    // refused, as id.tga shows in AnInputItCannotReadFailsAsTheToolWould.
    struct Case {
        Kind kind;
        const char *extra;
    } cases[] = {{Kind::Ppm, ""}, {Kind::Targa, ""}, {Kind::TargaWithId, " -targa"}};
    const std::string out = work + "/out.jpg";
    for (const Case &c : cases) {
        const std::string in = put(c.kind, "in", 32, 32);
        for (int den : {16, 8, 4}) {
            Ran ran = run(compress(scaleOption(8, den) + c.extra, out, in));
            ASSERT_EQ(ran.exitCode, 0) << nameOf(c.kind) << " 8/" << den << ": " << ran.text;
            int side = up(32, 8, den);
            // Samples the middle column one row in from each edge. The side is 16, 32 or 64 here,
            // so for 8/16 the points are (8, 1) and (8, 14), well inside the two colours.
            auto top = pixelAt(out, side / 2, 1), bottom = pixelAt(out, side / 2, side - 2);
            ASSERT_TRUE(top && bottom) << nameOf(c.kind);
            // JPEG is lossy and scaling blends neighbouring pixels, so the colours are held to
            // wide bounds and not to exact values.
            EXPECT_TRUE(top->r > 180 && top->b < 80) << nameOf(c.kind) << " 8/" << den << ": red on top";
            EXPECT_TRUE(bottom->b > 180 && bottom->r < 80) << nameOf(c.kind) << " 8/" << den << ": blue below";
        }
    }
}

TEST_F(Front, TheOtherSwitchesReachTheJpeg) {
    // Each number stands for one switch. frameType is 2 with -progressive and 0 without;
    // components is 1 with -grayscale and 3 otherwise. firstQuantizer follows -quality: 50 uses
    // the standard luminance table as it is, which starts with 16, and 100 brings every entry down
    // to 1. The width shows that the scale was applied as well.
    struct Case {
        std::string options;
        int frameType, components, firstQuantizer, width;
    } cases[] = {
        {"cjpeg -quality 50 -scale 8/16", 0, 3, 16, 10},
        {"cjpeg -quality 100 -scale 8/16", 0, 3, 1, 10},
        {"cjpeg -quality 50 -scale 8/16 -grayscale", 0, 1, 16, 10},
        {"cjpeg -quality 50 -scale 8/4 -progressive", 2, 3, 16, 40},
        {"cjpeg -quality 50 -scale 8/16 -smooth 30 -grayscale -optimize -progressive -dct float", 2, 1, 16, 10},
        {"cjpeg -quality 50 -scale 8/16 -dct fast", 0, 3, 16, 10},
        // Equal terms: the installed tool alone.
        {"cjpeg -quality 50 -scale 8/8 -grayscale -progressive", 2, 1, 16, 20},
        {"cjpeg -quality 50 -scale 8/8 -targa", 0, 3, 16, 20},
        {"cjpeg -quality 50 -scale 8/2 -targa", 0, 3, 16, 80},
    };
    const std::string ppm = put(Kind::Ppm, "in.ppm"), tga = put(Kind::Targa, "in.tga");
    const std::string out = work + "/out.jpg";
    for (const Case &c : cases) {
        fs::remove(out);
        // The picture is chosen by the end of the options, so a Targa row must have -targa as its
        // last switch; with another switch after it the row would be run on the PPM file.
        Ran ran = run(compress(c.options, out, c.options.ends_with("-targa") ? tga : ppm));
        ASSERT_EQ(ran.exitCode, 0) << c.options << ": " << ran.text;
        Jpeg j = jpeg(out);
        EXPECT_EQ(j.frameType, c.frameType) << c.options;
        EXPECT_EQ(j.components, c.components) << c.options;
        EXPECT_EQ(j.firstQuantizer, c.firstQuantizer) << c.options;
        EXPECT_EQ(j.width, c.width) << c.options;
    }
}

TEST_F(Front, ReadsStandardInputWhenNoFileIsGivenAndInputThatCanBeReadOnce) {
    // These are already quoted for use between double quotes in the lines below, whereas fifo
    // stays a plain path because compress quotes it itself.
    const std::string ppm = quoteForShell(put(Kind::Ppm, "in.ppm")), pbm = quoteForShell(put(Kind::Pbm, "in.pbm"));
    const std::string tga = quoteForShell(put(Kind::TargaWithId, "in.tga"));
    const std::string out = work + "/out.jpg", to = " > \"" + quoteForShell(out) + "\"";
    const std::string fifo = work + "/pipe.ppm";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a named pipe for writing waits until someone opens it for reading, so cat has to run
    // in the background or the line would not get as far as cjpeg. Its bytes can be taken only
    // once: a front that looked at the header and then opened the pipe again would have lost what
    // it read.
    const std::string intoFifo = "cat \"" + ppm + "\" > \"" + fifo + "\" & ";
    struct Case {
        std::string line;
        int width;
    } cases[] = {
        {"cjpeg -scale 8/4 < \"" + ppm + "\"" + to, 40},            // a file: read where it stands
        {"cat \"" + ppm + "\" | cjpeg -scale 8/4" + to, 40},        // a pipe: read once, kept aside
        {"cat \"" + ppm + "\" | cjpeg -scale 8/8" + to, 20},
        {"cat \"" + pbm + "\" | cjpeg -scale 8/8" + to, 20},
        {"cat \"" + tga + "\" | cjpeg -targa -scale 8/16" + to, 10},
        {"cjpeg -scale 8/16 -outfile \"" + quoteForShell(out) + "\" < \"" + pbm + "\"", 10},
        // A named pipe as the file.
        {intoFifo + compress("cjpeg -scale 8/4", out, fifo), 40},
        {intoFifo + compress("cjpeg -scale 8/8", out, fifo), 20},
    };
    for (const Case &c : cases) {
        fs::remove(out);
        Ran ran = run(c.line);
        ASSERT_EQ(ran.exitCode, 0) << c.line << ": " << ran.text;
        EXPECT_EQ(jpeg(out).width, c.width) << c.line;
        // The kept-aside copy of piped input must not turn up beside the pictures. The list is
        // exact and sorted, so a new input file in this test has to be added here too. TearDown
        // makes the matching check on the temporary folder.
        EXPECT_EQ(workFiles(), (std::vector<std::string>{"in.pbm", "in.ppm", "in.tga", "out.jpg", "pipe.ppm"}))
            << c.line;
    }
}

TEST_F(Front, AnyFileNameWorksAndRunsNothingElse) {
    const std::vector<std::string> names = {
        "blank name.ppm",
        "say \"hi\".ppm",
        "$(touch pwned).ppm",
        "`touch pwned`.ppm",
        "back\\slash\\.ppm",
        "\\\"$HOME\".ppm",
        "non-ASCII \xC3\xA9\xE6\xBC\xA2\xE5\xAD\x97.ppm",
        "-x.ppm",
        "-scale",
        "line\nbreak.ppm",
        "ends with a line break\n",
        "'single' *?[a] ; & | > < #.ppm",
        "%s %ld %%.ppm",
    };
    for (const std::string &name : names) {
        // 8/16 takes the way through the scaler and 8/8 the one where the installed tool works
        // alone, so each name is tried on both.
        for (int den : {16, 8}) {
            const std::string in = put(Kind::Ppm, name), out = work + "/" + name + ".jpg";
            // Run in the work folder, where a command smuggled in by a name would leave its file.
            Ran ran = run("cd \"" + quoteForShell(work) + "\" && " + compress(scaleOption(8, den), name + ".jpg", name));
            ASSERT_EQ(ran.exitCode, 0) << name << ": " << ran.text;
            EXPECT_EQ(jpeg(out).width, up(20, 8, den)) << name;
            // A file called pwned would show up here as a third entry. The order holds for every
            // name, since a string sorts before the same string with ".jpg" added.
            EXPECT_EQ(workFiles(), (std::vector<std::string>{name, name + ".jpg"})) << name;
            // Both go before the next round, which expects to find its own two files and no
            // others.
            fs::remove(in);
            fs::remove(out);
        }
    }
}

TEST_F(Front, ABadScaleFailsAsTheToolWould) {
    const std::string in = put(Kind::Ppm, "in.ppm");
    for (const char *scale : {"8/0", "8/17", "x/y", "0/8", "8", "8/"}) {
        Ran ran = run(compress(std::string("cjpeg -quality 85 -scale ") + scale, work + "/out.jpg", in));
        EXPECT_EQ(ran.exitCode, 1) << scale;
        // Only the start is compared, so more text may follow the message. The scale is repeated
        // in it just as it was typed.
        EXPECT_TRUE(ran.text.starts_with("cjpeg: bad scale \"" + std::string(scale) +
                                         "\": use -scale M/N with M and N from 1 to 16\n"))
            << ran.text;
        // The scale has to be refused before the output is opened, or an empty out.jpg would be
        // left behind.
        EXPECT_EQ(workFiles(), (std::vector<std::string>{"in.ppm"})) << scale;
    }
}

TEST_F(Front, AnInputItCannotReadFailsAsTheToolWould) {
    writeFile(work + "/text.ppm", "not a picture\n");
    writeFile(work + "/empty.ppm", "");
    writeFile(work + "/bad-header.ppm", "P6\nxx\n");
    writeFile(work + "/pam.ppm", "P9\n");
    fs::create_directory(work + "/folder.ppm");
    put(Kind::Ppm, "real.ppm");
    put(Kind::TargaWithId, "id.tga");
    // At 8/1 the width becomes 8200 * 8 = 65600, just over the limit of 65500 in the message
    // expected below. The limit applies to the scaled side, as 8200 alone would fit, and the
    // height of 2 keeps the file small.
    put(Kind::Pbm, "wide.pbm", 8200, 2);
    struct Case {
        const char *file, *options;
        std::string message;
    } cases[] = {
        {"missing.ppm", "-scale 8/4", "cjpeg: can't open " + work + "/missing.ppm: No such file or directory"},
        {"folder.ppm", "-scale 8/4", "cjpeg: can't read " + work + "/folder.ppm: Is a directory"},
        {"text.ppm", "-scale 8/4", "cjpeg: Unrecognized input file format --- perhaps you need -targa"},
        {"id.tga", "-scale 8/4", "cjpeg: Unrecognized input file format --- perhaps you need -targa"},
        {"empty.ppm", "-scale 8/4", "cjpeg: Empty input file"},
        {"bad-header.ppm", "-scale 8/4", "cjpeg: Invalid or unsupported PNM file (junk in file where an unsigned"},
        {"pam.ppm", "-scale 8/4", "cjpeg: Invalid or unsupported PNM file (bad magic number"},
        {"real.ppm", "-targa -scale 8/4", "cjpeg: Invalid or unsupported Targa file ("},
        {"wide.pbm", "-scale 8/1", "cjpeg: Maximum supported image dimension is 65500 pixels"},
    };
    for (const Case &c : cases) {
        // Taken before each run, so the comparison below also catches an output file that was
        // created and left empty.
        auto before = workFiles();
        Ran ran = run(compress(std::string("cjpeg -quality 85 ") + c.options, work + "/out.jpg", work + "/" + c.file));
        EXPECT_EQ(ran.exitCode, 1) << c.file;
        EXPECT_TRUE(ran.text.starts_with(c.message)) << c.file << ": " << ran.text;
        EXPECT_EQ(workFiles(), before) << c.file << ": nothing written";
    }
    // Half the pixels: the tool itself says so (it has made its output file by then).
    std::string real = readFile(work + "/real.ppm");
    // The header stays whole and still announces 20 by 12, so the front can accept the picture and
    // start; the lack of pixels shows only while the data is being read. Hence the looser check on
    // the exit code, and a message without the "cjpeg: " that starts the ones above.
    writeFile(work + "/short.ppm", real.substr(0, real.size() / 2));
    Ran ran = run(compress("cjpeg -scale 8/4", work + "/out.jpg", work + "/short.ppm"));
    EXPECT_NE(ran.exitCode, 0);
    EXPECT_TRUE(ran.text.starts_with("Premature end of input file\n")) << ran.text;
}

TEST_F(Front, ADestinationItCannotWriteFailsWithTheReason) {
    const std::string in = put(Kind::Ppm, "in.ppm");
    const std::string missing = work + "/missing/out.jpg", locked = work + "/out.jpg";
    Ran ran = run(compress(scaleOption(8, 16), missing, in));
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_TRUE(ran.text.starts_with("cjpeg: can't open " + missing + ": No such file or directory\n")) << ran.text;
    // The work folder, which only its owner may write.
    Ended ended = finishUnprivileged(CJPEG_FRONT, {"-quality", "85", "-scale", "8/16", "-outfile", locked, in});
    EXPECT_EQ(ended.exitCode, 1);
    EXPECT_EQ(ended.err, "cjpeg: can't open " + locked + ": Permission denied\n");
    EXPECT_EQ(workFiles(), (std::vector<std::string>{"in.ppm"}));
}

TEST_F(Front, WithoutTheInstalledToolItSaysSo) {
    fs::create_directory(root / "empty");
    // Replaces PATH as a whole, where putFirstOnPath would keep the system's folders and with them
    // the installed tool. The front itself is still found, because the folder of the started
    // commands is put first in any case. TearDown restores the old value.
    setenv("PATH", (root / "empty").c_str(), 1);
    const std::string in = put(Kind::Ppm, "in.ppm");
    // Without -scale there is nothing to scale, but the front still has to hand the line on, so it
    // needs the tool here too.
    for (const char *options : {"cjpeg -scale 8/16", "cjpeg"}) {
        Ran ran = run(compress(options, work + "/out.jpg", in));
        EXPECT_EQ(ran.exitCode, 1) << options;
        EXPECT_TRUE(ran.text.starts_with(
            "cjpeg: the installed cjpeg is not on PATH (Debian package libjpeg-turbo-progs)\n"))
            << ran.text;
    }
}

TEST_F(Front, FindsTheInstalledToolPastItselfHoweverPathNamesIt) {
    const std::string tools = KESTRIX_RUN_DIR "/tools";
    fs::create_directory_symlink(tools, root / "tools-link");
    fs::create_directory(root / "copy");
    // A copy has its own inode, so comparing file ids does not unmask it as the link's target
    // does; it takes the mark that isFront looks for. The empty entry between the two colons in
    // the PATH below stands for the current folder.
    fs::copy_file(tools + "/cjpeg", root / "copy/cjpeg");
    // PROGDIR:tools/ comes first anyway; then itself again, by a link, and another copy of the front.
    putFirstOnPath(tools + ":" + root / "tools-link" + "::" + root / "copy" + ":" + tools);
    const std::string in = put(Kind::Ppm, "in.ppm"), out = work + "/out.jpg";
    for (const char *options : {"cjpeg -scale 8/16", "cjpeg -scale 8/8", "cjpeg"}) {
        fs::remove(out);
        Ran ran = run(compress(options, out, in));
        ASSERT_EQ(ran.exitCode, 0) << options << ": " << ran.text;
        // Only the 8/16 line halves the width of 20; the other two leave it alone.
        EXPECT_EQ(jpeg(out).width, std::string(options).ends_with("8/16") ? 10 : 20) << options;
    }
}

// An installed cjpeg that writes down what it was given: its arguments, one
// per line, and what it read from its standard input; a line in `asked` for
// each time it shows its usage.
class WithRecordingTool : public Front {
protected:
    void install(bool listsScale) {
        fs::create_directory(root / "installed");
        script(root / "installed/cjpeg",
               "case \"$1\" in -h) echo asked >> '" + root / "asked" + "'\n"
               "echo 'usage: cjpeg [switches] [inputfile]' >&2\n" +
                   std::string(listsScale ? "echo '  -scale M/N     Scale the image by M/N' >&2\n" : "") +
                   "exit 1;; esac\n"
                   "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + root / "args" + "'\n"
                   "cat > '" + root / "stdin" + "'\n");
        putFirstOnPath(root / "installed");
    }
    std::vector<std::string> args() {
        std::vector<std::string> lines;
        std::ifstream in(root / "args");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // How often it was asked what it accepts.
    int asked() {
        std::ifstream in(root / "asked");
        int count = 0;
        for (std::string line; std::getline(in, line);) ++count;
        return count;
    }
    std::string answers() { return cache + "/kestrix/cjpeg-front"; }
};

using Lines = std::vector<std::string>;

TEST_F(WithRecordingTool, ItGetsEverySwitchInItsOrderAndNothingTheFrontDid) {
    install(false);
    const std::string ppm = put(Kind::Ppm, "in.ppm"), tga = put(Kind::Targa, "in.tga");
    const std::string page = "cjpeg -quality 50 -scale 8/16 -smooth 5 -grayscale -optimize -progressive -targa -dct float";
    // When the front scales, the tool gets the picture as PPM on standard input, so the file name
    // is gone and so is -targa, which would be wrong for it. The headers show the size: 20 by 12
    // at 8/16 gives 10 6, and at 3/5 gives 12 and 7.2, rounded up to 8. With 8/8 only -scale is
    // dropped and the name stays. An empty input matches anything, so those rows check the
    // arguments alone.
    struct Case {
        std::string line;
        Lines args;
        std::string input;  // the start of what it read
    } cases[] = {
        {"cjpeg -quality 50 -optimize -outfile o.jpg \"" + ppm + "\" </dev/null",
         {"-quality", "50", "-optimize", "-outfile", "o.jpg", ppm}, ""},
        {"cjpeg -quality 50 -scale 8/8 -optimize -outfile o.jpg \"" + ppm + "\" </dev/null",
         {"-quality", "50", "-optimize", "-outfile", "o.jpg", ppm}, ""},
        {compress(page, "o.jpg", tga),
         {"-quality", "50", "-smooth", "5", "-grayscale", "-optimize", "-progressive", "-dct", "float", "-outfile",
          "o.jpg"},
         "P6\n10 6\n255\n"},
        {compress("cjpeg -scale 3/5", "o.jpg", ppm), {"-outfile", "o.jpg"}, "P6\n12 8\n255\n"},
    };
    for (const Case &c : cases) {
        Ran ran = run(c.line);
        ASSERT_EQ(ran.exitCode, 0) << c.line << ": " << ran.text;
        EXPECT_EQ(args(), c.args) << c.line;
        EXPECT_TRUE(readFile(root / "stdin").starts_with(c.input)) << c.line;
    }
}

TEST_F(WithRecordingTool, OneThatScalesByItselfGetsEverythingAsItStands) {
    install(true);
    const std::string tga = put(Kind::Targa, "in.tga");
    Ran ran = run(compress("cjpeg -quality 50 -scale 8/16 -targa", "o.jpg", tga) + " </dev/null");
    ASSERT_EQ(ran.exitCode, 0) << ran.text;
    // Unlike the rows of the test before, -scale, -targa and the file name all remain, in their
    // places: the front leaves the whole work to the tool.
    EXPECT_EQ(args(), (Lines{"-quality", "50", "-scale", "8/16", "-targa", "-outfile", "o.jpg", tga}));
}

// A scaler that notes its own and its parent's (the front's) process id and
// then takes its time, so the front can be ended while it works.
class WithSlowScaler : public Front {
protected:
    // Front::SetUp comes first because it saves the PATH that putFirstOnPath builds on. The ids
    // are written to pids.part and then renamed, so that pids appears complete or not at all. With
    // exec, sleep takes over the script's process, and the id noted as $$ is the one that has to
    // disappear.
    void SetUp() override {
        Front::SetUp();
        fs::create_directory(root / "slow");
        script(root / "slow/pamscale", "echo \"$$ $PPID\" > '" + root / "pids.part" + "' && mv '" + root / "pids.part" +
                                           "' '" + root / "pids" + "'\nexec sleep 60\n");
        putFirstOnPath(root / "slow");
    }
    // Starts a compression and waits until the scaler runs.
    con::Id startScaling(const std::string &prefix) {
        // A Targa picture: the front holds a decoded copy while the scaler runs.
        con::Id id = start(prefix + compress("cjpeg -quality 50 -scale 8/4", work + "/out.jpg", put(Kind::Targa, "in.tga")));
        // The file must be there before it is read below, where the scaler's id comes first and
        // its parent's second, as the script writes them.
        EXPECT_TRUE(eventually([&] { return fs::exists(root / "pids"); }));
        std::ifstream(root / "pids") >> scaler >> front;
        return id;
    }
    // Signal 0 delivers nothing and only asks whether the process exists; ESRCH is the answer that
    // it does not. The test for pid > 0 matters because kill takes 0 to mean the caller's whole
    // process group, and 0 is the value before the ids are read.
    static bool gone(pid_t pid) { return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH; }
    pid_t scaler = 0, front = 0;
};

TEST_F(WithSlowScaler, ClosingTheConsoleEndsTheFrontByTheHangUpWithItsChildren) {
    // With exec the front is the console's command, so how it ended shows.
    con::Id id = startScaling("exec ");
    con::closeWindow(id);
    // info may have nothing to give, so a default Info stands in while waiting. Once this has
    // passed, the next line relies on the console still being known.
    ASSERT_TRUE(eventually([&] { return con::info(id).value_or(con::Info{}).commandEnded; }));
    EXPECT_EQ(con::info(id)->exitSignal, SIGHUP) << "not the kill that follows the hang-up";
    // Waited for separately, since the end of the console's command does not prove that the scaler
    // has ended too.
    EXPECT_TRUE(eventually([&] { return gone(scaler) && gone(front); }));
    // The tool's own output file, if it had started by then, and nothing else.
    for (const std::string &name : workFiles()) EXPECT_TRUE(name == "in.tga" || name == "out.jpg") << name;
}

TEST_F(WithSlowScaler, ASignalToTheFrontAloneEndsItsChildrenToo) {
    for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
        // Otherwise startScaling would find the file of the round before at once and read the ids
        // of processes that have already ended.
        fs::remove(root / "pids");
        con::Id id = startScaling("");
        // An id of 0 would send the signal to the test's own process group.
        ASSERT_GT(front, 0);
        kill(front, sig);
        ASSERT_TRUE(eventually([&] { return con::info(id).value_or(con::Info{}).commandEnded; })) << sig;
        con::Info info = *con::info(id);
        // Here the shell may stand between the console and the front, and then reports the signal
        // as 128 plus its number: 129 for SIGHUP, 130 for SIGINT, 143 for SIGTERM. A shell that
        // replaces itself with its last command leaves the signal to be seen directly.
        EXPECT_TRUE(info.exitCode == 128 + sig || info.exitSignal == sig) << sig << ": " << con::text(id);
        EXPECT_TRUE(eventually([&] { return gone(scaler) && gone(front); })) << sig;
    }
}

// What the installed tool accepts is learnt once and kept for that program
// file; 8/8 of a picture it reads needs no question at all.
TEST_F(WithRecordingTool, TheToolIsAskedOnceWhatItAccepts) {
    install(false);
    const std::string ppm = put(Kind::Ppm, "in.ppm"), pbm = put(Kind::Pbm, "in.pbm");
    const Lines scaled = {"-outfile", "o.jpg"};
    struct Step {
        std::string line;
        int asked;  // questions so far
        Lines args;
    } steps[] = {
        {compress("cjpeg -quality 50 -scale 8/8", "o.jpg", ppm) + " </dev/null", 0,
         {"-quality", "50", "-outfile", "o.jpg", ppm}},
        {"cat \"" + ppm + "\" | cjpeg -scale 4/4 -outfile o.jpg", 0, {"-outfile", "o.jpg"}},
        {compress("cjpeg -scale 8/16", "o.jpg", ppm), 1, scaled},
        {compress("cjpeg -scale 3/5", "o.jpg", ppm), 1, scaled},
        {compress("cjpeg -scale 8/8", "o.jpg", pbm), 1, scaled},  // PBM: the tool's answer decides
        {compress("cjpeg -scale 8/4 -targa", "o.jpg", put(Kind::Targa, "in.tga")), 1, scaled},
    };
    for (const Step &step : steps) {
        Ran ran = run(step.line);
        ASSERT_EQ(ran.exitCode, 0) << step.line << ": " << ran.text;
        EXPECT_EQ(asked(), step.asked) << step.line;
        EXPECT_EQ(args(), step.args) << step.line;
    }
}

TEST_F(WithRecordingTool, AToolChangedInAnyWayIsAskedAgain) {
    install(false);
    const std::string tga = put(Kind::Targa, "in.tga"), line = compress("cjpeg -scale 8/16 -targa", "o.jpg", tga) + " </dev/null";
    const std::string tool = root / "installed/cjpeg";
    ASSERT_EQ(run(line).exitCode, 0);
    ASSERT_EQ(asked(), 1);
    struct Change {
        const char *what;
        std::function<void()> make;
        bool scales;  // the changed tool scales by itself
    } changes[] = {
        {"another program there", [&] { install(true); }, true},
        {"only its time", [&] { fs::last_write_time(tool, fs::last_write_time(tool) - std::chrono::hours(1)); }, true},
        {"put back as it was, a new file", [&] { fs::remove(tool); install(false); }, false},
    };
    int questions = 1;
    for (const Change &change : changes) {
        change.make();
        Ran ran = run(line);
        ASSERT_EQ(ran.exitCode, 0) << change.what << ": " << ran.text;
        EXPECT_EQ(asked(), ++questions) << change.what;
        EXPECT_EQ(args().size(), change.scales ? 6u : 2u) << change.what;  // with -scale and -targa, or neither
        ASSERT_EQ(run(line).exitCode, 0);
        EXPECT_EQ(asked(), questions) << change.what << ": asked once";
    }
}

TEST_F(WithRecordingTool, ADamagedAnswerFileIsIgnoredAndMadeWhole) {
    install(true);
    const std::string tga = put(Kind::Targa, "in.tga"), line = compress("cjpeg -scale 8/16 -targa", "o.jpg", tga) + " </dev/null";
    ASSERT_EQ(run(line).exitCode, 0);
    const std::string good = readFile(answers());
    ASSERT_EQ(asked(), 1);
    // The same entry with its answer turned over: a wrong answer kept would show.
    std::string flipped = good;
    flipped[flipped.find('\n') + 1] = '0';
    struct Damage {
        const char *what;
        std::function<void()> make;
    } damages[] = {
        {"cut short", [&] { writeFile(answers(), good.substr(0, good.find('\n') + 4)); }},
        {"no header", [&] { writeFile(answers(), good.substr(good.find('\n') + 1)); }},
        {"another header", [&] { writeFile(answers(), "kestrix cjpeg-front answers 2" + good.substr(good.find('\n'))); }},
        {"an answer out of range", [&] { writeFile(answers(), std::string(good).replace(good.find('\n') + 1, 1, "7")); }},
        {"junk", [&] { writeFile(answers(), std::string(4096, '\xff')); }},
        {"too big", [&] { writeFile(answers(), good + std::string(100000, '\n')); }},
        {"empty", [&] { writeFile(answers(), ""); }},
        {"a FIFO", [&] { fs::remove(answers()); ASSERT_EQ(mkfifo(answers().c_str(), 0600), 0); }},
    };
    int questions = 1;
    for (const Damage &damage : damages) {
        damage.make();
        Ran ran = run(line);
        ASSERT_EQ(ran.exitCode, 0) << damage.what << ": " << ran.text;
        EXPECT_EQ(args().size(), 6u) << damage.what;
        EXPECT_EQ(asked(), ++questions) << damage.what;
        EXPECT_EQ(readFile(answers()), good) << damage.what;
    }
    // A folder in its place: asked every time, nothing left beside it.
    fs::remove(answers());
    fs::create_directory(answers());
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(run(line).exitCode, 0);
        EXPECT_EQ(asked(), ++questions);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(cache + "/kestrix"), fs::directory_iterator()), 1);
    // Kept and believed: the answer in the file is what the front goes by.
    fs::remove(answers());
    writeFile(answers(), flipped);
    ASSERT_EQ(run(line).exitCode, 0);
    EXPECT_EQ(asked(), questions);
    EXPECT_EQ(args(), (Lines{"-outfile", "o.jpg"}));
}

}  // namespace
