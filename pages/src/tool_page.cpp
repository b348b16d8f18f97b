#include "pages/tool_page.h"

#include <stdexcept>
#include <string>

#include "pages/page_gadgets.h"
#include "toolkit/gadgets.h"
#include "toolkit/help.h"

namespace kestrix {

ToolPage::ToolPage(const PageSpec &spec, PageContext &context) : frame(spec, context) {}

ToolPage::~ToolPage() = default;

std::unique_ptr<mui::Group> ToolPage::build() {
    auto page = std::make_unique<mui::Group>();
    mui::setHelpNode(*page, frame.spec().helpNode);
    layout(*page);
    frame.addLowerPart(*page);
    // What room a taller window gives goes below the content, whose rows
    // keep their spacing.
    page->addSpace();
    frame.connect([this] { runSingle(); }, [this] { runBatch(); });
    connectOptions();
    return page;
}

// The groups top to bottom, each with the frame's parts it holds and its
// rows in the table's order.
void ToolPage::layout(mui::Group &page) {
    const std::span<const OptionRow> rows = frame.spec().options;
    options_.assign(rows.size(), nullptr);
    for (const LayoutGroup *g : frame.spec().layout) {
        if (g->barBefore) page.addBar();
        auto group = g->columns ? mui::Group::columns(g->columns) : makeRow();
        if (g->spaceFirst) group->addSpace();
        if (g->fileRows) frame.addFileRows(*group);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].group == g) options_[i] = placeOption(*group, rows[i]);
        if (g->multiFiles) frame.addMultiFiles(*group);
        if (g->spaceLast) group->addSpace();
        page.add(std::move(group));
    }
    for (size_t i = 0; i < rows.size(); ++i)
        if (!options_[i]) throw std::logic_error(std::string("the option ") + rows[i].name + " is in no group of its page");
}

template <class G>
G *ToolPage::gadget(std::string_view name) const {
    if (auto *g = dynamic_cast<G *>(options_.at(optionIndex(frame.spec().options, name)))) return g;
    throw std::out_of_range("the option " + std::string(name) + " is not of that kind");
}

mui::Slider *ToolPage::slider(std::string_view name) const { return gadget<mui::Slider>(name); }
mui::Cycle *ToolPage::cycle(std::string_view name) const { return gadget<mui::Cycle>(name); }
mui::Checkmark *ToolPage::checkmark(std::string_view name) const { return gadget<mui::Checkmark>(name); }
mui::String *ToolPage::field(std::string_view name) const { return gadget<mui::String>(name); }

OptionValues ToolPage::values() const {
    OptionValues values(frame.spec().options);
    for (size_t i = 0; i < options_.size(); ++i) {
        const OptionRow &row = frame.spec().options[i];
        const mui::Object *g = options_[i];
        const mui::Attr attr = valueAttr(row.gadget.kind);
        if (row.gadget.kind == GadgetKind::TextField || row.gadget.kind == GadgetKind::PathField)
            values.set(i, g->getText(attr));
        else if (row.offWhileDisabled && g->getNumber(mui::Attr::Disabled) != 0)
            values.set(i, 0L);
        else
            values.set(i, g->getNumber(attr));  // an empty integer field reads as 0
    }
    return values;
}

ShellText ToolPage::optionText() const { return kestrix::optionText(frame.spec().tool, values()); }

}  // namespace kestrix
