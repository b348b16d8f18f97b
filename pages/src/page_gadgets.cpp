#include "pages/page_gadgets.h"

#include <climits>
#include <vector>

namespace kestrix {

namespace {

std::unique_ptr<mui::String> textField(const OptionGadget &g) {
    mui::String::Description desc;
    desc.capacity = g.capacity;
    desc.accept = g.accept;
    auto field = std::make_unique<mui::String>(desc);
    if (*g.text) field->set(mui::Attr::Contents, g.text);
    return field;
}

std::unique_ptr<mui::Gadget> makeGadget(const OptionGadget &g, char key) {
    switch (g.kind) {
    case GadgetKind::Slider:
        return std::make_unique<mui::Slider>(g.min, g.max, g.initial);
    case GadgetKind::Cycle: {
        std::vector<std::string> entries;
        for (const CycleEntry &e : g.entries) entries.emplace_back(e.label);
        return std::make_unique<mui::Cycle>(std::move(entries), key);
    }
    case GadgetKind::Checkmark:
        return std::make_unique<mui::Checkmark>("", g.initial != 0, key);
    case GadgetKind::IntegerField:
    case GadgetKind::TextField:
        return textField(g);
    case GadgetKind::PathField:
        return std::make_unique<mui::Popasl>(pathField(g.text));
    }
    return nullptr;
}

}  // namespace

mui::Gadget *placeOption(mui::Group &group, const OptionRow &row) {
    mui::Gadget *gadget = row.label ? group.addLabelled(mui::makeLabel(row.label, row.key), makeGadget(row.gadget, row.key))
                                    : group.add(makeGadget(row.gadget, row.key));
    if (row.spaceAfter) group.addSpace();
    return gadget;
}

mui::Attr valueAttr(GadgetKind kind) {
    switch (kind) {
    case GadgetKind::Slider:
        return mui::Attr::Value;
    case GadgetKind::Cycle:
        return mui::Attr::Active;
    case GadgetKind::Checkmark:
        return mui::Attr::Selected;
    case GadgetKind::IntegerField:
    case GadgetKind::TextField:
    case GadgetKind::PathField:
        break;
    }
    return mui::Attr::Contents;
}

std::unique_ptr<mui::Group> makeRow() { return std::make_unique<mui::Group>(mui::Group::Direction::Horizontal); }

mui::Popasl::Description pathField(std::string title, bool saveMode) {
    mui::Popasl::Description desc;
    desc.field.capacity = PATH_MAX;  // the terminator included, as the system counts it
    desc.field.refuseLonger = true;
    desc.title = std::move(title);
    desc.saveMode = saveMode;
    return desc;
}

}  // namespace kestrix
