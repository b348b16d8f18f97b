#include "toolkit/text.h"

#include <QLabel>

#include <cctype>

namespace mui {

Text::Text(const std::string &contents, Align align) : Gadget(new QLabel) {
    label_ = static_cast<QLabel *>(widget());
    label_->setTextFormat(Qt::PlainText);
    switch (align) {
    case Align::Left:
        label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case Align::Center:
        label_->setAlignment(Qt::AlignCenter);
        break;
    case Align::Right:
        label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    set(Attr::Contents, contents);
}

void Text::setFramed(bool framed) {
    label_->setFrameShape(framed ? QFrame::Panel : QFrame::NoFrame);
    label_->setFrameShadow(QFrame::Sunken);
}

void Text::apply(Attr attr, const Value &value) {
    if (attr == Attr::Contents)
        label_->setText(QString::fromStdString(value.text()));
    else
        Gadget::apply(attr, value);
}

std::unique_ptr<Text> makeLabel(const std::string &text, char key) {
    auto label = std::make_unique<Text>("", Text::Align::Right);
    QString shown = QString::fromStdString(text).toHtmlEscaped();
    if (key) {
        const qsizetype at = shown.indexOf(QChar(key), 0, Qt::CaseInsensitive);
        if (at >= 0) shown = shown.left(at) + "<u>" + shown.mid(at, 1) + "</u>" + shown.mid(at + 1);
    }
    label->label()->setTextFormat(Qt::RichText);
    label->setQuiet(Attr::Contents, text);
    label->label()->setText(shown.replace(' ', "&nbsp;"));
    return label;
}

}  // namespace mui
