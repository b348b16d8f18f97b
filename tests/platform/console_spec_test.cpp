// Reading console specifications: geometry from the front, options from the
// back, the title whatever lies between.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/console.h"

namespace {

using platform::console::parseSpec;
using platform::console::Spec;

struct SpecCase {
    const char *text;
    int x, y, w, h;
    const char *title;
    bool autoOpen, closeGadget, wait;
};

// Test names show the geometry and options, not the case's bytes.
void PrintTo(const SpecCase &c, std::ostream *os) {
    *os << c.x << "_" << c.y << "_" << c.w << "_" << c.h << (c.autoOpen ? "_AUTO" : "") << (c.closeGadget ? "_CLOSE" : "")
        << (c.wait ? "_WAIT" : "") << "_title" << std::strlen(c.title);
}

class ConsoleSpecTable : public ::testing::TestWithParam<SpecCase> {};

TEST_P(ConsoleSpecTable, ReadsGeometryTitleAndOptions) {
    const SpecCase &c = GetParam();
    std::optional<Spec> spec = parseSpec(c.text);
    ASSERT_TRUE(spec) << c.text;
    EXPECT_EQ(spec->geometry.x, c.x);
    EXPECT_EQ(spec->geometry.y, c.y);
    EXPECT_EQ(spec->geometry.width, c.w);
    EXPECT_EQ(spec->geometry.height, c.h);
    EXPECT_EQ(spec->title, c.title);
    EXPECT_EQ(spec->autoOpen, c.autoOpen);
    EXPECT_EQ(spec->closeGadget, c.closeGadget);
    EXPECT_EQ(spec->wait, c.wait);
}

INSTANTIATE_TEST_SUITE_P(
    Specs, ConsoleSpecTable,
    ::testing::Values(
        SpecCase{"CON:20/20/520/200/Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"a.jpg\"/AUTO/CLOSE", 20, 20,
                 520, 200, "Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"a.jpg\"", true, true, false},
        SpecCase{"CON:0/0/520/200/K - Output window: \"cjpeg -h/AUTO/CLOSE/WAIT", 0, 0, 520, 200,
                 "K - Output window: \"cjpeg -h", true, true, true},
        // A title with slashes and colons keeps them; only a tail of options is taken.
        SpecCase{"CON:1/2/300/100/a/b:c/WAIT/x/CLOSE", 1, 2, 300, 100, "a/b:c/WAIT/x", false, true, false},
        // The fifth field is always the title, even when it reads like an option.
        SpecCase{"CON:0/0/100/100/AUTO", 0, 0, 100, 100, "AUTO", false, false, false},
        SpecCase{"con:0/0/100/100/t/auto/wait", 0, 0, 100, 100, "t", true, false, true},
        SpecCase{"CON:5/6/7/8", 5, 6, 7, 8, "", false, false, false},
        SpecCase{"CON:", 0, 0, 640, 200, "", false, false, false},
        SpecCase{"CON:0/0/0/0/empty sizes", 0, 0, 640, 200, "empty sizes", false, false, false},
        SpecCase{"CON:0/0/520/200//AUTO", 0, 0, 520, 200, "", true, false, false},
        // Empty fields take their defaults (the start-up failure console).
        SpecCase{"CON:///100/Output/CLOSE", 0, 0, 640, 100, "Output", false, true, false}));

TEST(ConsoleSpec, RefusesWhatIsNoConsole) {
    for (const char *bad : {"", "CON", "RAW:0/0/1/1/x", "CON:a/0/1/1/x", "CON:0/0/-5/1/x", "CON:0/0/1x/1/x"})
        EXPECT_FALSE(parseSpec(bad)) << bad;
}

}  // namespace
