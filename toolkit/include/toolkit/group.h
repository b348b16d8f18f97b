// Groups lay out their children: in a column, in a row, or in a grid of a
// given number of columns (filled row by row). Tab groups show one page at a
// time.
//
// A label and the gadget it names go in as a pair: the two stand closer
// together than either stands to its other neighbours, and the label greys
// while its gadget is disabled.
#pragma once

#include <memory>
#include <string>

#include "toolkit/gadget.h"
#include "toolkit/text.h"

class QGridLayout;
class QBoxLayout;
class QTabWidget;

namespace mui {

class Group : public Gadget {
public:
    enum class Direction { Vertical, Horizontal };
    enum class Frame { None, Button, Group };
    explicit Group(Direction direction = Direction::Vertical);
    // A grid of columns, filled row by row.
    static std::unique_ptr<Group> columns(int count);

    // Adds the child after the others; the group owns it.
    template <class T>
    T *add(std::unique_ptr<T> child) {
        T *raw = child.get();
        place(std::move(child));
        return raw;
    }
    // The label, then the gadget it names (in a grid, in two cells).
    template <class T>
    T *addLabelled(std::unique_ptr<Text> label, std::unique_ptr<T> gadget) {
        T *raw = gadget.get();
        placePair(std::move(label), std::move(gadget));
        return raw;
    }
    // A space that takes what room is left: across in a row or a grid, down
    // in a column (where it keeps the room below the others).
    void addSpace();
    // A horizontal separator bar.
    void addBar();
    void setFrame(Frame frame);

private:
    struct GridTag {};
    Group(GridTag, int columns);
    void place(std::unique_ptr<Object> child);
    void placeWidget(QWidget *w);
    void placePair(std::unique_ptr<Text> label, std::unique_ptr<Gadget> gadget);
    QBoxLayout *box_ = nullptr;
    QGridLayout *grid_ = nullptr;
    int columns_ = 0;
    int cells_ = 0;
    bool paired_ = false;  // holds a pair: the spacing is the pair's
};

// A tab group: Active is the page shown, 0 to the last page.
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
    QTabWidget *tabWidget() const { return tabs_; }

protected:
    std::optional<Value> accept(Attr attr, const Value &value) const override;
    void apply(Attr attr, const Value &value) override;

private:
    void place(const std::string &title, std::unique_ptr<Object> page);
    QTabWidget *tabs_;
};

}  // namespace mui
