// The toolkit's object: attributes with values, and notifications on them.
//
// Every gadget keeps its attributes' values here. A change, made by the user
// or by the program, fires the attribute's notifications synchronously and in
// the order they were installed, and only when the value really changes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/utility.h"

class QWidget;

namespace mui {

enum class Attr {
    Disabled,        // the object's own disabled state (not its parent's)
    ShowMe,          // shown
    Selected,        // checkmark on; button held down
    Pressed,         // button: true while pressed, false on release
    Contents,        // text of a string or text object
    Integer,         // a string's contents as a number
    Active,          // cycle entry, active tab page
    Value,           // slider / numeric value
    Open,            // window open
    Sleep,           // window asleep: no input, busy cursor
    CloseRequest,    // window: the user asked to close it (fires every time)
    Color,           // lamp colour number
    Current,         // gauge value
    InfoText,        // gauge info text
    AppMessage,      // window: files dropped (fires every time)
    Checked,         // menu item check mark
    Trigger,         // menu item chosen (fires every time)
    Acknowledge,     // string: Return pressed (fires every time)
    ShortHelp,       // the bubble text shown when the pointer rests on the object
    Quiet,           // list: while set, changes are not drawn
    SelectChange,    // list: the selection changed (fires every time it is set)
    Entries,         // list: number of entries (read only)
    InsertPosition,  // list: position of the last insertion (read only)
    Activate,        // window: brought to the front with the keyboard
    Iconified,       // application: its windows are minimised
};

class Value {
public:
    Value() = default;
    Value(long n) : v_(n) {}
    Value(int n) : v_(static_cast<long>(n)) {}
    Value(bool b) : v_(b ? 1L : 0L) {}
    Value(const char *s) : v_(std::string(s ? s : "")) {}
    Value(std::string s) : v_(std::move(s)) {}
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    long number() const;            // a text reads as its number
    const std::string &text() const;  // a number reads as empty
    bool operator==(const Value &o) const { return v_ == o.v_; }

private:
    std::variant<long, std::string> v_{0L};
};

class Application;
class PacedShowing;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;

    // Sets the attribute as the user would: notifications fire if it changes.
    void set(Attr attr, const Value &value);
    // Sets without firing notifications (as MUIA_NoNotify).
    void setQuiet(Attr attr, const Value &value);
    Value get(Attr attr) const;
    long getNumber(Attr attr) const { return get(attr).number(); }
    std::string getText(Attr attr) const { return get(attr).text(); }

    // A notification fires on every change (every) or when the new value
    // equals trigger. Returns nothing to remove: notifications live as long as
    // the object.
    using Action = std::function<void(const Value &newValue)>;
    void notify(Attr attr, Action action);
    void notify(Attr attr, const Value &trigger, Action action);

    // The usual actions.
    void notifySet(Attr attr, const Value &trigger, Object *target, Attr targetAttr, const Value &v);
    void notifySetToNew(Attr attr, Object *target, Attr targetAttr);
    void notifySetToNotNew(Attr attr, Object *target, Attr targetAttr);
    void notifyReturnId(Attr attr, const Value &trigger, Application *app, long id);
    void notifyReturnIdEvery(Attr attr, Application *app, long id);
    // Calls the hook with this target as object and a message of the new
    // value (a pointer to the Value).
    void notifyHook(Attr attr, Object *target, Hook *hook);

    virtual QWidget *widget() const { return nullptr; }

    // The children of a group; disposing of the parent disposes of them.
    void adopt(std::unique_ptr<Object> child);
    const std::vector<std::unique_ptr<Object>> &children() const { return children_; }
    // Disposes of the children, last first.
    void disposeChildren();

    // A user's change reported by the widget: stored and notified.
    void userChanged(Attr attr, const Value &value);

protected:
    // Brings a value into the object's range (clamped, cut to capacity)
    // before the change test, so what is kept, notified and shown is one
    // value; nullopt refuses it and the old value stays. By default truth
    // attributes become 0 or 1 and everything else is kept as given.
    virtual std::optional<Value> accept(Attr attr, const Value &value) const;
    // The attribute a value is kept under (a string keeps Integer as its
    // Contents).
    virtual Attr storedAs(Attr attr) const { return attr; }
    // Shows the value in the widget (without the widget reporting it back).
    virtual void apply(Attr attr, const Value &value);
    // What of a change must take effect at once even while its showing is
    // paced (PacedShowing): by default nothing.
    virtual void applyAtOnce(Attr, const Value &) {}
    // Attributes that notify on every setting, not only on a change.
    virtual bool firesEveryTime(Attr attr) const;

private:
    friend class PacedShowing;
    struct Notification {
        Attr attr;
        bool every;
        Value trigger;
        Action action;
    };
    enum class Source { Program, Widget };
    void store(Attr attr, const Value &value, Source source, bool notify);
    void fire(Attr attr, const Value &value);

    std::map<Attr, Value> values_;
    std::vector<Notification> notifications_;
    std::vector<std::unique_ptr<Object>> children_;
    PacedShowing *pacing_ = nullptr;  // while one holds this object
};

}  // namespace mui
