// What the pages share with the window around them.
#pragma once

#include <cstdint>

namespace mui {
class Application;
class Object;
class Handlers;
class String;
class Window;
}  // namespace mui

namespace kestrix {

class CommandRunner;
class PauseClock;
struct Program;

struct PageContext {
    mui::Application *app = nullptr;
    mui::Handlers *handlers = nullptr;  // where the pages register their identifiers
    mui::Window *win = nullptr;         // the main window, once it is made
    mui::String *view_Jpeg = nullptr;   // the viewer field the view buttons run
    const Program *program = nullptr;   // con_Async and find_MOS, as they are at each run
    CommandRunner *runner = nullptr;    // every command of the pages goes here
    PauseClock *clock = nullptr;        // what a batch waits on
};

// Installs on the button the notification that returns id to the event loop
// when the button is released. 0.
int32_t retidp(mui::Object *button, long id);

// Puts the main window to sleep for as long as it lives.
class WindowAsleep {
public:
    explicit WindowAsleep(const PageContext &context);
    ~WindowAsleep();
    WindowAsleep(const WindowAsleep &) = delete;
    WindowAsleep &operator=(const WindowAsleep &) = delete;

private:
    mui::Window *win_;
};

}  // namespace kestrix
