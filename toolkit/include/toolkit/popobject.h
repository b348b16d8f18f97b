// A pop-up: a text field and a button that opens a window holding more
// gadgets (the file list and its buttons, say).
#pragma once

#include <memory>

#include "toolkit/gadget.h"
#include "toolkit/string_field.h"

class QToolButton;

namespace mui {

class Popobject : public Gadget {
public:
    Popobject(std::unique_ptr<String> field, std::unique_ptr<Object> popup);
    String *field() const { return field_; }
    Object *popup() const { return popup_; }
    QToolButton *button() const { return button_; }
    // The window that holds the pop-up's gadgets.
    QWidget *popupWindow() const { return window_; }
    void open();
    void close();
    bool isOpen() const;

private:
    String *field_;
    Object *popup_;
    QToolButton *button_;
    QWidget *window_;
};

}  // namespace mui
