#include "toolkit/window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QUrl>

#include <cstdlib>

#include "platform/dos.h"
#include "toolkit/application.h"
#include "toolkit/gadget.h"
#include "toolkit/menu.h"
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
    void dragEnterEvent(QDragEnterEvent *event) override {
        if (owner_->desc_.appWindow && event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override {
        if (owner_->desc_.appWindow && event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override {
        if (!owner_->desc_.appWindow) return;
        AppMessage message;
        for (const QUrl &url : event->mimeData()->urls()) {
            if (!url.isLocalFile()) continue;
            QString path = url.toLocalFile();
            while (path.size() > 1 && path.endsWith('/')) path.chop(1);
            const QFileInfo info(path);
            std::string dir = info.path().toStdString();
            if (dir.empty() || dir.back() != '/') dir += '/';
            message.args.emplace_back(dir, info.fileName().toStdString());
        }
        event->acceptProposedAction();
        if (!message.args.empty()) owner_->drop(std::move(message));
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
    if (desc.appWindow) frame->setAcceptDrops(true);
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
    if (window_ && window_->isVisible()) keepPlace();
    // The Qt window deletes the contents' widgets; the objects only watch them.
    if (window_) static_cast<Frame *>(window_.get())->closing_ = true;
    window_.reset();
    disposeChildren();
}

QWidget *Window::widget() const { return window_.get(); }

void Window::setMenuStrip(std::unique_ptr<MenuStrip> menu) {
    menu_ = menu.get();
    window_->setMenuBar(menu->menuBar());
    adopt(std::move(menu));
}

void Window::setActiveObject(Object *object) {
    if (!object) return;
    if (auto *g = dynamic_cast<Gadget *>(object); g && g->focusWidget())
        g->focusWidget()->setFocus(Qt::OtherFocusReason);
    else if (QWidget *w = object->widget())
        w->setFocus(Qt::OtherFocusReason);
}

void Window::drop(AppMessage message) {
    message_ = std::move(message);
    userChanged(Attr::AppMessage, ++drops_);
}

namespace {

// The toolkit's own file, beside the program's settings.
std::unique_ptr<QSettings> placesFile() {
    const Application *app = Application::instance();
    const std::string base = app && !app->description().base.empty() ? app->description().base : "Kestrix";
    char *path = ExpandPath(("ENV:" + base + ".windows").c_str());
    if (!path) return nullptr;
    auto file = std::make_unique<QSettings>(QString::fromUtf8(path), QSettings::IniFormat);
    std::free(path);
    return file;
}

QString placeKey(uint32_t id) { return QString("Window%1/geometry").arg(id, 8, 16, QChar('0')); }

}  // namespace

void Window::restorePlace() {
    if (!desc_.id || placed_) return;
    placed_ = true;
    if (auto file = placesFile()) {
        const QByteArray geometry = file->value(placeKey(desc_.id)).toByteArray();
        if (!geometry.isEmpty()) window_->restoreGeometry(geometry);
    }
}

void Window::keepPlace() {
    if (!desc_.id) return;
    if (auto file = placesFile()) file->setValue(placeKey(desc_.id), window_->saveGeometry());
}

void Window::apply(Attr attr, const Value &value) {
    switch (attr) {
    case Attr::Open:
        if (value.number()) {
            restorePlace();
            window_->show();
            window_->raise();
        } else {
            if (window_->isVisible()) keepPlace();
            static_cast<Frame *>(window_.get())->closing_ = true;
            window_->hide();
            static_cast<Frame *>(window_.get())->closing_ = false;
        }
        break;
    case Attr::Activate:
        if (value.number()) {
            window_->raise();
            window_->activateWindow();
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
