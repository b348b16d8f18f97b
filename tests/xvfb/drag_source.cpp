// The other program of a drag: a window at the top left of the screen that
// starts a drag of its arguments as file URLs when the mouse is pressed on
// it, as a file manager does. It prints "ready" once its window shows and
// "dropped" with the target's action when the drag has ended, and runs until
// it is interrupted, so the target can fetch the data whenever it asks.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace {

class Source : public QWidget {
public:
    explicit Source(QList<QUrl> urls) : urls_(std::move(urls)) {}

protected:
    void mousePressEvent(QMouseEvent *) override {
        auto *drag = new QDrag(this);
        auto *mime = new QMimeData;
        mime->setUrls(urls_);
        drag->setMimeData(mime);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("dropped %d\n", int(action));
        std::fflush(stdout);
    }

private:
    QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i) urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
    Source source(urls);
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
