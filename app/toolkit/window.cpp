#include "toolkit/window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include "toolkit/platform_views.h"

namespace mui {

// The close gadget asks; the program decides (through CloseRequest).
class Window::Frame : public QMainWindow {
public:
    explicit Frame(Window *owner) : owner_(owner) {}

protected:
    void closeEvent(QCloseEvent *event) override {
        if (closing_) return event->accept();
        event->ignore();
        owner_->userChanged(Attr::CloseRequest, true);
    }

public:
    bool closing_ = false;

private:
    Window *owner_;
};

Window::Window(const Description &desc, std::unique_ptr<Object> contents) : desc_(desc) {
    auto frame = std::make_unique<Frame>(this);
    frame->setWindowTitle(QString::fromStdString(desc.title));
    if (desc.borderless) frame->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    if (desc.screenWidthPercent > 0) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            frame->setFixedWidth(screen->availableGeometry().width() * desc.screenWidthPercent / 100);
    }
    if (contents) {
        contents_ = contents.get();
        if (QWidget *w = contents->widget()) frame->setCentralWidget(w);
        adopt(std::move(contents));
    }
    window_ = std::move(frame);
}

Window::~Window() {
    // The Qt window deletes the contents' widgets; the objects only watch them.
    if (window_) static_cast<Frame *>(window_.get())->closing_ = true;
    window_.reset();
    disposeChildren();
}

QWidget *Window::widget() const { return window_.get(); }

void Window::apply(Attr attr, const Value &value) {
    switch (attr) {
    case Attr::Open:
        if (value.number()) {
            window_->show();
            window_->raise();
        } else {
            static_cast<Frame *>(window_.get())->closing_ = true;
            window_->hide();
            static_cast<Frame *>(window_.get())->closing_ = false;
        }
        break;
    case Attr::Sleep:
        window_->setProperty(kSleepProperty, value.number() != 0);
        if (value.number())
            window_->setCursor(Qt::BusyCursor);
        else
            window_->unsetCursor();
        break;
    case Attr::Contents:
        window_->setWindowTitle(QString::fromStdString(value.text()));
        break;
    default:
        Object::apply(attr, value);
    }
}

}  // namespace mui
