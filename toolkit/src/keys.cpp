#include "toolkit/keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <set>

#include "toolkit/gadget.h"

namespace mui {

namespace {

// In the order the gadgets were made: the order of the page.
std::vector<Gadget *> &registry() {
    static std::vector<Gadget *> gadgets;
    return gadgets;
}

std::set<const Gadget *> &actionButtons() {
    static std::set<const Gadget *> buttons;
    return buttons;
}

bool takesPart(const Gadget *g, QWidget *top) {
    const QWidget *w = g->widget();
    return w && w->window() == top && w->isVisible() && w->isEnabled();
}

bool holdsFocus(const Gadget *g) {
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *w = g->widget();
    return focus && w && (focus == w || w->isAncestorOf(focus));
}

char keyOf(const QKeyEvent *event) {
    const int k = event->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<char>('a' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<char>('0' + (k - Qt::Key_0));
    return 0;
}

class KeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Qt asks for a shortcut override first: taking it here keeps Qt's
        // own mnemonics and menus from seeing the key.
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods != Qt::AltModifier || !watched->isWidgetType()) return false;
        const char k = keyOf(key);
        if (!k) return false;
        QWidget *top = static_cast<QWidget *>(watched)->window();
        if (gadgetsForKey(top, k).empty()) return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return handleKey(top, k);
    }
};

}  // namespace

void registerKeyGadget(Gadget *gadget) {
    auto &r = registry();
    if (std::find(r.begin(), r.end(), gadget) == r.end()) r.push_back(gadget);
}

void unregisterKeyGadget(Gadget *gadget) {
    auto &r = registry();
    r.erase(std::remove(r.begin(), r.end(), gadget), r.end());
    actionButtons().erase(gadget);
}

void setActionButton(Gadget *gadget, bool action) {
    if (action)
        actionButtons().insert(gadget);
    else
        actionButtons().erase(gadget);
}

std::vector<Gadget *> gadgetsForKey(QWidget *top, char key) {
    std::vector<Gadget *> found;
    for (Gadget *g : registry())
        if (g->key() == key && takesPart(g, top)) found.push_back(g);
    return found;
}

bool handleKey(QWidget *top, char key) {
    const std::vector<Gadget *> found = gadgetsForKey(top, key);
    if (found.empty()) return false;
    for (Gadget *g : found)
        if (actionButtons().count(g)) {
            g->keyActivate();
            return true;
        }
    if (found.size() == 1) {
        found.front()->keyActivate();
        return true;
    }
    auto focused = std::find_if(found.begin(), found.end(), holdsFocus);
    Gadget *next = focused == found.end() || focused + 1 == found.end() ? found.front() : *(focused + 1);
    if (QWidget *w = next->focusWidget()) w->setFocus(Qt::ShortcutFocusReason);
    return true;
}

std::unique_ptr<QObject> makeKeyRule() { return std::make_unique<KeyFilter>(); }

}  // namespace mui
