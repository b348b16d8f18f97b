// The GUI object: the application with its main window and splash window,
// the five tool pages, the menu strip and the handlers of the return
// identifiers, for one program. It owns every gadget; disposing of it
// disposes of them all.
#pragma once

#include <memory>

#include "pages/tool_pages.h"
#include "platform/icon.h"
#include "toolkit/application.h"
#include "toolkit/handlers.h"

namespace mui {
class Gauge;
class MenuStrip;
class Register;
class Window;
}  // namespace mui

namespace kestrix {

class CommandRunner;
class PauseClock;
struct Program;

class Gui {
public:
    // Builds the application object and its windows, and installs the
    // notifications; null when the application cannot be made. The pages
    // hand their commands to runner and a batch waits on clock; all three
    // outlive the GUI. icon may be null.
    static std::unique_ptr<Gui> create(Program &program, DiskObject *icon, CommandRunner &runner, PauseClock &clock);
    ~Gui();
    Gui(const Gui &) = delete;
    Gui &operator=(const Gui &) = delete;

    Program &program;
    std::unique_ptr<mui::Application> app;
    mui::Handlers handlers;
    std::unique_ptr<ToolPages> pages;

    mui::Window *win = nullptr;
    mui::Window *win_Splash = nullptr;
    mui::Gauge *splash_Gauge = nullptr;
    mui::Register *gr_1 = nullptr;
    mui::MenuStrip *menu = nullptr;

private:
    explicit Gui(Program &p) : program(p) {}
    void buildMainWindow();
    void buildSplashWindow();
    void installShellNotifications();
};

}  // namespace kestrix
