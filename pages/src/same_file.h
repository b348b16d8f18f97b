// Whether two paths name one file, as a tool that writes the one and reads
// the other meets them.
#pragma once

#include <string>

namespace kestrix {

// The same path, or the same file by another path or a link (symbolic or
// hard).
bool sameFile(const std::string &a, const std::string &b);

}  // namespace kestrix
