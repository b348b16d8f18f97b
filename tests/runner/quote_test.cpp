// Values in command lines: escaped for the shell, formatted uncut, and,
// through the real /bin/sh, received by the tool as exactly one argument.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "runner/quote.h"
#include "runner/runner.h"
#include "common/program_identity.h"
#include "runner_fixture.h"

namespace {

using kestrix::formatCommand;
using kestrix::quoteForShell;
using kestrix::Path;
using kestrix::QuoteAs;
using kestrix::Text;
using namespace runner_test;

// Follows a value from escaping to arrival. quoteForShell escapes a single value, formatCommand
// places values into a template according to their type and position, and the last tests run the
// finished command through proc_Execute with a tool that records its arguments. Path and Text mark
// values from outside, which belong between double quotes; ShellText is finished command text and
// goes in bare places. The compile-time checks keep run-time strings from being taken for command
// text.
TEST(QuoteForShell, EscapesWhatDoubleQuotesLeaveSpecial) {
    struct Case {
        const char *in, *file, *text;
    } cases[] = {
        {"plain name.jpg", "plain name.jpg", "plain name.jpg"},
        {"say \"hi\"", "say \\\"hi\\\"", "say \\\"hi\\\""},
        {"a\\b", "a\\\\b", "a\\\\b"},
        {"$HOME `id`", "\\$HOME \\`id\\`", "\\$HOME \\`id\\`"},
        {"two\nlines", "two\nlines", "two\nlines"},
        {"-rf", "./-rf", "-rf"},
        {"x-y", "x-y", "x-y"},
        {"", "", ""},
    };
    // The two modes differ only at a leading dash: a file named "-rf" becomes "./-rf", so that a
    // tool does not read it as an option, while a text keeps its dash.
    for (const Case &c : cases) {
        EXPECT_EQ(quoteForShell(c.in, QuoteAs::File), c.file) << c.in;
        EXPECT_EQ(quoteForShell(c.in, QuoteAs::Text), c.text) << c.in;
    }
}

TEST(UnquoteForShell, GivesBackWhatTheShellReadsBetweenTheQuotes) {
    struct Case {
        const char *quoted, *read;
    } cases[] = {
        {"say \\\"hi\\\"", "say \"hi\""},
        {"a\\\\b", "a\\b"},
        {"\\$HOME \\`id\\`", "$HOME `id`"},
        {"a\\b \\n", "a\\b \\n"},  // before another character a backslash is one
        {"ends\\", "ends\\"},
        {"\\\\\\\"", "\\\""},
        {"", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(kestrix::unquoteForShell(c.quoted), c.read) << c.quoted;
    for (const char *value : {"q\"uote.jpg", "back\\slash.jpg", "$x `y` \\\"", "two\nlines"})
        EXPECT_EQ(kestrix::unquoteForShell(quoteForShell(value, QuoteAs::Text)), value);
}

TEST(FormatCommand, BuildsTheWholeCommandWhateverItsLength) {
    std::string dest(400, 'd'), src(400, 's');
    // Both %ld and %d take a long value. The result is command text, so the next call can insert
    // it as it is through a bare %s.
    kestrix::ShellText options = formatCommand("cjpeg -quality %ld -scale 8/%d", {75L, 4L});
    EXPECT_EQ(options.str(), "cjpeg -quality 75 -scale 8/4");
    std::string cmd = formatCommand("%s -outfile \"%s\" \"%s\"", {options, Path{dest}, Path{src}}).str();
    EXPECT_EQ(cmd, "cjpeg -quality 75 -scale 8/4 -outfile \"" + dest + "\" \"" + src + "\"");
    EXPECT_EQ(formatCommand("100%%", {}).str(), "100%");
    // A value is never read as a template.
    EXPECT_EQ(formatCommand("\"%s\"", {Path{"%s%ld%%"}}).str(), "\"%s%ld%%\"");
}

// Only a path that opens its quoted argument gets "./" before a dash. In "%s%s" with "a" and "-b"
// the dash lands inside the argument, and the result is "a-b".
TEST(FormatCommand, QuotesEveryValueByItsPlace) {
    struct Case {
        const char *why;
        kestrix::ShellText command;
        const char *expected;
    } cases[] = {
        {"a path opening its argument", formatCommand("x \"%s\"", {Path{"-a\"$"}}), "x \"./-a\\\"\\$\""},
        {"a path inside its argument", formatCommand("x \"%s%s\"", {Path{"a"}, Path{"-b"}}), "x \"a-b\""},
        {"a suffix after the path", formatCommand("x \"%s.%s\"", {Path{"-a"}, Path{"PNM"}}), "x \"./-a.PNM\""},
        {"a comment keeps its dash", formatCommand("x -c \"%s\"", {Text{"-c `id`"}}), "x -c \"-c \\`id\\`\""},
        {"a line break stays", formatCommand("x \"%s\"", {Text{"a\nb"}}), "x \"a\nb\""},
    };
    for (const Case &c : cases) EXPECT_EQ(c.command.str(), c.expected) << c.why;
}

TEST(FormatCommand, RefusesATemplateThatDoesNotMatchItsValues) {
    const kestrix::ShellText tool("cjpeg");
    // The first two calls have one value too few and one too many. The next two pair a conversion
    // with the wrong kind of value, and the fifth uses a conversion that is not supported.
    EXPECT_THROW(formatCommand("%s %s", {tool}), std::invalid_argument);
    EXPECT_THROW(formatCommand("%s", {tool, tool}), std::invalid_argument);
    EXPECT_THROW(formatCommand("%ld", {Path{"text"}}), std::invalid_argument);
    EXPECT_THROW(formatCommand("\"%s\"", {5L}), std::invalid_argument);
    EXPECT_THROW(formatCommand("%x", {5L}), std::invalid_argument);
    // An outside value in a bare place, and command text between quotes.
    EXPECT_THROW(formatCommand("%s -outfile x", {Path{"; rm -rf ~"}}), std::invalid_argument);
    // Command text brings its own quotes and is not escaped again, so inside quotes it could end
    // the argument early.
    EXPECT_THROW(formatCommand("\"%s\"", {tool}), std::invalid_argument);
}

// Only literals and formatCommand make command text: a text read at run time
// cannot be passed where command text goes.
static_assert(!std::is_constructible_v<kestrix::CommandArg, std::string>);
// A literal is an array and is accepted, as in ShellText tool("cjpeg") above. A plain pointer may
// lead to text made at run time and is refused.
static_assert(!std::is_constructible_v<kestrix::CommandArg, const char *>);
static_assert(!std::is_constructible_v<kestrix::ShellText, std::string>);
static_assert(!std::is_constructible_v<kestrix::ShellText, const char *>);

// The arguments record_args received.
std::vector<std::string> recorded(const std::string &file) {
    // Reads by length and not by line, so an argument may itself hold colons or line breaks. For
    // "2:ab\n1:c\n" the first colon is at 1 and the length is 2; the next record starts at 1 + 1 +
    // 2 + 1 = 5, past the line break. An empty file gives no arguments.
    std::string text = readFile(file);
    std::vector<std::string> args;
    for (size_t at = 0; at < text.size();) {
        size_t colon = text.find(':', at);
        size_t length = std::stoul(text.substr(at, colon - at));
        args.push_back(text.substr(colon + 1, length));
        at = colon + 1 + length + 1;
    }
    return args;
}

class HostileValues : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KESTRIX_RECORD", (dir / "args").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("KESTRIX_RECORD");
        closeEverything();
    }
    std::vector<std::string> run(const kestrix::ShellText &command) {
        std::filesystem::remove(dir / "args");
        kestrix::proc_Execute(command.c_str(), {.async = kestrix::FALSE});
        return recorded(dir / "args");
    }
    TempDir dir;
};

TEST_F(HostileValues, EachReachesTheToolAsOneUnchangedArgument) {
    // Some of the values hold a touch of this file in shell syntax. If the shell ever ran one
    // instead of passing it on, the file would exist at the end.
    const std::string mark = dir / "X";
    const std::vector<std::string> values = {
        "say \"hi\" \"",
        "back\\slash\\",
        "\\\"",
        "$(touch " + mark + ")",
        "`touch " + mark + "`",
        "\\$(touch " + mark + ")",
        "$HOME ${HOME} $1 $$ $",
        "line\nbreak\n",
        "-leading dash",
        "--",
        "non-ASCII \xC3\xA9 \xE6\xBC\xA2\xE5\xAD\x97 and a stray byte \xFF",
        "  blanks  and\ttabs  ",
        "",
        "'single' quotes",
        "*?[a] ~ ; & | > < # ! { } ( )",
        "%s %ld %%",
    };
    for (const std::string &v : values) {
        // What the tool should receive for a path: "--" arrives as "./--", and anything without a
        // leading dash arrives unchanged.
        const std::string asFile = v.starts_with("-") ? "./" + v : v;
        auto compress = formatCommand("\"%s\" -outfile \"%s\" \"%s\"", {Path{RECORD_ARGS}, Path{v}, Path{v}});
        EXPECT_EQ(run(compress), (std::vector<std::string>{"-outfile", asFile, asFile})) << v;

        // The same value goes in once as a text and once as a path, so a leading dash must survive
        // in the first and be covered in the second.
        auto comment = formatCommand("\"%s\" -comment \"%s\" \"%s\"", {Path{RECORD_ARGS}, Text{v}, Path{v}});
        EXPECT_EQ(run(comment), (std::vector<std::string>{"-comment", v, asFile})) << v;

        // Two values side by side in one pair of quotes must arrive as a single argument. With the
        // empty value it is just "_jpegtran.JPEG".
        auto batch = formatCommand("\"%s\" \"%s%s\"", {Path{RECORD_ARGS}, Path{v}, Path{"_jpegtran.JPEG"}});
        EXPECT_EQ(run(batch), (std::vector<std::string>{asFile + "_jpegtran.JPEG"})) << v;
    }
    EXPECT_FALSE(std::filesystem::exists(mark));
}

}  // namespace
