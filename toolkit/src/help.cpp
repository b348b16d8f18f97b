#include "toolkit/help.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QWidget>
#include <memory>

#include "platform/guide.h"
#include "toolkit/application.h"
#include "platform_views.h"
#include "toolkit/window.h"

namespace mui {

namespace {

constexpr const char *kHelpNodeProperty = "kestrixHelpNode";

bool isHelpKey(const QKeyEvent *key) {
    constexpr auto chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return (key->key() == Qt::Key_F1 || key->key() == Qt::Key_Help) && !(key->modifiers() & chords) &&
           !key->isAutoRepeat();
}

// Sees the key before the application's input filter: it answers only for
// windows that take input.
class HelpKey : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        if (!isHelpKey(static_cast<QKeyEvent *>(event))) return false;
        Application *app = Application::instance();
        auto *focus = static_cast<QWidget *>(watched);
        QWidget *top = focus->window();
        if (!app || app->inputBlocked() || top->property(kSleepProperty).toBool()) return false;
        QWidget *under = QApplication::widgetAt(QCursor::pos());
        std::string node = helpNodeAt(under && under->window() == top ? under : focus);
        if (node.empty() || app->description().helpFile.empty()) return false;
        platform::guide::showHelp(app->description().helpFile, node);
        return true;
    }
};

std::unique_ptr<HelpKey> helpKey;

std::string nodeOfWindow(const QWidget *widget) {
    if (Application *app = Application::instance())
        for (const Window *window : app->windows())
            if (window->widget() == widget) return window->description().helpNode;
    return {};
}

}  // namespace

void setHelpNode(Object &object, const std::string &node) {
    if (QWidget *w = object.widget())
        w->setProperty(kHelpNodeProperty, node.empty() ? QVariant() : QVariant(QString::fromStdString(node)));
}

std::string helpNode(const Object &object) {
    QWidget *w = object.widget();
    return w ? w->property(kHelpNodeProperty).toString().toStdString() : std::string();
}

std::string helpNodeAt(QWidget *widget) {
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        QString own = w->property(kHelpNodeProperty).toString();
        if (!own.isEmpty()) return own.toStdString();
        if (w->isWindow()) {
            std::string ofWindow = nodeOfWindow(w);
            if (!ofWindow.empty()) return ofWindow;
        }
    }
    return {};
}

void installHelpKey() {
    if (helpKey || !qApp) return;
    helpKey = std::make_unique<HelpKey>();
    qApp->installEventFilter(helpKey.get());
}

void removeHelpKey() {
    if (!helpKey) return;
    if (qApp) qApp->removeEventFilter(helpKey.get());
    helpKey.reset();
}

}  // namespace mui
