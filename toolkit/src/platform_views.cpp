// The platform's console windows and help viewer are shown here while the
// application exists.
#include "platform_views.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <map>
#include <mutex>
#include <set>

#include "platform/console.h"
#include "toolkit/application.h"
#include "toolkit/console_window.h"
#include "toolkit/help_window.h"
#include "toolkit/window.h"

namespace mui {

namespace con = platform::console;

namespace {

// Lives on the GUI thread. The platform calls it from any thread; the calls
// only post work here.
class ConsoleViews : public QObject, public con::View {
public:
    ~ConsoleViews() override {
        for (auto &[id, window] : windows_) delete window.data();
    }

    void consoleChanged(con::Id id) override {
        std::lock_guard lock(dirtyMutex_);
        dirty_.insert(id);
        if (posted_) return;
        posted_ = true;
        QMetaObject::invokeMethod(this, [this] { showChanges(); }, Qt::QueuedConnection);
    }

    void wake() override {
        QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection);
    }

    void runUntil(const std::function<bool()> &done) override {
        Application *app = Application::instance();
        const bool wasBlocked = app && app->inputBlocked();
        if (app) app->setInputBlocked(true);
        while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (app) app->setInputBlocked(wasBlocked);
    }

private:
    void showChanges() {
        std::set<con::Id> ids;
        {
            std::lock_guard lock(dirtyMutex_);
            ids.swap(dirty_);
            posted_ = false;
        }
        bool closed = false;
        for (con::Id id : ids) closed = showChange(id) || closed;
#if defined(__GLIBC__)
        // A console's text is a megabyte or so in pieces of all sizes; the
        // allocator keeps freed memory unless asked to give it back.
        if (closed) malloc_trim(0);
#endif
    }

    // True when a window went.
    bool showChange(con::Id id) {
        std::optional<con::Info> info = con::info(id);
        auto it = windows_.find(id);
        if (!info || info->state == con::State::Closed) {
            if (it == windows_.end()) return false;
            if (ConsoleWindow *window = it->second) {
                window->closeByPlatform();
                delete window;
            }
            windows_.erase(it);
            return true;
        }
        if (info->state == con::State::Hidden) return false;
        if (it == windows_.end() || !it->second) {
            auto *window = new ConsoleWindow(id, info->spec);
            it = windows_.insert_or_assign(id, QPointer<ConsoleWindow>(window)).first;
            window->show();
        }
        it->second->refresh(*info);
        return false;
    }

    std::mutex dirtyMutex_;
    std::set<con::Id> dirty_;
    bool posted_ = false;
    std::map<con::Id, QPointer<ConsoleWindow>> windows_;
};

ConsoleViews *views = nullptr;

}  // namespace

void registerPlatformViews() {
    registerHelpView();
    if (views) return;
    views = new ConsoleViews;
    con::registerView(views);
}

void unregisterPlatformViews() {
    unregisterHelpView();  // the viewer closes with the program's windows
    if (!views) return;
    // Quitting while commands run or consoles are open: the program's windows
    // close as usual, and the program stays until the last command has ended
    // and its console has been closed.
    if (!con::idle()) {
        if (Application *app = Application::instance())
            for (Window *window : app->windows()) window->set(Attr::Open, false);
        views->runUntil(&con::idle);
    }
    con::unregisterView(views);
    delete views;
    views = nullptr;
}

}  // namespace mui
