// The window of a platform console: the command's output as it comes, and
// an input line whose text goes to the command (Return sends the line,
// Ctrl-D ends the input).
#pragma once

#include <QStringDecoder>
#include <QWidget>
#include <cstdint>

#include "platform/console.h"

class QLineEdit;
class QPlainTextEdit;

namespace mui {

class ConsoleWindow : public QWidget {
public:
    ConsoleWindow(platform::console::Id id, const platform::console::Spec &spec);

    platform::console::Id id() const { return id_; }
    QPlainTextEdit *output() const { return output_; }
    QLineEdit *input() const { return input_; }

    // Takes in what the console gained since the last look.
    void refresh(const platform::console::Info &info);
    // The platform closed the console: the window goes without reporting back.
    void closeByPlatform();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    class InputLine;
    void append(const std::string &bytes);

    platform::console::Id id_;
    QPlainTextEdit *output_;
    QLineEdit *input_;
    std::uint64_t seen_ = 0;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    bool closing_ = false;
};

}  // namespace mui
