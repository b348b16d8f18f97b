// Help nodes: the page of the application's guide (its help file) that F1,
// or the Help key, opens over an object.
//
// Over a window, F1 looks at the object under the mouse pointer, or at the
// one that has the keyboard when the pointer is outside the window, and
// walks up through the groups that hold it to the first that carries a help
// node; the window's own help node (Window::Description::helpNode) comes
// last. Where none is found, and while the window sleeps, F1 does nothing.
#pragma once

#include <string>

class QWidget;

namespace mui {

class Object;

// Gives the object a help node (empty takes it away). The node lives on the
// object's widget; an object without a widget takes none.
void setHelpNode(Object &object, const std::string &node);
std::string helpNode(const Object &object);

// The node F1 opens over this widget: its own, its groups', its window's.
// Empty when there is none.
std::string helpNodeAt(QWidget *widget);

// The application installs the key while it exists.
void installHelpKey();
void removeHelpKey();

}  // namespace mui
