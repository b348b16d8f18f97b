// The guide beside the program: it reads as a guide, holds exactly the six
// nodes the program opens, and every link leads to one of them.
#include <gtest/gtest.h>

#include <set>

#include "platform/guide.h"

namespace {

namespace guide = platform::guide;

// Loads the guide named by KESTRIX_GUIDE and checks its structure rather than its look. The
// fixture reads it anew for each test, and the tests walk its nodes and their spans for names,
// titles, link targets and one passage of the Main node. Two helpers prepare the text: one joins
// the spans of a node, the other evens out white space, so that line breaks in the guide do not
// disturb a search.
std::string plainText(const guide::Node &node) {
    std::string text;
    for (const guide::Span &s : node.spans) text += s.text;
    return text;
}

// Shrinks each run of blanks, tabs and line ends to one blank and drops a run at the start; a
// single blank may remain at the end. "a \n\tb" becomes "a b".
std::string withSingleBlanks(const std::string &text) {
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\n' || c == '\t';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

class ShippedGuide : public ::testing::Test {
protected:
    void SetUp() override {
        std::optional<guide::Document> read = guide::load(KESTRIX_GUIDE);
        // Ends the set-up when loading failed, because the optional is dereferenced on the next
        // line.
        ASSERT_TRUE(read) << KESTRIX_GUIDE;
        doc = std::move(*read);
    }
    guide::Document doc;
};

TEST_F(ShippedGuide, HoldsExactlyTheNodesTheProgramOpens) {
    std::set<std::string> names;
    for (const guide::Node &node : doc.nodes) {
        names.insert(node.name);
        EXPECT_FALSE(plainText(node).empty()) << node.name;
        EXPECT_NE(node.title, node.name) << node.name << " has a title of its own";
    }
    // The set of names would hide a node that appears twice, so the nodes are counted as well.
    EXPECT_EQ(doc.nodes.size(), 6u);
    EXPECT_EQ(names, (std::set<std::string>{"Main", "cjpeglink", "djpeglink", "jpegtranlink", "rdjpgcomlink",
                                            "wrjpgcomlink"}));
}

TEST_F(ShippedGuide, EveryLinkLeadsToANodeAndMainLeadsToEveryPage) {
    std::set<std::string> fromMain;
    for (const guide::Node &node : doc.nodes) {
        bool backToMain = false;
        for (const guide::Span &s : node.spans) {
            if (s.link.empty()) {
                // An "@{" left over in plain text is a command the loader did not take as one.
                EXPECT_EQ(s.text.find("@{"), std::string::npos) << "a broken command in " << node.name;
                continue;
            }
            EXPECT_NE(doc.find(s.link), nullptr) << node.name << " links to " << s.link;
            if (node.name == "Main") fromMain.insert(s.link);
            backToMain |= s.link == "Main";
        }
        if (node.name != "Main") {
            EXPECT_TRUE(backToMain) << node.name << " leads back to the contents";
        }
    }
    // Equality also rules out a link from Main to itself, which would add a sixth name.
    EXPECT_EQ(fromMain, (std::set<std::string>{"cjpeglink", "djpeglink", "jpegtranlink", "rdjpgcomlink",
                                               "wrjpgcomlink"}));
}

// The keys shared by several gadgets of a page follow one rule on every
// page; the guide states it as the window follows it.
TEST_F(ShippedGuide, StatesTheRuleOfSharedKeys) {
    const guide::Node *main = doc.find("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_NE(withSingleBlanks(plainText(*main))
                  .find("A page's action button always answers its key. Any other key that only one gadget of the "
                        "showing page carries acts on it at once: a button is pressed, a checkmark toggled, a "
                        "cycle moves to its next entry, a field takes the keyboard. When several other gadgets of "
                        "the page share a key, each press moves the keyboard focus on to the next of them in the "
                        "page's order, and Space then acts on the focused one."),
              std::string::npos);
}

}  // namespace
