// The frame every page shares, driven as a user drives it: the enable hooks
// while typing, the multi-file switch, the list's buttons, the view and help
// buttons through the real shell, what the path fields hold.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <climits>
#include <filesystem>

#include "filelist/list_entry.h"
#include "kestrix_window.h"
#include "pages/write_comment_page.h"
#include "page_driving.h"
#include "toolkit/gadgets.h"
#include "toolkit/lamp.h"
#include "toolkit/list.h"

namespace gui_test {
namespace {

using kestrix::PageFrame;
using mui::Attr;
namespace con = platform::console;

// Drives the frame that the tool pages share with mouse clicks and typed text, and reads back
// which gadgets are enabled or visible. Some actions only queue an identifier, which runLoop
// handles and returns, so the tests run the loop before they look at the outcome. Others, such as
// typing or the multi-file switch, show their effect at once. The last tests reach beyond the
// window: they start a viewer that records its argument, and open each tool's help in a console.
class Frame : public KestrixWindow {
protected:
    PageFrame &frame(kestrix::PageIndex i) {
        // Brings the page to the front first, since a widget on a page that is not showing counts
        // as not visible.
        gui->gr_1->set(Attr::Active, static_cast<long>(i));
        return page(i).frame;
    }

};

TEST_F(Frame, StartsWithActionAndViewsEnabledAndThePopUpButtonsDisabled) {
    for (int i = 0; i < kestrix::PageCount; ++i) {
        // Taken without bringing the page to the front, so the gadgets are seen as they were set
        // up.
        PageFrame &f = page(static_cast<kestrix::PageIndex>(i)).frame;
        SCOPED_TRACE(f.spec().title);
        EXPECT_TRUE(enabled(f.action));
        EXPECT_TRUE(enabled(f.viewSource));
        // The pointer is null on a page that has no such button.
        if (f.viewDest) {
            EXPECT_TRUE(enabled(f.viewDest));
        }
        EXPECT_FALSE(enabled(f.popStart));
        EXPECT_FALSE(enabled(f.popRemove));
        EXPECT_EQ(f.multi->getNumber(Attr::Selected), 0);
        EXPECT_EQ(f.popGroup->getNumber(Attr::ShowMe), 0);
        EXPECT_EQ(f.lamp->getNumber(Attr::Color), mui::Lamp::Off);
        EXPECT_EQ(f.status->getText(Attr::Contents), "");
        EXPECT_EQ(f.count->getText(Attr::Contents), "");
        EXPECT_EQ(f.sel, 0);
    }
}

TEST_F(Frame, TypingEnablesTheButtonsThatNeedTheFields) {
    struct Case {
        kestrix::PageIndex page;
        // False for a page whose action button stays enabled whatever the fields hold.
        bool actionFollowsPaths;
    } cases[] = {{kestrix::CjpegPage, true},
                 {kestrix::DjpegPage, true},
                 {kestrix::JpegtranPage, true},
                 {kestrix::RdjpgcomPage, true},
                 {kestrix::WrjpgcomPage, false}};
    // Takes each page through source alone, both empty, destination alone, both filled and source
    // alone again; a page without a destination stops after the second state.
    for (const Case &c : cases) {
        PageFrame &f = frame(c.page);
        SCOPED_TRACE(f.spec().title);
        type(f.source, "a");
        EXPECT_TRUE(enabled(f.viewSource));
        // The action needs both paths where there are two.
        EXPECT_EQ(enabled(f.action), !c.actionFollowsPaths || !f.destination);
        erase(f.source);
        EXPECT_FALSE(enabled(f.viewSource));
        if (c.actionFollowsPaths) {
            EXPECT_FALSE(enabled(f.action));
        }
        if (!f.destination) continue;
        type(f.destination, "b");  // destination first, then the source
        EXPECT_TRUE(enabled(f.viewDest));
        // A destination without a source is not enough where the action follows the paths.
        EXPECT_EQ(enabled(f.action), !c.actionFollowsPaths);
        type(f.source, "a");
        EXPECT_TRUE(enabled(f.action));
        erase(f.destination);
        EXPECT_FALSE(enabled(f.viewDest));
        EXPECT_EQ(enabled(f.action), !c.actionFollowsPaths);
    }
}

// Every path field holds any path the system can open, whole, and takes no
// longer one; the comment is text and keeps what fits.
TEST_F(Frame, PathFieldsHoldWholePathsAndTakeNoLongerOne) {
    auto paste = [](mui::String *field, const std::string &text) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        field->lineEdit()->selectAll();
        QTest::keyClick(field->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    };
    kestrix::WriteCommentPage &w = gui->pages->writeComment();
    frame(kestrix::WrjpgcomPage);
    paste(w.field("str_Wrjpgcom"), std::string(600, 'c'));
    EXPECT_EQ(w.field("str_Wrjpgcom")->getText(Attr::Contents), std::string(511, 'c'));
    QTest::mouseClick(w.checkmark("check_FileWrjpgcom")->checkBox(), Qt::LeftButton);  // the comment-file field on

    const std::string whole = "/" + std::string(PATH_MAX - 2, 'p');  // PATH_MAX bytes with its terminator
    std::vector<std::pair<kestrix::PageIndex, mui::String *>> paths = {
        {kestrix::WrjpgcomPage, w.field("filecom_Wrjpgcom")}, {kestrix::CjpegPage, gui->pages->view_Jpeg}};
    for (int i = 0; i < kestrix::PageCount; ++i) {
        const auto index = static_cast<kestrix::PageIndex>(i);
        for (mui::String *field : {page(index).frame.source, page(index).frame.destination})
            if (field) paths.emplace_back(index, field);
    }
    for (const auto &[index, field] : paths) {
        frame(index);
        type(field, "old.jpg");
        paste(field, whole + "x");
        EXPECT_EQ(field->getText(Attr::Contents), "old.jpg");
        EXPECT_EQ(field->lineEdit()->text().toStdString(), "old.jpg");
        paste(field, whole);
        EXPECT_EQ(field->getText(Attr::Contents), whole);
    }
}

TEST_F(Frame, MultiFilesShowsThePopUpAndHandsOverFromTheSingleFileGadgets) {
    for (int i = 0; i < kestrix::PageCount; ++i) {
        PageFrame &f = frame(static_cast<kestrix::PageIndex>(i));
        SCOPED_TRACE(f.spec().title);
        std::vector<mui::Object *> single = {f.viewSource, f.viewDest, f.action, f.source, f.destination};
        // A page without a destination leaves null entries here, which have to go before the loops
        // use the pointers.
        std::erase(single, nullptr);
        QTest::mouseClick(f.multi->checkBox(), Qt::LeftButton);
        EXPECT_EQ(f.sel, 1);
        EXPECT_TRUE(f.popGroup->widget()->isVisible());
        for (mui::Object *o : single) EXPECT_FALSE(enabled(o));
        QTest::mouseClick(f.multi->checkBox(), Qt::LeftButton);
        EXPECT_EQ(f.sel, 0);
        EXPECT_FALSE(f.popGroup->widget()->isVisible());
        // Enabled whatever the (empty) fields hold.
        for (mui::Object *o : single) EXPECT_TRUE(enabled(o));
    }
}

TEST_F(Frame, RemovingEveryEntryLeavesTheButtonsUntilTheListSignals) {
    PageFrame &f = frame(kestrix::CjpegPage);
    QTest::mouseClick(f.multi->checkBox(), Qt::LeftButton);
    for (const char *name : {"b.ppm", "A.ppm", "c.ppm"}) addEntry(f, "/tmp/", name);
    // Sends the list's signal by hand. The loop handles it as identifier 10, after which both
    // buttons are enabled because the list has entries.
    f.list->set(Attr::SelectChange, 0L);
    EXPECT_EQ(runLoop(), (std::vector<long>{10}));
    EXPECT_TRUE(enabled(f.popStart));
    EXPECT_TRUE(enabled(f.popRemove));

    f.pop->open();
    // Selects all three entries, so that one press of the button empties the list.
    for (long i = 0; i < 3; ++i) f.list->select(i, true);
    QTest::mouseClick(f.popRemove->pushButton(), Qt::LeftButton);
    // Only 8 comes back and no 10: removing entries does not send SelectChange. That is why both
    // buttons are still enabled below, over an empty list, until the signal is sent again.
    EXPECT_EQ(runLoop(), (std::vector<long>{8}));
    EXPECT_EQ(f.list->count(), 0);
    EXPECT_EQ(f.status->getText(Attr::Contents), "0 file(s) to process.");
    EXPECT_EQ(f.count->getText(Attr::Contents), "0");
    EXPECT_TRUE(enabled(f.popStart));
    EXPECT_TRUE(enabled(f.popRemove));

    f.list->set(Attr::SelectChange, 0L);
    EXPECT_EQ(runLoop(), (std::vector<long>{10}));
    EXPECT_FALSE(enabled(f.popStart));
    EXPECT_FALSE(enabled(f.popRemove));
}

TEST_F(Frame, ViewButtonsDoNothingWithoutAViewerOrAFile) {
    PageFrame &f = frame(kestrix::CjpegPage);
    type(f.source, "a.ppm");
    QTest::mouseClick(f.viewSource->pushButton(), Qt::LeftButton);  // no viewer
    runLoop();
    gui->pages->view_Jpeg->set(Attr::Contents, "/bin/true");
    QTest::mouseClick(f.viewDest->pushButton(), Qt::LeftButton);  // no destination
    runLoop();
    EXPECT_TRUE(runner.handed.empty());
}

// The viewer and the file, both hostile, arrive as one argument each.
TEST_F(Frame, TheViewerGetsThePathAsOneArgumentThroughTheShell) {
    test_support::TempDir dir;
    // Quotes, both forms of command substitution, a backslash and a variable: a shell would change
    // this name unless it is properly quoted.
    const std::string odd = "a \"b\" $(touch X) `touch X` back\\slash $HOME";
    const std::string viewerDir = dir / odd;
    std::filesystem::create_directory(viewerDir);
    const std::string viewer = viewerDir + "/view er";
    // The viewer is a copy placed under the odd path, so it can write a record only if the shell
    // finds it there.
    std::filesystem::copy_file(RECORD_ARGS, viewer);
    const std::string record = dir / "args";
    // Passed in the environment, which the viewer inherits, so the command line needs to carry
    // nothing but the file.
    setenv("KESTRIX_RECORD", record.c_str(), 1);
    // None of these files is created; only the text of the argument matters.
    const std::vector<std::string> files = {dir / "pic \"1\".ppm", "-rf name.ppm", dir / "d$(x)/`y`\\z.jpg"};
    for (kestrix::PageIndex p : {kestrix::CjpegPage, kestrix::RdjpgcomPage, kestrix::WrjpgcomPage}) {
        for (const std::string &file : files) {
            // An old record would end the wait below before the new viewer has run.
            std::filesystem::remove(record);
            PageFrame &f = frame(p);
            gui->pages->view_Jpeg->set(Attr::Contents, viewer);
            f.source->set(Attr::Contents, file);
            QTest::mouseClick(f.viewSource->pushButton(), Qt::LeftButton);
            runLoop();
            ASSERT_TRUE(test_support::eventuallyQt([&] { return std::filesystem::exists(record); })) << file;
            // A leading dash could be read as an option, so "./" is expected in front: "-rf
            // name.ppm" has to arrive as "./-rf name.ppm", recorded with its length as "14:./-rf
            // name.ppm".
            const std::string expected = file.starts_with("-") ? "./" + file : file;
            // The record can exist before it is filled, so its content is waited for separately.
            // The length in front shows up an argument that was split or altered.
            ASSERT_TRUE(test_support::eventuallyQt(
                [&] { return test_support::readFile(record) == std::to_string(expected.size()) + ":" + expected + "\n"; }))
                << test_support::readFile(record);
        }
    }
    // The environment belongs to the whole process and would otherwise reach later tests.
    unsetenv("KESTRIX_RECORD");
    // An expanded "touch X" would leave X in the folder where the shell ran; both the test's own
    // folder and the viewer's are searched.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "X"));
    EXPECT_FALSE(std::filesystem::exists(viewerDir + "/X"));
}

TEST_F(Frame, HelpShowsTheToolsUsageInAWaitingConsole) {
    struct Case {
        kestrix::PageIndex page;
        const char *command;
    } cases[] = {{kestrix::CjpegPage, "cjpeg -h"},
                 {kestrix::DjpegPage, "djpeg -h"},
                 {kestrix::JpegtranPage, "jpegtran -h"},
                 {kestrix::RdjpgcomPage, "rdjpgcom -h"},
                 {kestrix::WrjpgcomPage, "wrjpgcom -h"}};
    for (const Case &c : cases) {
        PageFrame &f = frame(c.page);
        const con::Id before = con::lastOpened();
        QTest::mouseClick(f.help->pushButton(), Qt::LeftButton);
        runLoop();
        const con::Id id = con::lastOpened();
        // Without a new console, the checks below would read the one left by the page before.
        ASSERT_NE(id, before) << c.command;
        // The tool may still be running when the loop returns, so both its end and its text are
        // waited for. "sage: " matches "Usage: " as well as "usage: ".
        ASSERT_TRUE(test_support::eventuallyQt([&] {
            auto info = con::info(id);
            return info && info->commandEnded && con::text(id).find("sage: ") != std::string::npos;
        })) << c.command << ": " << con::text(id);
        // The wait above has already seen a value for this console, which the dereference relies
        // on.
        const con::Info info = *con::info(id);
        EXPECT_EQ(info.spec.title, std::string("Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"") + c.command);
        EXPECT_EQ(info.spec.geometry.x, 0);
        EXPECT_EQ(info.spec.geometry.width, 520);
        EXPECT_EQ(info.spec.geometry.height, 200);
        EXPECT_TRUE(info.spec.wait);
    }
}

}  // namespace
}  // namespace gui_test
