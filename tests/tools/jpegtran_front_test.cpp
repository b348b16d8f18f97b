// The jpegtran front with the real jpegtran behind it (or a stand-in where a
// test needs one): a destination that names the file the command reads gets
// the transformed picture only once the tool has succeeded, and however the
// run ends otherwise the file keeps every byte and nothing is left beside it.
// Any other command is the installed tool's as it stands.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "eventually.h"
#include "front_fixture.h"
#include "unprivileged.h"

namespace {

namespace fs = std::filesystem;
using namespace front_test;
using test_support::readFile;
using test_support::writeFile;
using Args = std::vector<std::string>;

constexpr int kWidth = 640, kHeight = 480;  // whole MCUs: a rotation keeps every pixel
constexpr rlim_t kSizeLimit = 16 * 1024;

// A destination that names a.jpg, as the page or a batch may write it, or
// a.jpg as the command's standard input.
struct Destination {
    const char *how;
    const char *name;  // in the work folder
    bool fromStandardInput = false;
};
constexpr Destination kSameFile[] = {
    {"the same path", "a.jpg"},
    {"another spelling", "sub/../a.jpg"},
    {"a symbolic link", "link.jpg"},
    {"a hard link", "hard.jpg"},
    {"its standard input", "a.jpg", true},
};

class JpegtranFront : public FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        const std::string ppm = root / "noise.ppm";
        writeFile(ppm, test_support::noisyPpm(kWidth, kHeight));
        ASSERT_EQ(std::system(("cjpeg -quality 88 -outfile '" + root / "picture.jpg" + "' '" + ppm + "'").c_str()), 0);
        picture = readFile(root / "picture.jpg");
        ASSERT_GT(picture.size(), 200'000u);
        ASSERT_EQ(std::system(("jpegtran -rotate 90 '" + root / "picture.jpg" + "' > '" + root / "rotated.jpg" + "'").c_str()), 0);
        rotated = readFile(root / "rotated.jpg");
        fs::create_directory(work + "/sub");
        resetFiles();
    }

    // a.jpg holds the picture, with a symbolic and a hard link to it.
    void resetFiles() {
        for (const char *name : {"a.jpg", "link.jpg", "hard.jpg"}) fs::remove(work + "/" + name);
        writeFile(source, picture);
        fs::permissions(source, fs::perms(0640));
        fs::create_symlink("a.jpg", work + "/link.jpg");
        fs::create_hard_link(source, work + "/hard.jpg");
        before = workFiles();
    }

    Ended transform(const Args &args, rlim_t fileSizeLimit = RLIM_INFINITY) {
        return finish(startProgram(JPEGTRAN_FRONT, args, fileSizeLimit));
    }
    // jpegtran -rotate 90 into d, from a.jpg.
    Ended rotate(const Destination &d, rlim_t fileSizeLimit = RLIM_INFINITY) {
        const std::string destination = work + "/" + d.name;
        if (!d.fromStandardInput) return transform({"-rotate", "90", "-outfile", destination, source}, fileSizeLimit);
        return finish(startProgram("/bin/sh", {"-c", "exec \"$0\" -rotate 90 -outfile \"$1\" < \"$2\"", JPEGTRAN_FRONT,
                                               destination, source},
                                   fileSizeLimit));
    }

    std::string source = work + "/a.jpg";
    std::string picture, rotated;  // a.jpg's bytes, and what jpegtran -rotate 90 makes of them
    std::vector<std::string> before;
};

TEST_F(JpegtranFront, AWriteCutShortLeavesTheFileAsItWas) {
    for (const Destination &d : kSameFile) {
        SCOPED_TRACE(d.how);
        Ended ended = rotate(d, kSizeLimit);
        EXPECT_EQ(ended.exitCode, 128 + SIGXFSZ);
        EXPECT_EQ(ended.err, "jpegtran: File size limit exceeded; " + work + "/" + d.name + " stays as it was\n");
        EXPECT_TRUE(readFile(source) == picture) << "the source changed";
        EXPECT_TRUE(readFile(work + "/hard.jpg") == picture) << "the hard link changed";
        EXPECT_EQ(workFiles(), before);
    }
}

