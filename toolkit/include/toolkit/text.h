// Texts: a line of text the program sets (Contents), optionally framed and
// aligned, and the labels beside gadgets.
#pragma once

#include <string>

#include "toolkit/gadget.h"

class QLabel;

namespace mui {

class Text : public Gadget {
public:
    enum class Align { Left, Center, Right };
    explicit Text(const std::string &contents = "", Align align = Align::Left);
    // Framed like a text display (the count display of a list, say).
    void setFramed(bool framed);
    QLabel *label() const { return label_; }

protected:
    void apply(Attr attr, const Value &value) override;

private:
    friend std::unique_ptr<Text> makeLabel(const std::string &text, char key);
    Text(QLabel *label, Align align);
    QLabel *label_;
};

// The label of a gadget: right-aligned, its key underlined.
std::unique_ptr<Text> makeLabel(const std::string &text, char key = 0);

}  // namespace mui
