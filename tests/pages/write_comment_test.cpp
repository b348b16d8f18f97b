// The Write-comment page: its option text and both command forms, the
// comment-source interlock and the comment hooks as a user drives them, and
// comments really written by wrjpgcom and read back by rdjpgcom.
#include <filesystem>

#include "pages/read_comment_page.h"
#include "pages/write_comment_page.h"
#include "tool_page_fixture.h"

namespace gui_test {
namespace {

using kestrix::ShellText;
using kestrix::WriteCommentPage;
using kestrix::wrjpgcomCommand;
using mui::Attr;

TEST(WrjpgcomCommand, RedirectsOrNamesTheDestination) {
    const ShellText options = kestrix::Literal("wrjpgcom -replace -c \"Holiday\"");
    struct Case {
        bool redirect;
        std::string source, destination;
        const char *command;
    } cases[] = {
        {true, "DH0:a.jpg", "DH0:b.jpg", "wrjpgcom -replace -c \"Holiday\" \"DH0:a.jpg\" > \"DH0:b.jpg\""},
        {false, "DH0:a.jpg", "DH0:b.jpg", "wrjpgcom -replace -c \"Holiday\" \"DH0:a.jpg\" \"DH0:b.jpg\""},
        {true, "-a \"1\".jpg", "$(x)/a.jpg_wrjpgcom.JPEG",
         "wrjpgcom -replace -c \"Holiday\" \"./-a \\\"1\\\".jpg\" > \"\\$(x)/a.jpg_wrjpgcom.JPEG\""},
        {false, "`a`.jpg", "-b.jpg", "wrjpgcom -replace -c \"Holiday\" \"\\`a\\`.jpg\" \"./-b.jpg\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wrjpgcomCommand(options, c.source, c.destination, c.redirect).str(), c.command);
}

class WriteComment : public ToolPageTest {
protected:
    void SetUp() override {
        ToolPageTest::SetUp();
        w = &show<WriteCommentPage>(kestrix::WrjpgcomPage);
        makeJpeg(dir / "plain.jpg");
        test_support::writeFile(dir / "old.jpg", runTool({"wrjpgcom", "-c", "old comment", dir / "plain.jpg"}));
    }
    // Writes the source's copy with the page's button; the console it opened.
    test_support::ShownConsole write(const std::string &source, const std::string &destination) {
        const con::Id before = con::lastOpened();
        enter(w->frame.source, source);
        enter(w->frame.destination, destination);
        run(w->frame.action);
        const std::vector<test_support::ShownConsole> opened = consolesSince(before);
        EXPECT_EQ(opened.size(), 1u) << source;
        return opened.empty() ? test_support::ShownConsole{} : opened.back();
    }
    struct Sources {
        bool text, file, textField, fileField;
        bool operator==(const Sources &) const = default;
    };
    Sources sources() const {
        return {on(w->checkmark("check_StrWrjpgcom")), on(w->checkmark("check_FileWrjpgcom")),
                enabled(w->field("str_Wrjpgcom")), enabled(w->field("filecom_Wrjpgcom"))};
    }
    WriteCommentPage *w = nullptr;
};

TEST_F(WriteComment, StartsWithTheShortCommentAsItsSource) {
    EXPECT_EQ(sources(), (Sources{true, false, true, false}));
    EXPECT_FALSE(on(w->checkmark("replace_Wrjpgcom")));
    EXPECT_EQ(w->field("str_Wrjpgcom")->getText(Attr::Contents), "");
    EXPECT_TRUE(enabled(w->frame.action));
    EXPECT_EQ(w->optionText().str(), "wrjpgcom");
}

// From every state of the pair, one change: the two settle with exactly one
// source on and only its field enabled.
TEST_F(WriteComment, TheCommentSourcesSettleFromEveryStartingState) {
    struct Case {
        bool text, file;  // the state to start from, set without notifying
        const char *change;
        Sources after;
    } cases[] = {
        {true, false, "click file", {false, true, false, true}},
        {true, false, "click text", {false, true, false, true}},
        {false, true, "click text", {true, false, true, false}},
        {false, true, "click file", {true, false, true, false}},
        {true, true, "click text", {false, true, false, true}},
        {true, true, "click file", {true, false, true, false}},
        {false, false, "click text", {true, false, true, false}},
        {false, false, "click file", {false, true, false, true}},
        // A change to the state a checkmark has fires nothing.
        {true, false, "set text on", {true, false, true, false}},
        {false, true, "set file on", {false, true, false, true}},
        // As a settings load restores them: the text source, then the file.
        {true, false, "set text off", {false, true, false, true}},
        {false, true, "set text on", {true, false, true, false}},
        {true, false, "set file on", {false, true, false, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text ? "text on, " : "text off, ") + (c.file ? "file on: " : "file off: ") + c.change);
        w->checkmark("check_StrWrjpgcom")->setQuiet(Attr::Selected, c.text);
        w->checkmark("check_FileWrjpgcom")->setQuiet(Attr::Selected, c.file);
        w->field("str_Wrjpgcom")->setQuiet(Attr::Disabled, !c.text);
        w->field("filecom_Wrjpgcom")->setQuiet(Attr::Disabled, !c.file);
        const std::string change = c.change;
        mui::Checkmark *check = change.ends_with("text") || change.starts_with("set text")
                                    ? w->checkmark("check_StrWrjpgcom")
                                    : w->checkmark("check_FileWrjpgcom");
        if (change.starts_with("click"))
            click(check);
        else
            check->set(Attr::Selected, change.ends_with(" on"));
        EXPECT_EQ(sources(), c.after);
        // What the widgets show is what the gadgets hold.
        EXPECT_EQ(w->checkmark("check_StrWrjpgcom")->checkBox()->isChecked(), c.after.text);
        EXPECT_EQ(w->checkmark("check_FileWrjpgcom")->checkBox()->isChecked(), c.after.file);
    }
}

TEST_F(WriteComment, TheActionFollowsTheEnabledCommentSourceOnly) {
    type(w->field("str_Wrjpgcom"), "a");
    EXPECT_TRUE(enabled(w->frame.action));
    erase(w->field("str_Wrjpgcom"));
    EXPECT_FALSE(enabled(w->frame.action));
    type(w->field("str_Wrjpgcom"), "b");
    EXPECT_TRUE(enabled(w->frame.action));
    // The paths do not count.
    type(w->frame.source, "a.jpg");
    erase(w->frame.source);
    EXPECT_TRUE(enabled(w->frame.action));

    // Switching the source keeps the state until the file's text changes.
    click(w->checkmark("check_FileWrjpgcom"));
    EXPECT_EQ(sources(), (Sources{false, true, false, true}));
    EXPECT_TRUE(enabled(w->frame.action));
    type(w->field("filecom_Wrjpgcom"), "c");
    erase(w->field("filecom_Wrjpgcom"));
    EXPECT_FALSE(enabled(w->frame.action));
    // The disabled comment field's text leaves the button alone.
    w->field("str_Wrjpgcom")->set(Attr::Contents, "restored");
    EXPECT_FALSE(enabled(w->frame.action));
    type(w->field("filecom_Wrjpgcom"), "c.txt");
    EXPECT_TRUE(enabled(w->frame.action));
    w->field("str_Wrjpgcom")->set(Attr::Contents, "");
    EXPECT_TRUE(enabled(w->frame.action));
}

// The installed wrjpgcom writes to its standard output, which the shell
// sends to the destination; without the "MorphOS" module the destination is
// the tool's second argument instead.
TEST_F(WriteComment, TheFormFollowsTheMorphOSModuleWhenItRuns) {
    type(w->field("str_Wrjpgcom"), "Holiday");
    click(w->checkmark("replace_Wrjpgcom"));
    enter(w->frame.source, "DH0:a.jpg");
    enter(w->frame.destination, "DH0:b.jpg");
    auto handed = handedBy([&] { run(w->frame.action); });
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].command, R"(wrjpgcom -replace -c "Holiday" "DH0:a.jpg" > "DH0:b.jpg")");

    program.find_MOS = nullptr;
    click(w->checkmark("replace_Wrjpgcom"));
    enter(w->frame.destination, "-c.jpg");
    handed = handedBy([&] { run(w->frame.action); });
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].command, R"(wrjpgcom -c "Holiday" "DH0:a.jpg" "./-c.jpg")");
}

