// Files dropped from a file manager on the main window: real drop events of
// file URLs, on the page that shows, in multi-file mode only, filtered by
// what the file holds, each file once.
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <chrono>
#include <set>
#include <string_view>
#include <thread>

#include "adding_fixture.h"
#include "modal_answers.h"
#include "platform/testing.h"
#include "toolkit/lamp.h"
#include "toolkit/popobject.h"

namespace gui_test {
namespace {

using kestrix::PageIndex;
using mui::Attr;
namespace fs = std::filesystem;

bool enabled(const mui::Object *o) { return o->getNumber(Attr::Disabled) == 0; }

TEST_F(Adding, TheShowingPageInMultiFileModeTakesOnlyWhatItProcesses) {
    const std::vector<std::string> offered = {ppm, jpeg, text, folder};
    struct Case {
        PageIndex page;
        std::vector<std::string> taken;
    } cases[] = {
        {kestrix::CjpegPage, {ppm + "|PPM"}},
        {kestrix::DjpegPage, {jpeg + "|JPEG"}},
        {kestrix::JpegtranPage, {jpeg + "|JPEG"}},
        {kestrix::RdjpgcomPage, {jpeg + "|JPEG"}},
        {kestrix::WrjpgcomPage, {jpeg + "|JPEG"}},
    };
    for (const Case &c : cases) {
        kestrix::PageFrame &f = show(c.page);
        SCOPED_TRACE(f.spec().title);
        drop(offered);
        EXPECT_EQ(entries(f), c.taken);
        EXPECT_EQ(f.count->getText(Attr::Contents), "1");
        EXPECT_EQ(f.status->getText(Attr::Contents), "Finished. 1 file(s) to process.");
        EXPECT_EQ(f.lamp->getNumber(Attr::Color), mui::Lamp::Off);
    }
    runLoop();
    // "Multi Files: " off on the showing page: nothing enters, on no page.
    for (int i = 0; i < kestrix::PageCount; ++i) setMulti(page(static_cast<PageIndex>(i)).frame, false);
    setMulti(page(kestrix::DjpegPage).frame, true);
    kestrix::PageFrame &compress = show(kestrix::CjpegPage, false);
    test_support::writeFile(dir / "second.ppm", ppmPicture());
    drop({dir / "second.ppm", jpeg});
    EXPECT_EQ(entries(compress), (std::vector<std::string>{ppm + "|PPM"}));
    EXPECT_EQ(entries(page(kestrix::DjpegPage).frame), (std::vector<std::string>{jpeg + "|JPEG"}));
    EXPECT_EQ(compress.status->getText(Attr::Contents), "Finished. 1 file(s) to process.");
    EXPECT_EQ(runLoop(), std::vector<long>{}) << "no list reports a change";
}

TEST_F(Adding, AFileEntersOnceHoweverItIsOffered) {
    kestrix::PageFrame &f = show(kestrix::CjpegPage);
    drop({ppm, ppm});
    drop({ppm});
    fs::create_symlink(ppm, dir / "link to picture.ppm");
    drop({dir / "link to picture.ppm"});  // the file it names
    EXPECT_EQ(entries(f), (std::vector<std::string>{ppm + "|PPM"}));

    // Names that differ only in case name one entry.
    test_support::writeFile(dir / "Case.ppm", ppmPicture());
    test_support::writeFile(dir / "CASE.PPM", ppmPicture());
    drop({dir / "Case.ppm", dir / "CASE.PPM"});
    EXPECT_EQ(entries(f), (std::vector<std::string>{dir / "Case.ppm|PPM", ppm + "|PPM"}));

    // The same name in two folders is two files, and each still enters once
    // when a file of that name stands between it and its twin.
    fs::create_directory(dir / "other");
    fs::copy_file(ppm, dir / "other/picture.ppm");
    drop({dir / "other/picture.ppm", ppm, dir / "other/picture.ppm"});
    EXPECT_EQ(entries(f), (std::vector<std::string>{dir / "Case.ppm|PPM", ppm + "|PPM", dir / "other/picture.ppm|PPM"}));
}

TEST_F(Adding, TheContentDecidesAndFilesThatAreNoPictureAreLeftOutSilently) {
    ASSERT_TRUE(runTool("djpeg", {"-targa", "-outfile", QString::fromStdString(dir / "targa"), QString::fromStdString(jpeg)}));
    test_support::writeFile(dir / "x.jpg", "This is only a text, whatever its name says.\n");
    test_support::writeFile(dir / "empty.ppm", "");
    test_support::writeFile(dir / "one byte.jpg", "\xFF");
    const std::vector<std::string> noPictures = {dir / "x.jpg", dir / "empty.ppm", dir / "one byte.jpg",
                                                 dir / "missing.jpg"};
    ModalAnswers modals(gui->win->mainWindow());
    for (int i = 0; i < kestrix::PageCount; ++i) {
        kestrix::PageFrame &f = show(static_cast<PageIndex>(i));
        SCOPED_TRACE(f.spec().title);
        const bool compress = i == kestrix::CjpegPage;
        // Each text right after a picture the page takes.
        std::vector<std::string> offered;
        for (const std::string &none : noPictures) {
            offered.push_back(compress ? dir / "targa" : jpeg);
            offered.push_back(none);
        }
        drop(offered);
        EXPECT_EQ(entries(f), (std::vector<std::string>{compress ? dir / "targa|Targa" : jpeg + "|JPEG"}));
        EXPECT_EQ(f.status->getText(Attr::Contents), "Finished. 1 file(s) to process.");
    }
    EXPECT_TRUE(modals.shown.empty()) << modals.shown.front().text;
}

// A PNM whose header announces more pixels than its file holds (cjpeg
// stops at its end) is no picture: it stays out, and a whole one enters.
TEST_F(Adding, APnmThatCannotHoldItsPixelsStaysOutOfTheCompressList) {
    test_support::writeFile(dir / "huge.ppm", "P6 99999999 99999999 255\n");
    test_support::writeFile(dir / "cut.ppm", ppmPicture().substr(0, 1000));
    kestrix::PageFrame &f = show(kestrix::CjpegPage);
    drop({dir / "huge.ppm", dir / "cut.ppm", ppm});
    EXPECT_EQ(entries(f), (std::vector<std::string>{ppm + "|PPM"}));
    EXPECT_EQ(f.status->getText(Attr::Contents), "Finished. 1 file(s) to process.");
}

// The count display moves while the files are looked at; the list shows
// the new entries once, at the end.
TEST_F(Adding, TheCountMovesWhileTheListStaysQuietAndTheButtonsFollowTheList) {
    kestrix::PageFrame &f = show(kestrix::CjpegPage);
    std::vector<std::string> counted;
    std::vector<long> rowsShown;
    f.count->notify(Attr::Contents, [&](const mui::Value &v) {
        counted.push_back(v.text());
        rowsShown.push_back(f.list->tableView()->model()->rowCount());
    });
    std::vector<std::string> pictures;
    for (const char *name : {"a.ppm", "b.ppm", "c.ppm", "d.ppm", "e.ppm"}) {
        pictures.push_back(dir / name);
        test_support::writeFile(pictures.back(), ppmPicture());
    }
    EXPECT_FALSE(enabled(f.popStart));
    drop({pictures[3], pictures[4]});
    EXPECT_EQ(runLoop(), std::vector<long>{10});
    EXPECT_TRUE(enabled(f.popStart));
    EXPECT_TRUE(enabled(f.popRemove));

    counted.clear();
    rowsShown.clear();
    drop({pictures[2], pictures[0], pictures[1]});
    EXPECT_EQ(counted, (std::vector<std::string>{"1", "2", "3", "5"}));
    EXPECT_EQ(rowsShown, (std::vector<long>{2, 2, 2, 2})) << "the table hears of the entries at the end";
    EXPECT_EQ(f.list->tableView()->model()->rowCount(), 5);
    EXPECT_EQ(f.list->getNumber(Attr::Quiet), 0);

    // Emptied, the buttons stay until the list reports; a drop that adds
    // nothing still has it report, and the handler disables them.
    for (long i = 0; i < f.list->count(); ++i) f.list->select(i, true);
    QTest::mouseClick(f.popRemove->pushButton(), Qt::LeftButton);
    runLoop();
    EXPECT_TRUE(enabled(f.popStart));
    drop({text});
    EXPECT_EQ(runLoop(), std::vector<long>{10});
    EXPECT_FALSE(enabled(f.popStart));
    EXPECT_FALSE(enabled(f.popRemove));
}

// A drop of a thousand files: the window paints the running count while it
// goes (not once per file, but often enough to see it move).
TEST_F(Adding, ALongDropKeepsTheWindowPainting) {
    kestrix::PageFrame &f = show(kestrix::CjpegPage);
    auto *pop = dynamic_cast<mui::Popobject *>(f.pop);
    ASSERT_TRUE(pop);
    pop->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pop->popupWindow()));
    struct PaintRecorder : QObject {
        std::vector<std::string> painted;
        bool eventFilter(QObject *o, QEvent *e) override {
            if (e->type() == QEvent::Paint) painted.push_back(static_cast<QLabel *>(o)->text().toStdString());
            return false;
        }
    } recorder;
    f.count->label()->installEventFilter(&recorder);
    const std::vector<std::string> offered = manyPictures(1000);
    // From a slow disk: a tenth of a millisecond a file, so the drop lasts
    // for frames.
    f.count->notify(Attr::Contents, [](const mui::Value &) { std::this_thread::sleep_for(std::chrono::microseconds(100)); });
    drop(offered);
    f.count->label()->removeEventFilter(&recorder);
    EXPECT_EQ(f.list->count(), 1000);
    std::set<std::string> runningCounts(recorder.painted.begin(), recorder.painted.end());
    runningCounts.erase("");
    runningCounts.erase("1000");
    EXPECT_GE(runningCounts.size(), 2u) << "painted while the drop went on";
}

