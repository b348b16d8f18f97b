// The output console specification of a command, byte for byte.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "runner/console_spec.h"
#include "runner/quote.h"

namespace {

using kestrix::commandFilePart;
using kestrix::outputConsoleSpec;

// Pins the text that outputConsoleSpec makes from a command line and the autoClose flag. With the
// flag set the window stands at 20/20 and the options end at CLOSE; without it the window stands
// at 0/0 and WAIT follows. The title takes its last part from commandFilePart's rule, which the
// second test checks by itself, and the third test reads shortened specifications back through
// parseSpec.
TEST(OutputConsoleSpec, ByteForByte) {
    const char *tool = "djpeg -bmp -outfile \"/tmp/out/b.bmp\" \"/home/u/a.jpg\"";
    // The title adds just an opening quote. The closing one after a.jpg is the command's own, left
    // over behind the last slash, which is why "cjpeg -h" below ends without one.
    EXPECT_EQ(outputConsoleSpec(tool, true),
              "CON:20/20/520/200/Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"a.jpg\"/AUTO/CLOSE");
    EXPECT_EQ(outputConsoleSpec(tool, false),
              "CON:0/0/520/200/Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"a.jpg\"/AUTO/CLOSE/WAIT");
    // Neither "/" nor ":": the whole line is the title.
    EXPECT_EQ(outputConsoleSpec("cjpeg -h", false),
              "CON:0/0/520/200/Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"cjpeg -h/AUTO/CLOSE/WAIT");
    EXPECT_EQ(outputConsoleSpec("cjpeg -h", true),
              "CON:20/20/520/200/Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"cjpeg -h/AUTO/CLOSE");
}

// Whichever separator comes last decides: in "a/b:c" the colon follows the slash, so "c" remains.
// Quotes are not stripped, and a line that ends in a separator gives an empty part.
TEST(OutputConsoleSpec, FilePartFollowsTheLastSlashOrColon) {
    struct Case {
        const char *line, *part;
    } cases[] = {
        {"cjpeg -h", "cjpeg -h"},
        {"rdjpgcom \"Work:a.jpg\"", "a.jpg\""},
        {"\"/usr/bin/eog\" \"Work:pics/x.jpg\"", "x.jpg\""},
        {"a/b:c", "c"},
        {"ends/", ""},
        {"", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(commandFilePart(c.line), c.part) << c.line;
}

TEST(OutputConsoleSpec, TheTitleShowsTheNameAsItIsAndTheCommandKeepsItsQuoting) {
    struct Case {
        const char *name;  // of the file, as the user gave it
        const char *inCommand;
    } cases[] = {
        {"q\"uote.jpg", "q\\\"uote.jpg"},
        {"back\\slash.jpg", "back\\\\slash.jpg"},
        {"$HOME `id`.jpg", "\\$HOME \\`id\\`.jpg"},
        {"plain.jpg", "plain.jpg"},
    };
    for (const Case &c : cases) {
        const std::string path = std::string("/tmp/pics/") + c.name;
        const kestrix::ShellText command = kestrix::formatCommand("rdjpgcom \"%s\"", {kestrix::Path{path}});
        EXPECT_EQ(command.str(), std::string("rdjpgcom \"/tmp/pics/") + c.inCommand + "\"");
        for (bool autoClose : {true, false}) {
            auto parsed = platform::console::parseSpec(outputConsoleSpec(command.str(), autoClose));
            ASSERT_TRUE(parsed) << c.name;
            EXPECT_EQ(parsed->title, std::string("Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"") + c.name + "\"");
            EXPECT_EQ(parsed->wait, !autoClose);
        }
    }
}

TEST(OutputConsoleSpec, ALongNameShortensTheTitleAndKeepsTheOptions) {
    // Both names are 300 bytes long, one of single-byte letters and one of 150 two-byte
    // characters, so the limit is tested in bytes and not in characters.
    std::string longName(300, 'n');
    std::string utf8Name;
    for (int i = 0; i < 150; ++i) utf8Name += "\xC3\xA9";  // é, two bytes each
    for (const std::string &name : {longName, utf8Name}) {
        const std::string line = "cjpeg -outfile \"/tmp/" + name + ".jpg\" \"/tmp/" + name + ".ppm\"";
        for (bool autoClose : {true, false}) {
            std::string spec = outputConsoleSpec(line, autoClose);
            const std::string options = autoClose ? "/AUTO/CLOSE" : "/AUTO/CLOSE/WAIT";
            EXPECT_LE(spec.size(), 128u);
            // The lower bound leaves room for a character that no longer fits whole: dropping a
            // two-byte one can leave a byte of the 128 unused.
            EXPECT_GE(spec.size(), 125u);  // shortened, not emptied
            EXPECT_TRUE(spec.ends_with("..." + options)) << spec;
            auto parsed = platform::console::parseSpec(spec);
            ASSERT_TRUE(parsed);
            EXPECT_TRUE(parsed->autoOpen && parsed->closeGadget);
            EXPECT_EQ(parsed->wait, !autoClose);
            EXPECT_TRUE(parsed->title.starts_with("Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"" +
                                                  name.substr(0, 4)));
            // Never cut inside a character.
            std::string beforeMark = parsed->title.substr(0, parsed->title.size() - 3);
            EXPECT_NE(static_cast<unsigned char>(beforeMark.back()), 0xC3) << spec;
        }
    }
}

}  // namespace