TEST_F(WriteComment, AnOddCommentIsWrittenAndReadBackByteForByte) {
    realTools();
    const std::string comment = "\"Quoted\" at $HOME `date` \\n back\\slash\nsecond line: \xc3\xa9t\xc3\xa9 \xc3\x9f \xe2\x82\xac";
    w->field("str_Wrjpgcom")->set(Attr::Contents, comment);
    ASSERT_EQ(w->field("str_Wrjpgcom")->getText(Attr::Contents), comment);
    click(w->checkmark("replace_Wrjpgcom"));
    const test_support::ShownConsole info = write(dir / "old.jpg", dir / "new.jpg");
    EXPECT_TRUE(info.spec.wait);
    EXPECT_TRUE(info.commandEnded);
    EXPECT_EQ(info.exitCode, 0) << info.text;
    EXPECT_EQ(comments(dir / "new.jpg"), comment + "\n");
    EXPECT_EQ(jpegInfo(dir / "new.jpg").width, 67);

    // And through the Read-comment page, raw.
    auto &r = show<kestrix::ReadCommentPage>(kestrix::RdjpgcomPage);
    click(r.checkmark("raw_Rdjpgcom"));
    const con::Id before = con::lastOpened();
    enter(r.frame.source, dir / "new.jpg");
    run(r.frame.action);
    const std::vector<test_support::ShownConsole> opened = consolesSince(before);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].text, comment + "\n");
    EXPECT_FALSE(markerAppeared());
}

