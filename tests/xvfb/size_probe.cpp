// The program's own window for the size tests: the GUI object built as
// start-up builds it, the main window at 0/0 on one page (the page number is
// the argument) and the program's event loop. Once the window shows it
// prints where the page's "Multi Files: " checkmark is on the screen
// ("multi X Y"), and from then on, each time they change, the window's
// height and the tops of the page's rows in it ("rows HEIGHT Y1 Y2 ...")
// and how many times the pages have painted ("painted N"). Ctrl-C ends it.
#include <QCheckBox>
#include <QLayout>
#include <QPaintEvent>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "probe_program.h"
#include "shell/event_loop.h"
#include "toolkit/window.h"

namespace {

// How many times a widget painted itself whole (half of it or more: a
// blinking text cursor over it paints a small part).
class Paints : public QObject {
public:
    explicit Paints(QWidget *widget) : widget_(widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::Paint) return false;
        const QRect painted = static_cast<QPaintEvent *>(event)->rect();
        count += 2 * painted.width() * painted.height() >= widget_->width() * widget_->height();
        return false;
    }

private:
    QWidget *widget_;
};

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    const long pageIndex = std::strtol(argv[1], nullptr, 10);
    ProbeProgram probe(pageIndex);
    std::unique_ptr<kestrix::Gui> &gui = probe.gui;
    if (!gui) return 3;
    QWidget *page = gui->gr_1->tabWidget()->widget(int(pageIndex));
    QCheckBox *multi = gui->pages->page(static_cast<kestrix::PageIndex>(pageIndex)).frame.multi->checkBox();
    QMainWindow *main = gui->win->mainWindow();
    main->move(0, 0);
    Paints pagesPainted(gui->gr_1->tabWidget());
    gui->win->set(mui::Attr::Open, true);

    bool ready = false;
    std::string lastRows;
    int lastPainted = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!main->windowHandle() || !main->windowHandle()->isExposed()) return;
        if (!ready) {
            ready = true;
            const QPoint at = multi->mapToGlobal(multi->rect().center());
            std::printf("multi %d %d\n", at.x(), at.y());
        }
        std::string rows = "rows " + std::to_string(main->height());
        for (int i = 0; i < page->layout()->count(); ++i)
            if (QWidget *row = page->layout()->itemAt(i)->widget(); row && row->isVisible())
                rows += " " + std::to_string(row->mapTo(main, QPoint(0, 0)).y());
        if (rows != lastRows) std::printf("%s\n", rows.c_str());
        lastRows = rows;
        if (pagesPainted.count != lastPainted) std::printf("painted %d\n", pagesPainted.count);
        lastPainted = pagesPainted.count;
        std::fflush(stdout);
    });
    watch.start(20);
    kestrix::runEventLoop(*gui);
    gui.reset();
    return 0;
}
