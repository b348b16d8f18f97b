#include "toolkit/application.h"

#include <fcntl.h>
#include <signal.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <atomic>
#include <iterator>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QTimer>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>
#include <QSocketNotifier>
#include <QWidget>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/exec.h"
#include "exact_titles.h"
#include "toolkit/help.h"
#include "toolkit/keys.h"
#include "platform_views.h"
#include "toolkit/window.h"

namespace mui {

namespace {

Application *current = nullptr;
bool failNextCreate = false;

// Ctrl-C, and SIGTERM and SIGHUP, which ask the program to end as it does:
// raise the break signal and wake the event dispatcher through a pipe; both
// are safe inside a signal handler.
int breakPipe[2] = {-1, -1};
constexpr int kBreakSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[std::size(kBreakSignals)];

// Set while a BreakEndsProgram lives.
std::atomic<bool> breakEnds{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onBreak(int) {
    if (breakEnds.load()) _exit(0);
    Signal(SIGBREAKF_CTRL_C);
    if (breakPipe[1] >= 0) {
        char c = 'c';
        [[maybe_unused]] ssize_t n = write(breakPipe[1], &c, 1);
    }
}

bool isInputEvent(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Eats input meant for a sleeping window, or for every window but the
// consoles while input is blocked. Painting goes on.
class Application::InputFilter : public QObject {
public:
    explicit InputFilter(Application *app) : app_(app) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!isInputEvent(event->type()) || !watched->isWidgetType()) return false;
        QWidget *top = static_cast<QWidget *>(watched)->window();
        if (!top) return false;
        if (top->property(kConsoleProperty).toBool()) return false;
        if (app_->inputBlocked_) return true;
        return top->property(kSleepProperty).toBool();
    }

private:
    Application *app_;
};

std::unique_ptr<Application> Application::create(const Description &desc) {
    if (failNextCreate) return nullptr;
    return std::unique_ptr<Application>(new Application(desc));
}

Application *Application::instance() { return current; }

Application::Application(const Description &desc) : desc_(desc) {
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "kestrix";
        static char *argv[] = {name, nullptr};
        // Fontconfig reads its configuration and font caches the first time
        // a text is measured, much of the time to the first window. Begun
        // on a thread of its own, that is done while Qt connects to the
        // display (and if no thread can start, Qt does it as usual).
        std::optional<std::thread> fonts;
        try {
            fonts.emplace([] { FcInit(); });
        } catch (const std::system_error &) {
        }
        ownApp_ = std::make_unique<QApplication>(argc, argv);
        if (fonts) fonts->join();
    }
    // No display name: Qt would add it to every window title.
    QApplication::setApplicationName(QString::fromStdString(desc.base));
    QApplication::setApplicationVersion(QString::fromStdString(desc.version));
    if (desc.icon && desc.icon->do_Image) {
        // Read as the PNG it is: guessing the format would load every image
        // plugin Qt has to ask it.
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(desc.icon->do_Image),
                                                   static_cast<qsizetype>(desc.icon->do_ImageSize));
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "PNG");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
    }
    // Filters installed later see events first: the sleeping windows' filter
    // goes last, so a sleeping window's keys never reach the key rule.
    keyRule_ = makeKeyRule();
    qApp->installEventFilter(keyRule_.get());
    filter_ = std::make_unique<InputFilter>(this);
    qApp->installEventFilter(filter_.get());
    installBreakPipe();
    installExactTitles();
    installHelpKey();
    current = this;
    registerPlatformViews();
}

Application::~Application() {
    unregisterPlatformViews();
    removeHelpKey();
    removeExactTitles();
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) (*it)->set(Attr::Open, false);
    windows_.clear();
    // Windows (children) go before the Qt application.
    disposeChildren();
    if (qApp) {
        qApp->removeEventFilter(filter_.get());
        qApp->removeEventFilter(keyRule_.get());
    }
    breakNotifier_.reset();
    if (breakPipe[0] >= 0) {
        for (size_t i = 0; i < std::size(kBreakSignals); ++i) sigaction(kBreakSignals[i], &previousActions[i], nullptr);
        close(breakPipe[0]);
        close(breakPipe[1]);
        breakPipe[0] = breakPipe[1] = -1;
    }
    if (current == this) current = nullptr;
    ownApp_.reset();
}

void Application::installBreakPipe() {
    if (breakPipe[0] >= 0 || pipe2(breakPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    breakNotifier_ = std::make_unique<QSocketNotifier>(breakPipe[0], QSocketNotifier::Read);
    QObject::connect(breakNotifier_.get(), &QSocketNotifier::activated, [] {
        char buf[64];
        while (read(breakPipe[0], buf, sizeof buf) > 0) {
        }
    });
    struct sigaction sa {};
    sa.sa_handler = onBreak;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kBreakSignals); ++i) sigaction(kBreakSignals[i], &sa, &previousActions[i]);
}

Window *Application::addWindow(std::unique_ptr<Window> window) {
    Window *w = window.get();
    windows_.push_back(w);
    adopt(std::move(window));
    return w;
}

void Application::returnId(long id) { ids_.push_back(id); }

long Application::newInput(uint32_t *sigs) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    long id = 0;
    if (!ids_.empty()) {
        id = ids_.front();
        ids_.pop_front();
    }
    if (sigs) *sigs = ids_.empty() ? InputSignal : 0;
    return id;
}

uint32_t Application::wait(uint32_t sigs) {
    if (ids_.empty() && !(SetSignal(0, 0) & SIGBREAKF_CTRL_C) && (sigs & InputSignal))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return SetSignal(0, 0) & SIGBREAKF_CTRL_C;
}

void Application::processBufferedInput() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::setInputBlocked(bool blocked) { inputBlocked_ = blocked; }

BreakEndsProgram::BreakEndsProgram() {
    breakEnds.store(true);
    if (SetSignal(0, 0) & SIGBREAKF_CTRL_C) _exit(0);
}

BreakEndsProgram::~BreakEndsProgram() { breakEnds.store(false); }

void Application::pauseWithoutInput(int ms) {
    const bool wasBlocked = inputBlocked_;
    inputBlocked_ = true;
    QEventLoop pause;
    QTimer::singleShot(ms, &pause, &QEventLoop::quit);
    pause.exec();
    inputBlocked_ = wasBlocked;
}

void Application::aboutToolkit() { QMessageBox::aboutQt(nullptr); }

void Application::apply(Attr attr, const Value &value) {
    if (attr != Attr::Iconified) return Object::apply(attr, value);
    for (Window *window : windows_) {
        QWidget *w = window->widget();
        if (!w || !w->isVisible()) continue;
        if (value.number())
            w->showMinimized();
        else
            w->showNormal();
    }
}

namespace testing {
void failApplicationCreate(bool fail) { failNextCreate = fail; }
}  // namespace testing

}  // namespace mui
