// Consoles opened as files by the program itself, without a view: their text
// and state as the platform keeps them, and what a user does in them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/dos.h"
#include "eventually.h"

namespace {

namespace con = platform::console;
using con::State;

con::Info infoOf(con::Id id) {
    std::optional<con::Info> i = con::info(id);
    EXPECT_TRUE(i);
    return i.value_or(con::Info{});
}

BPTR openConsole(const std::string &options, con::Id *id) {
    BPTR fh = Open(("CON:10/20/300/150/Test console" + options).c_str(), MODE_NEWFILE);
    *id = con::lastOpened();
    return fh;
}

void write(BPTR fh, const char *text) { ASSERT_EQ(Write(fh, text, int32_t(std::strlen(text))), int32_t(std::strlen(text))); }

struct LifeCase {
    const char *options;
    bool written;
    State afterClose;
    bool everShown;
};

void PrintTo(const LifeCase &c, std::ostream *os) { *os << c.options << (c.written ? "_written" : "_silent"); }

class ConsoleLife : public ::testing::TestWithParam<LifeCase> {};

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
    EXPECT_EQ(i.text, c.written ? "hello\n" : "");
    con::closeWindow(id);
    EXPECT_EQ(infoOf(id).state, State::Closed);
}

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

    std::uint64_t seen = 0;
    EXPECT_EQ(con::textSince(id, &seen), "first");
    write(fh, " second");
    EXPECT_EQ(con::textSince(id, &seen), " second");
    EXPECT_EQ(con::textSince(id, &seen), "");
    Close(fh);
    con::closeWindow(id);
}

TEST(Console, ReadGetsTypedLinesAndEndsAtCtrlD) {
    con::Id id;
    BPTR fh = openConsole("/AUTO/CLOSE", &id);
    auto reader = std::async(std::launch::async, [fh] {
        std::string got;
        char buf[8];
        for (int32_t n; (n = Read(fh, buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
        return got;
    });
    // A reader waiting for input from the console makes it show.
    ASSERT_TRUE(eventually([&] { return infoOf(id).state == State::Shown; }, std::chrono::seconds(10)));
    con::typeLine(id, "one line, longer than the buffer");
    con::endInput(id, "tail");
    EXPECT_EQ(reader.get(), "one line, longer than the buffer\ntail");
    con::Info i = infoOf(id);
    EXPECT_TRUE(i.inputEnded);
    EXPECT_EQ(i.text, "one line, longer than the buffer\ntail");  // typed text shows
    Close(fh);
}

TEST(Console, ClosedByTheUserTakesNoMoreOutputAndReadsEnd) {
    con::Id id;
    BPTR fh = openConsole("/CLOSE", &id);
    write(fh, "before");
    con::closeWindow(id);
    EXPECT_EQ(Write(fh, "after", 5), -1);
    char c;
    EXPECT_EQ(Read(fh, &c, 1), 0);
    EXPECT_EQ(infoOf(id).text, "before");
    Close(fh);
}

TEST(Console, VeryLongOutputKeepsTheNewestText) {
    con::Id id;
    BPTR fh = openConsole("/CLOSE", &id);
    std::string line(99, 'x');
    line += '\n';
    for (int i = 0; i < 20000; ++i) Write(fh, line.data(), int32_t(line.size()));
    write(fh, "last line\n");
    con::Info i = infoOf(id);
    EXPECT_LE(i.text.size(), size_t(1) << 20);
    EXPECT_GT(i.text.size(), size_t(1) << 19);
    EXPECT_EQ(i.text.substr(i.text.size() - 10), "last line\n");
    EXPECT_EQ(i.text.front(), 'x');  // cut at a line start
    EXPECT_EQ(i.text.size() % 100, 10u);
    Close(fh);
}

TEST(Console, AnInvalidSpecificationOpensNothing) {
    EXPECT_EQ(Open("CON:x/0/1/1/t", MODE_NEWFILE), 0u);
    EXPECT_NE(IoErr(), 0);
}

}  // namespace
