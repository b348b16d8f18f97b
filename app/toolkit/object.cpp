#include "toolkit/object.h"

#include <QWidget>
#include <cstdlib>

#include "toolkit/application.h"
#include "toolkit/paced_showing.h"

namespace mui {

long Value::number() const {
    if (auto *n = std::get_if<long>(&v_)) return *n;
    // Parsing stops at the first character that is no digit: "12abc" reads as 12, and an empty
    // text as 0.
    return std::strtol(std::get<std::string>(v_).c_str(), nullptr, 10);
}

const std::string &Value::text() const {
    // Static, because a reference is returned and must outlive the call.
    static const std::string empty;
    if (auto *s = std::get_if<std::string>(&v_)) return *s;
    return empty;
}

Object::Object() = default;

Object::~Object() {
    if (pacing_) pacing_->forget(*this);
}

void Object::set(Attr attr, const Value &value) { store(attr, value, Source::Program, true); }

void Object::setQuiet(Attr attr, const Value &value) { store(attr, value, Source::Program, false); }

void Object::userChanged(Attr attr, const Value &value) { store(attr, value, Source::Widget, true); }

void Object::store(Attr attr, const Value &value, Source source, bool notify) {
    attr = storedAs(attr);
    std::optional<Value> accepted = accept(attr, value);
    if (!accepted) {
        // A widget that took a refused value shows again the one kept.
        if (source == Source::Widget)
            if (auto kept = values_.find(attr); kept != values_.end()) apply(attr, kept->second);
        return;
    }
    auto it = values_.find(attr);
    const bool known = it != values_.end();
    const bool changed = !known || !(it->second == *accepted);
    if (!changed && !firesEveryTime(attr)) return;
    // A paced change is shown by its pacing, from what the widget showed.
    const bool paced = pacing_ && source == Source::Program && !firesEveryTime(attr);
    std::optional<Value> shown;
    if (paced) shown = known ? it->second : get(attr);
    values_[attr] = *accepted;
    // A widget already shows what the user did, unless it had to be brought
    // into range.
    const bool show = source == Source::Program ? changed || firesEveryTime(attr) : !(*accepted == value);
    if (paced) {
        applyAtOnce(attr, *accepted);
        pacing_->hold(*this, attr, *shown);
    } else if (show) {
        apply(attr, *accepted);
    }
    if (notify) fire(attr, *accepted);
}

void Object::fire(Attr attr, const Value &value) {
    // Those installed while firing wait for the next change; by copy, as an
    // action may grow the list.
    const size_t installed = notifications_.size();
    for (size_t i = 0; i < installed; ++i) {
        Notification n = notifications_[i];
        if (n.attr == attr && (n.every || n.trigger == value)) n.action(value);
    }
}

std::optional<Value> Object::accept(Attr attr, const Value &value) const {
    switch (attr) {
    case Attr::Disabled:
    case Attr::ShowMe:
    case Attr::Selected:
    case Attr::Pressed:
    case Attr::Open:
    case Attr::Sleep:
    case Attr::Checked:
    case Attr::Quiet:
    case Attr::Iconified:
        // Any nonzero number becomes 1, so setting 5 over a stored 1 is no change.
        return Value(value.number() != 0);
    default:
        return value;
    }
}

Value Object::get(Attr attr) const {
    attr = storedAs(attr);
    auto it = values_.find(attr);
    if (it != values_.end()) return it->second;
    return attr == Attr::ShowMe ? Value(1L) : Value();  // objects start shown
}

void Object::notify(Attr attr, Action action) { notifications_.push_back({attr, true, Value(), std::move(action)}); }

void Object::notify(Attr attr, const Value &trigger, Action action) {
    notifications_.push_back({attr, false, trigger, std::move(action)});
}

void Object::notifySet(Attr attr, const Value &trigger, Object *target, Attr targetAttr, const Value &v) {
    notify(attr, trigger, [target, targetAttr, v](const Value &) { target->set(targetAttr, v); });
}

void Object::notifySetToNew(Attr attr, Object *target, Attr targetAttr) {
    notify(attr, [target, targetAttr](const Value &nv) { target->set(targetAttr, nv); });
}

void Object::notifySetToNotNew(Attr attr, Object *target, Attr targetAttr) {
    // The comparison gives a bool, so the target receives 0 or 1 whatever the number was.
    notify(attr, [target, targetAttr](const Value &nv) { target->set(targetAttr, nv.number() == 0); });
}

void Object::notifyReturnId(Attr attr, const Value &trigger, Application *app, long id) {
    notify(attr, trigger, [app, id](const Value &) { app->returnId(id); });
}

void Object::notifyReturnIdEvery(Attr attr, Application *app, long id) {
    notify(attr, [app, id](const Value &) { app->returnId(id); });
}

void Object::notifyHook(Attr attr, Object *target, Hook *hook) {
    // The hook gets the address of the value being fired, which is good only during the call.
    notify(attr, [target, hook](const Value &nv) { CallHookPkt(hook, target, const_cast<Value *>(&nv)); });
}

void Object::adopt(std::unique_ptr<Object> child) { children_.push_back(std::move(child)); }

// Pops one by one because clearing the vector would not promise last-first order.
void Object::disposeChildren() {
    while (!children_.empty()) children_.pop_back();
}

void Object::apply(Attr attr, const Value &value) {
    // An object without a widget still stores and notifies; there is just nothing to show.
    QWidget *w = widget();
    if (!w) return;
    switch (attr) {
    case Attr::Disabled:
        w->setEnabled(value.number() == 0);
        break;
    case Attr::ShowMe:
        w->setVisible(value.number() != 0);
        break;
    case Attr::ShortHelp:
        w->setToolTip(QString::fromStdString(value.text()));
        break;
    default:
        break;
    }
}

bool Object::firesEveryTime(Attr attr) const {
    // These are events rather than states: a second close request stores the same value again and
    // must still be heard.
    return attr == Attr::CloseRequest || attr == Attr::AppMessage || attr == Attr::Trigger || attr == Attr::Activate;
}

}  // namespace mui
