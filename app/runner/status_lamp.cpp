/*
 * Maps three process states to lamp colours, all through setLamp.
 */
#include "runner/status_lamp.h"

#include "toolkit/lamp.h"

namespace kestrix {
namespace {

// A null lamp is skipped, so callers without one need no test of their own.
int32_t setLamp(mui::Object *lamp, long color) {
    if (lamp) lamp->set(mui::Attr::Color, color);
    return 0;
}

}  // namespace

int32_t proc_StartProcess(mui::Object *lamp) { return setLamp(lamp, mui::Lamp::Processing); }
int32_t proc_EndProcess(mui::Object *lamp) { return setLamp(lamp, mui::Lamp::Off); }
int32_t proc_Connecting(mui::Object *lamp) { return setLamp(lamp, mui::Lamp::Connecting); }

}  // namespace kestrix
