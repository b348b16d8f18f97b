// Answers the program's modal windows as a user does: each one that shows
// is recorded and handed to the next answer in line (which presses its
// buttons, types into it, ...). One that shows when no answer is left is
// recorded and closed.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "gui_wait.h"

namespace gui_test {

struct ShownModal {
    std::string kind;   // "message" or "file"
    std::string title;
    std::string text;   // a message's text, as shown (without markup)
    std::vector<std::string> buttons;
    bool mainWindowMinimized = false;  // while it showed

    // "kind: title / text [button|button]"
    std::string summary() const {
        std::string s = kind + ": " + title + " / " + text + " [";
        for (size_t i = 0; i < buttons.size(); ++i) s += (i ? "|" : "") + buttons[i];
        return s + "]";
    }
};

class ModalAnswers {
public:
    using Answer = std::function<void(QWidget *)>;
    // mainWindow: whose minimised state each record notes.
    explicit ModalAnswers(QWidget *mainWindow, std::vector<Answer> answers = {})
        : main_(mainWindow), answers_(answers.begin(), answers.end()) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(5);
    }

    std::vector<ShownModal> shown;

    // A message box's answer: its button with this label.
    static Answer press(const std::string &label) {
        return [label](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box) return w->close(), void();
            for (QAbstractButton *b : box->buttons())
                if (b->text().toStdString() == label) return b->click();
            box->close();
        };
    }

private:
    void look() {
        QWidget *w = QApplication::activeModalWidget();
        // An answer that left its window open has failed: close it, so the
        // test goes on to report.
        if (w && w == current_ && answered_.isValid() && answered_.elapsed() > 3000) {
            if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
            return;
        }
        if (!w || w == current_) return;
        current_ = w;
        ShownModal seen;
        seen.title = w->windowTitle().toStdString();
        seen.mainWindowMinimized = main_ && main_->isMinimized();
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            seen.kind = "message";
            seen.text = QTextDocumentFragment::fromHtml(box->text()).toPlainText().toStdString();
            for (QAbstractButton *b : box->buttons()) seen.buttons.push_back(b->text().toStdString());
        } else if (qobject_cast<QFileDialog *>(w)) {
            seen.kind = "file";
        }
        shown.push_back(seen);
        if (answers_.empty()) {
            if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
            return;
        }
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        answer(w);
        answered_.start();
    }

    QWidget *main_;
    std::deque<Answer> answers_;
    QPointer<QWidget> current_;
    QElapsedTimer answered_;
    QTimer poll_;
};

// Types text into the widget key by key, letters beyond ASCII too.
inline void typeText(QWidget *widget, const QString &text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// The file requester's gadgets as the user finds them.
class FileRequester {
public:
    explicit FileRequester(QWidget *w) : dialog_(qobject_cast<QFileDialog *>(w)) {}
    explicit operator bool() const { return dialog_ != nullptr; }
    QFileDialog *dialog() const { return dialog_; }
    QLineEdit *fileName() const { return dialog_->findChild<QLineEdit *>("fileNameEdit"); }
    QComboBox *pattern() const { return dialog_->findChild<QComboBox *>("fileTypeCombo"); }
    QListView *files() const { return dialog_->findChild<QListView *>("listView"); }
    QPushButton *button(QDialogButtonBox::StandardButton which) const {
        auto *box = dialog_->findChild<QDialogButtonBox *>("buttonBox");
        return box ? box->button(which) : nullptr;
    }

    // The names the folder view lists, once it has read the folder.
    QStringList listed() const {
        QStringList names;
        QAbstractItemModel *model = files()->model();
        const QModelIndex root = files()->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row) names << model->index(row, 0, root).data().toString();
        return names;
    }
    bool lists(const QString &name) const {
        return test_support::eventuallyQt([&] { return listed().contains(name); }, std::chrono::seconds(5));
    }
    // Types into the file name field and presses "Open" (a folder's path
    // opens that folder).
    void typeName(const QString &text) const {
        // The user's typing goes to the focused field of the active dialog.
        dialog_->activateWindow();
        test_support::eventuallyQt([this] { return dialog_->isActiveWindow(); }, std::chrono::seconds(5));
        fileName()->setFocus();
        fileName()->clear();
        typeText(fileName(), text);
        button(QDialogButtonBox::Open)->click();
    }
    // Types a pattern into the pattern gadget.
    void typePattern(const QString &text) const {
        QLineEdit *edit = pattern()->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeText(edit, text);
    }
    // Selects these names in the folder view, in this order, once it lists
    // them all, and presses "Open".
    void choose(const QStringList &names) const {
        for (const QString &name : names)
            if (!lists(name)) return;
        QItemSelectionModel *selection = files()->selectionModel();
        QAbstractItemModel *model = files()->model();
        const QModelIndex root = files()->rootIndex();
        selection->clearSelection();
        for (const QString &name : names)
            for (int row = 0; row < model->rowCount(root); ++row)
                if (model->index(row, 0, root).data().toString() == name)
                    selection->select(model->index(row, 0, root), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        button(QDialogButtonBox::Open)->click();
    }
    void cancel() const { button(QDialogButtonBox::Cancel)->click(); }

private:
    QFileDialog *dialog_;
};

}  // namespace gui_test
