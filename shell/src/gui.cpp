#include "shell/gui.h"

#include "common/program.h"
#include "settings/settings.h"
#include "shell/menus.h"
#include "toolkit/gadgets.h"
#include "toolkit/menu.h"
#include "toolkit/window.h"

namespace kestrix {

namespace {
constexpr uint32_t makeId(char a, char b, char c, char d) {
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(c) << 8 |
           static_cast<uint32_t>(d);
}
}  // namespace

std::unique_ptr<Gui> Gui::create(Program &program, DiskObject *icon, CommandRunner &runner, PauseClock &clock) {
    mui::Application::Description desc;
    desc.title = "Kestrix";
    desc.version = kVersion;
    desc.copyright = kCopyright;
    desc.author = "the Kestrix developers";
    desc.description = "Kestrix.";
    desc.base = "Kestrix";
    desc.helpFile = program.files.my_Guide;
    desc.icon = icon;
    std::unique_ptr<Gui> made(new Gui(program));
    made->app = mui::Application::create(desc);
    if (!made->app) return nullptr;
    PageContext context;
    context.app = made->app.get();
    context.handlers = &made->handlers;
    context.program = &program;
    context.runner = &runner;
    context.clock = &clock;
    made->pages = std::make_unique<ToolPages>(context);
    made->buildMainWindow();
    made->buildSplashWindow();
    made->installShellNotifications();
    registerMenuHandlers(*made);
    setSettingsGadgets(made->pages.get(), made->splash_Gauge);
    return made;
}

Gui::~Gui() {
    setSettingsGadgets(nullptr, nullptr);
    // The gadgets go with the application, before the pages that point at
    // them.
    app.reset();
}

void Gui::buildMainWindow() {
    auto contents = std::make_unique<mui::Group>();
    gr_1 = contents->add(std::make_unique<mui::Register>());
    pages->build(*gr_1);
    contents->add(pages->buildViewerRow());
    mui::Window::Description desc;
    desc.title = program.win_Title;
    desc.id = makeId('M', 'A', 'I', 'N');
    desc.helpNode = "Main";
    desc.appWindow = true;
    desc.width = 640;  // room for a path in the file fields
    auto window = std::make_unique<mui::Window>(desc, std::move(contents));
    auto strip = std::make_unique<mui::MenuStrip>(menuDescription(), app.get());
    menu = strip.get();
    window->setMenuStrip(std::move(strip));
    win = app->addWindow(std::move(window));
    pages->setWindow(win);
}

void Gui::buildSplashWindow() {
    auto contents = std::make_unique<mui::Group>();
    contents->add(std::make_unique<mui::Text>("Kestrix : Loading preferences...", mui::Text::Align::Center));
    splash_Gauge = contents->add(std::make_unique<mui::Gauge>("%ld %%"));
    contents->add(std::make_unique<mui::Scale>());
    mui::Window::Description desc;
    desc.borderless = true;
    desc.screenWidthPercent = 25;
    desc.centred = true;
    win_Splash = app->addWindow(std::make_unique<mui::Window>(desc, std::move(contents)));
}

void Gui::installShellNotifications() {
    win->notifyReturnId(mui::Attr::CloseRequest, true, app.get(), mui::ReturnIDQuit);
    gr_1->notify(mui::Attr::Active,
                 [this](const mui::Value &v) { program.sel_Page = static_cast<int32_t>(v.number()); });
    win->notifyHook(mui::Attr::AppMessage, win, pages->dropHook());
}

}  // namespace kestrix
