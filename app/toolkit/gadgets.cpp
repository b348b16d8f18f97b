/*
 * Builds gadgets on Qt widgets and keeps their attributes in step with what the widgets show. What
 * the user does arrives as a Qt signal and goes on through userChanged. What the program sets
 * arrives in apply, which blocks the widget's signals where the change would otherwise be reported
 * as the user's. Attributes a class does not handle itself go to Gadget::apply. Containers first
 * put a child's widget into their layout or tabs and then adopt the child.
 */
#include "toolkit/gadgets.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>

namespace mui {

// Turns the first underscore that has a character after it into Qt's mnemonic mark and doubles
// each ampersand so that Qt shows it as text: "_Save & _Quit" becomes "&Save && _Quit". Later
// underscores stay as they are.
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

// ---- Group -----------------------------------------------------------------

Group::Group(Direction direction) : Gadget(new QWidget) {
    layout_ = new QBoxLayout(direction == Direction::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight,
                             widget());
    layout_->setContentsMargins(4, 4, 4, 4);
}

void Group::place(std::unique_ptr<Object> child) {
    // The layout makes the group's widget the Qt parent, so from here on the child's destructor
    // leaves the widget to Qt. A child without a widget is still adopted.
    if (QWidget *w = child->widget()) layout_->addWidget(w);
    adopt(std::move(child));
}

void Group::addSpace() { layout_->addStretch(1); }

// ---- Register --------------------------------------------------------------

Register::Register() : Gadget(new QTabWidget) {
    tabs_ = static_cast<QTabWidget *>(widget());
    tabs_->setUsesScrollButtons(false);  // every tab title stays in sight
    QObject::connect(tabs_, &QTabWidget::currentChanged, [this](int index) {
        // Qt reports -1 when no page is left; that is not a page to record.
        if (index >= 0) userChanged(Attr::Active, index);
    });
    setQuiet(Attr::Active, 0L);
}

void Register::place(const std::string &title, std::unique_ptr<Object> page) {
    // A page without a widget gets a blank one, so that tab indexes keep counting the pages.
    QWidget *w = page->widget() ? page->widget() : new QWidget;
    // The first tab added becomes the current one, and Qt signals that; it must not pass for a
    // choice by the user.
    QSignalBlocker block(tabs_);
    tabs_->addTab(w, QString::fromStdString(title));
    adopt(std::move(page));
}

int Register::pageCount() const { return tabs_->count(); }

void Register::apply(Attr attr, const Value &value) {
    if (attr == Attr::Active) {
        QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(static_cast<int>(value.number()));
    } else {
        Gadget::apply(attr, value);
    }
}

// ---- Text ------------------------------------------------------------------

Text::Text(const std::string &contents) : Gadget(new QLabel) {
    label_ = static_cast<QLabel *>(widget());
    set(Attr::Contents, contents);
}

void Text::apply(Attr attr, const Value &value) {
    if (attr == Attr::Contents)
        label_->setText(QString::fromStdString(value.text()));
    else
        Gadget::apply(attr, value);
}

// ---- Checkmark -------------------------------------------------------------

Checkmark::Checkmark(const std::string &label, bool selected) : Gadget(new QCheckBox) {
    box_ = static_cast<QCheckBox *>(widget());
    box_->setText(mnemonicLabel(label));
    // Set before the signal is connected, so the starting state is not reported as a change.
    box_->setChecked(selected);
    setQuiet(Attr::Selected, selected);
    QObject::connect(box_, &QCheckBox::toggled, [this](bool on) { userChanged(Attr::Selected, on); });
}

void Checkmark::apply(Attr attr, const Value &value) {
    if (attr == Attr::Selected) {
        QSignalBlocker block(box_);
        box_->setChecked(value.number() != 0);
    } else {
        Gadget::apply(attr, value);
    }
}

// ---- Button ----------------------------------------------------------------

Button::Button(const std::string &label) : Gadget(new QPushButton) {
    button_ = static_cast<QPushButton *>(widget());
    button_->setText(mnemonicLabel(label));
    setQuiet(Attr::Pressed, false);
    QObject::connect(button_, &QPushButton::pressed, [this] { userChanged(Attr::Pressed, true); });
    // A click by key or by mouse both end in a release.
    QObject::connect(button_, &QPushButton::released, [this] { userChanged(Attr::Pressed, false); });
    // Qt emits clicked after released, so this does something only if Pressed still reads as set
    // by then.
    QObject::connect(button_, &QPushButton::clicked, [this] {
        if (getNumber(Attr::Pressed)) userChanged(Attr::Pressed, false);
    });
}

// ---- Gauge -----------------------------------------------------------------

Gauge::Gauge(const std::string &infoText) : Gadget(new QProgressBar), info_(infoText) {
    bar_ = static_cast<QProgressBar *>(widget());
    bar_->setRange(0, 100);
    // A new progress bar has the value -1; showInfo would print that.
    bar_->setValue(0);
    bar_->setTextVisible(true);
    setQuiet(Attr::Current, 0L);
    showInfo();
}

// The format must take exactly one long: "%ld %%" at 42 gives "42 %". The number is read back from
// the bar, so text and bar agree. Text beyond 127 bytes is cut off.
void Gauge::showInfo() {
    char text[128];
    std::snprintf(text, sizeof text, info_.c_str(), static_cast<long>(bar_->value()));
    bar_->setFormat(QString::fromUtf8(text));
}

void Gauge::apply(Attr attr, const Value &value) {
    if (attr == Attr::Current) {
        bar_->setValue(static_cast<int>(value.number()));
        showInfo();
        bar_->repaint();  // shows while the program is busy
    } else if (attr == Attr::InfoText) {
        info_ = value.text();
        showInfo();
    } else {
        Gadget::apply(attr, value);
    }
}

// ---- Scale -----------------------------------------------------------------

namespace {
class ScaleWidget : public QWidget {
public:
    ScaleWidget() { setMinimumHeight(14); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        // The last line must fall on the widget's last pixel column, which is width - 1.
        const int w = width() - 1;
        for (int i = 0; i <= 20; ++i) {
            // Multiplying before dividing spreads the rounding over the ruler: at a width of 201
            // the marks are 10 pixels apart, from 0 to 200.
            int x = w * i / 20;
            // Marks 0, 10 and 20 run the full height, 5 and 15 two thirds of it and the others one
            // third.
            int h = i % 10 == 0 ? height() - 1 : (i % 5 == 0 ? height() * 2 / 3 : height() / 3);
            p.drawLine(x, 0, x, h);
        }
        p.drawLine(0, 0, w, 0);
    }
};
}  // namespace

Scale::Scale() : Gadget(new ScaleWidget) {}

}  // namespace mui
