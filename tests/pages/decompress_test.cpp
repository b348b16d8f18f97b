// The Decompress page: the colours switch, the extension switch as the
// format cycle drives it, a destination that is the source, and with the
// real djpeg every format and a batch over odd names.
#include <filesystem>

#include "pictures.h"
#include "tool_page_fixture.h"
#include "pages/decompress_page.h"

namespace gui_test {
namespace {

namespace fs = std::filesystem;
using mui::Attr;
using test_support::readFile;
using test_support::writeFile;

class Decompress : public ToolPageTest {
protected:
    kestrix::DecompressPage &djpeg() { return gui->pages->decompress(); }
    std::string destination() { return djpeg().frame.destText(); }
    bool extension() { return djpeg().checkmark("check_DjegExt")->getNumber(Attr::Selected); }
    // A JPEG made by the real cjpeg from a test picture.
    std::string makeJpeg(const std::string &path) {
        const std::string ppm = path + ".source.ppm";
        writeFile(ppm, test_support::picture(test_support::Kind::Ppm, 32, 16));
        EXPECT_EQ(std::system(("/usr/bin/cjpeg -outfile '" + path + "' '" + ppm + "'").c_str()), 0);
        fs::remove(ppm);
        return path;
    }
};

TEST_F(Decompress, TheColoursSwitchEnablesItsSliderAndOnlyThenCounts) {
    showFrame(kestrix::DjpegPage);
    kestrix::DecompressPage &p = djpeg();
    EXPECT_EQ(p.slider("slide_DjpegColors")->getNumber(Attr::Disabled), 1);
    p.slider("slide_DjpegColors")->set(Attr::Value, 8L);
    EXPECT_EQ(p.optionText().str(), "djpeg -scale 8/8 -bmp");
    click(p.checkmark("check_DjegColors"));
    EXPECT_EQ(p.slider("slide_DjpegColors")->getNumber(Attr::Disabled), 0);
    EXPECT_EQ(p.optionText().str(), "djpeg -scale 8/8 -colors 8 -bmp");
    click(p.checkmark("check_DjegColors"));
    EXPECT_EQ(p.slider("slide_DjpegColors")->getNumber(Attr::Disabled), 1);
}

TEST_F(Decompress, TheExtensionFollowsTheSwitchAndTheFormat) {
    showFrame(kestrix::DjpegPage);
    kestrix::DecompressPage &p = djpeg();
    p.frame.destination->set(Attr::Contents, "out");
    EXPECT_FALSE(extension());
    struct Step {
        const char *what;
        std::function<void()> act;
        bool on;
        const char *dest;
    } steps[] = {
        {"off, the user sets it", [&] { click(p.checkmark("check_DjegExt")); }, true, "out.BMP"},
        {"on, the user clears it", [&] { click(p.checkmark("check_DjegExt")); }, false, "out"},
        {"off, format to BMP (from GIF first: nothing)", [&] { chooseEntry(p.cycle("cycle_PicFormat"), 1); }, false,
         "out"},
        {"off, format to BMP", [&] { chooseEntry(p.cycle("cycle_PicFormat"), 0); }, true, "out.BMP"},
        {"on, format to BMP again changes nothing", [&] { p.cycle("cycle_PicFormat")->set(Attr::Active, 0L); }, true,
         "out.BMP"},
        {"on, format to another", [&] { chooseEntry(p.cycle("cycle_PicFormat"), 3); }, false, "out"},
        {"off, format to another", [&] { chooseEntry(p.cycle("cycle_PicFormat"), 4); }, false, "out"},
        {"off, the user sets it on TGA", [&] { click(p.checkmark("check_DjegExt")); }, true, "out.TGA"},
    };
    for (const Step &s : steps) {
        s.act();
        runLoop();  // the loop handles the switch's identifier after the notifications
        EXPECT_EQ(extension(), s.on) << s.what;
        EXPECT_EQ(destination(), s.dest) << s.what;
    }
}

TEST_F(Decompress, ClearingTheSwitchOnAShortDestinationLeavesIt) {
    showFrame(kestrix::DjpegPage);
    kestrix::DecompressPage &p = djpeg();
    click(p.checkmark("check_DjegExt"));
    runLoop();
    p.frame.destination->set(Attr::Contents, "a.b");  // shorter than ".BMP"
    click(p.checkmark("check_DjegExt"));
    runLoop();
    EXPECT_EQ(destination(), "a.b");
    p.frame.destination->set(Attr::Contents, "noextension");
    click(p.checkmark("check_DjegExt"));
    runLoop();
    click(p.checkmark("check_DjegExt"));
    runLoop();
    EXPECT_EQ(destination(), "noextension");  // added, then its four characters removed
}

TEST_F(Decompress, EachFormatIsWrittenWithItsHeader) {
    realTools();
    kestrix::PageFrame &f = showFrame(kestrix::DjpegPage);
    kestrix::DecompressPage &p = djpeg();
    const std::string jpeg = makeJpeg(dir / "in.jpg");
    click(p.checkmark("check_DjegColors"));
    p.slider("slide_DjpegColors")->set(Attr::Value, 8L);
    chooseEntry(p.cycle("cycle_Dither"), 2);
    struct Case {
        int format;
        std::function<bool(const std::string &)> header;
    } cases[] = {
        {0, [](const std::string &b) { return b.rfind("BM", 0) == 0 && b.size() > 18 && uint8_t(b[14]) == 40; }},
        {1, [](const std::string &b) { return b.rfind("GIF8", 0) == 0; }},
        {2, [](const std::string &b) { return b.rfind("BM", 0) == 0 && b.size() > 18 && uint8_t(b[14]) == 12; }},
        {3, [](const std::string &b) { return b.rfind("P6\n", 0) == 0 || b.rfind("P5\n", 0) == 0; }},
        // Colour-mapped (8 colours) or true colour Targa.
        {4, [](const std::string &b) { return b.size() > 18 && (b[2] == 1 || b[2] == 2); }},
    };
    for (const Case &c : cases) {
        const std::string out = dir / ("out" + std::to_string(c.format));
        chooseEntry(p.cycle("cycle_PicFormat"), c.format);
        runLoop();
        runSingle(f, jpeg, out);
        EXPECT_TRUE(c.header(readFile(out))) << "format " << c.format;
    }
}

TEST_F(Decompress, ABatchWritesBesideEachSourceWithTheFormatsName) {
    realTools();
    kestrix::PageFrame &f = showFrame(kestrix::DjpegPage);
    chooseEntry(djpeg().cycle("cycle_PicFormat"), 3);
    runLoop();
    const std::string mark = "kestrix-marked";
    const std::vector<std::string> files = {makeJpeg(dir / "a.jpg"), makeJpeg(dir / "$(touch kestrix-marked) b.jpg"),
                                            makeJpeg(dir / "-c \"q\" \xC3\xA9.jpg")};
    std::vector<std::string> statuses;
    f.status->notify(Attr::Contents, [&](const mui::Value &v) { statuses.push_back(v.text()); });
    EXPECT_EQ(runBatchOf(f, files).size(), 3u);
    for (const std::string &file : files) EXPECT_EQ(readFile(file + ".PNM").substr(0, 3), "P6\n") << file;
    EXPECT_EQ(statuses.back(), "Finished.");
    EXPECT_EQ(statuses[statuses.size() - 2], "Djpeg is running: 3 once...");
    EXPECT_FALSE(fs::exists(mark));
}

TEST_F(Decompress, ADestinationThatIsTheSourceRunsNothing) {
    kestrix::PageFrame &f = showFrame(kestrix::DjpegPage);
    const std::string jpeg = dir / "in.jpg";
    test_support::writeFile(jpeg, "not looked at");
    fs::create_symlink(jpeg, dir / "link.jpg");
    fs::create_directories(dir / "sub");
    for (const std::string &dest : {jpeg, dir / "sub/../in.jpg", dir / "link.jpg"}) {
        const auto handed = handedBy([&] { runSingle(f, jpeg, dest); });
        ASSERT_EQ(handed.size(), 1u) << dest;
        EXPECT_NE(handed[0].refusal.find("djpeg: \"" + dest + "\" is the source file itself"), std::string::npos)
            << handed[0].refusal;
    }
}

}  // namespace
}  // namespace gui_test
