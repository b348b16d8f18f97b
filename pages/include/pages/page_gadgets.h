// Small builders the pages share for their gadgets: an option row of a
// page's table placed in its group, a row group, a path field.
#pragma once

#include <memory>
#include <string>

#include "pages/option_row.h"
#include "toolkit/gadgets.h"

namespace kestrix {

// Makes the row's gadget and adds it to the group after its label (when it
// has one) and before a space (when it wants one). Returns the gadget.
mui::Gadget *placeOption(mui::Group &group, const OptionRow &row);

// The attribute that holds a gadget's value: a slider's Value, a cycle's
// Active entry, a checkmark's Selected state, a field's Contents.
mui::Attr valueAttr(GadgetKind kind);

std::unique_ptr<mui::Group> makeRow();

// A file field that holds any path the system can open, whole: a longer
// one is refused, never cut to another file's name.
mui::Popasl::Description pathField(std::string title, bool saveMode = false);

}  // namespace kestrix
