// The program's own window for the drop test: the GUI object built as
// start-up builds it, the main window at 300/0 with the Compress page in
// multi-file mode, and the program's event loop. It prints "ready" with the
// window's place once the window shows, and every entry of the Compress
// list ("entry FULL NAME|TYPE") each time the list reports a change, until
// Ctrl-C ends the loop.
#include <QMainWindow>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "filelist/list_entry.h"
#include "pages/pause_clock.h"
#include "program.h"
#include "runner/command_runner.h"
#include "shell/event_loop.h"
#include "shell/gui.h"
#include "shell/hooks.h"
#include "toolkit/gadgets.h"
#include "toolkit/list.h"
#include "toolkit/window.h"

int main() {
    kestrix::Program program;
    kestrix::ShellRunner runner;
    kestrix::ApplicationClock clock;
    kestrix::installHooks();
    std::unique_ptr<kestrix::Gui> gui = kestrix::Gui::create(program, nullptr, runner, clock);
    if (!gui) return 3;
    kestrix::PageFrame &compress = gui->pages->page(kestrix::CjpegPage).frame;
    compress.multi->set(mui::Attr::Selected, true);
    compress.list->notify(mui::Attr::SelectChange, [&compress](const mui::Value &) {
        std::printf("list\n");
        for (long i = 0; i < compress.list->count(); ++i) {
            const auto *e = static_cast<const kestrix::oListData *>(compress.list->entry(i));
            std::printf("entry %s|%s\n", kestrix::entryFullName(*e).c_str(), e->type);
        }
        std::fflush(stdout);
    });
    QMainWindow *main = gui->win->mainWindow();
    main->move(300, 0);
    gui->win->set(mui::Attr::Open, true);
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (!main->windowHandle() || !main->windowHandle()->isExposed()) return;
        const QRect r = main->geometry();
        std::printf("ready %d %d %d %d\n", r.x(), r.y(), r.width(), r.height());
        std::fflush(stdout);
        ready.stop();
    });
    ready.start(20);
    kestrix::runEventLoop(*gui);
    gui.reset();
    return 0;
}
