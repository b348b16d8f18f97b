// The menu strip of a window, made from a description: titles, items and
// sub-items, each with a label, a key (used with Ctrl) and the identifier the
// event loop receives when it is chosen.
#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/object.h"

#include <QMenuBar>

namespace mui {

class Application;

struct MenuEntry {
    enum class Kind { Title, Item, SubItem };
    Kind kind;
    const char *label;  // null: a separator bar
    char key = 0;       // with Ctrl
    unsigned flags = 0;
    long userData = 0;  // the return identifier; 0 returns none
};
inline constexpr unsigned CheckIt = 1u;     // can carry a check mark
inline constexpr unsigned MenuToggle = 2u;  // each choice flips it
inline constexpr unsigned Checked = 4u;     // starts checked

// An item: Checked mirrors its check mark; Trigger fires each time it is
// chosen.
class MenuItem : public Object {
public:
    MenuItem(const MenuEntry &entry, class QAction *action);
    long userData() const { return userData_; }
    QAction *action() const { return action_; }

protected:
    void apply(Attr attr, const Value &value) override;

private:
    long userData_;
    QAction *action_;
};

// The strip's keys also work while a text field of its window has the
// keyboard. A field keeps the keys it edits with (Ctrl+A selects all of it),
// but copying or cutting with nothing selected does nothing there, so Ctrl+C
// and Ctrl+X then go to the item that carries them.
class MenuStrip : public Object {
public:
    MenuStrip(const std::vector<MenuEntry> &entries, Application *app);
    ~MenuStrip() override;
    QMenuBar *menuBar() const { return bar_.data(); }
    QWidget *widget() const override;
    // The item with this identifier, or null.
    MenuItem *findItem(long userData) const;
    // The enabled item whose key is keys, or null.
    MenuItem *itemForKeys(const QKeySequence &keys) const;

private:
    class FieldKeys;
    QPointer<QMenuBar> bar_;
    std::vector<MenuItem *> items_;
    std::unique_ptr<QObject> fieldKeys_;
};

}  // namespace mui
