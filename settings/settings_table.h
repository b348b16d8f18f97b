// The 54 saved values: for each its tag, its gadget, and what kind of value
// it is, which decides how a load applies it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "toolkit/object.h"

namespace kestrix {

class ToolPages;

enum class SettingKind {
    Number,         // a slider's value, a cycle's entry, a checkmark's state
    Text,           // a field set as it is (crop fields, the viewer)
    FileWithView,   // a path: its view button follows it, and when it is
                    // empty the page's action button goes off too
    KeptWhenEmpty,  // a path or comment that an empty value leaves as it was;
                    // an empty value disables the buttons that need it
};

struct SettingGadgets {
    mui::Object *gadget = nullptr;
    mui::Attr attr = mui::Attr::Contents;
    mui::Object *view = nullptr;                 // FileWithView: enabled by a filled path
    std::vector<mui::Object *> offWhenEmpty;    // disabled by an empty value
};

struct SettingRecord {
    uint32_t tag;
    SettingKind kind;
    SettingGadgets (*locate)(ToolPages &pages);
};

// In the order they are loaded and saved: tags 1 to 53, then 90.
extern const std::array<SettingRecord, 54> settingsTable;

// The tag after which the Write-comment button follows its comment source.
inline constexpr uint32_t kLastWriteCommentTag = 53;

}  // namespace kestrix
