// The program's own window for the pop-up tests: the GUI object built as
// start-up builds it, the main window at 0/0 with the Compress page in
// multi-file mode and the files given as arguments dropped on it, and the
// program's event loop. Once the window shows it prints "ready" with the
// window's place, where the gadgets a user reaches are in it
// ("at ROLE X Y W H") and the pop-up's own X window ("popup ID"); then, as
// they happen, every count display ("count N"), every gadget that takes the
// keyboard ("focus ROLE") and every text copied ("clipboard TEXT"), until
// Ctrl-C ends the loop.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cstdio>
#include <string>

#include "probe_program.h"
#include "common/program.h"
#include "shell/event_loop.h"
#include "toolkit/gadgets.h"
#include "toolkit/list.h"
#include "toolkit/window.h"

namespace {

void say(const std::string &line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// In the main window's coordinates: where the server shows the window is
// the server's to say.
void sayPlace(const char *role, const QWidget *w, QRect r) {
    const QPoint at = w->mapTo(w->window(), r.topLeft());
    say(std::string("at ") + role + " " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " " +
        std::to_string(r.width()) + " " + std::to_string(r.height()));
}

}  // namespace

int main(int argc, char **argv) {
    ProbeProgram probe(kestrix::CjpegPage);
    std::unique_ptr<kestrix::Gui> &gui = probe.gui;
    if (!gui) return 3;
    kestrix::PageFrame &page = gui->pages->page(kestrix::CjpegPage).frame;
    page.multi->set(mui::Attr::Selected, true);
    page.count->notify(mui::Attr::Contents, [](const mui::Value &v) { say("count " + v.text()); });

    QLineEdit *status = page.status->lineEdit();
    QLineEdit *viewer = gui->pages->view_Jpeg->lineEdit();
    QToolButton *button = page.pop->button();
    QTabBar *tabs = gui->gr_1->tabWidget()->tabBar();
    QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget *, QWidget *now) {
        if (!now) return;
        const char *role = now == status                    ? "status"
                           : now == button                  ? "button"
                           : now == viewer                  ? "viewer"
                           : now == page.list->tableView()  ? "list"
                                                            : now->metaObject()->className();
        say(std::string("focus ") + role);
    });
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                     [] { say("clipboard " + QGuiApplication::clipboard()->text().toStdString()); });

    QMainWindow *main = gui->win->mainWindow();
    main->move(0, 0);  // all of it on the server's screen
    gui->win->set(mui::Attr::Open, true);
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (!main->windowHandle() || !main->windowHandle()->isExposed()) return;
        ready.stop();
        mui::AppMessage dropped;
        for (int i = 1; i < argc; ++i) {
            const std::string path = argv[i];
            const size_t slash = path.rfind('/');
            dropped.args.emplace_back(path.substr(0, slash + 1), path.substr(slash + 1));
        }
        if (!dropped.args.empty()) gui->win->drop(std::move(dropped));
        const QRect r = main->geometry();
        say("ready " + std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " " +
            std::to_string(r.height()));
        sayPlace("status", status, status->rect());
        sayPlace("button", button, button->rect());
        sayPlace("multi", page.multi->checkBox(), page.multi->checkBox()->rect());
        sayPlace("viewer", viewer, viewer->rect());
        sayPlace("djpegtab", tabs, tabs->tabRect(kestrix::DjpegPage));
        say("popup " + std::to_string(page.pop->popupWindow()->winId()));
    });
    ready.start(20);
    kestrix::runEventLoop(*gui);
    gui.reset();
    return 0;
}
