#include "shell/gui.h"

#include <array>

#include "shell/globals.h"

namespace kestrix {

std::unique_ptr<mui::Application> app;
mui::Window *win = nullptr;
mui::Window *win_Splash = nullptr;
mui::Gauge *splash_Gauge = nullptr;
mui::Register *gr_1 = nullptr;

namespace {

constexpr std::array<const char *, 5> pageTitles = {"CJPEG", "DJPEG", "JPEGTRAN", "RDJPGCOM", "WRJPGCOM"};

constexpr uint32_t makeId(char a, char b, char c, char d) {
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(c) << 8 |
           static_cast<uint32_t>(d);
}

std::unique_ptr<mui::Window> makeMainWindow() {
    auto contents = std::make_unique<mui::Group>();
    gr_1 = contents->add(std::make_unique<mui::Register>());
    for (const char *title : pageTitles) gr_1->addPage(title, std::make_unique<mui::Group>());
    mui::Window::Description desc;
    desc.title = win_Title;
    desc.id = makeId('M', 'A', 'I', 'N');
    desc.helpNode = "Main";
    return std::make_unique<mui::Window>(desc, std::move(contents));
}

std::unique_ptr<mui::Window> makeSplashWindow() {
    auto contents = std::make_unique<mui::Group>();
    auto text = contents->add(std::make_unique<mui::Text>("Kestrix : Loading preferences..."));
    text->widget()->setProperty("alignment", static_cast<int>(Qt::AlignCenter));
    splash_Gauge = contents->add(std::make_unique<mui::Gauge>("%ld %%"));
    contents->add(std::make_unique<mui::Scale>());
    mui::Window::Description desc;
    desc.borderless = true;
    desc.screenWidthPercent = 25;
    return std::make_unique<mui::Window>(desc, std::move(contents));
}

}  // namespace

bool buildApplication(DiskObject *icon) {
    mui::Application::Description desc;
    desc.title = "Kestrix";
    desc.version = kVersion;
    desc.copyright = "\xC2\xA9 2005-2009 the Kestrix developers";
    desc.author = "the Kestrix developers";
    desc.description = "Kestrix.";
    desc.base = "Kestrix";
    desc.helpFile = my_Guide;
    desc.icon = icon;
    app = mui::Application::create(desc);
    if (!app) return false;
    win = app->addWindow(makeMainWindow());
    win_Splash = app->addWindow(makeSplashWindow());
    return true;
}

void installShellNotifications() {
    win->notifyReturnId(mui::Attr::CloseRequest, true, app.get(), mui::ReturnIDQuit);
    gr_1->notify(mui::Attr::Active, [](const mui::Value &v) { sel_Page = static_cast<int32_t>(v.number()); });
}

void disposeApplication() {
    app.reset();
    win = win_Splash = nullptr;
    splash_Gauge = nullptr;
    gr_1 = nullptr;
}

void gau(mui::Gauge *gauge, long value) { gauge->set(mui::Attr::Current, value); }

}  // namespace kestrix
