#include "toolkit/window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMimeData>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>

#include "platform/dos.h"
#include "toolkit/application.h"
#include "dropped_files.h"
#include "toolkit/gadget.h"
#include "toolkit/menu.h"
#include "platform_views.h"

namespace mui {

namespace {
// How often a sleeping window paints at most.
constexpr std::chrono::milliseconds kSleepingPaintInterval{100};
// How long an opening window waits at most for the display to show it.
constexpr std::chrono::milliseconds kShownLimit{1000};
// How many levels of nested layouts settle before a window first paints.
constexpr int kLayoutRounds = 8;
}  // namespace

// The close gadget asks; the program decides (through CloseRequest).
class Window::Frame : public QMainWindow {
public:
    explicit Frame(Window *owner) : owner_(owner) {
        deferredPaint_.setSingleShot(true);
        QObject::connect(&deferredPaint_, &QTimer::timeout, this, [this] { requestPaint(); });
    }

    // A sleeping window is busy with commands: it shows their progress a few
    // times a second rather than at every step, whose repainting was most of
    // the program's own time in a batch of short commands. What it held
    // back shows as soon as it wakes.
    void setAsleep(bool asleep) {
        asleep_ = asleep;
        if (!asleep && paintHeldBack_) {
            deferredPaint_.stop();
            requestPaint();
        }
    }

protected:
    bool event(QEvent *event) override {
        if (event->type() == QEvent::UpdateRequest && asleep_) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastSleepingPaint_ < kSleepingPaintInterval) {
                paintHeldBack_ = true;
                // Rounded up: a timer due a fraction early would find the
                // interval not yet over and go round again at once.
                if (!deferredPaint_.isActive())
                    deferredPaint_.start(
                        std::chrono::ceil<std::chrono::milliseconds>(kSleepingPaintInterval - (now - lastSleepingPaint_)));
                return true;
            }
            lastSleepingPaint_ = now;
        }
        if (event->type() == QEvent::UpdateRequest) paintHeldBack_ = false;
        return QMainWindow::event(event);
    }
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
        if (owner_->desc_.appWindow) takeDrop(event);
    }
    // Files dropped anywhere on an application window are the program's,
    // also over a text field, which would otherwise paste their names.
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type t = event->type();
        if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return false;
        if (watched == this || !watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != this)
            return false;
        if (property(kSleepProperty).toBool()) return false;  // the sleeping window's filter eats it
        auto *drag = static_cast<QDropEvent *>(event);
        if (!drag->mimeData()->hasUrls()) return false;
        if (t == QEvent::Drop)
            takeDrop(drag);
        else
            drag->acceptProposedAction();
        return true;
    }
    void takeDrop(QDropEvent *event) {
        AppMessage message;
        for (std::string &path : localPathsOfUriList(event->mimeData()->data("text/uri-list")))
            message.args.push_back(directoryAndName(std::move(path)));
        event->acceptProposedAction();
        if (!message.args.empty()) owner_->drop(std::move(message));
    }

public:
    bool closing_ = false;

private:
    // Qt's painter waits for this request once it has asked (a held-back
    // request stays asked); the window's changes so far all paint with it.
    void requestPaint() { QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority); }

    Window *owner_;
    bool asleep_ = false;
    bool paintHeldBack_ = false;
    std::chrono::steady_clock::time_point lastSleepingPaint_{};
    QTimer deferredPaint_;
};

