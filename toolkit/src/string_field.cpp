#include "toolkit/string_field.h"

#include <QLineEdit>
#include <QValidator>

#include "common/bounded_text.h"
#include "shown_text.h"

namespace mui {

namespace {

// What typing, pasting and dropping may leave in the field; the line edit
// takes back an edit that would leave anything else.
class FieldValidator : public QValidator {
public:
    FieldValidator(const String &field, QObject *parent) : QValidator(parent), field_(field) {}
    State validate(QString &input, int &) const override {
        return field_.refuses(input.toStdString()) ? Invalid : Acceptable;
    }

private:
    const String &field_;
};

}  // namespace

String::String(const Description &desc) : String(desc, new QLineEdit, nullptr) {}

String::String(const Description &desc, QWidget *container, QLineEdit *edit)
    : Gadget(container), desc_(desc), edit_(edit ? edit : static_cast<QLineEdit *>(container)) {
    if (desc_.capacity < 1) desc_.capacity = 1;
    // A field that refuses a longer text must see it whole, not cut by the
    // line edit first.
    if (!desc_.refuseLonger) edit_->setMaxLength(static_cast<int>(desc_.capacity - 1));
    if (desc_.centered) edit_->setAlignment(Qt::AlignCenter);
    edit_->setReadOnly(desc_.readOnly);
    if (!desc_.accept.empty() || desc_.refuseLonger) edit_->setValidator(new FieldValidator(*this, edit_));
    setQuiet(Attr::Contents, std::string());
    connectEdit();
}

void String::connectEdit() {
    // The field keeps bytes: typing changes only what was typed over, and
    // bytes that are no text stay as they were around it.
    QObject::connect(edit_, &QLineEdit::textChanged, [this](const QString &text) {
        userChanged(Attr::Contents, editedBytes(getText(Attr::Contents), text, edit_->cursorPosition()));
    });
    QObject::connect(edit_, &QLineEdit::returnPressed,
                     [this] { userChanged(Attr::Acknowledge, getText(Attr::Contents)); });
}

QWidget *String::focusWidget() const { return edit_; }

std::optional<Value> String::accept(Attr attr, const Value &value) const {
    if (attr != Attr::Contents) return Gadget::accept(attr, value);
    std::string text = value.isText() ? value.text() : std::to_string(value.number());
    if (!desc_.accept.empty() && text.find_first_not_of(desc_.accept) != std::string::npos) return std::nullopt;
    if (desc_.refuseLonger && text.size() >= desc_.capacity) return std::nullopt;
    return Value(std::string(kestrix::boundedText(text, desc_.capacity)));
}

bool String::firesEveryTime(Attr attr) const { return attr == Attr::Acknowledge || Gadget::firesEveryTime(attr); }

void String::apply(Attr attr, const Value &value) {
    if (attr == Attr::Contents) {
        QSignalBlocker block(edit_);
        edit_->setText(shownText(value.text()));
    } else {
        Gadget::apply(attr, value);
    }
}

}  // namespace mui
