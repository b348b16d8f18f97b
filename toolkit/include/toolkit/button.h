// Buttons and checkmarks.
#pragma once

#include <string>

#include "toolkit/gadget.h"

class QCheckBox;
class QPushButton;

namespace mui {

// Pressed goes true on press and false on release; programs listen for false.
// The key is the letter after "_" in the label.
class Button : public Gadget {
public:
    explicit Button(const std::string &label);
    QPushButton *pushButton() const { return button_; }
    void keyActivate() override;

private:
    QPushButton *button_;
};

// Selected is the check state. A label of its own is optional: pages put the
// label beside it and give the key.
class Checkmark : public Gadget {
public:
    explicit Checkmark(const std::string &label = "", bool selected = false, char key = 0);
    QCheckBox *checkBox() const { return box_; }
    void keyActivate() override;

protected:
    void apply(Attr attr, const Value &value) override;

private:
    QCheckBox *box_;
};

// The label text as Qt wants it: "_" marks the key, a literal "&" doubled.
QString mnemonicLabel(const std::string &label);

}  // namespace mui
