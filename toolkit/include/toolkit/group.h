// Groups lay out their children: in a column, in a row, or in a grid of a
// given number of columns (filled row by row). Tab groups show one page at a
// time.
#pragma once

#include <memory>
#include <string>

#include "toolkit/gadget.h"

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
    // A space that takes what room is left.
    void addSpace();
    // A horizontal separator bar.
    void addBar();
    void setFrame(Frame frame);

private:
    struct GridTag {};
    Group(GridTag, int columns);
    void place(std::unique_ptr<Object> child);
    void placeWidget(QWidget *w);
    QBoxLayout *box_ = nullptr;
    QGridLayout *grid_ = nullptr;
    int columns_ = 0;
    int cells_ = 0;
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
