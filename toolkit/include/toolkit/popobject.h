// A pop-up: a text field and a button that opens a window holding more
// gadgets (the file list and its buttons, say).
//
// For the keyboard it is a combo box: the button is in the Tab chain and
// Space or Return on it opens the window, as Alt+Down and F4 in the field
// do; Escape in the window closes it and gives the keyboard back to the
// field. The window never outlives what it hangs from: it closes when the
// pop-up is hidden (its group, its tab page or its window) and when its
// window is minimised.
#pragma once

#include <QPointer>
#include <memory>

#include "toolkit/gadget.h"
#include "toolkit/string_field.h"

class QToolButton;

namespace mui {

class Popobject : public Gadget {
public:
    Popobject(std::unique_ptr<String> field, std::unique_ptr<Object> popup);
    ~Popobject() override;
    String *field() const { return field_; }
    Object *popup() const { return popup_; }
    QToolButton *button() const { return button_; }
    // The window that holds the pop-up's gadgets.
    QWidget *popupWindow() const { return window_.data(); }
    // Opens the window below the pop-up, with the keyboard in its first
    // gadget; nothing while the pop-up itself is not shown.
    void open();
    void close();
    bool isOpen() const;

private:
    String *field_;
    Object *popup_;
    QToolButton *button_;
    QPointer<QWidget> window_;  // Qt's, with the pop-up's widget
};

}  // namespace mui
