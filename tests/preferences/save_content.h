// Two handle contents that the interrupted-save test and its saving process
// both build, so that either can tell the old file from the new one.
#pragma once

#include <string>

#include "preferences/preferences.h"

namespace prefs_test {

// Variant 0 or 1: 54 texts of a few hundred bytes, as a settings file of long
// paths, with every value differing between the variants.
inline void fillSaveContent(Library *lib, PrefsHandle *h, int variant) {
    for (uint32_t tag = 1; tag <= 54; ++tag) {
        std::string text(200 + tag * 5, static_cast<char>('a' + (tag + variant * 13) % 26));
        text += "/variant" + std::to_string(variant);
        PutPrefsItem(lib, h, PREFS_ID('J', 'P', 'E', 'G'), tag, text.c_str(), static_cast<uint16_t>(text.size() + 1));
    }
}

}  // namespace prefs_test
