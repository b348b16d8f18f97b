// Consoles opened as files by the program itself, without a view: their text
// and state as the platform keeps them, and what a user does in them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/dos.h"
#include "eventually.h"

namespace {

namespace con = platform::console;
using con::State;

// These tests open consoles through Open with a CON: name and then work on each from two sides.
// The program's side is the file handle, with Write, Read and Close. The user's side is the
// console id, with typeLine, endInput and closeWindow. What con::info, con::text and
// con::textSince report is compared after each step. The id stays usable after the handle is
// closed, which lets the tests look at state and text afterwards.
con::Info infoOf(con::Id id) {
    std::optional<con::Info> i = con::info(id);
    EXPECT_TRUE(i);
    return i.value_or(con::Info{});
}

// The name joins left, top, width, height and title, so the options must begin with their own
// slash. The id is asked for straight after Open, because lastOpened would name another console
// once one more is opened.
BPTR openConsole(const std::string &options, con::Id *id) {
    BPTR fh = Open(("CON:10/20/300/150/Test console" + options).c_str(), MODE_NEWFILE);
    *id = con::lastOpened();
    return fh;
}

// A failed ASSERT leaves only this helper, and the calling test runs on. The length comes from
// strlen, so text with a zero byte in it would be cut there.
void write(BPTR fh, const char *text) { ASSERT_EQ(Write(fh, text, int32_t(std::strlen(text))), int32_t(std::strlen(text))); }

// The state is taken after Close but before closeWindow. everShown is kept apart from it because a
// console that is Closed by then may or may not have been visible earlier.
struct LifeCase {
    const char *options;
    bool written;
    State afterClose;
    bool everShown;
};

void PrintTo(const LifeCase &c, std::ostream *os) { *os << c.options << (c.written ? "_written" : "_silent"); }

class ConsoleLife : public ::testing::TestWithParam<LifeCase> {};

// Text must still be readable once the handle is gone. The last step also covers closing twice: in
// four of the six cases the console is already Closed when closeWindow is called, and it must stay
// so.
TEST_P(ConsoleLife, ShowsAndClosesByItsOptions) {
    const LifeCase &c = GetParam();
    con::Id id;
    BPTR fh = openConsole(c.options, &id);
    ASSERT_NE(fh, 0u);
    if (c.written) write(fh, "hello\n");
    Close(fh);
    con::Info i = infoOf(id);
    EXPECT_EQ(i.state, c.afterClose);
    EXPECT_EQ(i.everShown, c.everShown);
    EXPECT_EQ(con::text(id), c.written ? "hello\n" : "");
    con::closeWindow(id);
    EXPECT_EQ(infoOf(id).state, State::Closed);
}

// Without /AUTO the console counts as shown even if nothing is written. /WAIT holds a window open
// after Close only if it was shown: the silent /AUTO/CLOSE/WAIT ends Closed, the written one stays
// Shown.
INSTANTIATE_TEST_SUITE_P(Options, ConsoleLife,
                         ::testing::Values(LifeCase{"/AUTO/CLOSE", false, State::Closed, false},
                                           LifeCase{"/AUTO/CLOSE/WAIT", false, State::Closed, false},
                                           LifeCase{"/AUTO/CLOSE", true, State::Closed, true},
                                           LifeCase{"/AUTO/CLOSE/WAIT", true, State::Shown, true},
                                           LifeCase{"/CLOSE/WAIT", false, State::Shown, true},
                                           LifeCase{"/CLOSE", false, State::Closed, true}));

TEST(Console, AutoShowsAtFirstOutputAndKeepsGeometryAndTitle) {
    con::Id id;
    BPTR fh = openConsole("/AUTO/CLOSE/WAIT", &id);
    con::Info before = infoOf(id);
    EXPECT_EQ(before.state, State::Hidden);
    EXPECT_EQ(before.spec.title, "Test console");
    EXPECT_EQ(before.spec.geometry.x, 10);
    EXPECT_EQ(before.spec.geometry.height, 150);
    write(fh, "first");
    EXPECT_EQ(infoOf(id).state, State::Shown);

    // A fresh cursor starts at the beginning of the text, and each textSince call moves it on.
    // "first" is 5 characters long, so the second change starts at 5, and a third call with
    // nothing new returns empty text.
    con::TextCursor seen;
    EXPECT_EQ(con::textSince(id, &seen).text, "first");
    write(fh, " second");
    con::TextChange next = con::textSince(id, &seen);
    EXPECT_EQ(next.from, 5u);
    EXPECT_EQ(next.text, " second");
    EXPECT_EQ(con::textSince(id, &seen).text, "");
    Close(fh);
    con::closeWindow(id);
}

TEST(Console, ReadGetsTypedLinesAndEndsAtCtrlD) {
    con::Id id;
    BPTR fh = openConsole("/AUTO/CLOSE", &id);
    // Read blocks until input comes, so it needs a thread of its own while the test plays the
    // user. The typed line is 33 bytes with its newline, more than four full buffers of 8; the
    // loop ends when Read returns 0.
    auto reader = std::async(std::launch::async, [fh] {
        std::string got;
        char buf[8];
        for (int32_t n; (n = Read(fh, buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
        return got;
    });
    // A reader waiting for input from the console makes it show.
    ASSERT_TRUE(eventually([&] { return infoOf(id).state == State::Shown; }, std::chrono::seconds(10)));
    con::typeLine(id, "one line, longer than the buffer");
    // Unlike typeLine, this adds no newline: "tail" reaches the reader as it is, followed by the
    // end of input.
    con::endInput(id, "tail");
    // get waits for the reader to finish, so the handle is no longer in use when it is closed
    // below.
    EXPECT_EQ(reader.get(), "one line, longer than the buffer\ntail");
    con::Info i = infoOf(id);
    EXPECT_TRUE(i.inputEnded);
    EXPECT_EQ(con::text(id), "one line, longer than the buffer\ntail");  // typed text shows
    Close(fh);
}

// The window goes while the program still holds its handle. Writing then fails with -1, reading
// reports the end with 0 rather than an error, and the refused text must not show up in the
// console.
TEST(Console, ClosedByTheUserTakesNoMoreOutputAndReadsEnd) {
    con::Id id;
    BPTR fh = openConsole("/CLOSE", &id);
    write(fh, "before");
    con::closeWindow(id);
    EXPECT_EQ(Write(fh, "after", 5), -1);
    char c;
    EXPECT_EQ(Read(fh, &c, 1), 0);
    EXPECT_EQ(con::text(id), "before");
    Close(fh);
}

TEST(Console, VeryLongOutputKeepsTheNewestText) {
    con::Id id;
    BPTR fh = openConsole("/CLOSE", &id);
    std::string line(99, 'x');
    line += '\n';
    // This makes 2,000,000 bytes, well over the limit of 1 MiB (1,048,576 bytes) checked below, so
    // old text has to be dropped.
    for (int i = 0; i < 20000; ++i) Write(fh, line.data(), int32_t(line.size()));
    write(fh, "last line\n");
    std::string text = con::text(id);
    EXPECT_LE(text.size(), size_t(1) << 20);
    EXPECT_GT(text.size(), size_t(1) << 19);
    EXPECT_EQ(text.substr(text.size() - 10), "last line\n");
    EXPECT_EQ(text.front(), 'x');  // cut at a line start
    // The first character alone would not prove a cut at a line start, since nearly all of a line
    // is x. Whole lines of 100 bytes plus the 10 of "last line" and its newline leave 10; a cut 30
    // bytes into a line would leave 80.
    EXPECT_EQ(text.size() % 100, 10u);

    // Closed, it keeps only the end of its text.
    Close(fh);
    con::closeWindow(id);
    std::string closed = con::text(id);
    EXPECT_LE(closed.size(), size_t(64) * 1024);
    EXPECT_EQ(closed, text.substr(text.size() - closed.size()));
}

// The writes are made one by one in this order, because where the output is split is part of some
// cases.
struct ReturnCase {
    std::vector<std::string> writes;
    std::string text;
};

// PrintToString escapes control characters, so a carriage return in a failing case is visible
// instead of acting on the terminal.
void PrintTo(const ReturnCase &c, std::ostream *os) {
    for (const std::string &w : c.writes) *os << ::testing::PrintToString(w) << " ";
}

class CarriageReturn : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(CarriageReturn, GoesBackToTheStartOfTheLineAsInATerminal) {
    con::Id id;
    BPTR fh = openConsole("/CLOSE", &id);
    for (const std::string &w : GetParam().writes) write(fh, w.c_str());
    EXPECT_EQ(con::text(id), GetParam().text);
    Close(fh);
}

// A return only moves the writing position; new characters then replace old ones one at a time. In
// "abc", return, "X", the X takes the place of a, and bc remains. A newline after a return keeps
// the whole line, as "one" shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, CarriageReturn,
    ::testing::Values(ReturnCase{{"a\rb\n"}, "b\n"},
                      ReturnCase{{"progress 10%\r", "progress 20%\r", "progress 100%\n"}, "progress 100%\n"},
                      ReturnCase{{"abc\rX"}, "Xbc"},                         // the rest of the line stays
                      ReturnCase{{"one\r\n", "two\r\n"}, "one\ntwo\n"},      // CR LF line ends
                      ReturnCase{{"one\ntwo\rTWO\n"}, "one\nTWO\n"},        // only the current line
                      ReturnCase{{"ab", "\r", "c"}, "cb"},                    // across writes
                      ReturnCase{{"\xC3\xA9t\xC3\xA9\rete"}, "ete"},        // character for character
                      ReturnCase{{"abc\r\xC3\xA9"}, "\xC3\xA9" "bc"},
                      ReturnCase{{"ab\r\xC3", "\xA9"}, "\xC3\xA9" "b"},      // a character split between writes
                      ReturnCase{{"\r\rx\r"}, "x"}));

// What a reader holds, kept up by textSince alone.
struct Reader {
    // Remembers between calls how far this reader has come, so each reader needs its own.
    con::TextCursor cursor;
    // Offset in the console's whole output of the first byte in held; it grows as old text is cut
    // away.
    std::uint64_t base = 0;
    std::string held;

    // Applies one change: drop what the console no longer keeps, cut held back to where the change
    // starts, append the new text. The result says whether more is waiting, so callers loop until
    // it is false.
    bool read(con::Id id, size_t maxBytes) {
        con::TextChange c = con::textSince(id, &cursor, maxBytes);
        if (c.keptFrom > base) {
            // The console may have dropped more than this reader ever held. With 5 bytes held from
            // 0 and keptFrom at 8, all 5 go and base becomes 8.
            held.erase(0, size_t(std::min<std::uint64_t>(held.size(), c.keptFrom - base)));
            base = std::max(base, c.keptFrom);
        }
        // A change must start inside or right at the end of what is held. An earlier start would
        // make the subtraction below wrap round, and a later one would leave a gap that resize
        // fills with zero bytes.
        EXPECT_GE(c.from, base);
        EXPECT_LE(c.from, base + held.size());
        held.resize(size_t(c.from - base));
        held += c.text;
        return c.more;
    }
};

TEST(Console, AReaderFollowsTheTextThroughRewritesAndCuts) {
    con::Id id;
    BPTR fh = openConsole("/CLOSE", &id);
    // The fixed seed gives the same sequence of writes in every run, so a failing step can be
    // repeated.
    std::mt19937 random(8);
    // The two bytes of one character also occur singly, so it may arrive split or broken. The
    // 70000-byte piece turns up about 109 times in 1200 steps, which pushes the text far past its
    // limit.
    const std::vector<std::string> pieces = {"x", "progress", " 10%", "\r", "\n", "\xC3\xA9", "\xC3",
                                             "\xA9", std::string(3000, 'l'), std::string(70000, 'L'), "\r\n"};
    Reader whole, slow;
    for (int step = 0; step < 1200; ++step) {
        const std::string &piece = pieces[random() % pieces.size()];
        Write(fh, piece.data(), int32_t(piece.size()));
        // One reader looks after every write, in small bites; the other now and then.
        while (whole.read(id, 1 + random() % 5000)) {
        }
        // Stops at the first difference, since a reader that has gone wrong once would probably
        // fail at each later step too.
        ASSERT_EQ(whole.held, con::text(id)) << "step " << step;
        // About one step in 50, so this reader has to catch up over many rewrites and cuts at
        // once.
        if (random() % 50 == 0) {
            while (slow.read(id, SIZE_MAX)) {
            }
            ASSERT_EQ(slow.held, con::text(id)) << "step " << step;
        }
    }
    // Guards the test itself: base moves only after a cut, so 0 would mean that cuts were never
    // tried.
    EXPECT_GT(whole.base, 0u) << "the text was cut meanwhile";
    Close(fh);
}

TEST(Console, AnInvalidSpecificationOpensNothing) {
    // The x stands where the left edge should be a number.
    EXPECT_EQ(Open("CON:x/0/1/1/t", MODE_NEWFILE), 0u);
    EXPECT_NE(IoErr(), 0);
}

}  // namespace
