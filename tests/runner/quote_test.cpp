// Values in command lines: escaped for the shell, formatted uncut, and,
// through the real /bin/sh, received by the tool as exactly one argument.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "runner/quote.h"
#include "runner/runner.h"
#include "program_identity.h"
#include "runner_fixture.h"

namespace {

using kestrix::formatCommand;
using kestrix::quoteForShell;
using kestrix::QuoteAs;
using namespace runner_test;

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
    for (const Case &c : cases) {
        EXPECT_EQ(quoteForShell(c.in, QuoteAs::File), c.file) << c.in;
        EXPECT_EQ(quoteForShell(c.in, QuoteAs::Text), c.text) << c.in;
    }
}

TEST(FormatCommand, BuildsTheWholeCommandWhateverItsLength) {
    std::string dest(400, 'd'), src(400, 's');
    std::string cmd = formatCommand("%s -outfile \"%s\" \"%s\"", {"cjpeg -quality 75", dest, src});
    EXPECT_EQ(cmd, "cjpeg -quality 75 -outfile \"" + dest + "\" \"" + src + "\"");
    EXPECT_EQ(formatCommand("cjpeg -quality %ld -scale 8/%d 100%%", {75L, 4L}), "cjpeg -quality 75 -scale 8/4 100%");
    // A value is never read as a template.
    EXPECT_EQ(formatCommand("\"%s\"", {"%s%ld%%"}), "\"%s%ld%%\"");
}

TEST(FormatCommand, RefusesATemplateThatDoesNotMatchItsValues) {
    EXPECT_THROW(formatCommand("%s %s", {"one"}), std::invalid_argument);
    EXPECT_THROW(formatCommand("%s", {"one", "two"}), std::invalid_argument);
    EXPECT_THROW(formatCommand("%ld", {"text"}), std::invalid_argument);
    EXPECT_THROW(formatCommand("%s", {5L}), std::invalid_argument);
    EXPECT_THROW(formatCommand("%x", {5L}), std::invalid_argument);
}

// The arguments record_args received.
std::vector<std::string> recorded(const std::string &file) {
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
        recorder = std::string("\"") + quoteForShell(RECORD_ARGS) + "\"";
    }
    void TearDown() override {
        unsetenv("KESTRIX_RECORD");
        closeEverything();
    }
    std::vector<std::string> run(const std::string &command) {
        std::filesystem::remove(dir / "args");
        kestrix::proc_Execute(command.c_str(), kestrix::FALSE, 16384);
        return recorded(dir / "args");
    }
    TempDir dir;
    std::string recorder;
};

TEST_F(HostileValues, EachReachesTheToolAsOneUnchangedArgument) {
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
        const std::string asFile = v.starts_with("-") ? "./" + v : v;
        std::string compress = formatCommand("%s -outfile \"%s\" \"%s\"",
                                             {recorder, quoteForShell(v), quoteForShell(v)});
        EXPECT_EQ(run(compress), (std::vector<std::string>{"-outfile", asFile, asFile})) << v;

        std::string comment = formatCommand("%s -comment \"%s\" \"%s\"",
                                            {recorder, quoteForShell(v, QuoteAs::Text), quoteForShell(v)});
        EXPECT_EQ(run(comment), (std::vector<std::string>{"-comment", v, asFile})) << v;

        std::string viewer = formatCommand("\"%s\" \"%s\"", {quoteForShell(RECORD_ARGS), quoteForShell(v)});
        EXPECT_EQ(run(viewer), (std::vector<std::string>{asFile})) << v;
    }
    EXPECT_FALSE(std::filesystem::exists(mark));
}

}  // namespace
