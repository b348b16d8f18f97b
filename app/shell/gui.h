// The GUI object: the application with its main window and splash window,
// the five tool pages, the menu strip and the handlers of the return
// identifiers. It owns every gadget; disposing of it disposes of them all.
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

class Gui {
public:
    // Builds the application object and its windows, and installs the
    // notifications; null when the application cannot be made. icon may be
    // null.
    static std::unique_ptr<Gui> create(DiskObject *icon);
    ~Gui();
    Gui(const Gui &) = delete;
    Gui &operator=(const Gui &) = delete;

    std::unique_ptr<mui::Application> app;
    mui::Handlers handlers;
    std::unique_ptr<ToolPages> pages;

    mui::Window *win = nullptr;
    mui::Window *win_Splash = nullptr;
    mui::Gauge *splash_Gauge = nullptr;
    mui::Register *gr_1 = nullptr;
    mui::MenuStrip *menu = nullptr;

private:
    Gui() = default;
    void buildMainWindow();
    void buildSplashWindow();
    void installShellNotifications();
};

// The GUI of the running program (null before start-up and after clean-up).
extern Gui *gui;

}  // namespace kestrix
