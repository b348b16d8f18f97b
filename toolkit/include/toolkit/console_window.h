// The window of a platform console: the command's output as it comes, and
// an input line whose text goes to the command (Return sends the line,
// Ctrl-D ends the input).
#pragma once

#include <QWidget>

#include "platform/console.h"

class QLineEdit;

namespace mui {

class ConsoleView;

class ConsoleWindow : public QWidget {
public:
    ConsoleWindow(platform::console::Id id, const platform::console::Spec &spec);

    platform::console::Id id() const { return id_; }
    ConsoleView *output() const { return output_; }
    QLineEdit *input() const { return input_; }

    // The console changed: its state shows now, its text in pieces as the
    // event loop goes round, so that no amount of it holds the loop up.
    void refresh(const platform::console::Info &info);
    // The platform closed the console: the window goes without reporting back.
    void closeByPlatform();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    class InputLine;
    void takeText();

    platform::console::Id id_;
    ConsoleView *output_;
    QLineEdit *input_;
    platform::console::TextCursor seen_;
    bool taking_ = false;  // a piece of text is due
    bool closing_ = false;
};

}  // namespace mui
