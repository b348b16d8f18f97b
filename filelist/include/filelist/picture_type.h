// Picture types: what kind of picture a file holds, and whether a page can
// process it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos.h"

namespace kestrix {

// The detected type name holds at most this many characters.
inline constexpr std::size_t kTypeNameLength = 100;

// The picture type of the locked file: the name of its picture datatype
// ("PPM", "Targa", "JPEG", ...), or empty when the file is no picture,
// cannot be read or no datatypes service is there.
std::string dtype(BPTR lock);
// The same for the file of this full name, locked for the detection.
std::string dtype(const char *file);

// The page tests: TRUE when the page refuses the type name, FALSE when it
// takes it. A name is taken when it begins, in any case, with one of the
// page's names: PBM, PNM, PGM, PPM or Targa for the Compress page, JPEG or
// JFIF for the four JPEG pages. An empty name (or none) is refused.
int32_t get_TypePicForCjpeg(const char *typeName);
int32_t get_TypePicForDjpeg(const char *typeName);

}  // namespace kestrix
