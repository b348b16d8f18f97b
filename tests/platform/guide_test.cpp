// Guides: nodes, styles and links read from the text; damaged text read as
// far as it makes sense; files read with the platform's names; the help
// call reaching the viewer only when there is one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/guide.h"
#include "platform/testing.h"

namespace {

namespace guide = platform::guide;
namespace fs = std::filesystem;

// A node's text as one line of marks: {bi:text} for styled text,
// [label->Node] for a link ([b:label->Node] when styled), plain text as it is.
std::string describe(const guide::Node &node) {
    std::string out;
    for (const guide::Span &s : node.spans) {
        std::string style;
        // The letters go in a fixed order, b, i, u, whatever order the guide switched the styles
        // on in.
        if (s.style & guide::Bold) style += 'b';
        if (s.style & guide::Italic) style += 'i';
        if (s.style & guide::Underline) style += 'u';
        // The colon comes only with a style, which keeps an unstyled link as [label->Node].
        if (!style.empty()) style += ':';
        // The link is tested first, so a styled link gets square brackets with its style inside,
        // never braces.
        if (!s.link.empty())
            out.append("[").append(style).append(s.text).append("->").append(s.link).append("]");
        else if (!style.empty())
            out.append("{").append(style).append(s.text).append("}");
        else
            out += s.text;
    }
    return out;
}

// One row of the table: body is placed inside a node, and shown is what describe must make of it.
struct TextCase {
    const char *name;
    std::string body;  // the lines of node "Main"
    std::string shown;
};

// GoogleTest finds this overload by argument lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

class GuideText : public ::testing::TestWithParam<TextCase> {};

TEST_P(GuideText, ShowsTheNodesTextWithItsStylesAndLinks) {
    const TextCase &c = GetParam();
    // The newline added before @endnode ends the last line of the body. No expected text contains
    // it, so the parser has to drop the final line break of a node.
    guide::Document doc = guide::parse("@database t.guide\n@node Main \"Top\"\n" + c.body + "\n@endnode\n");
    const guide::Node *node = doc.find("Main");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(describe(*node), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, GuideText,
    ::testing::Values(
        TextCase{"PlainLinesKeepTheirBreaksAndBlanks", "one\n  two\n\nthree", "one\n  two\n\nthree"},
        TextCase{"ALink", "See @{\"the page\" link Other}.", "See [the page->Other]."},
        TextCase{"ALinkWithALineNumber", "@{\"x\" link Other 0}", "[x->Other]"},
        TextCase{"AQuotedTarget", "@{\"x\" link \"Other\"}", "[x->Other]"},
        TextCase{"ABraceInTheLabel", "@{\"a}b\" link X}", "[a}b->X]"},
        TextCase{"AnEmptyLabelShowsTheTarget", "@{\"\" link X}", "[X->X]"},
        TextCase{"Styles", "@{b}bold@{ub} @{i}it@{ui} @{u}un@{uu} no", "{b:bold} {i:it} {u:un} no"},
        TextCase{"StylesCombineAndPlainEndsThemAll", "@{b}@{i}both@{plain} no", "{bi:both} no"},
        TextCase{"AStyledLink", "@{b}@{\"x\" link A}@{ub}", "[b:x->A]"},
        TextCase{"StylesLastAcrossLines", "@{b}one\ntwo@{ub}", "{b:one\ntwo}"},
        TextCase{"Escapes", "\\@{b} and \\\\ and \\x", "@{b} and \\ and \\x"},
        TextCase{"AnEscapedCommandLine", "\\@node X", "@node X"},
        TextCase{"OtherButtonsOnlyShowTheirLabel", "@{\"run\" system \"rm -rf /\"} @{\"r\" rx \"x.rexx\"}", "run r"},
        TextCase{"UnknownCommandsAreIgnored", "@{fg shine}text@{jcenter}", "text"},
        TextCase{"LineParAndTab", "a@{line}b@{par}c@{tab}d", "a\nb\n\nc\td"},
        TextCase{"CommandsWithoutRegardToCase", "@{B}x@{UB} @{\"y\" LINK main}", "{b:x} [y->main]"},
        TextCase{"AnAtSignAndBlankIsText", "@ the start", "@ the start"},
        TextCase{"UnknownCommandLinesAreSkipped", "a\n@remark not shown\n@wordwrap\nb", "a\nb"},
        TextCase{"CarriageReturnsOfLineEndsGo", "a\r\nb\r", "a\nb"}));

TEST(Guide, ReadsTitlesNeighboursAndFindsNodesWithoutRegardToCase) {
    // Commands come in mixed case, text stands before and between the nodes, and the name Main
    // returns as main, so each rule checked below has something to trip over.
    guide::Document doc = guide::parse(
        "@database  \"My guide\"\n"
        "before any node: not shown\n"
        "@NODE Main\n"
        "@TITLE \"The top\"\n"
        "@toc Index\n@next Second\n@prev Index\n"
        "main text\n"
        "@EndNode\n"
        "between nodes: not shown\n"
        "@node Second \"Second page\"\n"
        "@title\n"
        "second\n"
        "@endnode\n"
        "@node main \"A second Main\"\n"
        "@endnode\n");
    EXPECT_EQ(doc.database, "My guide");
    // The second main stays in the list of nodes, although find never returns it.
    ASSERT_EQ(doc.nodes.size(), 3u);
    const guide::Node *main = doc.find("MAIN");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main, &doc.nodes[0]) << "the first of two nodes with one name wins";
    // The @node line gave no title here, so the name served as title until @TITLE replaced it.
    EXPECT_EQ(main->title, "The top");
    EXPECT_EQ(main->toc, "Index");
    EXPECT_EQ(main->next, "Second");
    EXPECT_EQ(main->prev, "Index");
    EXPECT_EQ(describe(*main), "main text");
    const guide::Node *second = doc.find("second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->title, "Second page") << "an empty @title keeps the title";
    EXPECT_EQ(describe(*second), "second");
    EXPECT_EQ(doc.find("Third"), nullptr);
    EXPECT_EQ(doc.find(""), nullptr);

    // The text ends right after @endnode without a line break, and the command must still be
    // recognised.
    guide::Document untitled = guide::parse("@node Plain\ntext\n@endnode");
    ASSERT_EQ(untitled.nodes.size(), 1u);
    EXPECT_EQ(untitled.nodes[0].title, "Plain") << "a node without a title is titled by its name";
}

// Damaged guides: each is read without crashing or reading out of bounds
// (the sanitizer build checks the latter), into the nodes given.
struct DamagedCase {
    const char *name;
    std::string text;
    std::string nodes;  // "name:text|name:text"
};

void PrintTo(const DamagedCase &c, std::ostream *os) { *os << c.name; }

// Joins the nodes as "A:one|B:two". The bar is added only once something is in out, and a guide
// without nodes gives "", which several rows expect.
std::string nodesOf(const guide::Document &doc) {
    std::string out;
    for (const guide::Node &n : doc.nodes) out += (out.empty() ? "" : "|") + n.name + ":" + describe(n);
    return out;
}

std::string repeated(const std::string &piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

class DamagedGuide : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedGuide, IsReadAsFarAsItMakesSense) {
    std::string nodes = nodesOf(guide::parse(GetParam().text));
    // A short result is compared with EXPECT_EQ, which prints both strings. A long one, up to a
    // megabyte in these rows, is compared as a bool, so that a failure prints only its length.
    if (nodes.size() < 200)
        EXPECT_EQ(nodes, GetParam().nodes);
    else
        EXPECT_TRUE(nodes == GetParam().nodes) << "read " << nodes.size() << " characters of nodes";
}

// A command that is never closed stays as the text it was typed as, while an open quote on a @node
// line ends with the line. NulBytes passes its length, 20, because a string built from the bare
// literal would stop at the zero byte. The last three rows are about size: a parser that searched
// the rest of the text again for each of 100000 open commands would take quadratic time, and one
// that recursed for each could exhaust the stack.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedGuide,
    ::testing::Values(
        DamagedCase{"Empty", "", ""},
        DamagedCase{"NoNodes", "@database x\njust text\n", ""},
        DamagedCase{"ANodeWithoutName", "@node\ntext\n@endnode", ""},
        DamagedCase{"ANodeWithoutEndnode", "@node A\ntext", "A:text"},
        DamagedCase{"NodesWithoutEndnode", "@node A\none\n@node B\ntwo", "A:one|B:two"},
        DamagedCase{"EndnodesAlone", "@endnode\n@endnode\n", ""},
        DamagedCase{"AnUnterminatedTitle", "@node A \"half a title\ntext", "A:text"},
        DamagedCase{"AnUnterminatedNodeName", "@node \"A name\ntext", "A name:text"},
        DamagedCase{"AnOpenBraceAtTheEnd", "@node A\nx @{", "A:x @{"},
        DamagedCase{"AnOpenLabel", "@node A\n@{\"abc", "A:@{\"abc"},
        DamagedCase{"AnOpenLabelBeforeABrace", "@node A\n@{\"a} b", "A:@{\"a} b"},
        DamagedCase{"AnOpenLink", "@node A\n@{\"a\" link", "A:@{\"a\" link"},
        DamagedCase{"ALinkWithoutTarget", "@node A\n@{\"a\" link}", "A:a"},
        DamagedCase{"AnEmptyCommand", "@node A\nx@{}y@{ }z", "A:xyz"},
        DamagedCase{"ABackslashAtTheEnd", "@node A\nx\\", "A:x\\"},
        DamagedCase{"AnAtSignAtTheEnd", "@node A\nx@", "A:x@"},
        DamagedCase{"NulBytes", std::string("@node A\nx\0y\n@endnode", 20), "A:" + std::string("x\0y", 3)},
        DamagedCase{"ManyAtSigns", "@node A\nx" + std::string(200000, '@') + "{", "A:x" + std::string(200000, '@') + "{"},
        DamagedCase{"ManyOpenCommands", "@node A\n" + repeated("@{\"", 100000), "A:" + repeated("@{\"", 100000)},
        DamagedCase{"ALongLine", "@node A\n" + std::string(1 << 20, 'x'), "A:" + std::string(1 << 20, 'x')}));

TEST(DamagedGuide, MutatedGuidesAreReadWithoutFault) {
    const std::string seed =
        "@database t\n@node Main \"Top\"\n@{b}Bold@{ub} and @{\"a link\" link Other 0}\n\\@ \\\\\n@endnode\n"
        "@node Other\n@toc Main\n@{\"back\" link Main}\n@endnode\n";
    // Mostly the characters that carry meaning in a guide. The tail "\tab" is a tab followed by
    // the letters a and b.
    const std::string alphabet = "@{}\"\\\n\r \tab";
    // A fixed seed makes the same 3000 texts on each run, so a failing round can be repeated.
    std::mt19937 random(20091128);
    for (int round = 0; round < 3000; ++round) {
        std::string text = seed;
        int edits = 1 + int(random() % 8);
        // The test for empty text keeps the modulo below from dividing by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = random() % text.size();
            switch (random() % 3) {
            // Near the end erase takes only what is left, so a count of up to 4 needs no check.
            case 0: text.erase(at, 1 + random() % 4); break;
            case 1: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
            // Any byte may come up here, including zero and those above 127.
            default: text[at] = char(random() % 256); break;
            }
        }
        guide::Document doc = guide::parse(text);
        for (const guide::Node &node : doc.nodes) {
            EXPECT_FALSE(node.name.empty());
            // Only asks that something is found: after an edit two nodes may share a name, and
            // find then returns the first, not necessarily this one.
            EXPECT_EQ(doc.find(node.name) != nullptr, true);
        }
    }
}

class GuideFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process ID in the name keeps test processes that run at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() / ("kestrix-guide-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Done here for every test, because a failed ASSERT can leave the view registered, and
        // view is a member that dies with the fixture.
        guide::unregisterView(&view);
        platform::testing::reset();
        fs::remove_all(dir);
    }
    std::string write(const std::string &name, const std::string &text) {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the caller gets its path.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }

    // Notes each call in three parallel vectors: entry i of files, guides and nodes belongs to
    // call i. Keeping the shared_ptr holds the guide alive after the call, so tests can look into
    // it later.
    struct RecordingView : guide::View {
        void showNode(const std::string &file, std::shared_ptr<const guide::Document> guide,
                      const std::string &node) override {
            files.push_back(file);
            guides.push_back(guide);
            nodes.push_back(node);
        }
        std::vector<std::string> files, nodes;
        std::vector<std::shared_ptr<const guide::Document>> guides;
    } view;
    fs::path dir;
};

TEST_F(GuideFile, IsReadByItsPlatformName) {
    write("Kestrix.guide", "@node Main \"Kestrix\"\nhello\n@endnode\n");
    // Makes PROGDIR: stand for the test directory, so both names below lead to the same file.
    platform::testing::setProgramDir(dir.string());
    for (const std::string &name : {(dir / "Kestrix.guide").string(), std::string("PROGDIR:Kestrix.guide")}) {
        std::optional<guide::Document> doc = guide::load(name);
        // Has to be an ASSERT, since the next lines dereference the optional.
        ASSERT_TRUE(doc) << name;
        ASSERT_NE(doc->find("main"), nullptr) << name;
        EXPECT_EQ(describe(*doc->find("main")), "hello");
    }
}

