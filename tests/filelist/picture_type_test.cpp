// Picture types: which type names each page takes, and the type dtype finds
// for files written here, many of them by the real IJG and netpbm tools.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/program_identity.h"
#include "filelist/picture_type.h"
#include "platform/testing.h"
#include "temp_dir.h"
#include "unprivileged.h"

// Checks in two steps how a file's content decides which page takes it: dtype leaves the type name
// it finds in the shared type_Pic, and the two get_TypePicFor functions turn such a name into a
// verdict. The first test hands names straight to the verdict functions. The Dtype tests write
// files into a temporary directory, many through tools started with posix_spawnp, and read
// type_Pic after the call. Because type_Pic outlives a call, some tests detect a picture first, so
// that an empty name afterwards proves the old one was cleared.
extern char **environ;

namespace {

using kestrix::dtype;
using kestrix::get_TypePicForCjpeg;
using kestrix::get_TypePicForDjpeg;
using test_support::TempDir;

TEST(PictureTypeTests, ANameIsTakenWhenItBeginsWithOneOfThePagesNames) {
    // A verdict of FALSE means the page takes the name and TRUE that it refuses it, so the table
    // speaks of taken and refused instead.
    const int32_t taken = kestrix::FALSE, refused = kestrix::TRUE;
    struct Case {
        const char *name;
        int32_t compress, jpeg;
    } cases[] = {
        {"PPM", taken, refused},
        {"ppm", taken, refused},
        {"PBM", taken, refused},
        {"PGM", taken, refused},
        {"PNM", taken, refused},
        {"Targa", taken, refused},
        {"targa", taken, refused},
        {"Targa 2.0", taken, refused},
        {"TGA", refused, refused},
        {"PAM", refused, refused},
        {"PP", refused, refused},
        {"JPEG", refused, taken},
        {"jpeg", refused, taken},
        {"JFIF", refused, taken},
        {"jfif", refused, taken},
        {"jFiF", refused, taken},
        {"JPEG 2000", refused, taken},
        {"JPG", refused, refused},
        {"ascii", refused, refused},
        {"", refused, refused},
    };
    // Case is ignored and only the beginning counts: "Targa 2.0" passes as "Targa", while "PP"
    // stops before the third letter of "PPM" and "JPG" departs from "JPEG" at its third letter.
    for (const Case &c : cases) {
        EXPECT_EQ(get_TypePicForCjpeg(c.name), c.compress) << c.name;
        EXPECT_EQ(get_TypePicForDjpeg(c.name), c.jpeg) << c.name;
    }
    EXPECT_EQ(get_TypePicForCjpeg(nullptr), refused);
    EXPECT_EQ(get_TypePicForDjpeg(nullptr), refused);
}

void writeFile(const std::string &path, std::string_view content) {
    // The temporary stream closes at the end of the statement, so the content is written out
    // before a tool or dtype opens the file.
    std::ofstream(path, std::ios::binary) << content;
}

// Runs a tool with its arguments (no shell), its standard output into the
// file out and its standard input from the file in, when they are given; true
// when it ended with 0.
bool runTool(const std::vector<std::string> &args, const std::string &out = {}, const std::string &in = {}) {
    posix_spawn_file_actions_t actions;
    // These actions take effect in the child only; the test keeps its own standard streams.
    posix_spawn_file_actions_init(&actions);
    if (!in.empty()) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    if (!out.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char *> argv;
    // argv only borrows the strings of args, which live until the function returns; the null
    // pushed afterwards marks the end of the array.
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Looks the tool up along PATH and reports a failure through its return value, not through
    // errno.
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    // A signal may interrupt the wait with EINTR, which is no failure. Giving up then would leave
    // the child running and its output perhaps half written.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    // A tool killed by a signal has no exit code, so WIFEXITED is asked first.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A colourful 40 by 30 picture, so every converter writes a real image.
std::string ppmPicture() {
    std::string ppm = "P6\n40 30\n255\n";
    // Three bytes a pixel, row by row, as P6 wants them. The largest values, 39 * 6 = 234, 29 * 8
    // = 232 and 68 * 3 = 204, stay within the 255 of the header.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ppm += {char(x * 6), char(y * 8), char((x + y) * 3)};
    return ppm;
}

class Dtype : public ::testing::Test {
protected:
    void SetUp() override { writeFile(dir / "picture.ppm", ppmPicture()); }
    void TearDown() override { platform::testing::reset(); }

    // The type dtype finds for the file.
    std::string typeOf(const std::string &path) { return dtype(path.c_str()); }

    TempDir dir{"kestrix-filelist"};
};

TEST_F(Dtype, FindsThePicturesTheToolsWrite) {
    const std::string ppm = dir / "picture.ppm", jpeg = dir / "picture.jpg";
    ASSERT_TRUE(runTool({"cjpeg", "-outfile", jpeg, ppm}));
    struct Case {
        const char *file;
        // Empty when the file is there already: picture.ppm comes from SetUp, picture.jpg from the
        // cjpeg run above.
        std::vector<std::string> command;  // writes the file to its standard output
        const char *type;
        // Needed for pamtopam, which is given no file name here.
        bool readsPpm = false;  // from its standard input
    } cases[] = {
        {"picture.jpg", {}, "JPEG"},
        {"picture.ppm", {}, "PPM"},
        {"plain.ppm", {"pnmtopnm", "-plain", ppm}, "PPM"},
        {"grey.pgm", {"ppmtopgm", ppm}, "PGM"},
        {"bitmap.pbm", {"pgmtopbm", dir / "grey.pgm"}, "PBM"},
        {"picture.pam", {"pamtopam"}, "PAM", true},
        {"from djpeg", {"djpeg", "-targa", jpeg}, "Targa"},
        {"colour-mapped from djpeg", {"djpeg", "-targa", "-colors", "16", jpeg}, "Targa"},
        {"from ppmtotga", {"ppmtotga", "-rgb", "-norle", ppm}, "Targa"},
        {"packed by ppmtotga", {"ppmtotga", "-rgb", ppm}, "Targa"},
        {"grey from ppmtotga", {"ppmtotga", "-mono", "-norle", dir / "grey.pgm"}, "Targa"},
        {"colour-mapped from ppmtotga", {"ppmtotga", "-cmap", "-norle", dir / "grey.pgm"}, "Targa"},
        {"picture.bmp", {"djpeg", "-bmp", jpeg}, "BMP"},
        {"os2.bmp", {"djpeg", "-os2", jpeg}, "BMP"},
        {"picture.gif", {"djpeg", "-gif", jpeg}, "GIF"},
        {"decompressed.ppm", {"djpeg", "-pnm", jpeg}, "PPM"},
        {"picture.png", {"pnmtopng", ppm}, "PNG"},
        {"picture.tif", {"pnmtotiff", ppm}, "TIFF"},
        {"picture.iff", {"ppmtoilbm", ppm}, "ILBM"},
    };
    // The order of the rows matters: grey.pgm has to be written before pgmtopbm and two of the
    // ppmtotga rows read it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir / c.file;
        if (!c.command.empty()) {
            ASSERT_TRUE(runTool(c.command, path, c.readsPpm ? ppm : std::string()));
        }
        EXPECT_EQ(typeOf(path), c.type);
    }
}

TEST_F(Dtype, TheContentDecidesWhichPagesTakeAFile) {
    const std::string jpeg = dir / "picture.jpg";
    ASSERT_TRUE(runTool({"cjpeg", "-outfile", jpeg, dir / "picture.ppm"}));
    // A Targa without extension, and pictures and text under misleading names.
    ASSERT_TRUE(runTool({"djpeg", "-targa", "-outfile", dir / "targa", jpeg}));
    std::filesystem::copy_file(dir / "picture.ppm", dir / "ppm.jpg");
    std::filesystem::copy_file(jpeg, dir / "jpeg.ppm");
    writeFile(dir / "x.jpg", "This is only a text, whatever its name says.\n");
    writeFile(dir / "x.ppm", "P3x is not a picture.\n");
    struct Case {
        const char *file;
        bool compress, jpegPages;
    } cases[] = {
        {"picture.ppm", true, false}, {"picture.jpg", false, true}, {"targa", true, false},
        {"ppm.jpg", true, false},     {"jpeg.ppm", false, true},    {"x.jpg", false, false},
        {"x.ppm", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const std::string type = typeOf(dir / c.file);
        EXPECT_EQ(get_TypePicForCjpeg(type.c_str()) == kestrix::FALSE, c.compress) << type;
        EXPECT_EQ(get_TypePicForDjpeg(type.c_str()) == kestrix::FALSE, c.jpegPages) << type;
    }
}

TEST_F(Dtype, ATextRightAfterAPictureIsNoPicture) {
    writeFile(dir / "x.jpg", "words\n");
    EXPECT_EQ(typeOf(dir / "picture.ppm"), "PPM");
    const std::string type = typeOf(dir / "x.jpg");
    EXPECT_EQ(type, "");
    EXPECT_EQ(get_TypePicForCjpeg(type.c_str()), kestrix::TRUE);
    EXPECT_EQ(get_TypePicForDjpeg(type.c_str()), kestrix::TRUE);
}

TEST_F(Dtype, FilesThatAreNoPictureOrCannotBeReadHaveNoType) {
    writeFile(dir / "empty", "");
    writeFile(dir / "one byte", "P");
    std::filesystem::create_directory(dir / "folder.ppm");
    std::filesystem::create_symlink(dir / "missing.ppm", dir / "dangling.ppm");
    ASSERT_EQ(mkfifo((dir / "fifo.ppm").c_str(), 0666), 0);  // no writer: a read would wait
    for (const char *name : {"empty", "one byte", "folder.ppm", "dangling.ppm", "fifo.ppm", "missing.ppm"}) {
        EXPECT_EQ(typeOf(dir / "picture.ppm"), "PPM");
        EXPECT_EQ(typeOf(dir / name), "") << name;
    }
    EXPECT_EQ(typeOf(""), "");
    EXPECT_EQ(dtype(nullptr), "");

    // Permissions bind root too only once it has given up its rights.
    std::filesystem::copy_file(dir / "picture.ppm", dir / "secret.ppm");
    chmod((dir / "secret.ppm").c_str(), 0);
    chmod(dir.path().c_str(), 0755);
    int code = test_support::runUnprivileged([&] {
        bool readableCopyFound = typeOf(dir / "picture.ppm") == "PPM";
        return readableCopyFound && typeOf(dir / "secret.ppm").empty() ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(Dtype, OpensTheDatatypesLibraryForEachDetectionOnly) {
    std::vector<std::string> events;
    platform::testing::setLibraryTrace([&](std::string_view event, std::string_view name) {
        if (name == "datatypes.library") events.emplace_back(event);
    });
    typeOf(dir / "picture.ppm");
    typeOf(dir / "missing.ppm");  // no lock: the library is not needed
    typeOf("");
    typeOf(dir / "picture.ppm");
    // Two of the four calls reach the library, and the first closes it before the second opens it
    // again.
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close", "open", "close"}));

    // Without the service no file has a type, and nothing is shown.
    platform::testing::failLibraryOpen("datatypes.library", true);
    EXPECT_EQ(typeOf(dir / "picture.ppm"), "");
}

}  // namespace
