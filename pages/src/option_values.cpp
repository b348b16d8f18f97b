#include "pages/option_values.h"

#include <algorithm>
#include <cstdlib>

namespace kestrix {

namespace {

OptionValues::Value startValue(const OptionGadget &g) {
    switch (g.kind) {
    case GadgetKind::IntegerField:
        return std::strtol(g.text, nullptr, 10);
    case GadgetKind::TextField:
    case GadgetKind::PathField:
        return std::string();
    case GadgetKind::Slider:
    case GadgetKind::Cycle:
    case GadgetKind::Checkmark:
        break;
    }
    return g.initial;
}

// A cycle's entry; the cycle keeps its number in range, so the clamp only
// guards values of a caller's own.
ShellText entryAdds(std::span<const CycleEntry> entries, long active) {
    if (entries.empty()) return {};
    return entries[static_cast<size_t>(std::clamp(active, 0L, static_cast<long>(entries.size()) - 1))].adds;
}

// What the row adds by its kind, its condition aside.
ShellText contribution(const OptionRow &row, const OptionValues::Value &value) {
    const bool nothing = row.adds.text.empty();
    switch (row.gadget.kind) {
    case GadgetKind::Cycle:
        return entryAdds(row.gadget.entries, std::get<long>(value));
    case GadgetKind::Checkmark:
        return std::get<long>(value) ? ShellText(row.adds) : ShellText();
    case GadgetKind::Slider:
    case GadgetKind::IntegerField:
        return nothing ? ShellText() : formatCommand(row.adds, {std::get<long>(value)});
    case GadgetKind::TextField:
    case GadgetKind::PathField: {
        const std::string &text = std::get<std::string>(value);
        if (nothing || text.empty()) return {};
        // A path gets what keeps it from reading as a switch; a text stays as it is.
        return row.gadget.kind == GadgetKind::PathField ? formatCommand(row.adds, {Path{text}})
                                                        : formatCommand(row.adds, {Text{text}});
    }
    }
    return {};
}

}  // namespace

OptionValues::OptionValues(std::span<const OptionRow> rows) : rows_(rows) {
    values_.reserve(rows.size());
    for (const OptionRow &row : rows) values_.push_back(startValue(row.gadget));
}

long OptionValues::number(std::string_view name) const { return std::get<long>(values_[optionIndex(rows_, name)]); }

const std::string &OptionValues::text(std::string_view name) const {
    return std::get<std::string>(values_[optionIndex(rows_, name)]);
}

OptionValues &OptionValues::set(std::string_view name, Value value) {
    values_[optionIndex(rows_, name)] = std::move(value);
    return *this;
}

ShellText optionText(Literal tool, const OptionValues &values) {
    ShellText text = tool;
    for (size_t i = 0; i < values.rows().size(); ++i) {
        const OptionRow &row = values.rows()[i];
        if (row.when && !row.when(values)) continue;
        text += row.addsFrom ? row.addsFrom(values) : contribution(row, values.at(i));
    }
    return text;
}

}  // namespace kestrix
