#include "toolkit/paced_showing.h"

#include <algorithm>

namespace mui {

PacedShowing::PacedShowing(std::initializer_list<Object *> objects, std::chrono::milliseconds interval)
    : interval_(interval) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { showHeld(); });
    for (Object *object : objects) {
        if (!object || object->pacing_) continue;
        object->pacing_ = this;
        objects_.push_back(object);
    }
}

PacedShowing::~PacedShowing() {
    timer_.stop();
    showHeld();
    for (Object *object : objects_) object->pacing_ = nullptr;
}

void PacedShowing::hold(Object &object, Attr attr, const Value &shown) {
    const bool known = std::any_of(held_.begin(), held_.end(),
                                   [&](const Held &h) { return h.object == &object && h.attr == attr; });
    if (!known) held_.push_back({&object, attr, shown});
    if (timer_.isActive()) return;
    // Shown when events are next handled, so that what changes together
    // shows together; once the interval since the last showing is over.
    // Rounded up: a timer due a fraction early would find the interval not
    // yet over.
    const auto now = std::chrono::steady_clock::now();
    const auto wait = lastShown_ && now - *lastShown_ < interval_
                          ? std::chrono::ceil<std::chrono::milliseconds>(interval_ - (now - *lastShown_))
                          : std::chrono::milliseconds(0);
    timer_.start(wait);
}

void PacedShowing::forget(Object &object) {
    held_.erase(std::remove_if(held_.begin(), held_.end(), [&](const Held &h) { return h.object == &object; }),
                held_.end());
    objects_.erase(std::remove(objects_.begin(), objects_.end(), &object), objects_.end());
}

void PacedShowing::showHeld() {
    lastShown_ = std::chrono::steady_clock::now();
    // What went and came back within the interval needs no showing: the
    // widget still shows it.
    for (const Held &h : std::exchange(held_, {})) {
        const Value now = h.object->get(h.attr);
        if (!(now == h.shown)) h.object->apply(h.attr, now);
    }
}

}  // namespace mui
