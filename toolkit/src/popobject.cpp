#include "toolkit/popobject.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

namespace mui {

namespace {
// Escape closes the pop-up, as a pop-up menu would close.
class PopupWindow : public QWidget {
public:
    explicit PopupWindow(QWidget *owner) : QWidget(owner, Qt::Tool) {}

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Escape) return hide();
        QWidget::keyPressEvent(event);
    }
};
}  // namespace

Popobject::Popobject(std::unique_ptr<String> field, std::unique_ptr<Object> popup) : Gadget(new QWidget) {
    auto *row = new QHBoxLayout(widget());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    field_ = field.get();
    popup_ = popup.get();
    button_ = new QToolButton;
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    if (field_->widget()) row->addWidget(field_->widget(), 1);
    row->addWidget(button_);
    window_ = new PopupWindow(widget());
    auto *column = new QVBoxLayout(window_);
    column->setContentsMargins(0, 0, 0, 0);
    if (popup_->widget()) column->addWidget(popup_->widget());
    adopt(std::move(field));
    adopt(std::move(popup));
    QObject::connect(button_, &QToolButton::clicked, [this] { isOpen() ? close() : open(); });
}

void Popobject::open() {
    const QPoint below = widget()->mapToGlobal(QPoint(0, widget()->height()));
    window_->adjustSize();
    window_->resize(std::max(window_->width(), widget()->width()), window_->height());
    window_->move(below);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void Popobject::close() { window_->hide(); }

bool Popobject::isOpen() const { return window_->isVisible(); }

}  // namespace mui
