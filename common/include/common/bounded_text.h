// Bounded text: a text of fixed capacity, as the program's texts that are
// only shown (hover texts, status lines) keep them. Values that reach a file
// or a command are never bounded.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrix {

// The longest start of text that fits a buffer of capacity bytes with its
// terminator, never ending inside a UTF-8 character.
inline std::string_view boundedText(std::string_view text, size_t capacity) {
    if (capacity == 0) return {};
    if (text.size() < capacity) return text;
    size_t keep = capacity - 1;
    // A character is cut only where its continuation bytes would follow.
    for (size_t back = 0; back < 3 && keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80; ++back)
        --keep;
    if ((static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) keep = capacity - 1;  // not UTF-8 there
    return text.substr(0, keep);
}

}  // namespace kestrix
