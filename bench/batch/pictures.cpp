/*
 * Makes binary PPM pictures and writes them to a folder, returning their paths. Each picture is
 * computed whole in memory from its number and size alone, then written in one go, so a repeated
 * call overwrites the files with the same content.
 */
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace batch_bench {
namespace {

// Smooth shapes that move with the picture's number, plus a little grain:
// roughly what a camera gives the encoder to do. Built from tables of sines
// per row and column, so that 200 pictures take a moment only.
std::string picture(int number, int width, int height) {
    std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    const size_t header = bytes.size();
    bytes.resize(header + size_t(width) * size_t(height) * 3);
    const double phase = number * 0.37;
    const size_t w = size_t(width), h = size_t(height);
    std::vector<double> column1(w), column2(w), row1(h), row2(h);
    for (int x = 0; x < width; ++x) {
        column1[size_t(x)] = std::sin(x * 0.011 + phase);
        column2[size_t(x)] = std::sin(x * 0.023 - phase);
    }
    for (int y = 0; y < height; ++y) {
        row1[size_t(y)] = std::cos(y * 0.007 + phase / 2);
        row2[size_t(y)] = std::sin(y * 0.031 + phase);
    }
    // The odd multiplier gives different numbers different seeds, with unsigned wrap-around. The
    // xorshift steps below would stay at zero if they ever began there.
    uint32_t grain = 2463534242u + uint32_t(number) * 2654435761u;
    unsigned char *p = reinterpret_cast<unsigned char *>(bytes.data() + header);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            grain ^= grain << 13, grain ^= grain >> 17, grain ^= grain << 5;
            // The remainder 0 to 16 becomes -8 to 8, and all three channels of a pixel share it,
            // so the grain changes brightness more than colour.
            const int noise = int(grain % 17) - 8;
            const double c1 = column1[size_t(x)], c2 = column2[size_t(x)], r1 = row1[size_t(y)], r2 = row2[size_t(y)];
            const double r = 128 + 100 * c1 * r1;
            const double g = 255 * double(y) / height * (0.6 + 0.4 * c2);
            const double b = 128 + 60 * (c2 * r1 + r2 * c1);
            // Clamping is needed because the grain can leave the byte range: green is 0 in the top
            // row, where a noise of -8 would otherwise wrap to 248.
            for (double v : {r, g, b}) *p++ = static_cast<unsigned char>(std::clamp(int(v) + noise, 0, 255));
        }
    }
    return bytes;
}

}  // namespace

std::vector<std::string> writePictures(const std::string &dir, int count, int width, int height) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        char name[32];
        // Three padded digits keep name order equal to number order for up to 1000 pictures.
        std::snprintf(name, sizeof name, "picture-%03d.ppm", i);
        const std::string path = dir + "/" + name;
        const std::string bytes = picture(i, width, height);
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Flushing here brings out a late write error, such as a full disk, before the path is
        // returned.
        if (!out.flush()) throw std::runtime_error("can't write " + path);
        paths.push_back(path);
    }
    return paths;
}

}  // namespace batch_bench
