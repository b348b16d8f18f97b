#include "element_list.h"

#include <atomic>

namespace prefs {

namespace {

std::atomic_ref<Element *> lastFound(ElementList *elements) { return std::atomic_ref<Element *>(elements->lastFound); }

uint32_t distance(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

}  // namespace

void initElements(ElementList *elements) {
    NewList(&elements->list);
    elements->count = 0;
    elements->lastFound = nullptr;
}

Element *elementAt(ElementList *elements, uint32_t index) {
    if (index >= elements->count) return nullptr;
    Element *from = first<Element>(&elements->list);
    if (elements->count - 1 - index < index) from = last<Element>(&elements->list);
    Element *hint = lastFound(elements).load(std::memory_order_relaxed);
    if (hint && distance(hint->index, index) < distance(from->index, index)) from = hint;
    while (from->index < index) from = next(from);
    while (from->index > index) from = previous(from);
    lastFound(elements).store(from, std::memory_order_relaxed);
    return from;
}

Element *placeElement(ElementList *elements, Element *element, uint32_t index) {
    Element *old = elementAt(elements, index);
    if (old) {
        element->index = index;
        Insert(&elements->list, &element->node, &old->node);
        Remove(&old->node);
    } else {
        element->index = elements->count++;
        AddTail(&elements->list, &element->node);
    }
    lastFound(elements).store(element, std::memory_order_relaxed);
    return old;
}

Element *takeElement(ElementList *elements, uint32_t index) {
    Element *gone = elementAt(elements, index);
    if (!gone) return nullptr;
    for (Element *e = next(gone); e; e = next(e)) --e->index;
    Element *neighbour = previous(gone);
    Remove(&gone->node);
    --elements->count;
    lastFound(elements).store(neighbour, std::memory_order_relaxed);
    return gone;
}

}  // namespace prefs
