// Small builders the pages share for their option gadgets: a labelled row of
// a two-column group, a label and checkmark pair, a path field.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pages/labels.h"
#include "toolkit/gadgets.h"

namespace kestrix {

// Adds the label and the gadget as one row of a two-column group.
template <class T>
T *addRow(mui::Group &columns, const char *label, std::unique_ptr<T> gadget, char key = 0) {
    columns.add(mui::makeLabel(label, key));
    return columns.add(std::move(gadget));
}

// Adds "label" and its checkmark (off) with the key to a row.
mui::Checkmark *addCheck(mui::Group &row, const char *label, char key);

// A cycle of the label table's texts.
template <size_t N>
std::unique_ptr<mui::Cycle> makeCycle(const std::array<Literal, N> &labels, char key) {
    std::vector<std::string> entries;
    for (const Literal &l : labels) entries.emplace_back(l.text);
    return std::make_unique<mui::Cycle>(std::move(entries), key);
}

std::unique_ptr<mui::Group> makeRow();

// A file field that holds any path the system can open, whole: a longer
// one is refused, never cut to another file's name.
mui::Popasl::Description pathField(std::string title, bool saveMode = false);

}  // namespace kestrix
