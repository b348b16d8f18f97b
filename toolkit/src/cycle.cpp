#include "toolkit/cycle.h"

#include <QComboBox>

#include <algorithm>

namespace mui {

Cycle::Cycle(std::vector<std::string> entries, char key) : Gadget(new QComboBox), entries_(std::move(entries)) {
    box_ = static_cast<QComboBox *>(widget());
    for (const std::string &e : entries_) box_->addItem(QString::fromStdString(e));
    setKey(key);
    setQuiet(Attr::Active, 0L);
    QObject::connect(box_, &QComboBox::currentIndexChanged, [this](int index) {
        if (index >= 0) userChanged(Attr::Active, static_cast<long>(index));
    });
}

const std::string &Cycle::activeText() const {
    static const std::string none;
    const long i = getNumber(Attr::Active);
    return i >= 0 && i < static_cast<long>(entries_.size()) ? entries_[static_cast<size_t>(i)] : none;
}

void Cycle::keyActivate() {
    box_->setFocus(Qt::ShortcutFocusReason);
    if (entries_.empty()) return;
    const long next = (getNumber(Attr::Active) + 1) % static_cast<long>(entries_.size());
    set(Attr::Active, next);
}

std::optional<Value> Cycle::accept(Attr attr, const Value &value) const {
    if (attr != Attr::Active) return Gadget::accept(attr, value);
    const long last = std::max(0L, static_cast<long>(entries_.size()) - 1);
    return Value(std::clamp(value.number(), 0L, last));
}

void Cycle::apply(Attr attr, const Value &value) {
    if (attr == Attr::Active) {
        QSignalBlocker block(box_);
        box_->setCurrentIndex(static_cast<int>(value.number()));
    } else {
        Gadget::apply(attr, value);
    }
}

}  // namespace mui
