// The option texts of the Compress and Decompress pages as functions of their
// gadgets' values, and the destination's extension: tables, no widgets.
#include <gtest/gtest.h>

#include "pages/compress_page.h"
#include "pages/decompress_page.h"

namespace {

using kestrix::CjpegSettings;
using kestrix::DjpegSettings;

// Compares the option texts that the two pages build from plain settings, and the edits to a
// destination's extension, with texts written out in full, so no window or tool is needed. A loop
// hands each table row to the function under test and prints the row's label when the texts
// differ. Because whole strings are compared, a row also fixes the order of the switches and the
// single blanks between them.
TEST(CjpegOptions, FollowTheGadgetsInTheirOrder) {
    // Rows state just their difference from the defaults, so a new default changes the expected
    // text of each row that leaves it alone.
    auto with = [](auto change) {
        CjpegSettings s;
        change(s);
        return s;
    };
    struct Case {
        const char *why;
        CjpegSettings settings;
        const char *options;
    } cases[] = {
        {"defaults", {}, "cjpeg -quality 85 -scale 8/8"},
        {"smoothing 0 adds nothing", with([](auto &s) { s.smooth = 0; }), "cjpeg -quality 85 -scale 8/8"},
        {"smoothing 1", with([](auto &s) { s.smooth = 1; }), "cjpeg -quality 85 -scale 8/8 -smooth 1"},
        {"scale 1 enlarges", with([](auto &s) { s.scale = 1; }), "cjpeg -quality 85 -scale 8/1"},
        {"scale 16 halves", with([](auto &s) { s.scale = 16; }), "cjpeg -quality 85 -scale 8/16"},
        {"quality 0", with([](auto &s) { s.quality = 0; }), "cjpeg -quality 0 -scale 8/8"},
        {"Int adds nothing", with([](auto &s) { s.dct = 0; }), "cjpeg -quality 85 -scale 8/8"},
        {"Fast", with([](auto &s) { s.dct = 1; }), "cjpeg -quality 85 -scale 8/8 -dct fast"},
        {"all on with Float, in order", with([](auto &s) {
             // The order of the assignments has no effect on the text: dct is set before targa
             // here, yet -dct float comes out last.
             s.quality = 100, s.scale = 16, s.smooth = 100, s.dct = 2;
             s.grayscale = s.optimize = s.progressive = s.targa = true;
         }),
         "cjpeg -quality 100 -scale 8/16 -smooth 100 -grayscale -optimize -progressive -targa -dct float"},
        {"one switch", with([](auto &s) { s.progressive = true; }), "cjpeg -quality 85 -scale 8/8 -progressive"},
    };
    for (const Case &c : cases) EXPECT_EQ(kestrix::cjpegOptions(c.settings).str(), c.options) << c.why;
}

// The prefix takes 10 characters and the default options 28. With -smooth 100 (12), -grayscale
// (11) and -optimize (10), blanks included, that makes 71. The remaining 8 of the 79 cut the next
// switch in the middle, at -progre.
TEST(CjpegOptions, TheFileCommentIsTheOptionTextCutToItsCapacity) {
    EXPECT_EQ(kestrix::compressComment(kestrix::cjpegOptions({})), "Kestrix : cjpeg -quality 85 -scale 8/8");
    CjpegSettings all;
    all.smooth = 100;
    all.dct = 2;
    all.grayscale = all.optimize = all.progressive = all.targa = true;
    const std::string comment = kestrix::compressComment(kestrix::cjpegOptions(all));
    EXPECT_EQ(comment.size(), 79u);
    EXPECT_EQ(comment, std::string("Kestrix : cjpeg -quality 85 -scale 8/8 -smooth 100 -grayscale -optimize -progressive -targa -dct float")
                           .substr(0, 79));
}

// Unlike cjpeg's text, this one names a format in each row, -bmp by default, after the -dct choice
// and before -dither.
TEST(DjpegOptions, FollowTheGadgetsInTheirOrder) {
    auto with = [](auto change) {
        DjpegSettings s;
        change(s);
        return s;
    };
    struct Case {
        const char *why;
        DjpegSettings settings;
        const char *options;
    } cases[] = {
        {"defaults", {}, "djpeg -scale 8/8 -bmp"},
        {"colours switch on", with([](auto &s) { s.colorsSwitch = true, s.colors = 8; }),
         "djpeg -scale 8/8 -colors 8 -bmp"},
        {"colours switch off ignores the slider", with([](auto &s) { s.colors = 8; }), "djpeg -scale 8/8 -bmp"},
        {"Dither none adds nothing", with([](auto &s) { s.dither = 0; }), "djpeg -scale 8/8 -bmp"},
        {"each format", with([](auto &s) { s.format = 2; }), "djpeg -scale 8/8 -os2"},
        {"GIF with fs", with([](auto &s) { s.format = 1, s.dither = 1; }), "djpeg -scale 8/8 -gif -dither fs"},
        {"PNM", with([](auto &s) { s.format = 3; }), "djpeg -scale 8/8 -pnm"},
        {"all on with Float, TGA and ordered", with([](auto &s) {
             s.scale = 16, s.colorsSwitch = true, s.colors = 256;
             s.grayscale = s.noSmooth = s.onePass = s.fast = true;
             s.dct = 2, s.format = 4, s.dither = 2;
         }),
         "djpeg -scale 8/16 -colors 256 -grayscale -nosmooth -onepass -fast -dct float -targa -dither ordered"},
    };
    for (const Case &c : cases) EXPECT_EQ(kestrix::djpegOptions(c.settings).str(), c.options) << c.why;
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
