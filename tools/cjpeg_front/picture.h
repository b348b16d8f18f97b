// The input picture of a scaled run, and the netpbm steps that read, scale
// and hand it to the installed cjpeg.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "failure.h"

namespace cjpeg_front {

// What the input is, told by its first bytes as cjpeg tells it.
enum class Format { Pnm, Pbm, Targa, Bmp, Gif };

// Where the picture is read from: a descriptor that can be read again from
// the picture's start, as each step needs.
class Source {
public:
    // The file, or standard input when there is none. Input that cannot be
    // read twice (a pipe) is first copied into a temporary file.
    static Source open(const std::optional<std::string> &file);
    // A picture a step has just written into a temporary file.
    static Source ofTempFile(front_support::Fd fd);

    int fd() const { return fd_; }
    // The input could not be read twice and was copied aside.
    bool copied() const { return copied_; }
    // Moves the descriptor back to the picture's start, for the next reader.
    void rewind() const;
    // The first bytes, without moving the descriptor.
    std::string peek(size_t count) const;
    // Makes the picture the front's standard input, at its start: for a tool
    // that takes over the front.
    void becomeStandardInput() const;

private:
    Source(front_support::Fd owned, int fd, long long start, std::string name, bool copied)
        : owned_(std::move(owned)), fd_(fd), start_(start), name_(std::move(name)), copied_(copied) {}
    front_support::Fd owned_;
    int fd_;
    long long start_;
    std::string name_;  // for messages
    bool copied_;
};

// Failure when cjpeg would not take it either.
Format detectFormat(const Source &source, bool forceTarga);
bool isPbm(const Source &source, bool forceTarga);

// A picture netpbm's scaler reads as it is (PNM, PBM) or one decoded first
// into a temporary PNM file.
Source asNetpbm(Source source, Format format);

struct Size {
    long long width = 0, height = 0;
};
Size pictureSize(const Source &pnm);

// libjpeg's limit for a side of a JPEG picture.
constexpr long long kMaxJpegSide = 65500;

// Scales the picture to size and compresses the result with the installed
// cjpeg and these switches; cjpeg's exit status.
int compressScaled(const Source &pnm, Size size, const std::string &installed,
                   const std::vector<std::string> &switches);

}  // namespace cjpeg_front
