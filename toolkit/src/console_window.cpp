#include "toolkit/console_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "toolkit/console_view.h"
#include "platform_views.h"

namespace mui {

namespace con = platform::console;

namespace {

// The text taken at one turn of the event loop: little work against the
// time a turn may take, and still the whole console's worth in a few turns.
constexpr size_t kPiece = 256 * 1024;

bool isCtrlD(const QKeyEvent *key) {
    return key->key() == Qt::Key_D && (key->modifiers() & Qt::ControlModifier);
}

// Control characters (a line break in a file name) do not belong in a title.
QString windowTitleOf(const std::string &title) {
    QString text = QString::fromUtf8(title);
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control) c = QChar(' ');
    return text;
}

}  // namespace

class ConsoleWindow::InputLine : public QLineEdit {
public:
    explicit InputLine(ConsoleWindow *owner) : owner_(owner) {}

protected:
    bool event(QEvent *e) override {
        // Ctrl-D is the console's, whatever shortcut the line edit has for it.
        if (e->type() == QEvent::ShortcutOverride && isCtrlD(static_cast<QKeyEvent *>(e))) {
            e->accept();
            return true;
        }
        return QLineEdit::event(e);
    }
    void keyPressEvent(QKeyEvent *key) override {
        if (isCtrlD(key)) {
            con::endInput(owner_->id_, text().toStdString());
            clear();
            return;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            con::typeLine(owner_->id_, text().toStdString());
            clear();
            return;
        }
        QLineEdit::keyPressEvent(key);
    }

private:
    ConsoleWindow *owner_;
};

ConsoleWindow::ConsoleWindow(con::Id id, const con::Spec &spec) : id_(id) {
    // A console keeps its input while the program's own windows take none.
    setProperty(kConsoleProperty, true);
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::CustomizeWindowHint;
    if (spec.closeGadget) flags |= Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    if (spec.inactive) setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(windowTitleOf(spec.title));

    output_ = new ConsoleView(this);
    input_ = new InputLine(this);
    input_->setFont(output_->font());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(output_, 1);
    layout->addWidget(input_);
    setFocusProxy(input_);

    const con::Geometry &g = spec.geometry;
    setGeometry(g.x, g.y, g.width, g.height);
    if (spec.noSize) setFixedSize(g.width, g.height);
}

void ConsoleWindow::refresh(const con::Info &info) {
    if (info.inputEnded) input_->setEnabled(false);
    if (taking_) return;
    taking_ = true;
    QTimer::singleShot(0, this, [this] { takeText(); });
}

void ConsoleWindow::takeText() {
    con::TextChange change = con::textSince(id_, &seen_, kPiece);
    output_->apply(change);
    taking_ = change.more;
    if (taking_) QTimer::singleShot(0, this, [this] { takeText(); });
}

void ConsoleWindow::closeByPlatform() {
    closing_ = true;
    close();
}

void ConsoleWindow::closeEvent(QCloseEvent *event) {
    if (!closing_) con::closeWindow(id_);  // ends a command that still runs
    event->accept();
}

}  // namespace mui
