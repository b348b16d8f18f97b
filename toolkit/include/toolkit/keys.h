// The key rule of the windows: Alt and a gadget's key.
//
// A window's action button always answers its key. Any other key that only
// one gadget of the showing window carries acts on it at once (a button is
// pressed, a checkmark toggled, a cycle moves to its next entry, a field
// takes the keyboard). When several other gadgets share a key, each press
// moves the keyboard focus on to the next of them in the order they were
// made, and Space then acts on the focused one. Only gadgets that are shown
// (on the showing tab page) and enabled take part.
#pragma once

#include <memory>
#include <vector>

class QObject;
class QWidget;

namespace mui {

class Gadget;

// Called by Gadget when it gets or loses a key, and when it goes.
void registerKeyGadget(Gadget *gadget);
void unregisterKeyGadget(Gadget *gadget);
// Marks the action button of its window.
void setActionButton(Gadget *gadget, bool action = true);

// Handles Alt and a letter for the window top; true when a gadget took it.
bool handleKey(QWidget *top, char key);
// The gadgets that would answer key in top, in their order.
std::vector<Gadget *> gadgetsForKey(QWidget *top, char key);

// The rule as an event filter for the application. Installed before the
// filter that keeps input from sleeping windows, so that one sees keys first.
std::unique_ptr<QObject> makeKeyRule();

}  // namespace mui
