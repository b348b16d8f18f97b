#include "exact_titles.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <memory>

#ifdef KESTRIX_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace mui {

namespace {

#ifdef KESTRIX_HAVE_XCB
xcb_atom_t atomNamed(xcb_connection_t *c, const char *name) {
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

void clearTitle(WId window) {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    static xcb_connection_t *known = nullptr;
    static xcb_atom_t netWmName = XCB_ATOM_NONE, utf8String = XCB_ATOM_NONE;
    if (c != known) {
        known = c;
        netWmName = atomNamed(c, "_NET_WM_NAME");
        utf8String = atomNamed(c, "UTF8_STRING");
    }
    auto id = xcb_window_t(window);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    if (netWmName != XCB_ATOM_NONE && utf8String != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netWmName, utf8String, 8, 0, nullptr);
    xcb_flush(c);
}
#else
void clearTitle(WId) {}
#endif

// Qt names a window when it makes its native window and whenever its title
// changes; each of those is followed by one of these events.
class ExactTitles : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override {
        QEvent::Type t = event->type();
        if (t != QEvent::Show && t != QEvent::WindowTitleChange && t != QEvent::WinIdChange) return false;
        if (!watched->isWidgetType()) return false;
        auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow() && w->internalWinId() && w->windowTitle().isEmpty()) clearTitle(w->internalWinId());
        return false;
    }
};

std::unique_ptr<ExactTitles> filter;

}  // namespace

void installExactTitles() {
    if (filter || !qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    filter = std::make_unique<ExactTitles>();
    qApp->installEventFilter(filter.get());
}

void removeExactTitles() {
    if (!filter) return;
    if (qApp) qApp->removeEventFilter(filter.get());
    filter.reset();
}

}  // namespace mui
