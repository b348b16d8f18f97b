// The batch of each page that writes a file, with the real shell and tools,
// over entries whose output name already is their source file: those do not
// run and say why, the others run, and the batch shows what it always shows.
#include <sys/xattr.h>

#include <filesystem>
#include <functional>
#include <iterator>

#include <QLineEdit>
#include <QMainWindow>

#include "lamp_look.h"
#include "pages/transform_page.h"
#include "pages/write_comment_page.h"
#include "pictures.h"
#include "tool_page_fixture.h"
#include "toolkit/lamp.h"

namespace gui_test {
namespace {

namespace fs = std::filesystem;
using mui::Attr;
using test_support::readFile;

class Batch : public ToolPageTest {};

bool hasComment(const std::string &path) { return getxattr(path.c_str(), "user.xdg.comment", nullptr, 0) >= 0; }

TEST_F(Batch, AnOutputNameThatIsItsSourceLeavesTheSourceAndTheBatchGoesOn) {
    realTools();
    struct Case {
        kestrix::PageIndex page;
        const char *extension, *suffix;
        std::function<void(const std::string &)> makeSource;
        const char *outputStart;  // what the tool's output begins with
        const char *finalMessage;
    } cases[] = {
        {kestrix::CjpegPage, ".ppm", ".JPEG",
         [](const std::string &p) { test_support::writeFile(p, test_support::picture(test_support::Kind::Ppm, 8, 8)); },
         "\xFF\xD8", "Cjpeg is running: 3 once..."},
        {kestrix::DjpegPage, ".jpg", ".BMP", [](const std::string &p) { makeJpeg(p); }, "BM",
         "Djpeg is running: 3 once..."},
        {kestrix::WrjpgcomPage, ".jpg", "_wrjpgcom.JPEG", [](const std::string &p) { makeJpeg(p); }, "\xFF\xD8",
         "Wrjpgcom is running: 3 once..."},
    };
    gui->pages->writeComment().field("str_Wrjpgcom")->set(Attr::Contents, "batch");
    // Per page: what its status string and lamp showed.
    std::vector<std::string> statuses[std::size(cases)];
    std::vector<long> lamp[std::size(cases)];
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case &c = cases[k];
        kestrix::PageFrame &f = showFrame(c.page);
        SCOPED_TRACE(f.spec().title);
        const fs::path folder = dir / f.spec().title;
        fs::create_directory(folder);
        std::vector<std::string> sources, bytes;
        for (const char *name : {"a", "b", "c"}) {
            sources.push_back(folder / (name + std::string(c.extension)));
            c.makeSource(sources.back());
            bytes.push_back(readFile(sources.back()));
        }
        auto output = [&](size_t i) { return sources[i] + c.suffix; };
        fs::create_symlink(sources[0], output(0));
        fs::create_hard_link(sources[1], output(1));
        f.status->notify(Attr::Contents, [&statuses, k](const mui::Value &v) { statuses[k].push_back(v.text()); });
        f.lamp->notify(Attr::Color, [&lamp, k](const mui::Value &v) { lamp[k].push_back(v.number()); });

        const auto consoles = runBatchOf(f, sources);

        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(readFile(sources[i]), bytes[i]) << sources[i];
        EXPECT_TRUE(fs::is_symlink(output(0)));
        EXPECT_EQ(readFile(output(2)).rfind(c.outputStart, 0), 0u);
        ASSERT_EQ(consoles.size(), 3u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_NE(consoles[i].text.find("\"" + output(i) + "\" is the source file itself, which writing would "
                                            "empty before it is read; nothing was run"),
                      std::string::npos)
                << consoles[i].text;
            EXPECT_FALSE(consoles[i].commandAttached);
            EXPECT_EQ(consoles[i].state, con::State::Shown);
            EXPECT_FALSE(hasComment(sources[i]));
        }
        EXPECT_EQ(consoles[2].text.find("is the source file itself"), std::string::npos) << consoles[2].text;
        // Each entry, refused or run, shows as the batch always shows it; the
        // closing count counts every entry gone through.
        EXPECT_EQ(statuses[k], (std::vector<std::string>{"Processing: a" + std::string(c.extension) + "...",
                                                      "Processing: b" + std::string(c.extension) + "...",
                                                      "Processing: c" + std::string(c.extension) + "...",
                                                      c.finalMessage, "Finished."}));
        using mui::Lamp;
        EXPECT_EQ(lamp[k], (std::vector<long>{Lamp::Connecting, Lamp::Processing, Lamp::Off, Lamp::Connecting,
                                           Lamp::Processing, Lamp::Off, Lamp::Connecting, Lamp::Processing, Lamp::Off}));
    }
}

// However soon a batch ends after its last update of the window (here within
// the first interval: the commands are kept, not run), the window shows the
// last state: the final message with the lamp off and the pointer no longer
// busy, then "Finished.".
TEST_F(Batch, TheWindowEndsOnTheLastStateHoweverSoonTheBatchEnds) {
    struct Case {
        kestrix::PageIndex page;
        int32_t async;
        size_t entries;
        const char *finalMessage;
    } cases[] = {
        {kestrix::CjpegPage, kestrix::FALSE, 1, "Cjpeg is running: 1 once..."},
        {kestrix::DjpegPage, kestrix::TRUE, 12, "Djpeg is running: 12 once..."},
        {kestrix::RdjpgcomPage, kestrix::FALSE, 12, "Rdjpgcom is running: 12 once..."},
    };
    for (const Case &c : cases) {
        kestrix::PageFrame &f = showFrame(c.page);
        SCOPED_TRACE(f.spec().title);
        program.con_Async = c.async;
        std::vector<std::string> files;
        for (size_t i = 0; i < c.entries; ++i) {
            files.push_back(dir / (f.spec().title + std::to_string(i) + ".jpg"));
            makeJpeg(files.back());
        }
        QString shownWhilePaused;
        bool lampOffWhilePaused = false, busyWhilePaused = true;
        clock.during = [&] {
            shownWhilePaused = f.status->lineEdit()->text();
            lampOffWhilePaused = test_support::lampLooks(*f.lamp, mui::Lamp::Off);
            busyWhilePaused = gui->win->mainWindow()->cursor().shape() == Qt::BusyCursor;
        };
        const auto handed = handedBy([&] { runBatchOf(f, files); });
        EXPECT_EQ(handed.size(), c.entries);
        EXPECT_EQ(shownWhilePaused.toStdString(), c.finalMessage);
        EXPECT_TRUE(lampOffWhilePaused);
        EXPECT_FALSE(busyWhilePaused);
        EXPECT_EQ(f.status->lineEdit()->text().toStdString(), "Finished.");
    }
}

// jpegtran reads its whole source before it writes: an entry whose output
// name already is its source is transformed in place, through a new file that
// replaces the one the name leads to. A symbolic link thus leads the result to
// the source and stays a link; a hard link is a name of its own and gets the
// result, the source keeping its bytes.
TEST_F(Batch, AJpegtranEntryWhoseOutputIsItsSourceIsTransformedInPlaceSafely) {
    realTools();
    kestrix::TransformPage &t = gui->pages->transform();
    kestrix::PageFrame &f = showFrame(kestrix::JpegtranPage);
    t.checkmark("check_Rotate")->set(Attr::Selected, 1L);
    const fs::path folder = dir / "t";
    fs::create_directory(folder);
    std::vector<std::string> sources, bytes;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
        sources.push_back(folder / name);
        makeJpeg(sources.back(), 64, 32);
        bytes.push_back(readFile(sources.back()));
    }
    auto output = [&](size_t i) { return sources[i] + "_jpegtran.JPEG"; };
    fs::create_symlink(sources[0], output(0));
    fs::create_hard_link(sources[1], output(1));

    const auto consoles = runBatchOf(f, sources);

    ASSERT_EQ(consoles.size(), 3u);
    for (const auto &console : consoles) EXPECT_EQ(console.text.find("is the source file itself"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(output(0)));
    EXPECT_EQ(jpegInfo(sources[0]).width, 32);  // rotated in place
    EXPECT_EQ(readFile(sources[1]), bytes[1]);
    EXPECT_FALSE(fs::equivalent(sources[1], output(1)));
    EXPECT_EQ(jpegInfo(output(1)).width, 32);
    EXPECT_EQ(readFile(sources[2]), bytes[2]);
    EXPECT_EQ(jpegInfo(output(2)).width, 32);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 6);  // nothing left beside
}

}  // namespace
}  // namespace gui_test
