#include "toolkit/gadget.h"

namespace mui {

Gadget::Gadget(QWidget *widget) : widget_(widget) {}

Gadget::~Gadget() {
    // An object that was never placed still owns its widget.
    if (widget_ && !widget_->parent()) delete widget_.data();
}

}  // namespace mui
