// Recognising a file's type from its first 64 and last 26 bytes and its size:
// each format, the near misses that must not pass for it, text and garbage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "datatypes_content.h"
#include "platform/datatypes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::detail::kDatatypeHeadBytes;
using platform::detail::kDatatypeTailBytes;

// Files are put together in memory from short pieces, and verdict passes their first bytes, last
// bytes and size to recogniseContent, just as much as the service would. The answer becomes a
// short string such as "PNG pict", which expectVerdicts compares over whole tables of cases. The
// tables pair valid forms of each format with files that differ from them in one detail. Where a
// file is rejected as a picture, its remaining bytes decide between "ascii text" and "none".
Bytes bytes(const std::string &text) { return Bytes(text.begin(), text.end()); }

// The left side is taken by value and extended, so chained sums build a new file and leave named
// pieces such as a header unchanged.
Bytes operator+(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes filler(std::size_t n, std::uint8_t value = 0x80) { return Bytes(n, value); }

// The verdict on a whole file, handed over as the service reads it: "name
// group" or "none".
std::string verdict(const Bytes &file) {
    std::span<const std::uint8_t> all(file);
    // Both lengths are clamped, because asking a span for more than it holds is undefined. In
    // files under 90 bytes the two ends overlap: with 70 bytes the head is 0 to 63 and the tail 44
    // to 69.
    auto head = all.first(std::min(file.size(), kDatatypeHeadBytes));
    auto tail = all.last(std::min(file.size(), kDatatypeTailBytes));
    const DataTypeHeader *type = platform::detail::recogniseContent(head, tail, file.size());
    if (!type) return "none";
    // Room for the four characters of the ID and a closing zero.
    char group[5];
    return std::string(type->dth_Name) + " " + IDtoStr(type->dth_GroupID, group);
}

// A Targa header; the image that follows it is sized from the fields.
struct Targa {
    // The defaults describe a valid uncompressed image of 3 by 2 pixels at 24 bits: 18 bytes of
    // header and 18 of pixels. Each case overrides only the fields it is about.
    std::uint8_t idLength = 0, mapType = 0, imageType = 2;
    std::uint16_t mapLength = 0;
    std::uint8_t mapBits = 0;
    std::uint16_t width = 3, height = 2;
    std::uint8_t depth = 24, descriptor = 0;

    Bytes header() const {
        // The header is 18 bytes long and stores 16-bit fields low byte first, so a width of 300
        // becomes 0x2C, 0x01. The start index of the map and the image origin are left at zero.
        return {idLength, mapType, imageType, 0, 0, std::uint8_t(mapLength), std::uint8_t(mapLength >> 8), mapBits,
                0, 0, 0, 0, std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height),
                std::uint8_t(height >> 8), depth, descriptor};
    }
    // Entry sizes are rounded up to whole bytes: 24 bits take 3, 7 bits take 1. With map type 0
    // the length and entry size do not count.
    std::size_t mapBytes() const { return mapType ? std::size_t(mapLength) * ((mapBits + 7) / 8) : 0; }
    std::size_t pixelBytes() const { return std::size_t(width) * height * ((depth + 7) / 8); }
    // The whole file, its pixels left out by short bytes.
    Bytes file(std::ptrdiff_t shortBy = 0) const {
        // The sizes are for unpacked pixels, so run-length cases add their data by hand. shortBy
        // must not exceed the bytes after the header, or the unsigned count wraps round to a huge
        // one.
        return header() + filler(idLength + mapBytes() + pixelBytes() - std::size_t(shortBy), 0);
    }
};

// 8 zero bytes, 17 characters and a closing zero make 26 bytes, exactly the tail that verdict
// passes on.
Bytes targaFooter() { return filler(8, 0) + bytes("TRUEVISION-XFILE.") + Bytes{0}; }

struct Case {
    const char *what;
    Bytes file;
    const char *expected;
};

// EXPECT lets the remaining cases run after a failure, and the label says which one failed.
void expectVerdicts(const std::vector<Case> &cases) {
    for (const Case &c : cases) EXPECT_EQ(verdict(c.file), c.expected) << c.what;
}

