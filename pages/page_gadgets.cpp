#include "pages/page_gadgets.h"

#include <climits>

namespace kestrix {

mui::Checkmark *addCheck(mui::Group &row, const char *label, char key) {
    row.add(mui::makeLabel(label, key));
    return row.add(std::make_unique<mui::Checkmark>("", false, key));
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
