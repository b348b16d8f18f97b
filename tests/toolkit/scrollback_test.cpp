// A console window's text: it holds what the console keeps, through
// carriage returns and cuts, and wraps it into rows as a plain reckoning
// over the whole text would.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dos.h"
#include "toolkit/scrollback.h"

namespace {

namespace con = platform::console;

// The rows of text wrapped at `columns` characters, worked out the long way:
// a row that the line goes on past ends after its last blank (a blank right
// after the row counts), or at the last column when it has none; a line of
// more than kWordWrapChars characters wraps at the columns only.
std::vector<std::string> wrapped(const std::string &text, int columns) {
    std::vector<std::string> rows;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::vector<std::string> chars;
        for (char c : line) {
            if ((static_cast<unsigned char>(c) & 0xC0) == 0x80)
                chars.back() += c;
            else
                chars.emplace_back(1, c);
        }
        const bool byWords = chars.size() <= mui::Scrollback::kWordWrapChars;
        auto join = [&](size_t from, size_t to) {
            std::string row;
            for (size_t i = from; i < to; ++i) row += chars[i];
            return row;
        };
        size_t at = 0;
        while (chars.size() - at > size_t(columns)) {
            size_t end = at + size_t(columns);
            for (size_t i = end + 1; byWords && i > at; --i)
                if (chars[i - 1] == " " || chars[i - 1] == "\t") {
                    end = i;
                    break;
                }
            if (end == chars.size()) break;  // the line's last row, with its blank
            rows.push_back(join(at, end));
            at = end;
        }
        rows.push_back(join(at, chars.size()));
        if (nl == std::string::npos) return rows;
        start = nl + 1;
    }
}

std::vector<std::string> rowsOf(const mui::Scrollback &s, std::uint64_t first, size_t count) {
    std::vector<std::string> rows;
    for (const mui::Scrollback::Row &row : s.rows(first, count)) rows.emplace_back(s.bytesOf(row));
    return rows;
}

void expectRowsAsReckoned(const mui::Scrollback &s, const std::string &text, int columns, std::mt19937 &random) {
    std::vector<std::string> expected = wrapped(text, columns);
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(s.rowCount(), expected.size());
    // Asking for one row more than there are checks that the answer stops at the end of the text.
    EXPECT_EQ(rowsOf(s, 0, expected.size() + 1), expected);
    for (int i = 0; i < 5; ++i) {
        // Short windows from random rows check lookups that don't start at the top; near the end
        // the expected slice is cut to what is left.
        size_t first = random() % expected.size();
        std::vector<std::string> some(expected.begin() + std::ptrdiff_t(first),
                                      expected.begin() + std::ptrdiff_t(std::min(first + 3, expected.size())));
        EXPECT_EQ(rowsOf(s, first, 3), some) << "from row " << first;
    }
}

TEST(Scrollback, WrapsLinesIntoRowsOfWholeCharacters) {
    mui::Scrollback s;
    s.setColumns(4);
    con::TextChange change;
    change.text = "abcdefghij\n\n\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\nxy";
    s.apply(change);
    EXPECT_EQ(rowsOf(s, 0, 10), (std::vector<std::string>{"abcd", "efgh", "ij", "", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                                                          "\xC3\xA9", "xy"}));
    std::vector<mui::Scrollback::Row> second = s.rows(1, 1);
    ASSERT_EQ(second.size(), 1u);
    // Row 1 is "efgh". Column 2 turned into a position and back must give 2 again, and a column
    // far past the row lands on its end.
    EXPECT_EQ(s.columnOf(second[0], s.positionAt(second[0], 2)), 2);
    EXPECT_EQ(s.positionAt(second[0], 99), second[0].end);
    // Widening rewraps the text already held, so the split lines come back whole.
    s.setColumns(20);
    EXPECT_EQ(rowsOf(s, 0, 10),
              (std::vector<std::string>{"abcdefghij", "", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "xy"}));
}