TEST_F(GuideFile, WhatCannotBeReadGivesNothingAndNothingBlocks) {
    EXPECT_FALSE(guide::load(""));
    EXPECT_FALSE(guide::load((dir / "missing.guide").string()));
    EXPECT_FALSE(guide::load(dir.string())) << "a directory";
    // No writer ever opens this FIFO, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(guide::load((dir / "fifo").string())) << "a FIFO would block a reader";
    EXPECT_FALSE(guide::load("CON:0/0/100/100/not a console here")) << "no console opens for a guide";
}

TEST_F(GuideFile, AHugeFileIsReadOnlyAsFarAsTheLimit) {
    std::string path = write("huge.guide", "@node Main\nstart\n");
    // The cast comes before the shift because shifting a 32-bit int by 32 is undefined.
    ASSERT_EQ(truncate(path.c_str(), off_t(1) << 32), 0);  // 4 GiB, sparse: zero bytes after the start
    std::optional<guide::Document> doc = guide::load(path);
    ASSERT_TRUE(doc);
    // The node starts in the first bytes, so it must be found even though the file goes on far
    // past the limit.
    ASSERT_NE(doc->find("Main"), nullptr);
    EXPECT_LE(describe(*doc->find("Main")).size(), guide::kMaxGuideSize);
}