// Each dropped path is resolved once, when its file is locked (a link in
// its folder's path still leads to the real folder); its folder is not
// locked on its own first.
TEST_F(Adding, ADropLocksEachFileOnceAndNothingElse) {
    kestrix::PageFrame &f = show(kestrix::CjpegPage);
    fs::create_directory_symlink(dir.path(), dir / "linked");
    std::vector<std::string> locked;
    platform::testing::setLockTrace([&](std::string_view name) { locked.emplace_back(name); });
    drop({dir / "linked/picture.ppm", text, folder});
    platform::testing::setLockTrace(nullptr);
    EXPECT_EQ(locked, (std::vector<std::string>{dir / "linked/picture.ppm", text, folder}));
    EXPECT_EQ(entries(f), (std::vector<std::string>{ppm + "|PPM"}));
}

// The status string and the count display show their texts at most once a
// frame, not each text of each file, and end on the last.
TEST_F(Adding, ALongDropShowsItsTextsOnceAFrameAndEndsOnTheLast) {
    kestrix::PageFrame &f = show(kestrix::CjpegPage);
    const std::vector<std::string> offered = manyPictures(300);
    int statusShown = 0, statusSet = 0;
    QObject::connect(f.status->lineEdit(), &QLineEdit::textChanged, [&] { ++statusShown; });
    f.status->notify(Attr::Contents, [&](const mui::Value &) { ++statusSet; });
    const auto start = std::chrono::steady_clock::now();
    drop(offered);
    const auto frames = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start) /
                            std::chrono::milliseconds(16) + 2;
    EXPECT_EQ(statusSet, 600) << "two texts a file, as always";
    EXPECT_LE(statusShown, frames) << "shown once a frame at most";
    EXPECT_EQ(f.status->lineEdit()->text().toStdString(), "Finished. 300 file(s) to process.");
    EXPECT_EQ(f.count->label()->text().toStdString(), "300");
}