TEST_F(WriteComment, ReplaceDropsTheOldCommentAndOtherwiseAddsToIt) {
    realTools();
    type(w->field("str_Wrjpgcom"), "new comment");
    write(dir / "old.jpg", dir / "added.jpg");
    EXPECT_EQ(comments(dir / "added.jpg"), "old comment\nnew comment\n");
    click(w->checkmark("replace_Wrjpgcom"));
    write(dir / "old.jpg", dir / "replaced.jpg");
    EXPECT_EQ(comments(dir / "replaced.jpg"), "new comment\n");
}

TEST_F(WriteComment, ACommentFileIsRead) {
    realTools();
    const std::string file = dir / "-c $(touch X) \"notes\".txt";
    test_support::writeFile(file, "from a file\nwith two lines \xc3\xa9");
    click(w->checkmark("check_FileWrjpgcom"));
    click(w->checkmark("replace_Wrjpgcom"));
    enter(w->field("filecom_Wrjpgcom"), "-c $(touch X) \"notes\".txt");  // relative, with a leading "-"
    write(dir / "old.jpg", dir / "filed.jpg");
    EXPECT_EQ(comments(dir / "filed.jpg"), "from a file\nwith two lines \xc3\xa9\n");
    EXPECT_FALSE(markerAppeared());
}

// The shell empties a redirection's file before the tool reads its source,
// and wrjpgcom its second file: the page does not run such a command, and
// says so.
TEST_F(WriteComment, ADestinationThatIsTheSourceIsRefused) {
    type(w->field("str_Wrjpgcom"), "never written");
    std::filesystem::create_directories(dir / "sub");
    std::filesystem::create_symlink(dir / "old.jpg", dir / "link.jpg");
    std::filesystem::create_hard_link(dir / "old.jpg", dir / "hard.jpg");
    for (bool morphos : {true, false}) {
        program.find_MOS = morphos ? FindResident("MorphOS") : nullptr;
        for (const std::string &destination : {dir / "old.jpg", dir / "sub/../old.jpg", dir / "link.jpg", dir / "hard.jpg"}) {
            SCOPED_TRACE(destination);
            enter(w->frame.source, dir / "old.jpg");
            enter(w->frame.destination, destination);
            const auto handed = handedBy([&] { run(w->frame.action); });
            ASSERT_EQ(handed.size(), 1u);
            EXPECT_NE(handed[0].refusal.find("wrjpgcom: \"" + destination + "\" is the source file itself"),
                      std::string::npos)
                << handed[0].refusal;
            EXPECT_EQ(handed[0].command.find(" > ") != std::string::npos, morphos) << handed[0].command;
        }
    }
}

TEST_F(WriteComment, AnyFileNameIsCommentedAndRunsNothingElse) {
    realTools();
    type(w->field("str_Wrjpgcom"), "odd names");
    for (const std::string &name : hostileNames()) {
        std::filesystem::copy_file(dir / "old.jpg", dir / name);
        write(name.starts_with("-") ? name : dir / name, name + " commented.jpg");
        EXPECT_EQ(comments(dir / (name + " commented.jpg")), "old comment\nodd names\n") << name;
    }
    EXPECT_FALSE(markerAppeared());
}

TEST_F(WriteComment, ABatchWritesEachCopyBesideItsSource) {
    realTools();
    const std::vector<std::string> names = {"a.jpg", "b $(touch X) \"q\".jpg", "-c `touch X` back\\slash \xc3\xa9.jpg"};
    for (const std::string &name : names) std::filesystem::copy_file(dir / "old.jpg", dir / name);
    type(w->field("str_Wrjpgcom"), "batch comment");
    click(w->checkmark("replace_Wrjpgcom"));
    std::vector<std::string> shown;
    w->frame.status->notify(Attr::Contents, [&shown](const mui::Value &v) { shown.push_back(v.text()); });
    const con::Id before = con::lastOpened();
    runBatchOver(w->frame, names);
    for (const std::string &name : names) {
        EXPECT_EQ(comments(dir / (name + "_wrjpgcom.JPEG")), "batch comment\n") << name;
        EXPECT_EQ(comments(dir / name), "old comment\n") << name;
    }
    const std::vector<test_support::ShownConsole> opened = consolesSince(before);
    ASSERT_EQ(opened.size(), 3u);
    for (const test_support::ShownConsole &info : opened) EXPECT_TRUE(info.spec.wait);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.end()[-2], "Wrjpgcom is running: 3 once...");
    EXPECT_EQ(shown.back(), "Finished.");
    EXPECT_FALSE(markerAppeared());
}

}  // namespace
}  // namespace gui_test