TEST_F(JpegtranFront, TheFileTheDestinationLeadsToBecomesTheTransformedPicture) {
    constexpr uid_t kNobody = 65534;
    for (const Destination &d : kSameFile) {
        SCOPED_TRACE(d.how);
        resetFiles();
        const bool asRoot = geteuid() == 0;
        if (asRoot) {
            ASSERT_EQ(chown(source.c_str(), kNobody, kNobody), 0);
        }
        Ended ended = rotate(d);
        ASSERT_EQ(ended.exitCode, 0) << ended.err;
        EXPECT_EQ(ended.err, "");
        // A hard link is a name of its own: the rename gives it the new file,
        // and the source's name keeps the old one.
        const bool split = std::string(d.name) == "hard.jpg";
        const std::string replaced = split ? work + "/hard.jpg" : source;
        EXPECT_TRUE(readFile(replaced) == rotated) << "not the transformed picture";
        Jpeg j = inspectJpeg(readFile(replaced));
        EXPECT_EQ(j.width, kHeight);
        EXPECT_EQ(j.height, kWidth);
        EXPECT_TRUE(readFile(split ? source : work + "/hard.jpg") == picture) << "the other name changed";
        EXPECT_TRUE(fs::is_symlink(work + "/link.jpg"));
        EXPECT_EQ(fs::read_symlink(work + "/link.jpg"), "a.jpg");
        struct stat st {};
        ASSERT_EQ(stat(replaced.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (asRoot) {
            EXPECT_EQ(st.st_uid, kNobody);
            EXPECT_EQ(st.st_gid, kNobody);
        }
        EXPECT_EQ(workFiles(), before);
    }
}

TEST_F(JpegtranFront, ADifferentDestinationIsWrittenAsTheToolWritesIt) {
    const std::string out = work + "/out.jpg";
    Ended ended = transform({"-rotate", "90", "-outfile", out, source});
    ASSERT_EQ(ended.exitCode, 0) << ended.err;
    EXPECT_TRUE(readFile(out) == rotated) << "not what the tool writes";
    EXPECT_TRUE(readFile(source) == picture) << "the source changed";
    // To standard output likewise.
    ended = transform({"-rotate", "90", source});
    ASSERT_EQ(ended.exitCode, 0) << ended.err;
    EXPECT_TRUE(readFile(root / "stdout") == rotated) << "not what the tool writes";
}

TEST_F(JpegtranFront, TheToolsFailureLeavesTheFileAndItsWarningDoesNot) {
    struct Case {
        const char *what;
        std::string contents;
        int exitCode;
        bool replaced;  // by what jpegtran makes of it elsewhere
        std::string message;  // how standard error starts
    } cases[] = {
        {"no JPEG", "not a picture\n", 1, false, "Not a JPEG file"},
        {"a JPEG cut short", picture.substr(0, picture.size() / 2), 2, true, "Premature end of JPEG file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(source, c.contents);
        const std::string elsewhere = root / "elsewhere.jpg";
        transform({"-rotate", "90", "-outfile", elsewhere, source});
        Ended ended = transform({"-rotate", "90", "-outfile", source, source});
        EXPECT_EQ(ended.exitCode, c.exitCode);
        EXPECT_TRUE(ended.err.starts_with(c.message)) << ended.err;
        EXPECT_TRUE(readFile(source) == (c.replaced ? readFile(elsewhere) : c.contents)) << "not what the tool makes of it";
        EXPECT_EQ(ended.err.ends_with("jpegtran: " + source + " stays as it was\n"), !c.replaced) << ended.err;
        EXPECT_EQ(workFiles(), before);
    }
}

TEST_F(JpegtranFront, WherePermissionsForbidTheFileStaysAsItWas) {
    // The file may be written but its folder not: nothing can be made beside
    // it. The file may not be written: the tool says so itself.
    const std::string locked = work + "/locked", file = locked + "/a.jpg";
    fs::create_directory(locked);
    writeFile(file, picture);
    struct Case {
        fs::perms folder, file;
        std::string message;
    } cases[] = {
        {fs::perms(0755), fs::perms(0666),
         "jpegtran: can't make a file beside " + file + ": Permission denied; " + file + " stays as it was\n"},
        {fs::perms(0777), fs::perms(0644), "jpegtran: can't open " + file + " for writing\n"},
    };
    for (const Case &c : cases) {
        fs::permissions(locked, c.folder);
        fs::permissions(file, c.file);
        Ended ended = finishUnprivileged(JPEGTRAN_FRONT, {"-rotate", "90", "-outfile", file, file});
        ASSERT_NE(ended.exitCode, test_support::kCouldNotDropPrivileges);
        EXPECT_EQ(ended.exitCode, 1);
        EXPECT_EQ(ended.err, c.message);
        EXPECT_TRUE(readFile(file) == picture) << "the file changed";
        EXPECT_EQ(fs::directory_iterator(locked)->path(), file);
        EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
    }
}

// A jpegtran that writes down its arguments, one per line, and writes a
// short text as its result.
class WithRecordingJpegtran : public JpegtranFront {
protected:
    void SetUp() override {
        JpegtranFront::SetUp();
        fs::create_directory(root / "installed");
        script(root / "installed/jpegtran", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + root / "args" +
                                                "'\nprintf 'the result'\n");
        putFirstOnPath(root / "installed");
    }
    Args args() {
        Args lines;
        std::ifstream in(root / "args");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(WithRecordingJpegtran, InPlaceItWritesToStandardOutputElseItGetsTheCommandAsItStands) {
    const std::string out = work + "/out.jpg";
    struct Case {
        Args command, toolGets;
        bool inPlace;
    } cases[] = {
        {{"-copy", "all", "-rotate", "90", "-outfile", source, source}, {"-copy", "all", "-rotate", "90", source}, true},
        // jpegtran's own abbreviations, in any case; every -outfile goes.
        {{"-OUTF", "x.jpg", "-ro", "90", "-outfi", work + "/link.jpg", source}, {"-ro", "90", source}, true},
        // The file of -drop counts as read.
        {{"-drop", "+0+0", source, "-outfile", source, work + "/other.jpg"},
         {"-drop", "+0+0", source, work + "/other.jpg"}, true},
        {{"-rotate", "90", "-outfile", out, source}, {"-rotate", "90", "-outfile", out, source}, false},
        // Too short for -outfile, or no file jpegtran would take: its own answer.
        {{"-out", source, source}, {"-out", source, source}, false},
        {{"-outfile", source, source, source}, {"-outfile", source, source, source}, false},
        {{"-version", "-outfile", source, source}, {"-version", "-outfile", source, source}, false},
    };
    for (const Case &c : cases) {
        writeFile(source, picture);
        fs::remove(out);
        Ended ended = transform(c.command);
        ASSERT_EQ(ended.exitCode, 0) << c.command[0] << ": " << ended.err;
        EXPECT_EQ(args(), c.toolGets) << c.command[0];
        EXPECT_TRUE(readFile(source) == (c.inPlace ? "the result" : picture)) << c.command[0];
        EXPECT_EQ(readFile(root / "stdout"), c.inPlace ? "" : "the result") << c.command[0];
        EXPECT_FALSE(fs::exists(out));
    }
}

// A jpegtran that has written part of its result and then takes its time,
// so the front can be ended while it runs.
class WithSlowJpegtran : public JpegtranFront {
protected:
    void SetUp() override {
        JpegtranFront::SetUp();
        fs::create_directory(root / "slow");
        script(root / "slow/jpegtran", "printf 'part of a picture'\necho $$ > '" + root / "pid.part" + "' && mv '" +
                                           root / "pid.part" + "' '" + root / "pid" + "'\nexec sleep 60\n");
        putFirstOnPath(root / "slow");
    }
};

TEST_F(WithSlowJpegtran, ASignalToTheFrontEndsItByThatSignalWithTheFileAsItWas) {
    for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        fs::remove(root / "pid");
        pid_t front = startProgram(JPEGTRAN_FRONT, {"-rotate", "90", "-outfile", work + "/link.jpg", source});
        ASSERT_TRUE(eventually([&] { return fs::exists(root / "pid"); }));
        pid_t tool = 0;
        std::ifstream(root / "pid") >> tool;
        ASSERT_GT(tool, 0);
        kill(front, sig);
        Ended ended = finish(front);
        EXPECT_EQ(ended.signal, sig);
        EXPECT_EQ(ended.err, "jpegtran: stopped; " + work + "/link.jpg stays as it was\n");
        EXPECT_TRUE(kill(tool, 0) != 0 && errno == ESRCH) << "the tool runs on";
        EXPECT_TRUE(readFile(source) == picture) << "the source changed";
        EXPECT_EQ(workFiles(), before);
    }
}

}  // namespace
