// The program's own window for the drop tests: the GUI object built as
// start-up builds it (with the platform's module looked for as start-up
// does), the main window at 300/0 with one page (the Compress page unless a
// page number is given) showing in multi-file mode, and the program's event
// loop. It prints "ready" with the window's place once the window shows, and
// every entry of that page's list ("entry FULL NAME|TYPE", the name as its
// bytes) each time the list reports a change, until Ctrl-C ends the loop.
// Given "batch" as well, it presses the list's start button after the first
// drop (on the Write-comment page with a comment to write) and prints "done"
// once the batch has finished and its commands have ended.
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <string>

#include "filelist/list_entry.h"
#include "pages/write_comment_page.h"
#include "platform/console.h"
#include "probe_program.h"
#include "shell/event_loop.h"
#include "toolkit/list.h"
#include "toolkit/window.h"

int main(int argc, char **argv) {
    const long pageIndex = argc > 1 ? std::strtol(argv[1], nullptr, 10) : long(kestrix::CjpegPage);
    const bool batch = argc > 2 && std::strcmp(argv[2], "batch") == 0;
    // The cjpeg front of the run folder's tools/ comes first on the PATH.
    ProbeProgram probe(pageIndex);
    std::unique_ptr<kestrix::Gui> &gui = probe.gui;
    if (!gui) return 3;
    kestrix::PageFrame &page = gui->pages->page(static_cast<kestrix::PageIndex>(pageIndex)).frame;
    page.multi->set(mui::Attr::Selected, true);
    page.list->notify(mui::Attr::SelectChange, [&page](const mui::Value &) {
        std::printf("list\n");
        for (long i = 0; i < page.list->count(); ++i) {
            const auto *e = static_cast<const kestrix::oListData *>(page.list->entry(i));
            std::printf("entry %s|%s\n", kestrix::entryFullName(*e).c_str(), e->type);
        }
        std::fflush(stdout);
    });
    // The start button, once the list has enabled it; then the end of the
    // batch and of its commands.
    bool started = false;
    QTimer batchWatch;
    QObject::connect(&batchWatch, &QTimer::timeout, [&] {
        if (!started && page.popStart->getNumber(mui::Attr::Disabled) == 0) {
            started = true;
            page.popStart->pushButton()->click();
        } else if (started && page.status->getText(mui::Attr::Contents) == "Finished." &&
                   platform::console::activeCommands() == 0) {
            std::printf("done\n");
            std::fflush(stdout);
            batchWatch.stop();
        }
    });
    if (batch) batchWatch.start(20);
    // Without a comment wrjpgcom would wait for one typed into its console.
    if (batch && pageIndex == kestrix::WrjpgcomPage)
        gui->pages->writeComment().field("str_Wrjpgcom")->set(mui::Attr::Contents, "Dropped.");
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
