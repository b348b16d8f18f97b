// Recognising a file's type from the few bytes the datatypes service reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/datatypes.h"

namespace platform::detail {

inline constexpr std::size_t kDatatypeHeadBytes = 64;
inline constexpr std::size_t kDatatypeTailBytes = 26;  // a Targa footer's length

// The datatype of a file from its first min(64, size) bytes, its last
// min(26, size) bytes (which may overlap the first) and its size in bytes;
// null when it has none. Reads nothing outside the two spans.
const DataTypeHeader *recogniseContent(std::span<const std::uint8_t> head, std::span<const std::uint8_t> tail,
                                       std::uint64_t size);

}  // namespace platform::detail
