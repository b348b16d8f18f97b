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

    // The key that works with Alt (a lower-case letter or digit; 0 for none).
    char key() const { return key_; }
    void setKey(char key);
    // What the key does when only this gadget of the window carries it: a
    // button is pressed, a checkmark toggled, a cycle moved on, and anything
    // else takes the keyboard.
    virtual void keyActivate();
    // The gadget that takes the keyboard for this one (a field inside a
    // pop-up, say).
    virtual QWidget *focusWidget() const { return widget(); }

protected:
    explicit Gadget(QWidget *widget);

private:
    QPointer<QWidget> widget_;
    char key_ = 0;
};

// The letter after "_" in a label, lower case; 0 without one.
char keyOfLabel(const std::string &label);

}  // namespace mui
