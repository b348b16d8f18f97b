// One option of a tool page as the page's table gives it: its gadget and
// label, where the layout puts it, the settings item that keeps its value,
// and what it adds to the page's option text.
//
// A page's rows are in the order of their switches in the option text. The
// layout goes through the page's groups top to bottom and places each
// group's rows in that same order, so a row that adds nothing may stand
// wherever its group wants it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runner/quote.h"

namespace kestrix {

class OptionValues;

// One entry of a cycle: what it shows and what it adds to the option text.
struct CycleEntry {
    const char *label;
    Literal adds;
};

enum class GadgetKind {
    Slider,        // a number in a range
    Cycle,         // one of its entries, by number
    Checkmark,     // on or off
    IntegerField,  // digits only, read as a number (an empty one as 0)
    TextField,     // any text
    PathField,     // a path, with a file requester
};

struct OptionGadget {
    GadgetKind kind = GadgetKind::Checkmark;
    long min = 0, max = 0, initial = 0;  // a slider's range and first value
    std::span<const CycleEntry> entries{};
    const char *text = "";    // a field's first text; a path field's requester title
    size_t capacity = 0;      // a text field's, the terminator included
    const char *accept = "";  // the characters a field takes; empty for any
};

constexpr OptionGadget slider(long min, long max, long initial) {
    return {.kind = GadgetKind::Slider, .min = min, .max = max, .initial = initial};
}
constexpr OptionGadget cycle(std::span<const CycleEntry> entries) {
    return {.kind = GadgetKind::Cycle, .entries = entries};
}
constexpr OptionGadget checkmark() { return {.kind = GadgetKind::Checkmark}; }
constexpr OptionGadget integerField(const char *initial, size_t capacity) {
    return {.kind = GadgetKind::IntegerField, .text = initial, .capacity = capacity, .accept = "0123456789"};
}
constexpr OptionGadget textField(size_t capacity) { return {.kind = GadgetKind::TextField, .capacity = capacity}; }
constexpr OptionGadget pathPicker(const char *requester) { return {.kind = GadgetKind::PathField, .text = requester}; }

// One group of a page's layout: a grid filled row by row (two columns: a
// label and its gadget on each line) or, without columns, a row.
struct LayoutGroup {
    int columns = 0;
    bool barBefore = false;   // a separator bar above it
    bool fileRows = false;    // the frame's source and destination rows first
    bool multiFiles = false;  // the frame's "Multi Files: " last
    bool spaceFirst = false, spaceLast = false;
};

struct OptionRow {
    const char *name;  // the gadget's handle, by which code and tests find it
    OptionGadget gadget;
    const char *label = nullptr;  // null: the gadget stands without one
    char key = 0;                 // for the label and the gadget
    const LayoutGroup *group = nullptr;
    bool spaceAfter = false;
    uint32_t tag = 0;  // the settings item of its value
    // What it adds to the option text: a checkmark its switch while on; a
    // slider or an integer field a template of its number ("%ld"); a text or
    // path field a template of its text in quotes ("\"%s\""), nothing while
    // empty; a cycle what its active entry adds.
    Literal adds = "";
    // Given: it adds only while this holds.
    bool (*when)(const OptionValues &page) = nullptr;
    // Given: what it adds instead of the above.
    ShellText (*addsFrom)(const OptionValues &page) = nullptr;
    // A checkmark that counts as off while another gadget has disabled it.
    bool offWhileDisabled = false;
};

// The row of the gadget named name. A name the table does not hold is a
// fault of the caller: std::out_of_range.
constexpr size_t optionIndex(std::span<const OptionRow> rows, std::string_view name) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name) return i;
    throw std::out_of_range("no option named " + std::string(name));
}

// Whether every row has a name of its own: what the page table checks of
// each page when it is compiled. (That each row is in a group of its page
// the layout checks as it places them.)
constexpr bool namesUnique(std::span<const OptionRow> rows) {
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (std::string_view(rows[i].name) == rows[j].name) return false;
    return true;
}

}  // namespace kestrix