TEST(DatatypesContent, PicturesWithASignature) {
    // The pixel offset 54 is the 14 bytes of file header plus the 40 of the info header, whose own
    // size field follows it.
    Bytes bmp = bytes("BM") + Bytes{70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0} +
                filler(42, 0);
    // The older info header is 12 bytes long, so the pixels start at 14 + 12 = 26, and width and
    // height take two bytes each: 2 by 1 pixels.
    Bytes os2Bmp = bytes("BM") + Bytes{38, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 24, 0} +
                   filler(12, 0);
    expectVerdicts({
        {"JFIF", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16} + bytes("JFIF") + filler(100), "JPEG pict"},
        {"Exif", Bytes{0xFF, 0xD8, 0xFF, 0xE1} + filler(40), "JPEG pict"},
        {"PNG", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13} + bytes("IHDR") + filler(30), "PNG pict"},
        {"GIF87a", bytes("GIF87a") + Bytes{1, 0, 1, 0, 0x80, 0, 0} + filler(20), "GIF pict"},
        {"GIF89a", bytes("GIF89a") + Bytes{1, 0, 1, 0, 0x80, 0, 0} + filler(20), "GIF pict"},
        {"TIFF, Intel order", Bytes{'I', 'I', 42, 0, 8, 0, 0, 0} + filler(30), "TIFF pict"},
        {"TIFF, Motorola order", Bytes{'M', 'M', 0, 42, 0, 0, 0, 8} + filler(30), "TIFF pict"},
        {"BigTIFF", Bytes{'I', 'I', 43, 0, 8, 0, 0, 0} + filler(30), "TIFF pict"},
        {"ILBM", bytes("FORM") + Bytes{0, 0, 0, 40} + bytes("ILBMBMHD") + filler(36, 0), "ILBM pict"},
        {"WEBP", bytes("RIFF") + Bytes{40, 0, 0, 0} + bytes("WEBPVP8 ") + filler(36, 0), "WEBP pict"},
        {"BMP", bmp, "BMP pict"},
        {"OS/2 bitmap", os2Bmp, "BMP pict"},
    });
}

TEST(DatatypesContent, NearMissesOfSignaturesAreNotThosePictures) {
    // Differs from the valid bitmap above only in the info header size, 41 in place of 40.
    Bytes badInfoSize = bytes("BM") + Bytes{70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 41, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0} +
                        filler(42, 0);
    // Only the pixel offset differs from the valid bitmap: 200, in a file of 72 bytes.
    Bytes pixelsPastTheEnd = bytes("BM") + Bytes{70, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0} +
                             filler(42, 0);
    // The zero filler matters here: it keeps a rejected file from passing as text, so the verdict
    // must be "none". The cases made of printable characters fall through to "ascii text" instead.
    expectVerdicts({
        {"two bytes of a JPEG marker", Bytes{0xFF, 0xD8, 0x00, 0xE0} + filler(40, 0), "none"},
        {"PNG with one byte wrong", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, 0} + filler(30, 0), "none"},
        {"a GIF version that does not exist", bytes("GIF88a is no version of GIF\n"), "ascii text"},
        {"an IFF form of sound", bytes("FORM") + Bytes{0, 0, 0, 40} + bytes("8SVXVHDR") + filler(36, 0), "none"},
        {"a RIFF of sound", bytes("RIFF") + Bytes{40, 0, 0, 0} + bytes("WAVEfmt ") + filler(36, 0), "none"},
        {"a text beginning BM", bytes("BMW and other makes of car, listed by year of building.\n"), "ascii text"},
        {"BM with an unknown info header", badInfoSize, "none"},
        {"BM whose pixels start past its end", pixelsPastTheEnd, "none"},
    });
}

