// The option texts of the five pages as functions of their gadgets' values,
// from the pages' option tables alone (no widgets), and the Decompress page's
// destination extension.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "pages/compress_page.h"
#include "pages/decompress_page.h"
#include "pages/page_table.h"

namespace {

using kestrix::OptionValues;
using kestrix::PageIndex;

// A gadget's value changed from the one it starts with.
struct Change {
    const char *name;
    OptionValues::Value value;
};

struct Case {
    const char *why;
    std::vector<Change> changes;
    const char *options;
};

kestrix::ShellText optionsOf(PageIndex page, const std::vector<Change> &changes) {
    OptionValues values(kestrix::pageTable[page].options);
    for (const Change &c : changes) values.set(c.name, c.value);
    return kestrix::optionText(kestrix::pageTable[page].tool, values);
}

void expectOptions(PageIndex page, const std::vector<Case> &cases) {
    for (const Case &c : cases) EXPECT_EQ(optionsOf(page, c.changes).str(), c.options) << c.why;
}

TEST(CjpegOptions, FollowTheGadgetsInTheirOrder) {
    expectOptions(kestrix::CjpegPage, {
        {"defaults", {}, "cjpeg -quality 85 -scale 8/8"},
        {"smoothing 0 adds nothing", {{"slide_CjpegSmooth", 0}}, "cjpeg -quality 85 -scale 8/8"},
        {"smoothing 1", {{"slide_CjpegSmooth", 1}}, "cjpeg -quality 85 -scale 8/8 -smooth 1"},
        {"scale 1 enlarges", {{"slide_CjpegScale", 1}}, "cjpeg -quality 85 -scale 8/1"},
        {"scale 16 halves", {{"slide_CjpegScale", 16}}, "cjpeg -quality 85 -scale 8/16"},
        {"quality 0", {{"slide_CjpegQuality", 0}}, "cjpeg -quality 0 -scale 8/8"},
        {"Int adds nothing", {{"cycle_DCTMethod", 0}}, "cjpeg -quality 85 -scale 8/8"},
        {"Fast", {{"cycle_DCTMethod", 1}}, "cjpeg -quality 85 -scale 8/8 -dct fast"},
        {"all on with Float, in order",
         {{"slide_CjpegQuality", 100}, {"slide_CjpegScale", 16}, {"slide_CjpegSmooth", 100},
          {"cycle_DCTMethod", 2}, {"grayscale_Cjpeg", 1}, {"optimize_Cjpeg", 1},
          {"progressive_Cjpeg", 1}, {"targa_Cjpeg", 1}},
         "cjpeg -quality 100 -scale 8/16 -smooth 100 -grayscale -optimize -progressive -targa -dct float"},
        {"one switch", {{"progressive_Cjpeg", 1}}, "cjpeg -quality 85 -scale 8/8 -progressive"},
    });
}

TEST(CjpegOptions, TheFileCommentIsTheOptionTextCutToItsCapacity) {
    EXPECT_EQ(kestrix::compressComment(optionsOf(kestrix::CjpegPage, {})), "Kestrix : cjpeg -quality 85 -scale 8/8");
    const std::string comment = kestrix::compressComment(
        optionsOf(kestrix::CjpegPage, {{"slide_CjpegSmooth", 100}, {"cycle_DCTMethod", 2}, {"grayscale_Cjpeg", 1},
                                       {"optimize_Cjpeg", 1}, {"progressive_Cjpeg", 1}, {"targa_Cjpeg", 1}}));
    EXPECT_EQ(comment.size(), 79u);
    EXPECT_EQ(comment, std::string("Kestrix : cjpeg -quality 85 -scale 8/8 -smooth 100 -grayscale -optimize"
                                   " -progressive -targa -dct float")
                           .substr(0, 79));
}

TEST(DjpegOptions, FollowTheGadgetsInTheirOrder) {
    expectOptions(kestrix::DjpegPage, {
        {"defaults", {}, "djpeg -scale 8/8 -bmp"},
        {"colours switch on", {{"check_DjegColors", 1}, {"slide_DjpegColors", 8}},
         "djpeg -scale 8/8 -colors 8 -bmp"},
        {"colours switch off ignores the slider", {{"slide_DjpegColors", 8}}, "djpeg -scale 8/8 -bmp"},
        {"the extension switch adds nothing", {{"check_DjegExt", 1}}, "djpeg -scale 8/8 -bmp"},
        {"Dither none adds nothing", {{"cycle_Dither", 0}}, "djpeg -scale 8/8 -bmp"},
        {"each format", {{"cycle_PicFormat", 2}}, "djpeg -scale 8/8 -os2"},
        {"GIF with fs", {{"cycle_PicFormat", 1}, {"cycle_Dither", 1}}, "djpeg -scale 8/8 -gif -dither fs"},
        {"PNM", {{"cycle_PicFormat", 3}}, "djpeg -scale 8/8 -pnm"},
        {"all on with Float, TGA and ordered",
         {{"slide_DjpegScale", 16}, {"check_DjegColors", 1}, {"slide_DjpegColors", 256}, {"grayscale_Djpeg", 1},
          {"no_SmoothDjpeg", 1}, {"one_PassDjpeg", 1}, {"fast_Djpeg", 1}, {"cycle_DCTDjpeg", 2},
          {"cycle_PicFormat", 4}, {"cycle_Dither", 2}},
         "djpeg -scale 8/16 -colors 256 -grayscale -nosmooth -onepass -fast -dct float -targa -dither ordered"},
    });
}

// Flip and rotate are given as the page reads them: on only while enabled.
TEST(JpegtranOptions, FollowTheGadgetsInThePagesOrder) {
    expectOptions(kestrix::JpegtranPage, {
        {"defaults", {}, "jpegtran"},
        {"Copy Markers off: the cycle does not count", {{"cycle_CopyMarkers", 2}}, "jpegtran"},
        {"Copy Markers on", {{"check_CopyMarkers", 1}}, "jpegtran -copy None"},
        {"Comments", {{"check_CopyMarkers", 1}, {"cycle_CopyMarkers", 1}}, "jpegtran -copy Comments"},
        {"the example of the guide",
         {{"check_CopyMarkers", 1}, {"cycle_CopyMarkers", 2}, {"check_Rotate", 1}, {"check_Trim", 1}},
         "jpegtran -copy All -rotate 90 -trim"},
        {"flip", {{"check_Flip", 1}}, "jpegtran -flip Horizontal"},
        {"flip vertical", {{"check_Flip", 1}, {"cycle_FlipJpeg", 1}}, "jpegtran -flip Vertical"},
        {"flip off: its cycle does not count", {{"cycle_FlipJpeg", 1}}, "jpegtran"},
        {"rotate 180", {{"check_Rotate", 1}, {"cycle_RotateJpeg", 1}}, "jpegtran -rotate 180"},
        {"rotate 270", {{"check_Rotate", 1}, {"cycle_RotateJpeg", 2}}, "jpegtran -rotate 270"},
        {"crop", {{"check_CropInters", 1}}, "jpegtran -crop 1024x768+0+0"},
        {"crop of nothing", {{"check_CropInters", 1}, {"str_IntegerW", 0}, {"str_IntegerH", 0}},
         "jpegtran -crop 0x0+0+0"},
        {"crop off: the fields do not count", {{"str_IntegerW", 5}}, "jpegtran"},
        {"every switch, in order",
         {{"check_ProgressiveJpegtran", 1}, {"check_Transpose", 1}, {"check_Transverse", 1},
          {"check_Trim", 1}, {"check_Prefect", 1}, {"check_grayscale_Jpegtran", 1},
          {"check_verbose_Jpegtran", 1}},
         "jpegtran -progressive -transpose -transverse -trim -perfect -grayscale -verbose"},
        {"one of each, in order",
         {{"check_CopyMarkers", 1}, {"check_Flip", 1}, {"check_Rotate", 1}, {"check_CropInters", 1},
          {"check_ProgressiveJpegtran", 1}, {"check_verbose_Jpegtran", 1}, {"cycle_CopyMarkers", 1},
          {"cycle_FlipJpeg", 1}, {"cycle_RotateJpeg", 2}, {"str_IntegerW", 99999999},
          {"str_IntegerH", 16}, {"str_IntegerX", 8}, {"str_IntegerY", 24}},
         "jpegtran -copy Comments -flip Vertical -rotate 270 -crop 99999999x16+8+24 -progressive -verbose"},
    });
}

TEST(RdjpgcomOptions, AddTheSwitchesThatAreOn) {
    expectOptions(kestrix::RdjpgcomPage, {
        {"none", {}, "rdjpgcom"},
        {"raw", {{"raw_Rdjpgcom", 1}}, "rdjpgcom -raw"},
        {"verbose", {{"verbose_Rdjpgcom", 1}}, "rdjpgcom -verbose"},
        {"both", {{"raw_Rdjpgcom", 1}, {"verbose_Rdjpgcom", 1}}, "rdjpgcom -raw -verbose"},
    });
}

// The short comment's checkmark is made off; the page turns it on once its
// interlock is set up, so the cases that want it say so.
TEST(WrjpgcomOptions, TakeTheCommentFromTheChosenSource) {
    const Change shortComment = {"check_StrWrjpgcom", 1};
    expectOptions(kestrix::WrjpgcomPage, {
        {"defaults", {shortComment}, "wrjpgcom"},
        {"replace", {shortComment, {"replace_Wrjpgcom", 1}}, "wrjpgcom -replace"},
        {"the guide's example", {shortComment, {"replace_Wrjpgcom", 1}, {"str_Wrjpgcom", "Holiday"}},
         "wrjpgcom -replace -c \"Holiday\""},
        {"the shell's characters", {shortComment, {"str_Wrjpgcom", "say \"hi\" for $5 `now`\\"}},
         "wrjpgcom -c \"say \\\"hi\\\" for \\$5 \\`now\\`\\\\\""},
        {"two lines", {shortComment, {"str_Wrjpgcom", "two\nlines"}}, "wrjpgcom -c \"two\nlines\""},
        {"a dash is no switch", {shortComment, {"str_Wrjpgcom", "-not a switch"}}, "wrjpgcom -c \"-not a switch\""},
        // The tool strips a comment's leading quote and one at its end: a
        // pair around it keeps the comment whole.
        {"a leading quote", {shortComment, {"str_Wrjpgcom", "\"quoted\" title"}},
         "wrjpgcom -c \"\\\"\\\"quoted\\\" title\\\"\""},
        {"the file does not count", {shortComment, {"str_Wrjpgcom", "Holiday"}, {"filecom_Wrjpgcom", "c.txt"}},
         "wrjpgcom -c \"Holiday\""},
        {"an empty comment adds nothing", {shortComment, {"filecom_Wrjpgcom", "c.txt"}}, "wrjpgcom"},
        {"from the file", {{"str_Wrjpgcom", "Holiday"}, {"filecom_Wrjpgcom", "/a b/c.txt"}},
         "wrjpgcom -cfile \"/a b/c.txt\""},
        {"a file that reads as a switch", {{"filecom_Wrjpgcom", "-c $x.txt"}}, "wrjpgcom -cfile \"./-c \\$x.txt\""},
        {"an empty file adds nothing", {{"replace_Wrjpgcom", 1}, {"str_Wrjpgcom", "Holiday"}}, "wrjpgcom -replace"},
    });
}

TEST(OptionValues, AGadgetTheTableDoesNotNameIsAFaultNotANumber) {
    OptionValues values(kestrix::pageTable[kestrix::CjpegPage].options);
    EXPECT_THROW(values.number("slide_DjpegScale"), std::out_of_range);
    EXPECT_THROW(values.set("cycle_DCTDjpeg", 1), std::out_of_range);
    EXPECT_EQ(values.number("slide_CjpegQuality"), 85);
}

// Each row is about four characters, the dot and the three letters of the format. Off cuts them
// from the end once the text has at least four: abcd becomes empty, while out keeps its three. On
// appends them even where the extension is already there.
TEST(DestinationExtension, OnAddsTheFormatAndOffRemovesItsPlace) {
    struct Case {
        const char *destination, *format, *on, *off;
    } cases[] = {
        {"out", "GIF", "out.GIF", "out"},  // shorter than ".GIF": unchanged
        {"out.GIF", "GIF", "out.GIF.GIF", "out"},
        {"/p/picture", "BMP", "/p/picture.BMP", "/p/pic"},  // the cut looks at nothing
        {"abcd.", "PNM", "abcd..PNM", "a"},
        {"abcd", "PNM", "abcd.PNM", ""},
        {"", "TGA", ".TGA", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(kestrix::withExtension(c.destination, c.format), c.on) << c.destination;
        EXPECT_EQ(kestrix::withoutExtension(c.destination, c.format), c.off) << c.destination;
    }
}

}  // namespace
