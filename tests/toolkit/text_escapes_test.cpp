// The toolkit's text escapes become alignment and styles, and never show.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>

#include "toolkit/text_escapes.h"

namespace {

using mui::parseTextEscapes;
using mui::TextStyle;

// TextStyle lists bold, italic and underline in that order. A closing normal escape does not undo
// the reported style: "Name" still counts as bold, while a line with escapes but no text reports
// the plain style.
TEST(TextEscapes, AlignmentAndStyleOfOneLine) {
    struct Case {
        const char *text;
        QString plain;
        Qt::Alignment alignment;
        TextStyle style;
    };
    const Case cases[] = {
        {"\033c\033bName\033n", "Name", Qt::AlignHCenter, {true, false, false}},
        {"\033l\033bType\033n", "Type", Qt::AlignLeft, {true, false, false}},
        {"\033r\033i\033uRight", "Right", Qt::AlignRight, {false, true, true}},
        {"plain", "plain", Qt::AlignLeft, {}},
        {"mid\033cdle", "middle", Qt::AlignHCenter, {}},           // aligns the whole line
        {"\033P[2]pen \033Ximage", "pen image", Qt::AlignLeft, {}},  // others drop out
        {"end\033", "end", Qt::AlignLeft, {}},
        {"\033b\033n", "", Qt::AlignLeft, {}},
        {"", "", Qt::AlignLeft, {}},
        {"caf\xc3\xa9", QString::fromUtf8("caf\xc3\xa9"), Qt::AlignLeft, {}},
    };
    for (const Case &c : cases) {
        mui::EscapedText t = parseTextEscapes(c.text);
        // The expected plain text doubles as the failure message, to tell which case went wrong.
        EXPECT_EQ(t.plainText(), c.plain) << c.plain.toStdString();
        EXPECT_EQ(t.alignment(), c.alignment) << c.plain.toStdString();
        EXPECT_EQ(t.style(), c.style) << c.plain.toStdString();
    }
}

TEST(TextEscapes, StylesChangeWithinALineAndNormalEndsThem) {
    // Styles add up until the normal escape. The italic escape comes while bold is on, so " both"
    // has both styles, and " plain" after the reset has none. Each change starts a new run, which
    // makes four.
    mui::EscapedText t = parseTextEscapes("a \033bbold\033i both\033n plain");
    ASSERT_EQ(t.lines.size(), 1u);
    const auto &runs = t.lines[0].runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "a ");
    EXPECT_EQ(runs[1].style, (TextStyle{true, false, false}));
    EXPECT_EQ(runs[2].text, " both");
    EXPECT_EQ(runs[2].style, (TextStyle{true, true, false}));
    EXPECT_EQ(runs[3].style, TextStyle{});
}

TEST(TextEscapes, AlignmentHoldsForTheLinesAfterIt) {
    // The centring set on the first line carries over the blank line until the left escape. The
    // lone escape before the last newline drops out without swallowing the line break, which is
    // why there are six lines.
    mui::EscapedText t = parseTextEscapes("\033cKestrix\nUsing IJG\n\n\033lleft\nstill left\033\nlast");
    // The loop below indexes six lines, so a wrong count has to stop the test here.
    ASSERT_EQ(t.lines.size(), 6u);
    const Qt::Alignment expected[] = {Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                      Qt::AlignLeft,    Qt::AlignLeft,    Qt::AlignLeft};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(t.lines[i].alignment, expected[i]) << i;
    EXPECT_EQ(t.plainText(), "Kestrix\nUsing IJG\n\nleft\nstill left\nlast");
}

TEST(TextEscapes, EscapeDashShowsTheRestAsItStands) {
    // After the dash escape the centring escape stays in the text as its raw bytes and aligns
    // nothing, so the line remains left-aligned. The newline still comes through.
    mui::EscapedText t = parseTextEscapes("\033bfile: \033-\033cname\nnext");
    EXPECT_EQ(t.plainText(), "file: \033cname\nnext");
    EXPECT_EQ(t.alignment(), Qt::AlignLeft);
}

TEST(TextEscapes, RichTextKeepsLinesAlignmentStylesAndBlanks) {
    // The text holds what HTML would otherwise alter: angle brackets that read as a tag, an
    // ampersand, doubled blanks and an empty line.
    mui::EscapedText t = parseTextEscapes("\033c\033b<Okay>\033n  two  blanks\n\nthird\n\033rend & more");
    QTextDocument doc;
    doc.setHtml(t.richText());
    EXPECT_EQ(doc.toPlainText(), "<Okay>  two  blanks\n\nthird\nend & more");
    // Lines of one alignment share a block. The three centred lines, the empty one among them,
    // make the first, and the right-aligned line makes the second.
    ASSERT_EQ(doc.blockCount(), 2);
    // Qt marks "right" as absolute (not mirrored in right-to-left text).
    constexpr Qt::Alignment sides = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter;
    QTextBlock first = doc.firstBlock();
    EXPECT_EQ(first.blockFormat().alignment() & sides, Qt::AlignHCenter);
    // The first fragment is "<Okay>", the only bold text of the line.
    EXPECT_TRUE(first.begin().fragment().charFormat().font().bold());
    EXPECT_EQ(doc.lastBlock().blockFormat().alignment() & sides, Qt::AlignRight);
}

}  // namespace