TEST(Scrollback, ARowThatTheLineGoesOnPastEndsAfterItsLastBlank) {
    struct Case {
        const char *text;
        int columns;
        std::vector<std::string> rows;
    } cases[] = {
        {"cjpeg: can't open long_file_name.ppm", 16, {"cjpeg: can't ", "open ", "long_file_name.p", "pm"}},
        {"one two three", 7, {"one two ", "three"}},
        {"one two three", 3, {"one ", "two ", "thr", "ee"}},  // the blank after a full row is its own
        {"a\tbc d", 3, {"a\t", "bc ", "d"}},
        {"exactly seven", 13, {"exactly seven"}},
        {"seven and ", 9, {"seven and "}},
        {"  indented word", 6, {"  ", "indent", "ed ", "word"}},
        {"\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9", 5, {"\xC3\xA9t\xC3\xA9 ", "\xC3\xA9t\xC3\xA9"}},
        {"no_blank_at_all", 5, {"no_bl", "ank_a", "t_all"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        for (const char *ending : {"", "\n"}) {  // a complete line and the open one wrap alike
            mui::Scrollback s;
            s.setColumns(c.columns);
            con::TextChange change;
            change.text = std::string(c.text) + ending;
            s.apply(change);
            std::vector<std::string> expected = c.rows;
            if (*ending) expected.push_back("");
            EXPECT_EQ(s.rowCount(), expected.size());
            EXPECT_EQ(rowsOf(s, 0, 99), expected);
        }
    }
}

TEST(Scrollback, AnOpenLineWrapsAsItGrowsAsItWouldWhole) {
    const std::string line = "the quick brown fox jumps over the lazy dog and on and on";
    for (size_t piece : {1u, 3u, 7u}) {
        SCOPED_TRACE(piece);
        mui::Scrollback s;
        s.setColumns(9);
        con::TextChange change;
        for (size_t at = 0; at < line.size(); at += piece) {
            change.from = at;
            change.text = line.substr(at, piece);
            s.apply(change);
            const std::vector<std::string> expected = wrapped(line.substr(0, at + piece), 9);
            ASSERT_EQ(s.rowCount(), expected.size()) << "after " << at + piece;
            ASSERT_EQ(rowsOf(s, 0, 99), expected);
        }
    }
}

TEST(Scrollback, HoldsWhatTheConsoleKeepsThroughRewritesAndCuts) {
    BPTR fh = Open("CON:0/0/300/100/scrollback/CLOSE", MODE_NEWFILE);
    ASSERT_NE(fh, 0u);
    con::Id id = con::lastOpened();
    // The fixed seed repeats the same run of writes, so a failing step can be found again.
    std::mt19937 random(11);
    // Bare carriage returns make later text rewrite a line. The 40000-byte piece, drawn about 75
    // times in 600 steps, writes some 3 million bytes and so brings on the cuts.
    const std::vector<std::string> pieces = {"word ", "\n", "\r", "10%\r", "\xC3\xA9", "\n\n",
                                             std::string(900, 'w'), std::string(40000, 'W')};
    mui::Scrollback s;
    con::TextCursor cursor;
    int columns = 7;
    s.setColumns(columns);
    for (int step = 0; step < 600; ++step) {
        const std::string &piece = pieces[random() % pieces.size()];
        Write(fh, piece.data(), int32_t(piece.size()));
        if (random() % 3) continue;  // the window looks now and then
        // One look may take several changes, as each call is given a random limit. The cursor
        // carries the reading place between calls, and the texts can be compared only once nothing
        // more is waiting.
        for (bool more = true; more;) {
            con::TextChange c = con::textSince(id, &cursor, 1 + random() % 70000);
            s.apply(c);
            more = c.more;
        }
        std::string text = con::text(id);
        ASSERT_EQ(s.text(), text) << "step " << step;
        if (step % 40 == 0) {
            columns = 1 + int(random() % 90);
            s.setColumns(columns);
        }
        if (step % 10 == 0) expectRowsAsReckoned(s, text, columns, random);
    }
    // Without a cut the comparisons above would pass while leaving that case untried.
    EXPECT_GT(s.start(), 0u) << "the text was cut meanwhile";
    Close(fh);
    con::closeWindow(id);
}

}  // namespace
