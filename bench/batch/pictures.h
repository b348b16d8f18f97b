// The benchmark's input: PPM pictures of photo-like content, each one
// different, so that no run profits from identical files.
#pragma once

#include <string>
#include <vector>

namespace batch_bench {

// Writes count pictures of width x height into dir (which exists) and
// returns their paths in name order. Throws std::runtime_error.
std::vector<std::string> writePictures(const std::string &dir, int count, int width, int height);

}  // namespace batch_bench
