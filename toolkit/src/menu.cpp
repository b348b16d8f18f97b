#include "toolkit/menu.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "toolkit/application.h"
#include "platform_views.h"

namespace mui {

namespace {
QString menuLabel(const char *label) {
    // A literal "&" would become a mnemonic.
    return QString::fromUtf8(label).replace('&', "&&");
}
}  // namespace

// A line edit asks Qt for its copy and cut keys whether or not it holds a
// selection; without one, the menu item with the key gets it instead.
class MenuStrip::FieldKeys : public QObject {
public:
    explicit FieldKeys(const MenuStrip &strip) : strip_(strip) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        auto *field = qobject_cast<QLineEdit *>(watched);
        if (!field || field->hasSelectedText()) return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->matches(QKeySequence::Copy) && !key->matches(QKeySequence::Cut)) return false;
        const QMenuBar *bar = strip_.menuBar();
        // A sleeping window's keys are left to the filter that eats them.
        if (!bar || field->window() != bar->window() || field->window()->property(kSleepProperty).toBool())
            return false;
        if (!strip_.itemForKeys(QKeySequence(key->keyCombination()))) return false;
        event->ignore();  // not the field's: Qt looks for the shortcut
        return true;
    }

private:
    const MenuStrip &strip_;
};

MenuItem::MenuItem(const MenuEntry &entry, QAction *action) : userData_(entry.userData), action_(action) {
    setQuiet(Attr::Checked, (entry.flags & Checked) != 0);
}

void MenuItem::apply(Attr attr, const Value &value) {
    if (attr == Attr::Checked && action_->isCheckable()) {
        QSignalBlocker block(action_);
        action_->setChecked(value.number() != 0);
    } else if (attr == Attr::Disabled) {
        action_->setEnabled(value.number() == 0);
    }
}

MenuStrip::MenuStrip(const std::vector<MenuEntry> &entries, Application *app) : bar_(new QMenuBar) {
    QMenu *title = nullptr;
    QMenu *lastItemMenu = nullptr;  // an item whose sub-items follow
    QAction *lastItem = nullptr;
    for (const MenuEntry &e : entries) {
        if (e.kind == MenuEntry::Kind::Title) {
            title = bar_->addMenu(menuLabel(e.label));
            lastItem = nullptr;
            lastItemMenu = nullptr;
            continue;
        }
        if (!title) continue;
        QMenu *into = title;
        if (e.kind == MenuEntry::Kind::SubItem) {
            if (!lastItem) continue;
            if (!lastItemMenu) {
                // The item becomes the sub-menu's opener.
                lastItemMenu = new QMenu(lastItem->text(), title);
                lastItem->setMenu(lastItemMenu);
            }
            into = lastItemMenu;
        }
        if (!e.label) {
            into->addSeparator();
            continue;
        }
        QAction *action = into->addAction(menuLabel(e.label));
        if (e.key) action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(QChar(e.key).toUpper().unicode())));
        if (e.flags & CheckIt) {
            action->setCheckable(true);
            action->setChecked(e.flags & Checked);
        }
        if (e.kind == MenuEntry::Kind::Item) {
            lastItem = action;
            lastItemMenu = nullptr;
        }
        auto item = std::make_unique<MenuItem>(e, action);
        MenuItem *raw = item.get();
        items_.push_back(raw);
        adopt(std::move(item));
        const bool checkIt = e.flags & CheckIt, toggles = e.flags & MenuToggle;
        QObject::connect(action, &QAction::triggered, [raw, app, checkIt, toggles](bool checked) {
            // Without toggling, choosing a check item only ever checks it.
            if (checkIt) raw->set(Attr::Checked, toggles ? checked : true);
            raw->userChanged(Attr::Trigger, true);
            if (raw->userData() && app) app->returnId(raw->userData());
        });
    }
    if (qApp) {
        fieldKeys_ = std::make_unique<FieldKeys>(*this);
        qApp->installEventFilter(fieldKeys_.get());
    }
}

MenuStrip::~MenuStrip() {
    fieldKeys_.reset();
    disposeChildren();
    // The window that shows the bar owns it once it is set.
    if (bar_ && !bar_->parent()) delete bar_.data();
}

QWidget *MenuStrip::widget() const { return bar_.data(); }

MenuItem *MenuStrip::findItem(long userData) const {
    for (MenuItem *item : items_)
        if (item->userData() == userData) return item;
    return nullptr;
}

MenuItem *MenuStrip::itemForKeys(const QKeySequence &keys) const {
    for (MenuItem *item : items_)
        if (item->action()->isEnabled() && item->action()->shortcut() == keys) return item;
    return nullptr;
}

}  // namespace mui
