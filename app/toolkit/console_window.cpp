#include "toolkit/console_window.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "toolkit/platform_views.h"

namespace mui {

namespace con = platform::console;

namespace {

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

    output_ = new QPlainTextEdit(this);
    output_->setReadOnly(true);
    output_->setMaximumBlockCount(20000);
    output_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    output_->setFocusPolicy(Qt::NoFocus);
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

void ConsoleWindow::append(const std::string &bytes) {
    QString text = decoder_.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    text.remove(QChar('\r'));
    if (text.isEmpty()) return;
    QScrollBar *bar = output_->verticalScrollBar();
    bool atEnd = bar->value() == bar->maximum();
    QTextCursor cursor(output_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    if (atEnd) bar->setValue(bar->maximum());
}

void ConsoleWindow::refresh(const con::Info &info) {
    append(con::textSince(id_, &seen_));
    if (info.inputEnded) input_->setEnabled(false);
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
