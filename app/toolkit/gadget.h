// A toolkit object shown by one Qt widget. The widget belongs to Qt's parent
// chain once it is placed; the object only watches it.
#pragma once

#include <QPointer>
#include <QWidget>

#include "toolkit/object.h"

namespace mui {

class Gadget : public Object {
public:
    ~Gadget() override;
    QWidget *widget() const override { return widget_.data(); }

protected:
    explicit Gadget(QWidget *widget);

private:
    QPointer<QWidget> widget_;
};

}  // namespace mui
