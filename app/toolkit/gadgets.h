// The simple gadgets: groups, tab groups, texts, checkmarks, buttons, gauges
// and scales.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/gadget.h"

class QBoxLayout;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace mui {

class Group : public Gadget {
public:
    enum class Direction { Vertical, Horizontal };
    explicit Group(Direction direction = Direction::Vertical);
    // Adds the child below (or beside) the others; the group owns it.
    template <class T>
    T *add(std::unique_ptr<T> child) {
        T *raw = child.get();
        place(std::move(child));
        return raw;
    }
    void addSpace();

private:
    void place(std::unique_ptr<Object> child);
    QBoxLayout *layout_;
};

// A tab group: Active is the page shown.
class Register : public Gadget {
public:
    Register();
    template <class T>
    T *addPage(const std::string &title, std::unique_ptr<T> page) {
        T *raw = page.get();
        place(title, std::move(page));
        return raw;
    }
    int pageCount() const;

protected:
    void apply(Attr attr, const Value &value) override;

private:
    void place(const std::string &title, std::unique_ptr<Object> page);
    QTabWidget *tabs_;
};

class Text : public Gadget {
public:
    explicit Text(const std::string &contents = "");

protected:
    void apply(Attr attr, const Value &value) override;

private:
    QLabel *label_;
};

// Selected is the check state. The key is the letter after "_" in the label.
class Checkmark : public Gadget {
public:
    explicit Checkmark(const std::string &label = "", bool selected = false);
    QCheckBox *checkBox() const { return box_; }

protected:
    void apply(Attr attr, const Value &value) override;

private:
    QCheckBox *box_;
};

// Pressed goes true on press and false on release; programs listen for false.
class Button : public Gadget {
public:
    explicit Button(const std::string &label);
    QPushButton *pushButton() const { return button_; }

private:
    QPushButton *button_;
};

// Current is the value (0 to 100 unless set otherwise); InfoText a format
// with one %ld for the value.
class Gauge : public Gadget {
public:
    explicit Gauge(const std::string &infoText = "%ld %%");

protected:
    void apply(Attr attr, const Value &value) override;

private:
    void showInfo();
    QProgressBar *bar_;
    std::string info_;
};

// A ruler under a gauge.
class Scale : public Gadget {
public:
    Scale();
};

// The label text as Qt wants it: "_" marks the key, a literal "&" doubled.
QString mnemonicLabel(const std::string &label);

}  // namespace mui
