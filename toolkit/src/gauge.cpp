#include "toolkit/gauge.h"

#include <QPainter>
#include <QProgressBar>

#include <algorithm>
#include <cstdio>

namespace mui {

namespace {
constexpr qint64 kFrameMs = 20;
}  // namespace

Gauge::Gauge(const std::string &infoText) : Gadget(new QProgressBar), info_(infoText) {
    bar_ = static_cast<QProgressBar *>(widget());
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(true);
    setQuiet(Attr::Current, 0L);
    showInfo();
}

void Gauge::showInfo() {
    char text[128];
    std::snprintf(text, sizeof text, info_.c_str(), static_cast<long>(bar_->value()));
    bar_->setFormat(QString::fromUtf8(text));
}

std::optional<Value> Gauge::accept(Attr attr, const Value &value) const {
    if (attr == Attr::Current) return Value(std::clamp(value.number(), 0L, 100L));
    return Gadget::accept(attr, value);
}

void Gauge::apply(Attr attr, const Value &value) {
    if (attr == Attr::Current) {
        // The bar would draw itself at once on every step.
        bar_->setUpdatesEnabled(false);
        bar_->setValue(static_cast<int>(value.number()));
        showInfo();
        bar_->setUpdatesEnabled(true);
        // It must move while the program is busy and takes no events, so
        // it is drawn at once; but at most once a frame, as drawing it
        // costs far more than a step of the work it shows. Only what shows
        // counts as drawn: the first step after its window opens is drawn.
        if (bar_->isVisible() && (!sincePainted_.isValid() || sincePainted_.elapsed() >= kFrameMs)) {
            bar_->repaint();
            sincePainted_.start();
        } else {
            bar_->update();
        }
    } else if (attr == Attr::InfoText) {
        info_ = value.text();
        showInfo();
    } else {
        Gadget::apply(attr, value);
    }
}

namespace {
class ScaleWidget : public QWidget {
public:
    ScaleWidget() { setMinimumHeight(14); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const int w = width() - 1;
        for (int i = 0; i <= 20; ++i) {
            int x = w * i / 20;
            int h = i % 10 == 0 ? height() - 1 : (i % 5 == 0 ? height() * 2 / 3 : height() / 3);
            p.drawLine(x, 0, x, h);
        }
        p.drawLine(0, 0, w, 0);
    }
};
}  // namespace

Scale::Scale() : Gadget(new ScaleWidget) {}

}  // namespace mui
