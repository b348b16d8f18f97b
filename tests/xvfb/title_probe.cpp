// A toolkit program for the title tests: a console opened by its "CON:"
// name (first argument) with a line in it, the help viewer at the
// Main node of a guide (second argument), and a frameless window without a
// title, as the splash window. It runs until Ctrl-C.
#include <cstring>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "platform/guide.h"
#include "toolkit/application.h"
#include "toolkit/gadgets.h"
#include "toolkit/window.h"

int main(int argc, char **argv) {
    if (argc != 3) return 2;
    // The program's own application attributes: a display name would show here.
    mui::Application::Description desc;
    desc.title = "Kestrix";
    desc.base = "Kestrix";
    desc.helpFile = argv[2];
    std::unique_ptr<mui::Application> app = mui::Application::create(desc);
    if (!app) return 3;

    BPTR console = Open(argv[1], MODE_NEWFILE);
    if (!console) return 4;
    const char line[] = "output\n";
    Write(console, line, int32_t(std::strlen(line)));
    if (!platform::guide::showHelp(argv[2], "Main")) return 5;
    mui::Window::Description untitled;
    untitled.borderless = true;
    mui::Window *splash = app->addWindow(
        std::make_unique<mui::Window>(untitled, std::make_unique<mui::Text>("Loading...")));
    splash->set(mui::Attr::Open, true);

    uint32_t sigs = 0;
    while (!(SetSignal(0, 0) & SIGBREAKF_CTRL_C)) {
        app->newInput(&sigs);
        app->wait(sigs);
    }
    Close(console);
    platform::console::testing::closeAll();
    return 0;
}