TEST_F(Adding, ADropBringsTheMainWindowToTheFront) {
    kestrix::PageFrame &f = show(kestrix::DjpegPage);
    auto *pop = dynamic_cast<mui::Popobject *>(f.pop);
    ASSERT_TRUE(pop);
    pop->open();
    pop->popupWindow()->activateWindow();
    ASSERT_TRUE(test_support::eventuallyQt([&] { return QApplication::activeWindow() == pop->popupWindow(); }));
    drop({jpeg});
    EXPECT_TRUE(test_support::eventuallyQt([&] { return QApplication::activeWindow() == gui->win->mainWindow(); }));
}

// Blanks, quotes, shell characters and non-ASCII letters, in folders 40
// deep: each file enters with its whole path, and the real djpeg writes
// every result beside it.
TEST_F(Adding, OddNamesInDeepFoldersEnterWholeAndRunInABatch) {
    std::string deep = dir.path();
    for (int level = 0; level < 40; ++level) deep += "/folder " + std::to_string(level) + " with a long name";
    fs::create_directories(deep);
    const std::vector<std::string> names = {"a picture.jpg", "say \"cheese\" 'now'.jpg", "$(touch X) `touch X`.jpg",
                                            "Été à Zürich – ünïcødé.jpg", "-dash first.jpg", "back\\slash.jpg"};
    std::vector<std::string> offered, expected;
    for (const std::string &n : names) {
        offered.push_back(deep + "/" + n);
        fs::copy_file(jpeg, offered.back());
    }
    ASSERT_GT(offered.front().size(), 1000u);
    kestrix::PageFrame &f = show(kestrix::DjpegPage);
    drop(offered);
    std::vector<std::string> sorted = entries(f);
    for (const std::string &path : offered) EXPECT_NE(std::find(sorted.begin(), sorted.end(), path + "|JPEG"), sorted.end()) << path;
    ASSERT_EQ(sorted.size(), names.size());
    runLoop();

    program.con_Async = kestrix::FALSE;
    ASSERT_TRUE(enabled(f.popStart));
    QTest::mouseClick(f.popStart->pushButton(), Qt::LeftButton);
    runLoop();
    for (const std::string &path : offered) {
        EXPECT_TRUE(fs::exists(path + ".BMP")) << path;
        EXPECT_GT(fs::file_size(path + ".BMP"), 3600u) << "40 by 30 pixels of 24 bits";
    }
    EXPECT_FALSE(fs::exists(deep + "/X"));
    EXPECT_FALSE(fs::exists("X"));
}

}  // namespace
}  // namespace gui_test
