#include "toolkit/button.h"

#include <QCheckBox>
#include <QKeySequence>
#include <QPushButton>

namespace mui {

QString mnemonicLabel(const std::string &label) {
    QString out;
    QString in = QString::fromStdString(label);
    bool keyDone = false;
    for (qsizetype i = 0; i < in.size(); ++i) {
        QChar c = in[i];
        if (c == '&') {
            out += "&&";
        } else if (c == '_' && !keyDone && i + 1 < in.size()) {
            out += '&';
            keyDone = true;
        } else {
            out += c;
        }
    }
    return out;
}

// ---- Button ----------------------------------------------------------------

Button::Button(const std::string &label) : Gadget(new QPushButton) {
    button_ = static_cast<QPushButton *>(widget());
    button_->setText(mnemonicLabel(label));
    // The window's key rule decides what Alt and the letter do, not Qt's
    // mnemonic (which only moves the focus when a key is shared).
    button_->setShortcut(QKeySequence());
    button_->setAutoDefault(false);
    setKey(keyOfLabel(label));
    setQuiet(Attr::Pressed, false);
    QObject::connect(button_, &QPushButton::pressed, [this] { userChanged(Attr::Pressed, true); });
    // A click by key or by mouse both end in a release.
    QObject::connect(button_, &QPushButton::released, [this] { userChanged(Attr::Pressed, false); });
    QObject::connect(button_, &QPushButton::clicked, [this] {
        if (getNumber(Attr::Pressed)) userChanged(Attr::Pressed, false);
    });
}

void Button::keyActivate() {
    button_->setFocus(Qt::ShortcutFocusReason);
    button_->click();
}

// ---- Checkmark -------------------------------------------------------------

Checkmark::Checkmark(const std::string &label, bool selected, char key) : Gadget(new QCheckBox) {
    box_ = static_cast<QCheckBox *>(widget());
    box_->setText(mnemonicLabel(label));
    box_->setShortcut(QKeySequence());
    box_->setChecked(selected);
    setKey(key ? key : keyOfLabel(label));
    setQuiet(Attr::Selected, selected);
    QObject::connect(box_, &QCheckBox::toggled, [this](bool on) { userChanged(Attr::Selected, on); });
}

void Checkmark::keyActivate() {
    box_->setFocus(Qt::ShortcutFocusReason);
    box_->click();
}

void Checkmark::apply(Attr attr, const Value &value) {
    if (attr == Attr::Selected) {
        QSignalBlocker block(box_);
        box_->setChecked(value.number() != 0);
    } else {
        Gadget::apply(attr, value);
    }
}

}  // namespace mui
