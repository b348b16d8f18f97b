// The saved values: for each its tag, its gadget, and what kind of value it
// is, which decides how a load applies it. They are the frame's paths and
// the option rows of the five pages (page_table.h) and the viewer field, in
// the order of their tags, which is the order they are loaded and saved.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "pages/page_table.h"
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

// Where a value lives: a page's source or destination field, one of its
// option rows, or the viewer field of the main window.
enum class SettingPlace { Source, Destination, Option, Viewer };

struct SettingRecord {
    uint32_t tag = 0;
    SettingKind kind = SettingKind::Number;
    SettingPlace place = SettingPlace::Viewer;
    PageIndex page = CjpegPage;
    size_t row = 0;  // of the page's options

    SettingGadgets locate(ToolPages &pages) const;
};

extern const std::span<const SettingRecord> settingsTable;

// The last tag of a page: once it is loaded, the page has all its values.
constexpr uint32_t lastTag(const PageSpec &page) {
    uint32_t last = std::max(page.sourceTag, page.destTag);
    for (const OptionRow &row : page.options) last = std::max(last, row.tag);
    return last;
}

// The tag after which the Write-comment button follows its comment source.
inline constexpr uint32_t kLastWriteCommentTag = lastTag(pageTable[WrjpgcomPage]);

}  // namespace kestrix
