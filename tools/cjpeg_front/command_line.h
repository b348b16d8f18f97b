// A cjpeg command line as cjpeg itself reads it: switches (names may be
// abbreviated and are read without regard to case) up to the first argument
// that does not begin with "-", which is the input file; none means standard
// input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cjpeg_front {

struct CommandLine {
    // The value of the last -scale switch, if there is one.
    std::optional<std::string> scale;
    bool targa = false;  // -targa: the input is a Targa picture
    std::optional<std::string> input;
    // The value of the last -outfile switch: where the JPEG goes (none:
    // standard output).
    std::optional<std::string> outfile;
    // cjpeg would accept its shape: every switch that takes a value has one,
    // and at most one file follows the switches. Otherwise the installed tool
    // is left to say what is wrong.
    bool wellFormed = true;
    // Every argument but -scale and its value, in order.
    std::vector<std::string> withoutScale;
    // The switches for a picture that arrives already decoded and scaled on
    // standard input: no -scale, no -targa, no input file.
    std::vector<std::string> forScaledInput;
};

CommandLine parseCommandLine(const std::vector<std::string> &args);

struct Scale {
    int num = 1, den = 1;
};
constexpr int kMaxScaleTerm = 16;

// "M/N" with M and N from 1 to 16.
std::optional<Scale> parseScale(std::string_view text);

// A side of the scaled picture: ceil(side * M / N).
long long scaledSide(long long side, Scale scale);

}  // namespace cjpeg_front
