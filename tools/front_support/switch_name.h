// How the IJG tools read a switch: its name (without the "-") is a prefix of
// the keyword, at least minChars long, read in lower case; the tool tries its
// switches in a fixed order and the first that matches is the one.
#pragma once

#include <cctype>
#include <cstddef>
#include <string_view>

namespace front_support {

inline bool keymatch(std::string_view arg, std::string_view keyword, size_t minChars) {
    if (arg.size() < minChars || arg.size() > keyword.size()) return false;
    for (size_t i = 0; i < arg.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(arg[i])) != keyword[i]) return false;
    return true;
}

// The first entry of table (each with a keyword and minChars) that name
// abbreviates; nullptr for none.
template <class Entry, size_t N>
const Entry *findSwitch(std::string_view name, const Entry (&table)[N]) {
    for (const Entry &e : table)
        if (keymatch(name, e.keyword, e.minChars)) return &e;
    return nullptr;
}

}  // namespace front_support
