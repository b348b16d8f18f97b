#include "toolkit/gadget.h"

#include <cctype>

#include "toolkit/keys.h"

namespace mui {

Gadget::Gadget(QWidget *widget) : widget_(widget) {}

Gadget::~Gadget() {
    unregisterKeyGadget(this);
    // An object that was never placed still owns its widget.
    if (widget_ && !widget_->parent()) delete widget_.data();
}

void Gadget::setKey(char key) {
    key_ = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
    if (key_)
        registerKeyGadget(this);
    else
        unregisterKeyGadget(this);
}

void Gadget::keyActivate() {
    if (QWidget *w = focusWidget()) w->setFocus(Qt::ShortcutFocusReason);
}

char keyOfLabel(const std::string &label) {
    const size_t at = label.find('_');
    if (at == std::string::npos || at + 1 >= label.size()) return 0;
    return static_cast<char>(std::tolower(static_cast<unsigned char>(label[at + 1])));
}

}  // namespace mui
