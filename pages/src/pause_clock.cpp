#include "pages/pause_clock.h"

#include "toolkit/application.h"

namespace kestrix {

void ApplicationClock::pause(std::chrono::milliseconds length) {
    if (mui::Application *app = mui::Application::instance()) app->pauseWithoutInput(static_cast<int>(length.count()));
}

}  // namespace kestrix
