// Showing at a pace: while one lives, its objects show their values in their
// widgets at most once an interval, however often the program sets them.
// The values themselves change at once: what is read and notified is always
// the latest. Changes show when events are next handled (all that changed
// meanwhile together), but not before the interval since the last showing is
// over; all that is still held shows when the pacing ends, so the widgets
// always end on the last state.
//
// For work that changes what it shows far more often than anyone can read,
// such as a batch of short commands: on a real display, laying out and
// painting every step would cost more than the work itself.
#pragma once

#include <QTimer>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <vector>

#include "toolkit/object.h"

namespace mui {

class PacedShowing {
public:
    // The null objects among them are left out; an object another pacing
    // already holds stays with that one.
    PacedShowing(std::initializer_list<Object *> objects, std::chrono::milliseconds interval);
    ~PacedShowing();
    PacedShowing(const PacedShowing &) = delete;
    PacedShowing &operator=(const PacedShowing &) = delete;

private:
    friend class Object;
    // From Object::store: the attribute changed from shown (what the widget
    // shows). The change is shown now or later, by this pacing.
    void hold(Object &object, Attr attr, const Value &shown);
    void forget(Object &object);
    void showHeld();

    struct Held {
        Object *object;
        Attr attr;
        Value shown;
    };
    std::chrono::milliseconds interval_;
    std::optional<std::chrono::steady_clock::time_point> lastShown_;  // none yet
    std::vector<Object *> objects_;
    std::vector<Held> held_;
    QTimer timer_;
};

}  // namespace mui