TEST(DatatypesContent, NetpbmNeedsABlankAfterItsMagicAndAHeaderOfNumbers) {
    // Any of newline, blank, tab and carriage return may separate the numbers. P1 and P4 carry
    // width and height only, the other numbered forms a largest sample value too. With the
    // 80-character comment the numbers start after byte 85, outside the head, and the file still
    // passes; a file seen whole that stops right after 255 does not. Rejected files end as text
    // unless they contain a zero byte.
    expectVerdicts({
        {"plain PBM", bytes("P1\n2 2\n0 1\n1 0\n"), "PBM pict"},
        {"raw PBM", bytes("P4\n8 1\n") + Bytes{0xAA}, "PBM pict"},
        {"plain PGM", bytes("P2 2 1 15 0 15\n"), "PGM pict"},
        {"raw PGM", bytes("P5\t2 1\r255\n") + Bytes{0, 255}, "PGM pict"},
        {"plain PPM with a comment", bytes("P3\n# made by hand\n1 1\n255\n1 2 3\n"), "PPM pict"},
        {"raw PPM", bytes("P6\n2 1\n255\n") + Bytes{0, 0, 0, 255, 255, 255}, "PPM pict"},
        {"raw PPM, 16-bit samples", bytes("P6 1 1 65535\n") + filler(6, 0), "PPM pict"},
        {"PPM whose header comment runs past 64 bytes",
         bytes("P6\n# " + std::string(80, 'c') + "\n1 1\n255\n") + Bytes{1, 2, 3}, "PPM pict"},
        {"PAM", bytes("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n") + Bytes{1, 2, 3}, "PAM pict"},

        {"P3 with a letter after it", bytes("P3x is the part number of the spare wheel.\n"), "ascii text"},
        {"P3 with a letter, then numbers", bytes("P3x 2 1 255 are the part numbers.\n"), "ascii text"},
        {"P6 with a word after it", bytes("P6 was the row we sat in.\n"), "ascii text"},
        {"P1 and nothing more", bytes("P1"), "ascii text"},
        {"P8 is no netpbm format", bytes("P8\n1 1\n"), "ascii text"},
        {"a width of 0", bytes("P2\n0 1\n255\n0\n"), "ascii text"},
        {"a number run into a letter", bytes("P2\n3x 1\n255\n0\n"), "ascii text"},
        {"a file that ends in its header", bytes("P6\n2 1\n255"), "ascii text"},
        {"a largest sample value above 65535", bytes("P5\n1 1\n65536\n") + Bytes{0, 1}, "none"},
        {"PAM with no keyword", bytes("P7\n1 1\n") + Bytes{0, 1}, "none"},
    });
}

// The pixels a header announces must fit in the bytes after it, each at its
// smallest: a raw sample a byte (two above 255), a raw bitmap row whole
// bytes, a plain sample a character. The numbers may be any size.
TEST(DatatypesContent, NetpbmPixelsMustFitTheFile) {
    const std::string longComment = "# " + std::string(80, 'c') + "\n";
    expectVerdicts({
        {"raw PPM, exactly its pixels", bytes("P6\n2 1\n255\n") + filler(6, 0), "PPM pict"},
        {"raw PPM, one byte short", bytes("P6\n2 1\n255\n") + filler(5, 0), "none"},
        {"raw PPM, no pixels at all", bytes("P6\n2 1\n255\n"), "ascii text"},
        {"two bytes a sample above 255", bytes("P5 2 1 256\n") + filler(2, 0), "none"},
        {"one byte a sample up to 255", bytes("P5 2 1 255\n") + filler(2, 0), "PGM pict"},
        {"16-bit PPM, one byte short", bytes("P6 1 1 65535\n") + filler(5, 0), "none"},
        {"raw PBM rows in whole bytes", bytes("P4\n9 2\n") + filler(4, 0), "PBM pict"},
        {"raw PBM rows packed across bytes", bytes("P4\n9 2\n") + filler(3, 0), "none"},
        {"plain PBM, a character a pixel", bytes("P1\n3 2\n010011"), "PBM pict"},
        {"plain PBM, too few characters", bytes("P1\n3 2\n010\n"), "ascii text"},
        {"plain PPM, too few characters", bytes("P3\n2 2\n255\n1 2 3\n"), "ascii text"},
        {"pixels past the bytes read", bytes("P6\n300 200\n255\n") + filler(180000, 0), "PPM pict"},
        {"a huge picture in 25 bytes", bytes("P6 99999999 99999999 255\n"), "ascii text"},
        {"the largest numbers", bytes("P6 4294967295 4294967295 65535\n") + filler(40, 0), "none"},
        {"a width past 32 bits", bytes("P5 99999999999999999999 1 255\n") + filler(40, 0), "none"},
        // Where the header runs past the bytes read, its pixels start later still.
        {"a comment past 64 bytes after the size", bytes("P6 1 1\n" + longComment + "255\n") + filler(3, 0), "PPM pict"},
        {"a huge size before a long comment", bytes("P6 9999 9999\n" + longComment + "255\n") + filler(40, 0), "none"},
    });
}

