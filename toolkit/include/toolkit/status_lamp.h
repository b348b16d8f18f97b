// A page's status lamp during a batch or a file scan, and the window's
// catching up between the steps of such work.
#pragma once

#include <cstdint>

namespace mui {
class Object;
}

namespace kestrix {

// Set the lamp (a mui::Lamp) to processing, off and connecting. 0.
int32_t proc_StartProcess(mui::Object *lamp);
int32_t proc_EndProcess(mui::Object *lamp);
int32_t proc_Connecting(mui::Object *lamp);

// Lets the GUI catch up with pending input (no identifiers are handed out).
// 0.
int32_t refresh();

}  // namespace kestrix
