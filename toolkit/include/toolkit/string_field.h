// A one-line text field. Contents is its text, Integer the same read and set
// as a number. The field keeps at most capacity - 1 bytes (the terminator
// counts, as in a C buffer of that size), cut on a character boundary, or,
// with refuseLonger, refuses a longer text whole; where accepted characters
// are given, it refuses any other text whole. A refused text, set, typed,
// pasted or dropped, leaves the field as it was. Acknowledge fires every time
// Return is pressed in it.
#pragma once

#include <string>

#include "toolkit/gadget.h"

class QLineEdit;

namespace mui {

class String : public Gadget {
public:
    struct Description {
        size_t capacity = 512;  // bytes, terminator included
        std::string accept;     // the characters it takes; empty for any
        bool centered = false;
        // For a path: a cut one would name another file.
        bool refuseLonger = false;
        // Only the program writes it (a status line); the user may still
        // select and copy its text.
        bool readOnly = false;
    };
    explicit String(const Description &desc);
    QLineEdit *lineEdit() const { return edit_; }
    size_t capacity() const { return desc_.capacity; }
    // Whether setting the text would leave the field as it is.
    bool refuses(const std::string &text) const { return !accept(Attr::Contents, text); }
    QWidget *focusWidget() const override;

protected:
    // For fields inside a bigger gadget (a file field with its button).
    String(const Description &desc, QWidget *container, QLineEdit *edit);
    std::optional<Value> accept(Attr attr, const Value &value) const override;
    Attr storedAs(Attr attr) const override { return attr == Attr::Integer ? Attr::Contents : attr; }
    bool firesEveryTime(Attr attr) const override;
    void apply(Attr attr, const Value &value) override;

private:
    void connectEdit();
    Description desc_;
    QLineEdit *edit_;
};

}  // namespace mui
