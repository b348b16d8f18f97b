// The elements of a list item by their index. A look-up starts from the
// nearest of the front, the back and where the last one ended, so going
// through a list in order (as reading a file puts it, as a caller copies it)
// costs a step an element, and appending costs none. The list changes only
// under the handle's exclusive lock; look-ups under the shared lock too.
#pragma once

#include "prefs_types.h"

namespace prefs {

void initElements(ElementList *elements);

// The element at index, or null past the end.
Element *elementAt(ElementList *elements, uint32_t index);

// Puts the element at index: in place of the one there, which is handed back
// to be freed, or behind the last one when index is at or past the end.
Element *placeElement(ElementList *elements, Element *element, uint32_t index);

// Unlinks and hands back the element at index (null past the end); the later
// ones move up by one.
Element *takeElement(ElementList *elements, uint32_t index);

}  // namespace prefs
