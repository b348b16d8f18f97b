#include "toolkit/status_lamp.h"

#include "toolkit/application.h"
#include "toolkit/lamp.h"

namespace kestrix {
namespace {

int32_t setLamp(mui::Object *lamp, long color) {
    if (lamp) lamp->set(mui::Attr::Color, color);
    return 0;
}

}  // namespace

int32_t proc_StartProcess(mui::Object *lamp) { return setLamp(lamp, mui::Lamp::Processing); }
int32_t proc_EndProcess(mui::Object *lamp) { return setLamp(lamp, mui::Lamp::Off); }
int32_t proc_Connecting(mui::Object *lamp) { return setLamp(lamp, mui::Lamp::Connecting); }

int32_t refresh() {
    if (mui::Application *app = mui::Application::instance()) app->processBufferedInput();
    return 0;
}

}  // namespace kestrix
