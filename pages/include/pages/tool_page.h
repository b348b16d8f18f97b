// One tool page: the frame and what the page adds to it. The page's option
// gadgets and their layout come from its table (PageSpec::options and
// layout); a page of its own (Compress, Decompress, ...) gives its
// interlocks, its single-file run and its batch commands.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "pages/option_values.h"
#include "pages/page_frame.h"

namespace mui {
class Checkmark;
class Cycle;
class Gadget;
class Group;
class Slider;
class String;
}  // namespace mui

namespace kestrix {

class ToolPage {
public:
    ToolPage(const PageSpec &spec, PageContext &context);
    virtual ~ToolPage();
    ToolPage(const ToolPage &) = delete;
    ToolPage &operator=(const ToolPage &) = delete;

    // Makes the page's gadgets, connects them and sets the initial states.
    // Returns the page group, which the tab group takes.
    std::unique_ptr<mui::Group> build();

    PageFrame frame;

    // The option gadgets by their names (a name the table does not hold, or
    // a gadget of another kind: std::out_of_range), and by their rows.
    mui::Slider *slider(std::string_view name) const;
    mui::Cycle *cycle(std::string_view name) const;
    mui::Checkmark *checkmark(std::string_view name) const;
    mui::String *field(std::string_view name) const;  // integer, text and path fields
    mui::Gadget *option(size_t row) const { return options_.at(row); }

    // What the option gadgets say now, and the option text they make.
    OptionValues values() const;
    ShellText optionText() const;

protected:
    // The page's own notifications and initial states, after the frame's.
    virtual void connectOptions() {}
    virtual void runSingle() {}
    virtual void runBatch() {}

private:
    void layout(mui::Group &page);
    template <class G>
    G *gadget(std::string_view name) const;

    std::vector<mui::Gadget *> options_;  // by row, once built
};

}  // namespace kestrix
