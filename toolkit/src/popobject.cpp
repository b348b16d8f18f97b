#include "toolkit/popobject.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace mui {

namespace {

bool opensPopup(const QKeyEvent *key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Down && mods == Qt::AltModifier) || (key->key() == Qt::Key_F4 && mods == Qt::NoModifier);
}

bool pressesButton(const QKeyEvent *key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

// The first gadget of the window that the Tab key would reach.
QWidget *firstInTabChain(QWidget *window) {
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window)) return w;
    return nullptr;
}

}  // namespace

// The pop-up's window, which also watches the keys of the field and the
// button and the showing of what it hangs from.
class PopupWindow : public QWidget {
public:
    explicit PopupWindow(Popobject *owner) : QWidget(owner->widget(), Qt::Tool), owner_(owner) {}

    void watch(QObject *object) { object->installEventFilter(this); }
    // The object may go before its widgets: from then on the window only
    // closes.
    void detach() { owner_ = nullptr; }

    bool eventFilter(QObject *watched, QEvent *event) override {
        QWidget *hangsFrom = parentWidget();
        switch (event->type()) {
        case QEvent::KeyPress: {
            if (!owner_) break;
            auto *key = static_cast<QKeyEvent *>(event);
            const bool field = watched == owner_->field()->focusWidget(), button = watched == owner_->button();
            if ((field || button) && (opensPopup(key) || (button && pressesButton(key)))) {
                owner_->open();
                return true;
            }
            break;
        }
        case QEvent::Hide:
            // A hidden child widget does not take its windows with it.
            if (watched == hangsFrom || (hangsFrom && watched == hangsFrom->window())) hide();
            break;
        case QEvent::WindowStateChange:
            if (hangsFrom && watched == hangsFrom->window() && hangsFrom->window()->isMinimized()) hide();
            break;
        default:
            break;
        }
        return false;
    }

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() != Qt::Key_Escape) return QWidget::keyPressEvent(event);
        hide();
        if (QWidget *field = owner_ ? owner_->field()->focusWidget() : nullptr) field->setFocus(Qt::PopupFocusReason);
    }
    void hideEvent(QHideEvent *event) override {
        // The keyboard goes back to the window the pop-up hangs from, unless
        // that went too: asked once the platform has taken the keyboard from
        // this window, and only where no other window has taken it meanwhile.
        QWidget *top = parentWidget() ? parentWidget()->window() : nullptr;
        if (top)
            QTimer::singleShot(0, top, [top, self = QPointer<QWidget>(this)] {
                QWidget *active = QApplication::activeWindow();
                if ((!active || active == self) && top->isVisible() && !top->isMinimized()) top->activateWindow();
            });
        QWidget::hideEvent(event);
    }

private:
    Popobject *owner_;
};

Popobject::Popobject(std::unique_ptr<String> field, std::unique_ptr<Object> popup) : Gadget(new QWidget) {
    auto *row = new QHBoxLayout(widget());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    field_ = field.get();
    popup_ = popup.get();
    button_ = new QToolButton;
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::TabFocus);
    if (field_->widget()) row->addWidget(field_->widget(), 1);
    row->addWidget(button_);
    auto *window = new PopupWindow(this);
    window_ = window;
    auto *column = new QVBoxLayout(window_);
    column->setContentsMargins(0, 0, 0, 0);
    if (popup_->widget()) column->addWidget(popup_->widget());
    window->watch(widget());
    window->watch(button_);
    if (QWidget *edit = field_->focusWidget()) window->watch(edit);
    adopt(std::move(field));
    adopt(std::move(popup));
    QObject::connect(button_, &QToolButton::clicked, [this] { isOpen() ? close() : open(); });
}

Popobject::~Popobject() {
    if (window_) static_cast<PopupWindow *>(window_.data())->detach();
}

void Popobject::open() {
    if (!window_ || !widget() || !widget()->isVisible()) return;
    // Its window is known once the pop-up has been placed in one.
    static_cast<PopupWindow *>(window_.data())->watch(widget()->window());
    const QPoint below = widget()->mapToGlobal(QPoint(0, widget()->height()));
    window_->adjustSize();
    window_->resize(std::max(window_->width(), widget()->width()), window_->height());
    window_->move(below);
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (QWidget *first = firstInTabChain(window_)) first->setFocus(Qt::PopupFocusReason);
}

void Popobject::close() {
    if (window_) window_->hide();
}

bool Popobject::isOpen() const { return window_ && window_->isVisible(); }

}  // namespace mui
