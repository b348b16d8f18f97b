// A slider that shows its value. Value stays within its range.
#pragma once

#include "toolkit/gadget.h"

class QSlider;
class QLabel;

namespace mui {

class Slider : public Gadget {
public:
    Slider(long min, long max, long value);
    QSlider *slider() const { return slider_; }
    long min() const { return min_; }
    long max() const { return max_; }

protected:
    std::optional<Value> accept(Attr attr, const Value &value) const override;
    void apply(Attr attr, const Value &value) override;

private:
    long min_, max_;
    QSlider *slider_;
    QLabel *shown_;
};

}  // namespace mui
