#include "pictures.h"

#include <stdio.h>

#include <random>

namespace test_support {

namespace {

std::string le16(int v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }

int be16(const std::string &b, size_t at) { return (uint8_t(b[at]) << 8) | uint8_t(b[at + 1]); }

}  // namespace

const char *nameOf(Kind kind) {
    switch (kind) {
        case Kind::Ppm: return "PPM";
        case Kind::PlainPpm: return "plain PPM";
        case Kind::Pgm: return "PGM";
        case Kind::Pbm: return "PBM";
        case Kind::Targa: return "Targa";
        case Kind::TargaWithId: return "Targa with an ID field";
    }
    return "?";
}

std::string noisyPpm(int width, int height) {
    std::string out = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::mt19937 random(20240601);
    for (size_t i = 0, n = size_t(width) * size_t(height) * 3; i < n; ++i) out += char(random() & 0xFF);
    return out;
}

std::string picture(Kind kind, int width, int height) {
    // With an odd height the middle row belongs to the bottom: of 5 rows, 0 and 1 are top.
    auto top = [&](int y) { return y < height / 2; };
    std::string out;
    switch (kind) {
        case Kind::Ppm:
            out = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) out += top(y) ? std::string("\xff\x00\x00", 3) : std::string("\x00\x00\xff", 3);
            return out;
        case Kind::PlainPpm:
            out = "P3\n# a comment\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) out += top(y) ? "255 0 0\n" : "0 0 255\n";
            return out;
        case Kind::Pgm:
            out = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
            for (int y = 0; y < height; ++y) out += std::string(size_t(width), top(y) ? '\xe0' : '\x20');
            return out;
        case Kind::Pbm:
            out = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
            // Each row fills whole bytes, so a width of 10 takes (10 + 7) / 8 = 2. A set bit is
            // black.
            for (int y = 0; y < height; ++y) out += std::string(size_t(width + 7) / 8, top(y) ? '\x00' : '\xff');
            return out;
        case Kind::Targa:
        case Kind::TargaWithId: {
            // Uncompressed true colour, rows stored from the bottom up.
            std::string id = kind == Kind::TargaWithId ? "made by a test" : "";
            // The header is 18 bytes and begins with the length of the ID that follows it, 14 or
            // 0. A reader that ignores this length takes the ID for pixels.
            out = std::string(1, char(id.size())) + std::string("\x00\x02", 2) + std::string(5, '\0') +
                  le16(0) + le16(0) + le16(width) + le16(height) + "\x18" + std::string(1, '\0') + id;
            for (int y = height - 1; y >= 0; --y)
                for (int x = 0; x < width; ++x)
                    out += top(y) ? std::string("\x00\x00\xff", 3) : std::string("\xff\x00\x00", 3);  // BGR
            return out;
        }
    }
    return out;
}

Jpeg inspectJpeg(const std::string &b) {
    Jpeg j;
    if (b.size() < 4 || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8) return j;
    for (size_t at = 2; at + 4 <= b.size();) {
        if (uint8_t(b[at]) != 0xFF) return j;
        int marker = uint8_t(b[at + 1]);
        if (marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        // Stops at the end of the image or the start of scan, after which compressed data follows
        // instead of segments with a length.
        if (marker == 0xD9 || marker == 0xDA) break;
        size_t length = size_t(be16(b, at + 2));
        // The length counts its own two bytes but not the marker's, hence at + 2 + length for the
        // segment's end.
        if (at + 2 + length > b.size()) return j;
        size_t data = at + 4;
        // The table's first data byte holds its precision and number, so its entries start one
        // further.
        if (marker == 0xDB && j.firstQuantizer < 0) j.firstQuantizer = uint8_t(b[data + 1]);
        // C4, C8 and CC lie within the range of frame markers but do not start a frame.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            j.frameType = marker - 0xC0;
            j.height = be16(b, data + 1);
            j.width = be16(b, data + 3);
            j.components = uint8_t(b[data + 5]);
        }
        at += 2 + length;
    }
    // Valid only if a frame header was found. The early returns above leave it false.
    j.valid = j.frameType >= 0;
    return j;
}

std::optional<Rgb> pixelAt(const std::string &jpegPath, int x, int y) {
    // The test's own path: nothing in it that the shell would read.
    FILE *p = popen(("djpeg -pnm < '" + jpegPath + "'").c_str(), "r");
    if (!p) return std::nullopt;
    std::string ppm;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) ppm.append(buffer, n);
    pclose(p);
    int width = 0, height = 0, maxval = 0, used = 0;
    // %n stores the characters read so far and does not count as a field, hence 3. A gray JPEG
    // comes out as P5 and a failed djpeg as nothing; neither matches.
    if (sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxval, &used) != 3 || x >= width || y >= height)
        return std::nullopt;
    // One whitespace byte separates header and pixels. In a 4 by 2 picture used is 10, so pixel
    // (1, 1) starts at 11 + (4 + 1) * 3 = 26.
    size_t at = size_t(used) + 1 + (size_t(y) * size_t(width) + size_t(x)) * 3;
    if (at + 3 > ppm.size()) return std::nullopt;
    return Rgb{uint8_t(ppm[at]), uint8_t(ppm[at + 1]), uint8_t(ppm[at + 2])};
}

}  // namespace test_support
