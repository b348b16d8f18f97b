// Small pictures the tests write themselves, and what the JPEG files made
// from them hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace test_support {

// Top half red, bottom half blue (light and dark in gray, white and black
// in bitmaps), so a picture read upside down shows.
enum class Kind { Ppm, PlainPpm, Pgm, Pbm, Targa, TargaWithId };
std::string picture(Kind kind, int width, int height);
const char *nameOf(Kind kind);

// A PPM of random pixels (the same for the same size): it compresses badly,
// so a JPEG of it is large.
std::string noisyPpm(int width, int height);

struct Jpeg {
    bool valid = false;
    int frameType = -1;  // the n of the SOFn marker: 0 baseline, 2 progressive
    int width = 0, height = 0, components = 0;
    int firstQuantizer = -1;  // the first entry of the first quantization table
};
Jpeg inspectJpeg(const std::string &bytes);

struct Rgb {
    int r = 0, g = 0, b = 0;
};
// Decoded with djpeg; nullopt when it is not a colour JPEG.
std::optional<Rgb> pixelAt(const std::string &jpegPath, int x, int y);


}  // namespace test_support