TEST(DatatypesContent, TargaIsAHeaderThatFitsItsFileOrTheFooter) {
    Targa truecolour;
    // In the descriptor 0x28, bit 5 puts the origin at the top left and the low four bits declare
    // 8 bits of alpha.
    Targa withAlpha{.width = 2, .height = 2, .depth = 32, .descriptor = 0x28};
    Targa hiColour{.width = 4, .height = 1, .depth = 16};
    Targa grey{.imageType = 3, .width = 4, .height = 4, .depth = 8};
    // Fits exactly at 18 + 5 + 2 × 3 + 6 = 35 bytes: header, image ID, map, and one index byte for
    // each pixel.
    Targa mapped{.idLength = 5, .mapType = 1, .imageType = 1, .mapLength = 2, .mapBits = 24, .depth = 8};
    Targa greyMap{.mapType = 1, .imageType = 1, .mapLength = 256, .mapBits = 8, .depth = 8};
    // The image has 256 pixels. A packet head of 0xFF means one pixel repeated 127 + 1 = 128
    // times, the most a packet can cover, so two packets of 4 bytes are enough for what would be
    // 768 bytes unpacked.
    Targa packed{.imageType = 10, .width = 128, .height = 2, .depth = 24};
    // Two packets, each one repeated pixel: the smallest form of 256 pixels.
    Bytes packedFile = packed.header() + Bytes{0xFF, 1, 2, 3, 0xFF, 1, 2, 3};

    // Bytes after the pixels are allowed, as the footer case shows. The 300 by 200 image is
    // 180,018 bytes long, so whether it fits can be judged only from the size passed along. A
    // header filled with 7s is no valid one, which leaves the footer to decide.
    expectVerdicts({
        {"truecolour, 24 bits", truecolour.file(), "Targa pict"},
        {"truecolour, 32 bits, top left", withAlpha.file(), "Targa pict"},
        {"truecolour, 16 bits", hiColour.file(), "Targa pict"},
        {"grey, 8 bits", grey.file(), "Targa pict"},
        {"colour-mapped, with an image ID", mapped.file(), "Targa pict"},
        {"colour-mapped, a map of 8-bit greys", greyMap.file(), "Targa pict"},
        {"run-length packed at its smallest", packedFile, "Targa pict"},
        {"with the footer after the pixels", truecolour.file() + targaFooter(), "Targa pict"},
        {"a large image: only its ends are read", Targa{.width = 300, .height = 200}.file(), "Targa pict"},
        {"the footer under a header that is no Targa's", filler(40, 7) + targaFooter(), "Targa pict"},
    });
}

TEST(DatatypesContent, TargaHeadersThatAreInvalidOrDoNotFitAreNotTarga) {
    Targa valid;
    Bytes truncated = valid.header();
    // Ends the header just before its width field.
    truncated.resize(12);
    // Also 26 bytes, so the signature lies where a real footer has it, and only the full stop is
    // replaced.
    Bytes badSignature = filler(40, 7) + filler(8, 0) + bytes("TRUEVISION-XFILE") + Bytes{'!', 0};
    Targa packed{.imageType = 10, .width = 128, .height = 2, .depth = 24};

    // Most cases keep the file long enough for what its header claims, so that the one odd field
    // must cause the refusal. The 12-bit image gets two bytes a pixel, for instance, and zero
    // width or height gets 20 spare bytes. For the image ID, 200 + 18 − 200 leaves only 18 bytes
    // after the header, too few for the ID alone.
    expectVerdicts({
        {"a truncated header", truncated, "none"},
        {"pixels one byte short", valid.file(1), "none"},
        {"a declared image far larger than the file", Targa{.width = 1000, .height = 1000}.header() + filler(60, 0), "none"},
        {"packed pixels too few for the image", packed.header() + Bytes{0xFF, 1, 2, 3}, "none"},
        {"an image ID past the end", Targa{.idLength = 200}.file(200), "none"},
        {"image type 4", Targa{.imageType = 4}.file(), "none"},
        {"a pixel depth of 12", Targa{.depth = 12}.file(), "none"},
        {"truecolour at 8 bits", Targa{.depth = 8}.file(), "none"},
        {"a width of 0", Targa{.width = 0}.header() + filler(20, 0), "none"},
        {"a height of 0", Targa{.height = 0}.header() + filler(20, 0), "none"},
        {"colour-mapped without a map", Targa{.imageType = 1, .depth = 8}.file(), "none"},
        {"colour map type 2", Targa{.mapType = 2}.file(), "none"},
        {"a colour map of 7-bit entries", Targa{.mapType = 1, .mapLength = 2, .mapBits = 7}.file(), "none"},
        {"a reserved interleave", Targa{.descriptor = 0xC0}.file(), "none"},
        {"a footer signature without its ending", badSignature, "none"},
    });
}

