// The Read-comment page: its switches, and with the real rdjpgcom the
// comments in consoles that stay, the view that waits in synchronous mode,
// and its batch.
#include <filesystem>

#include "pages/read_comment_page.h"
#include "tool_page_fixture.h"

namespace gui_test {
namespace {

using kestrix::ReadCommentPage;
using mui::Attr;

class ReadComment : public ToolPageTest {
protected:
    // show needs the window that the base builds, so the base goes first.
    void SetUp() override {
        ToolPageTest::SetUp();
        r = &show<ReadCommentPage>(kestrix::RdjpgcomPage);
    }
    // A picture with the comment.
    void makeCommented(const std::string &name, const std::string &comment) {
        makeJpeg(dir / "plain.jpg");
        // wrjpgcom writes the commented copy to its standard output, which runTool returns. The
        // new name is not passed to the tool, so a blank, a quote or a leading - in it changes
        // nothing here.
        test_support::writeFile(dir / name, runTool({"wrjpgcom", "-c", comment, dir / "plain.jpg"}));
    }
    // Reads the file with the page's button; the console it opened.
    test_support::ShownConsole readWithButton(const std::string &file) {
        // The id is taken before the press so that older consoles do not count.
        const con::Id before = con::lastOpened();
        enter(r->frame.source, file);
        run(r->frame.action);
        const std::vector<test_support::ShownConsole> opened = consolesSince(before);
        EXPECT_EQ(opened.size(), 1u) << file;
        // An empty console lets the caller's checks go on, where back() on an empty vector would
        // be undefined.
        return opened.empty() ? test_support::ShownConsole{} : opened.back();
    }
    ReadCommentPage *r = nullptr;
};

TEST_F(ReadComment, TheSwitchesGiveTheCommandItsOptions) {
    struct Case {
        std::vector<mui::Checkmark *> clicks;
        const char *command;
    } cases[] = {
        {{}, R"(rdjpgcom "DH0:a.jpg")"},
        {{r->checkmark("raw_Rdjpgcom")}, R"(rdjpgcom -raw "DH0:a.jpg")"},
        {{r->checkmark("verbose_Rdjpgcom")}, R"(rdjpgcom -raw -verbose "DH0:a.jpg")"},
        {{r->checkmark("raw_Rdjpgcom")}, R"(rdjpgcom -verbose "DH0:a.jpg")"},
    };
    for (const Case &c : cases) {
        for (mui::Checkmark *check : c.clicks) click(check);
        enter(r->frame.source, "DH0:a.jpg");
        const auto handed = handedBy([&] { run(r->frame.action); });
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed[0].command, c.command);
    }
}

TEST_F(ReadComment, TheCommentsStayInAWaitingConsole) {
    realTools();
    makeCommented("a.jpg", "Holiday at the sea, caf\xc3\xa9 \\o/");
    const test_support::ShownConsole plain = readWithButton(dir / "a.jpg");
    EXPECT_TRUE(plain.spec.wait);
    EXPECT_TRUE(plain.commandEnded);
    EXPECT_EQ(plain.state, con::State::Shown);
    // rdjpgcom shows what is not plain ASCII as escapes, unless raw.
    EXPECT_EQ(plain.text, "Holiday at the sea, caf\\303\\251 \\\\o/\n");
    click(r->checkmark("raw_Rdjpgcom"));
    EXPECT_EQ(readWithButton(dir / "a.jpg").text, "Holiday at the sea, caf\xc3\xa9 \\o/\n");

    click(r->checkmark("verbose_Rdjpgcom"));
    const test_support::ShownConsole verbose = readWithButton(dir / "a.jpg");
    EXPECT_NE(verbose.text.find("JPEG image is 67w * 45h, 3 color components"), std::string::npos) << verbose.text;
    EXPECT_NE(verbose.text.find("Holiday at the sea"), std::string::npos) << verbose.text;
}

TEST_F(ReadComment, AnyFileNameIsReadAndRunsNothingElse) {
    realTools();
    click(r->checkmark("raw_Rdjpgcom"));
    for (const std::string &name : hostileNames()) {
        makeCommented(name, "comment of " + name);
        const test_support::ShownConsole info = readWithButton(name.starts_with("-") ? name : dir / name);
        EXPECT_EQ(info.text, "comment of " + name + "\n");
    }
    EXPECT_FALSE(markerAppeared());
}

// In synchronous mode this view waits for the viewer, unlike the other
// pages' views.
TEST_F(ReadComment, TheViewWaitsForTheViewerInSynchronousMode) {
    realTools();
    const std::string viewer = dir / "viewer";
    test_support::writeFile(viewer, "#!/bin/sh\nsleep 0.5\nprintf '%s' \"$1\" > \"$KESTRIX_RECORD\"\n");
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    const std::string record = dir / "viewed";
    setenv("KESTRIX_RECORD", record.c_str(), 1);
    gui->pages->view_Jpeg->set(Attr::Contents, viewer);
    enter(r->frame.source, "-a b.jpg");
    run(r->frame.viewSource);
    EXPECT_EQ(test_support::readFile(record), "./-a b.jpg");
    EXPECT_EQ(con::activeCommands(), 0u);
}

TEST_F(ReadComment, ABatchShowsEachFilesCommentsInAConsoleOfItsOwn) {
    realTools();
    const std::vector<std::string> names = {"a.jpg", "b $(touch X) \"q\".jpg", "-c `touch X` back\\slash \xc3\xa9.jpg"};
    for (const std::string &name : names) makeCommented(name, "comment of " + name);
    click(r->checkmark("raw_Rdjpgcom"));
    const con::Id before = con::lastOpened();
    runBatchOver(r->frame, names);
    const std::vector<test_support::ShownConsole> opened = consolesSince(before);
    ASSERT_EQ(opened.size(), 3u);
    // In list order: the names sorted.
    const std::vector<std::string> order = {names[2], names[0], names[1]};
    for (size_t i = 0; i < opened.size(); ++i) {
        EXPECT_TRUE(opened[i].spec.wait);
        EXPECT_EQ(opened[i].state, con::State::Shown);
        EXPECT_EQ(opened[i].text, "comment of " + order[i] + "\n");
    }
    EXPECT_EQ(r->frame.status->getText(Attr::Contents), "Finished.");
    EXPECT_FALSE(markerAppeared());
}

}  // namespace
}  // namespace gui_test
