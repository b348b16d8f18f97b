// The Compress page in synchronous mode: a batch's commands write beside
// their sources and the options go into the sources' comments, and a
// destination that is the source runs nothing; with the real shell, the
// cjpeg front and the installed cjpeg, the option gadgets reach the JPEG
// file, a failing entry keeps its console, and odd names run nothing but
// the tool.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>

#include "pictures.h"
#include "tool_page_fixture.h"
#include "pages/compress_page.h"

namespace gui_test {
namespace {

namespace fs = std::filesystem;
using mui::Attr;
using test_support::inspectJpeg;
using test_support::Kind;
using test_support::picture;
using test_support::readFile;
using test_support::writeFile;

// Drives the Compress page through its gadgets and judges it mostly by what ends up on disk. A
// test shows the page, sets gadgets and starts a single run or a batch through the helpers of
// ToolPageTest, then looks at the JPEG, the comment attribute of the source, the status texts and
// the consoles. cjpegOptions turns the page's settings into the command text, which the first test
// compares without running a tool. A single run names its destination, whereas a batch adds
// ".JPEG" to the name of each source.
std::string commentOf(const std::string &path) {
    char value[256];
    const ssize_t n = getxattr(path.c_str(), "user.xdg.comment", value, sizeof value);
    // The attribute comes without a terminating zero, so n sets the length. A missing attribute,
    // or one longer than the 256 bytes of the buffer, makes getxattr fail and gives an empty
    // comment.
    return n < 0 ? "" : std::string(value, static_cast<size_t>(n));
}

class Compress : public ToolPageTest {
protected:
    kestrix::CompressPage &cjpeg() { return gui->pages->compress(); }
};

TEST_F(Compress, TheGadgetsMakeTheOptionText) {
    showFrame(kestrix::CjpegPage);
    kestrix::CompressPage &p = cjpeg();
    EXPECT_EQ(p.optionText().str(), "cjpeg -quality 85 -scale 8/8");
    p.slider("slide_CjpegQuality")->set(Attr::Value, 40L);
    p.slider("slide_CjpegScale")->set(Attr::Value, 16L);
    p.slider("slide_CjpegSmooth")->set(Attr::Value, 3L);
    chooseEntry(p.cycle("cycle_DCTMethod"), 1);
    for (mui::Checkmark *c : {p.checkmark("targa_Cjpeg"), p.checkmark("grayscale_Cjpeg"),
                              p.checkmark("progressive_Cjpeg"), p.checkmark("optimize_Cjpeg")})
        click(c);
    EXPECT_EQ(p.optionText().str(),
              "cjpeg -quality 40 -scale 8/16 -smooth 3 -grayscale -optimize -progressive -targa -dct fast");
}

TEST_F(Compress, PpmAndTargaBecomeJpegFilesWithTheChosenOptions) {
    realTools();
    kestrix::PageFrame &f = showFrame(kestrix::CjpegPage);
    kestrix::CompressPage &p = cjpeg();
    struct Case {
        Kind kind;
        long quality, scale;
        bool gray, progressive;
        int width, height;
    } cases[] = {
        {Kind::Ppm, 50, 8, false, false, 40, 24},   {Kind::Targa, 50, 8, false, false, 40, 24},
        {Kind::Ppm, 85, 16, false, false, 20, 12},  {Kind::Targa, 85, 16, false, false, 20, 12},
        {Kind::Ppm, 85, 4, false, false, 80, 48},   {Kind::Targa, 85, 4, true, true, 80, 48},
        {Kind::Ppm, 85, 8, true, true, 40, 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(test_support::nameOf(c.kind)) + " scale 8/" + std::to_string(c.scale));
        const std::string in = dir / "in", out = dir / "out.jpg";
        writeFile(in, picture(c.kind, 40, 24));
        fs::remove(out);
        p.slider("slide_CjpegQuality")->set(Attr::Value, c.quality);
        p.slider("slide_CjpegScale")->set(Attr::Value, c.scale);
        p.checkmark("grayscale_Cjpeg")->set(Attr::Selected, c.gray);
        p.checkmark("progressive_Cjpeg")->set(Attr::Selected, c.progressive);
        runSingle(f, in, out);
        const test_support::Jpeg j = inspectJpeg(readFile(out));
        ASSERT_TRUE(j.valid);
        EXPECT_EQ(j.width, c.width);
        EXPECT_EQ(j.height, c.height);
        EXPECT_EQ(j.components, c.gray ? 1 : 3);
        EXPECT_EQ(j.frameType, c.progressive ? 2 : 0);
        if (c.quality == 50) {
            EXPECT_EQ(j.firstQuantizer, 16);
        }
    }
}

TEST_F(Compress, ABatchWritesBesideEachSourceAndNotesTheOptions) {
    kestrix::PageFrame &f = showFrame(kestrix::CjpegPage);
    std::vector<std::string> files = {dir / "c.ppm", dir / "a.ppm", dir / "b.ppm"};
    for (const std::string &file : files) writeFile(file, picture(Kind::Ppm, 16, 16));
    std::vector<std::string> statuses;
    f.status->notify(Attr::Contents, [&](const mui::Value &v) { statuses.push_back(v.text()); });
    std::string statusWhilePaused;
    clock.during = [&] { statusWhilePaused = f.status->getText(Attr::Contents); };
    const auto handed = handedBy([&] { runBatchOf(f, files); });
    ASSERT_EQ(handed.size(), 3u);
    // In list order, each with the console that closes by itself.
    for (size_t i = 0; i < 3; ++i) {
        const std::string source = dir / (std::string(1, char('a' + i)) + ".ppm");
        EXPECT_EQ(handed[i].command,
                  "cjpeg -quality 85 -scale 8/8 -outfile \"" + source + ".JPEG\" \"" + source + "\"");
        EXPECT_TRUE(handed[i].options.autoClose);
        EXPECT_EQ(handed[i].options.async, kestrix::FALSE);
        EXPECT_EQ(commentOf(source), "Kestrix : cjpeg -quality 85 -scale 8/8");
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{"Processing: a.ppm...", "Processing: b.ppm...",
                                                   "Processing: c.ppm...", "Cjpeg is running: 3 once...",
                                                   "Finished."}));
    // The final message stays two seconds.
    EXPECT_EQ(clock.asked, (std::vector<std::chrono::milliseconds>{std::chrono::seconds(2)}));
    EXPECT_EQ(statusWhilePaused, "Cjpeg is running: 3 once...");
    EXPECT_EQ(f.list->count(), 3);
}

TEST_F(Compress, AFailingEntryKeepsItsConsoleAndTheBatchGoesOn) {
    realTools();
    kestrix::PageFrame &f = showFrame(kestrix::CjpegPage);
    writeFile(dir / "a.ppm", picture(Kind::Ppm, 8, 8));
    writeFile(dir / "x.ppm", "this is text, not a picture\n");
    const auto consoles = runBatchOf(f, {dir / "x.ppm", dir / "a.ppm"});
    ASSERT_EQ(consoles.size(), 2u);
    const test_support::ShownConsole &failed = consoles[1];
    EXPECT_NE(failed.state, con::State::Closed);
    EXPECT_NE(failed.text.find("Unrecognized input file format"), std::string::npos) << failed.text;
    EXPECT_NE(failed.text.find("Exit status: "), std::string::npos) << failed.text;
    EXPECT_TRUE(inspectJpeg(readFile(dir / "a.ppm.JPEG")).valid);
}

TEST_F(Compress, OddNamesRunNothingButTheTool) {
    realTools();
    kestrix::PageFrame &f = showFrame(kestrix::CjpegPage);
    // A command substitution would make the mark in the folder the tools run in.
    const std::string mark = "kestrix-marked";
    fs::remove(mark);
    const std::vector<std::string> names = {"with blanks.ppm", "say \"hi\".ppm", "$(touch " + mark + ").ppm",
                                            "`touch " + mark + "`.ppm", "back\\slash.ppm", "\xC3\xA9t\xC3\xA9.ppm",
                                            "-leading.ppm"};
    std::vector<std::string> files;
    for (const std::string &n : names) {
        files.push_back(dir / n);
        writeFile(files.back(), picture(Kind::Ppm, 8, 8));
        fs::remove(files.back() + ".jpg");
        runSingle(f, files.back(), files.back() + ".jpg");
        EXPECT_TRUE(inspectJpeg(readFile(files.back() + ".jpg")).valid) << n;
    }
    runBatchOf(f, files);
    for (const std::string &file : files) EXPECT_TRUE(inspectJpeg(readFile(file + ".JPEG")).valid) << file;
    EXPECT_FALSE(fs::exists(mark));
    EXPECT_FALSE(fs::exists(dir / mark));
}

TEST_F(Compress, ADestinationThatIsTheSourceRunsNothing) {
    kestrix::PageFrame &f = showFrame(kestrix::CjpegPage);
    const std::string source = dir / "pic.ppm";
    writeFile(source, picture(Kind::Ppm, 8, 8));
    fs::create_symlink(source, dir / "link.ppm");
    fs::create_hard_link(source, dir / "hard.ppm");
    for (const std::string &dest : {source, dir / "./pic.ppm", dir / "link.ppm", dir / "hard.ppm"}) {
        const auto handed = handedBy([&] { runSingle(f, source, dest); });
        ASSERT_EQ(handed.size(), 1u) << dest;
        EXPECT_EQ(handed[0].refusal, "cjpeg: \"" + dest +
                                         "\" is the source file itself, which writing would empty before it is "
                                         "read; nothing was run, so it stays as it is.");
        EXPECT_EQ(handed[0].command, "cjpeg -quality 85 -scale 8/8 -outfile \"" + dest + "\" \"" + source + "\"");
    }
    // Another file is no source.
    const auto handed = handedBy([&] { runSingle(f, source, dir / "pic.jpg"); });
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_FALSE(handed[0].refused());
}

}  // namespace
}  // namespace gui_test
