#include "toolkit/slider.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QSlider>

#include <algorithm>

namespace mui {

Slider::Slider(long min, long max, long value) : Gadget(new QWidget), min_(min), max_(std::max(min, max)) {
    auto *row = new QHBoxLayout(widget());
    row->setContentsMargins(0, 0, 0, 0);
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setRange(static_cast<int>(min_), static_cast<int>(max_));
    shown_ = new QLabel;
    shown_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the widest value (and at least three digits, so sliders
    // stacked in a column line up), so the slider does not move as it changes.
    const QString widest = QString::number(std::abs(max_) > std::abs(min_) ? max_ : min_);
    shown_->setMinimumWidth(shown_->fontMetrics().horizontalAdvance(QString("0").repeated(std::max<qsizetype>(3, widest.size())) + "0"));
    row->addWidget(slider_, 1);
    row->addWidget(shown_);
    QObject::connect(slider_, &QSlider::valueChanged, [this](int v) {
        shown_->setNum(v);
        userChanged(Attr::Value, static_cast<long>(v));
    });
    setQuiet(Attr::Value, value);
}

std::optional<Value> Slider::accept(Attr attr, const Value &value) const {
    if (attr == Attr::Value) return Value(std::clamp(value.number(), min_, max_));
    return Gadget::accept(attr, value);
}

void Slider::apply(Attr attr, const Value &value) {
    if (attr == Attr::Value) {
        QSignalBlocker block(slider_);
        slider_->setValue(static_cast<int>(value.number()));
        shown_->setNum(static_cast<int>(value.number()));
    } else {
        Gadget::apply(attr, value);
    }
}

}  // namespace mui
