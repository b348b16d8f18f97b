// The other program of a drag: a window at the top left of the screen that
// starts a drag of its arguments, paths given as bytes, as file URIs when the
// mouse is pressed on it, percent-encoded as a file manager sends them. It
// prints "ready" once its window shows and "dropped" with the target's action
// when the drag has ended, and runs until it is interrupted, so the target
// can fetch the data whenever it asks.
#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

#include "file_drop.h"

namespace {

class Source : public QWidget {
public:
    explicit Source(QByteArray uriList) : uriList_(std::move(uriList)) {}

protected:
    void mousePressEvent(QMouseEvent *) override {
        auto *drag = new QDrag(this);
        drag->setMimeData(new test_support::RawUriList(uriList_));
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("dropped %d\n", int(action));
        std::fflush(stdout);
    }

private:
    QByteArray uriList_;
};

}  // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QByteArray uriList;
    for (int i = 1; i < argc; ++i) uriList += test_support::fileUri(argv[i]) + "\r\n";
    Source source(uriList);
    source.setWindowTitle("drag source");
    source.setGeometry(0, 0, 200, 200);
    source.show();
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (!source.isVisible() || !source.windowHandle() || !source.windowHandle()->isExposed()) return;
        std::printf("ready\n");
        std::fflush(stdout);
        ready.stop();
    });
    ready.start(20);
    return app.exec();
}