TEST(DatatypesContent, PrintableTextIsAscii) {
    // The zero byte is at 100 of 201 bytes; the head ends at 63 and the tail starts at 175.
    Bytes nulInTheMiddle = bytes(std::string(100, 'a')) + Bytes{0} + bytes(std::string(100, 'b'));
    // With 111 bytes in all the tail starts at 85, so the zero byte at 100 falls inside it.
    Bytes nulNearTheEnd = bytes(std::string(100, 'a')) + Bytes{0} + bytes(std::string(10, 'b'));
    // Bytes above 0x7F pass whether or not they form valid UTF-8. Of the control characters, the
    // ones in the third case are accepted, while zero, bell and delete each rule text out.
    expectVerdicts({
        {"a line", bytes("hello\n"), "ascii text"},
        {"two bytes", bytes("a\n"), "ascii text"},
        {"tabs, carriage returns, a page break, an escape sequence", bytes("a\tb\r\n\f\x1B[1mbold\x1B[0m\n"), "ascii text"},
        {"UTF-8", bytes("Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln\n"), "ascii text"},
        {"ISO Latin-1", bytes("Gr\xFC\xDF" "e\n"), "ascii text"},
        {"a long text", bytes(std::string(5000, 'x')), "ascii text"},
        // The service reads only the ends: what lies between cannot matter.
        {"a zero byte the service does not read", nulInTheMiddle, "ascii text"},
        {"a zero byte in the last 26", nulNearTheEnd, "none"},
        {"a zero byte", bytes("text") + Bytes{0} + bytes("more"), "none"},
        {"a delete character", bytes("text\x7F"), "none"},
        {"a bell", bytes("ring\a\n"), "none"},
    });
}

TEST(DatatypesContent, TooShortAndGarbageHaveNoDatatype) {
    Bytes garbage;
    std::uint32_t x = 12345;
    // Unsigned arithmetic wraps at 32 bits by definition, so these 500 bytes are the same on every
    // run and platform. The top 8 bits of each value are used.
    for (int i = 0; i < 500; ++i) garbage.push_back(std::uint8_t((x = x * 1103515245 + 12345) >> 24));
    // Text needs at least two bytes: "a" alone has no type, while "a" with a newline does.
    expectVerdicts({
        {"an empty file", {}, "none"},
        {"one byte of text", bytes("a"), "none"},
        {"one byte of a JPEG marker", Bytes{0xFF}, "none"},
        {"garbage", garbage, "none"},
        {"zeros", filler(1000, 0), "none"},
    });
}

TEST(DatatypesContent, ReadsNothingOutsideWhatItIsGiven) {
    // A file's size may promise more than the spans hold; only they are looked at.
    Bytes head = bytes("P6\n2 1\n255\n") + Bytes{0, 0, 0};
    // The head holds 14 bytes and the tail none, against a claimed size of 1 GiB. The complete
    // header in the head is enough for a verdict.
    EXPECT_EQ(platform::detail::recogniseContent(head, {}, 1u << 30)->dth_Name, std::string("PPM"));
    EXPECT_EQ(platform::detail::recogniseContent({}, {}, 100), nullptr);
    // This is the first half of a netpbm magic; looking for the digit would read beyond the span.
    Bytes oneByte{'P'};
    EXPECT_EQ(platform::detail::recogniseContent(oneByte, oneByte, 100), nullptr);
}

}  // namespace
