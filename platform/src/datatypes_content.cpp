// The formats the datatypes service knows, each by the bytes that mark it.
//
// Most formats open with a signature. Netpbm's "P1" to "P7" and BMP's "BM" are
// also how a text may begin, so their headers are read on a little, and a
// netpbm header must announce no more pixels than the file can hold; Targa
// has no signature at all, so its header has to describe an image that fits
// in the file, unless the file ends with the Targa footer.
#include "datatypes_content.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace platform::detail {
namespace {

using namespace std::string_view_literals;
using Bytes = std::span<const std::uint8_t>;

constexpr DataTypeHeader kJpeg{"JPEG", GID_PICTURE, MAKE_ID('J', 'P', 'E', 'G')};
constexpr DataTypeHeader kPbm{"PBM", GID_PICTURE, MAKE_ID('P', 'B', 'M', ' ')};
constexpr DataTypeHeader kPgm{"PGM", GID_PICTURE, MAKE_ID('P', 'G', 'M', ' ')};
constexpr DataTypeHeader kPpm{"PPM", GID_PICTURE, MAKE_ID('P', 'P', 'M', ' ')};
constexpr DataTypeHeader kPam{"PAM", GID_PICTURE, MAKE_ID('P', 'A', 'M', ' ')};
constexpr DataTypeHeader kTarga{"Targa", GID_PICTURE, MAKE_ID('T', 'G', 'A', ' ')};
constexpr DataTypeHeader kBmp{"BMP", GID_PICTURE, MAKE_ID('B', 'M', 'P', ' ')};
constexpr DataTypeHeader kGif{"GIF", GID_PICTURE, MAKE_ID('G', 'I', 'F', ' ')};
constexpr DataTypeHeader kPng{"PNG", GID_PICTURE, MAKE_ID('P', 'N', 'G', ' ')};
constexpr DataTypeHeader kTiff{"TIFF", GID_PICTURE, MAKE_ID('T', 'I', 'F', 'F')};
constexpr DataTypeHeader kIlbm{"ILBM", GID_PICTURE, MAKE_ID('I', 'L', 'B', 'M')};
constexpr DataTypeHeader kWebp{"WEBP", GID_PICTURE, MAKE_ID('W', 'E', 'B', 'P')};
constexpr DataTypeHeader kAscii{"ascii", GID_TEXT, MAKE_ID('A', 'S', 'C', 'I')};

bool hasAt(Bytes bytes, std::size_t at, std::string_view expected) {
    return bytes.size() >= at + expected.size() && std::memcmp(bytes.data() + at, expected.data(), expected.size()) == 0;
}

unsigned le16(Bytes b, std::size_t at) { return unsigned(b[at]) | unsigned(b[at + 1]) << 8; }

std::uint32_t le32(Bytes b, std::size_t at) { return std::uint32_t(le16(b, at)) | std::uint32_t(le16(b, at + 2)) << 16; }

struct Signature {
    std::string_view lead;
    std::string_view atEight;  // for containers: the form type after the length
    const DataTypeHeader *type;
};

const Signature kSignatures[] = {
    {"\xFF\xD8\xFF"sv, {}, &kJpeg},
    {"\x89PNG\r\n\x1A\n"sv, {}, &kPng},
    {"GIF87a"sv, {}, &kGif},
    {"GIF89a"sv, {}, &kGif},
    {"II*\0"sv, {}, &kTiff},
    {"MM\0*"sv, {}, &kTiff},
    {"II+\0"sv, {}, &kTiff},  // BigTIFF
    {"MM\0+"sv, {}, &kTiff},
    {"FORM"sv, "ILBM"sv, &kIlbm},
    {"RIFF"sv, "WEBP"sv, &kWebp},
};

const DataTypeHeader *bySignature(Bytes head) {
    for (const Signature &s : kSignatures)
        if (hasAt(head, 0, s.lead) && (s.atEight.empty() || hasAt(head, 8, s.atEight))) return s.type;
    return nullptr;
}

// "BM" is also how a text may begin: the info header's size, the plane count
// and where the pixels start must be those of a bitmap.
bool isBmp(Bytes head, std::uint64_t size) {
    if (!hasAt(head, 0, "BM") || head.size() < 18) return false;
    const std::uint32_t pixelsAt = le32(head, 10), infoSize = le32(head, 14);
    constexpr std::uint32_t kInfoSizes[] = {12, 16, 40, 52, 56, 64, 108, 124};
    if (std::find(std::begin(kInfoSizes), std::end(kInfoSizes), infoSize) == std::end(kInfoSizes)) return false;
    const std::size_t planesAt = infoSize == 12 ? 22 : 26;
    return head.size() >= planesAt + 2 && le16(head, planesAt) == 1 && pixelsAt >= 14 + infoSize && pixelsAt <= size;
}

bool isNetpbmSpace(std::uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Moves at past blanks and "#" comments; false when the bytes run out first.
bool skipToToken(Bytes head, std::size_t &at) {
    while (at < head.size()) {
        if (head[at] == '#') {
            while (at < head.size() && head[at] != '\n' && head[at] != '\r') ++at;
        } else if (isNetpbmSpace(head[at])) {
            ++at;
        } else {
            return true;
        }
    }
    return false;
}

// What a netpbm header shows of its picture: the numbers read whole (width,
// height and, but for bitmaps, the largest sample value), and the earliest
// place its pixels can start.
struct NetpbmHeader {
    std::uint64_t numbers[3] = {};
    int known = 0;
    std::size_t pixelsFrom = 0;
};

// After the magic and a blank, netpbm reads the width, the height and (but for
// bitmaps) the largest sample value: decimal numbers between blanks and
// comments, none of them 0; the pixels begin after the one byte that ends
// the last. A PAM header goes on with a keyword line instead. What lies
// beyond the bytes read is taken on trust; a file that ends inside its
// header is no picture.
std::optional<NetpbmHeader> readNetpbmHeader(Bytes head, std::uint64_t size, int numbers) {
    NetpbmHeader header;
    header.pixelsFrom = head.size();  // a header that goes on past the bytes read ends later still
    auto ranOut = [&]() -> std::optional<NetpbmHeader> {
        if (head.size() >= size) return std::nullopt;
        return header;
    };
    std::size_t at = 3;
    if (numbers == 0) {
        if (!skipToToken(head, at)) return ranOut();
        if (head[at] < 'A' || head[at] > 'Z') return std::nullopt;
        return header;
    }
    for (int n = 0; n < numbers; ++n) {
        if (!skipToToken(head, at)) return ranOut();
        std::uint64_t value = 0;
        const std::size_t start = at;
        for (; at < head.size() && head[at] >= '0' && head[at] <= '9'; ++at)
            value = std::min<std::uint64_t>(value * 10 + (head[at] - '0'), UINT32_MAX);
        if (at == start) return std::nullopt;
        if (at == head.size()) return ranOut();  // the number may go on past what was read
        if (!isNetpbmSpace(head[at]) && head[at] != '#') return std::nullopt;
        if (value == 0 || (n == 2 && value > 65535)) return std::nullopt;
        header.numbers[n] = value;
        header.known = n + 1;
    }
    header.pixelsFrom = at + 1;
    return header;
}

// How a netpbm form keeps its samples: as decimal text, as raw bits packed
// eight to a byte, or as raw bytes.
enum class Raster { Plain, Bits, Bytes };

struct NetpbmForm {
    const DataTypeHeader *type;
    int numbers;  // in the header
    unsigned samplesPerPixel;
    Raster raster;
};

// Whether the pixels a header announces can fit in the bytes after it, each
// counted at its smallest: a plain sample is a character at least, a raw one
// a byte (two when the largest value is above 255), and a raw bitmap row is
// whole bytes. Until both the width and the height are known, anything may
// follow.
bool netpbmPixelsFit(const NetpbmHeader &header, const NetpbmForm &form, std::uint64_t size) {
    if (header.known < 2) return true;
    const std::uint64_t width = header.numbers[0], height = header.numbers[1];
    // Each number is at most 2^32 - 1, so no row can overflow.
    std::uint64_t rowBytes = width * form.samplesPerPixel;
    if (form.raster == Raster::Bits) rowBytes = (width + 7) / 8;
    if (form.raster == Raster::Bytes && header.known == 3 && header.numbers[2] > 255) rowBytes *= 2;
    const std::uint64_t left = size > header.pixelsFrom ? size - header.pixelsFrom : 0;
    // The rows against what is left: no product of the height that could overflow.
    return height <= left / rowBytes;
}

const DataTypeHeader *netpbmType(Bytes head, std::uint64_t size) {
    if (head.size() < 3 || head[0] != 'P' || !isNetpbmSpace(head[2])) return nullptr;
    NetpbmForm form;
    switch (head[1]) {
        case '1': form = {&kPbm, 2, 1, Raster::Plain}; break;
        case '4': form = {&kPbm, 2, 1, Raster::Bits}; break;
        case '2': form = {&kPgm, 3, 1, Raster::Plain}; break;
        case '5': form = {&kPgm, 3, 1, Raster::Bytes}; break;
        case '3': form = {&kPpm, 3, 3, Raster::Plain}; break;
        case '6': form = {&kPpm, 3, 3, Raster::Bytes}; break;
        case '7': form = {&kPam, 0, 0, Raster::Bytes}; break;  // its keyword header is not read
        default: return nullptr;
    }
    const std::optional<NetpbmHeader> header = readNetpbmHeader(head, size, form.numbers);
    return header && netpbmPixelsFit(*header, form, size) ? form.type : nullptr;
}

// The Targa 2.0 footer: two offsets, then this signature with its zero byte.
bool hasTargaFooter(Bytes tail, std::uint64_t size) {
    static constexpr char kSignature[] = "TRUEVISION-XFILE.";
    constexpr std::size_t kHeaderBytes = 18;
    return size >= kHeaderBytes + kDatatypeTailBytes && tail.size() == kDatatypeTailBytes &&
           std::memcmp(tail.data() + 8, kSignature, sizeof kSignature) == 0;
}

// The 18-byte header must describe a valid image, and the image ID, the
// colour map and the pixels it announces must fit in the file. Packed
// pixels are counted at their smallest: 128 to a packet of one pixel value.
bool targaHeaderFits(Bytes head, std::uint64_t size) {
    if (head.size() < 18) return false;
    const unsigned idLength = head[0], mapType = head[1], imageType = head[2];
    const unsigned mapLength = le16(head, 5), mapEntryBits = head[7];
    const unsigned width = le16(head, 12), height = le16(head, 14), depth = head[16], descriptor = head[17];
    if (mapType > 1 || width == 0 || height == 0 || (descriptor >> 6) == 3) return false;

    bool depthFits;
    switch (imageType) {
        case 1: case 9: depthFits = mapType == 1 && mapLength > 0 && (depth == 8 || depth == 16); break;
        case 2: case 10: depthFits = depth == 15 || depth == 16 || depth == 24 || depth == 32; break;
        case 3: case 11: depthFits = depth == 8 || depth == 16; break;
        default: return false;
    }
    if (!depthFits) return false;

    std::uint64_t mapBytes = 0;
    if (mapType == 1) {
        // 8 is a grey map, as netpbm writes it.
        if (mapEntryBits != 8 && mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32)
            return false;
        mapBytes = std::uint64_t(mapLength) * ((mapEntryBits + 7) / 8);
    }
    const std::uint64_t pixelBytes = (depth + 7) / 8, pixels = std::uint64_t(width) * height;
    const std::uint64_t imageBytes = imageType >= 9 ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    return 18 + idLength + mapBytes + imageBytes <= size;
}

// Text as people write it: no control characters but tab, line and page
// breaks, carriage return and escape (for escape sequences); bytes from 0x80
// on are taken as letters of UTF-8 or ISO Latin-1.
bool isTextByte(std::uint8_t c) { return c >= 0x20 ? c != 0x7F : (c >= '\t' && c <= '\r') || c == 0x1B; }

bool isText(Bytes head, Bytes tail) {
    return std::all_of(head.begin(), head.end(), isTextByte) && std::all_of(tail.begin(), tail.end(), isTextByte);
}

}  // namespace

const DataTypeHeader *recogniseContent(Bytes head, Bytes tail, std::uint64_t size) {
    head = head.first(std::min(head.size(), kDatatypeHeadBytes));
    tail = tail.last(std::min(tail.size(), kDatatypeTailBytes));
    if (size < 2 || head.size() < 2) return nullptr;
    if (const DataTypeHeader *type = bySignature(head)) return type;
    if (isBmp(head, size)) return &kBmp;
    if (const DataTypeHeader *type = netpbmType(head, size)) return type;
    if (hasTargaFooter(tail, size) || targaHeaderFits(head, size)) return &kTarga;
    if (isText(head, tail)) return &kAscii;
    return nullptr;
}

}  // namespace platform::detail
