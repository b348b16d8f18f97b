#include "toolkit/group.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QTabWidget>

#include <algorithm>

namespace mui {

namespace {
// Between a label and its gadget, and the room added in front of a pair
// that follows other gadgets.
constexpr int kPairSpacing = 3;
constexpr int kBeforePair = 12;
}  // namespace

// ---- Group -----------------------------------------------------------------

Group::Group(Direction direction) : Gadget(new QFrame) {
    box_ = new QBoxLayout(direction == Direction::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight,
                          widget());
    box_->setContentsMargins(4, 4, 4, 4);
}

Group::Group(GridTag, int columns) : Gadget(new QFrame), columns_(std::max(columns, 1)) {
    grid_ = new QGridLayout(widget());
    grid_->setContentsMargins(4, 4, 4, 4);
}

std::unique_ptr<Group> Group::columns(int count) { return std::unique_ptr<Group>(new Group(GridTag{}, count)); }

void Group::placeWidget(QWidget *w) {
    if (box_) {
        box_->addWidget(w);
        return;
    }
    grid_->addWidget(w, cells_ / columns_, cells_ % columns_);
    ++cells_;
}

void Group::place(std::unique_ptr<Object> child) {
    if (QWidget *w = child->widget()) placeWidget(w);
    adopt(std::move(child));
}

void Group::placePair(std::unique_ptr<Text> label, std::unique_ptr<Gadget> gadget) {
    QWidget *shown = label->widget();
    if (box_ && box_->direction() == QBoxLayout::LeftToRight) {
        if (!paired_) box_->setSpacing(kPairSpacing);
        if (box_->count() > 0) box_->addSpacing(kBeforePair);
    } else if (grid_) {
        if (!paired_) grid_->setHorizontalSpacing(kPairSpacing);
        // Not the first on its line: the room in front goes into the label,
        // whose text stays beside its gadget.
        if (cells_ % columns_) shown->setContentsMargins(kBeforePair, 0, 0, 0);
    }
    paired_ = true;
    Text *named = label.get();
    named->set(Attr::Disabled, gadget->getNumber(Attr::Disabled));
    gadget->notify(Attr::Disabled, [named](const Value &v) { named->set(Attr::Disabled, v); });
    place(std::move(label));
    place(std::move(gadget));
}

void Group::addSpace() {
    auto *space = new QWidget;
    if (box_ && box_->direction() == QBoxLayout::TopToBottom) {
        space->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        box_->addWidget(space, 1);
        return;
    }
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    placeWidget(space);
}

void Group::addBar() {
    auto *bar = new QFrame;
    bar->setFrameShape(QFrame::HLine);
    bar->setFrameShadow(QFrame::Sunken);
    if (grid_) {
        // A bar in a grid spans the row it starts.
        if (cells_ % columns_) cells_ += columns_ - cells_ % columns_;
        grid_->addWidget(bar, cells_ / columns_, 0, 1, columns_);
        cells_ += columns_;
    } else {
        box_->addWidget(bar);
    }
}

void Group::setFrame(Frame frame) {
    auto *f = static_cast<QFrame *>(widget());
    switch (frame) {
    case Frame::None:
        f->setFrameShape(QFrame::NoFrame);
        break;
    case Frame::Button:
        f->setFrameShape(QFrame::StyledPanel);
        f->setFrameShadow(QFrame::Raised);
        break;
    case Frame::Group:
        f->setFrameShape(QFrame::StyledPanel);
        f->setFrameShadow(QFrame::Sunken);
        break;
    }
}

// ---- Register --------------------------------------------------------------

Register::Register() : Gadget(new QTabWidget) {
    tabs_ = static_cast<QTabWidget *>(widget());
    tabs_->setUsesScrollButtons(false);  // every tab title stays in sight
    QObject::connect(tabs_, &QTabWidget::currentChanged, [this](int index) {
        if (index >= 0) userChanged(Attr::Active, index);
    });
    setQuiet(Attr::Active, 0L);
}

void Register::place(const std::string &title, std::unique_ptr<Object> page) {
    QWidget *w = page->widget() ? page->widget() : new QWidget;
    QSignalBlocker block(tabs_);
    tabs_->addTab(w, QString::fromStdString(title));
    adopt(std::move(page));
}

int Register::pageCount() const { return tabs_->count(); }

std::optional<Value> Register::accept(Attr attr, const Value &value) const {
    if (attr != Attr::Active) return Gadget::accept(attr, value);
    return Value(std::clamp(value.number(), 0L, std::max(0L, static_cast<long>(tabs_->count()) - 1)));
}

void Register::apply(Attr attr, const Value &value) {
    if (attr == Attr::Active) {
        QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(static_cast<int>(value.number()));
    } else {
        Gadget::apply(attr, value);
    }
}

}  // namespace mui
