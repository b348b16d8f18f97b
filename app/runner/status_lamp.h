// A page's status lamp during a batch or a file scan.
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

}  // namespace kestrix
