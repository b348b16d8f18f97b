#include "toolkit/lamp.h"

#include <QPainter>
#include <QWidget>

namespace mui {
namespace {

class LampWidget : public QWidget {
public:
    LampWidget() { setFixedSize(16, 16); }
    void setColor(const QColor &color) {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        QRadialGradient shine(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() / 1.4);
        shine.setColorAt(0, color_.lighter(150));
        shine.setColorAt(1, color_);
        p.setBrush(shine);
        p.setPen(QPen(color_.darker(180), 1));
        p.drawEllipse(r);
    }

private:
    QColor color_ = Lamp::colorOf(Lamp::Off);
};

}  // namespace

Lamp::Lamp() : Gadget(new LampWidget) { setQuiet(Attr::Color, Off); }

QColor Lamp::colorOf(long number) {
    switch (number) {
    case Ok: return QColor(0x3c, 0xb0, 0x43);
    case Warning: return QColor(0xf2, 0xb1, 0x1c);
    case Error: return QColor(0xd9, 0x35, 0x2a);
    case FatalError: return QColor(0x8e, 0x1b, 0x6e);
    case Processing: return QColor(0x2f, 0x80, 0xed);
    case LookingUp: return QColor(0x1f, 0xb5, 0xb0);
    case Connecting: return QColor(0xf5, 0x7c, 0x00);
    case SendingData: return QColor(0x7e, 0x57, 0xc2);
    case ReceivingData: return QColor(0x00, 0x96, 0x88);
    case LoadingData: return QColor(0x5c, 0x9d, 0xf7);
    case SavingData: return QColor(0xc0, 0x62, 0xd6);
    default: return QColor(0x55, 0x55, 0x55);  // off
    }
}

void Lamp::apply(Attr attr, const Value &value) {
    if (attr != Attr::Color) return Gadget::apply(attr, value);
    if (auto *lamp = static_cast<LampWidget *>(widget())) lamp->setColor(colorOf(value.number()));
}

}  // namespace mui
