/*
 * Builds rows and labelled checkmarks; the row owns what is added, so addCheck returns a borrowed
 * pointer.
 */
#include "pages/page_gadgets.h"

namespace kestrix {

mui::Checkmark *addCheck(mui::Group &row, const char *label, char key) {
    row.add(mui::makeLabel(label, key));
    return row.add(std::make_unique<mui::Checkmark>("", false, key));
}

std::unique_ptr<mui::Group> makeRow() { return std::make_unique<mui::Group>(mui::Group::Direction::Horizontal); }

}  // namespace kestrix