TEST_F(GuideFile, HelpReachesTheViewOnlyWhenThereIsOne) {
    std::string path = write("Kestrix.guide", "@node Main\nhello\n@endnode\n@node cjpeglink\ncjpeg\n@endnode\n");
    EXPECT_FALSE(guide::showHelp(path, "cjpeglink")) << "no viewer: nothing shown";

    guide::registerView(&view);
    EXPECT_TRUE(guide::showHelp(path, "cjpeglink"));
    // The result says that a viewer was called, not that the guide could be read: a missing file
    // still gives true, with a null guide.
    EXPECT_TRUE(guide::showHelp((dir / "missing.guide").string(), "Main"));
    // An ASSERT, because the checks below index entries 0 and 1.
    ASSERT_EQ(view.nodes, (std::vector<std::string>{"cjpeglink", "Main"}));
    EXPECT_EQ(view.files[0], path);
    ASSERT_TRUE(view.guides[0]);
    EXPECT_NE(view.guides[0]->find("cjpeglink"), nullptr);
    EXPECT_FALSE(view.guides[1]) << "an unreadable guide reaches the viewer as none";

    guide::unregisterView(&view);
    EXPECT_FALSE(guide::showHelp(path, "Main"));
    // Still the two calls made while the view was registered; the refused ones before and after
    // left no trace.
    EXPECT_EQ(view.nodes.size(), 2u);
}

}  // namespace
