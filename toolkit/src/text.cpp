#include "toolkit/text.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <cctype>

namespace mui {

namespace {

// A label with its key letter underlined: plain text drawn with the
// mnemonic underline. Rich text would underline it as well, but it builds
// and lays out a text document for every label, which made up much of the
// time to open the main window.
class KeyLabel : public QLabel {
public:
    explicit KeyLabel(char key) : key_(QChar(key)) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QString marked = text();
        marked.replace('&', "&&");
        if (const qsizetype at = marked.indexOf(key_, 0, Qt::CaseInsensitive); at >= 0) marked.insert(at, '&');
        QPainter painter(this);
        drawFrame(&painter);
        const int m = margin();
        style()->drawItemText(&painter, contentsRect().adjusted(m, m, -m, -m),
                              int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextShowMnemonic,
                              palette(), isEnabled(), marked, foregroundRole());
    }

private:
    QChar key_;
};

}  // namespace

Text::Text(const std::string &contents, Align align) : Text(new QLabel, align) { set(Attr::Contents, contents); }

Text::Text(QLabel *label, Align align) : Gadget(label), label_(label) {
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
    QLabel *shown = key ? new KeyLabel(key) : new QLabel;
    std::unique_ptr<Text> label(new Text(shown, Text::Align::Right));
    label->setQuiet(Attr::Contents, text);
    // Blanks that do not break keep the label as wide as its text.
    shown->setText(QString::fromStdString(text).replace(' ', QChar::Nbsp));
    return label;
}

}  // namespace mui