Window::Window(const Description &desc, std::unique_ptr<Object> contents) : desc_(desc) {
    auto frame = std::make_unique<Frame>(this);
    frame->setWindowTitle(QString::fromStdString(desc.title));
    if (desc.borderless) frame->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    if (desc.appWindow) {
        frame->setAcceptDrops(true);
        qApp->installEventFilter(frame.get());
    }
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

void Window::openDrawn() {
    set(Attr::Open, true);
    // The display shows a window some time after it is asked to, and a
    // window is drawn only once it shows: until then, whatever is drawn
    // into it is lost.
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(kShownLimit);
    QWindow *handle = window_->windowHandle();
    while (handle && !handle->isExposed() && limit.isActive())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    window_->repaint();
}

void Window::settleLayouts() {
    // A shown window's nested layouts (a register's pages among them) take
    // their turns one level at a time, each turn, and what its widgets
    // posted on being shown, left for the next round of the event loop:
    // left there, the first paint came before the last of them and a second
    // paint of the whole window followed. They settle here instead, before
    // the display asks for the first paint.
    for (int round = 0; round < kLayoutRounds; ++round) QCoreApplication::sendPostedEvents();
}

void Window::setMenuStrip(std::unique_ptr<MenuStrip> menu) {
    menu_ = menu.get();
    window_->setMenuBar(menu->menuBar());
    adopt(std::move(menu));
}

void Window::setActiveObject(Object *object) {
    if (!object) return;
    if (auto *g = dynamic_cast<Gadget *>(object); g && g->focusWidget())
        g->focusWidget()->setFocus(Qt::TabFocusReason);
    else if (QWidget *w = object->widget())
        w->setFocus(Qt::TabFocusReason);
}

void Window::drop(AppMessage message) {
    message_ = std::move(message);
    userChanged(Attr::AppMessage, ++drops_);
}

namespace {

// The toolkit's own file in ENV:, a line a window: its identifier and its
// place and size ("4d41494e 10 20 640 480").
std::string placesFile() {
    const Application *app = Application::instance();
    const std::string base = app && !app->description().base.empty() ? app->description().base : "Kestrix";
    return "ENV:" + base + ".windows";
}

std::map<uint32_t, QRect> readPlaces() {
    std::map<uint32_t, QRect> places;
    BPTR file = Open(placesFile().c_str(), MODE_OLDFILE);
    if (!file) return places;
    std::string text;
    char buffer[1024];
    for (int32_t n; (n = Read(file, buffer, sizeof buffer)) > 0 && text.size() < 65536;) text.append(buffer, n);
    Close(file);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        unsigned id = 0;
        int x, y, w, h;
        if (std::sscanf(line.c_str(), "%x %d %d %d %d", &id, &x, &y, &w, &h) == 5 && w > 0 && h > 0)
            places[id] = QRect(x, y, w, h);
    }
    return places;
}

void writePlaces(const std::map<uint32_t, QRect> &places) {
    std::string text;
    char line[96];
    for (const auto &[id, r] : places) {
        std::snprintf(line, sizeof line, "%08x %d %d %d %d\n", id, r.x(), r.y(), r.width(), r.height());
        text += line;
    }
    // Replaced whole, as the settings are: a save cut short keeps the old
    // places, and a FIFO or device in the file's place is not written to.
    BPTR file = OpenReplacement(placesFile().c_str());
    if (!file) return;
    const bool written = Write(file, text.data(), static_cast<int32_t>(text.size())) == static_cast<int32_t>(text.size());
    CloseReplacement(file, written ? DOSTRUE : DOSFALSE);
}

}  // namespace

void Window::restorePlace() {
    if (!desc_.id || placed_) return;
    placed_ = true;
    const auto places = readPlaces();
    auto it = places.find(desc_.id);
    if (it == places.end()) {
        if (desc_.width > 0 || desc_.height > 0) {
            const QSize hint = window_->sizeHint();
            window_->resize(std::max(desc_.width, hint.width()), std::max(desc_.height, hint.height()));
        }
        return;
    }
    // A place on a screen that is gone keeps only its size.
    if (QGuiApplication::screenAt(it->second.center()))
        window_->setGeometry(it->second);
    else
        window_->resize(it->second.size());
}

void Window::centre() {
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    window_->adjustSize();
    window_->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window_->size(), screen->availableGeometry())
                      .topLeft());
}

void Window::keepPlace() {
    if (!desc_.id) return;
    auto places = readPlaces();
    places[desc_.id] = window_->geometry();
    writePlaces(places);
}

void Window::apply(Attr attr, const Value &value) {
    switch (attr) {
    case Attr::Open:
        if (value.number()) {
            restorePlace();
            if (desc_.centred) centre();
            window_->show();
            settleLayouts();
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
        applyAtOnce(attr, value);
        static_cast<Frame *>(window_.get())->setAsleep(value.number() != 0);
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

void Window::applyAtOnce(Attr attr, const Value &value) {
    if (attr == Attr::Sleep && window_) window_->setProperty(kSleepProperty, value.number() != 0);
}

}  // namespace mui
