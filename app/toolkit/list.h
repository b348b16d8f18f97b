// A list of entries shown as a table with a title row. The program's hooks
// make, free, show and order the entries, as the list class calls them:
//
//   construct (hook, pool, template)       -> the list's own entry, or 0
//   destruct  (hook, pool, entry)          frees an entry of the list
//   display   (hook, char **columns, entry) fills one text per column; entry
//                                          is null for the title row
//   compare   (hook, nullptr, ListCompareMessage *) -> <0, 0, >0
//
// Entries live in the list's own memory pool, made with the list and deleted
// with it after every entry has gone through the destruct hook. The display
// hook is called whenever a row is drawn, so what it shows is always the
// entry's current text; it may set the list's ShortHelp, which becomes the
// list's hover text.
//
// Attributes: Quiet (while set, insertions and removals are not drawn; the
// list is drawn once when it is cleared), SelectChange (fires every time it is
// set, and whenever the user changes the selection), Entries and
// InsertPosition (read only), ShortHelp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/utility.h"
#include "toolkit/gadget.h"

class QTableView;

namespace mui {

struct ListCompareMessage {
    void *entry1;
    void *entry2;
    long sortType;
    long sortType2;
};

class List : public Gadget {
public:
    // Remove positions other than an index.
    static constexpr long RemoveFirst = 0;
    static constexpr long RemoveActive = -1;
    static constexpr long RemoveLast = -2;
    static constexpr long RemoveSelected = -3;

    struct Description {
        Hook *construct = nullptr;  // without one, the template itself is the entry
        Hook *destruct = nullptr;
        Hook *display = nullptr;    // without one, nothing is shown
        Hook *compare = nullptr;    // without one, entries go at the end
        int columns = 3;
        bool titleRow = true;
        bool multiSelect = true;
        int fixedHeight = 0;        // pixels; 0 lets the layout decide
    };
    explicit List(const Description &desc);
    ~List() override;  // every entry through the destruct hook, then the pool

    // Inserts the entry that the construct hook makes from templ at its
    // sorted place, after every entry that compares equal to it. Returns its
    // position, or -1 when the construct hook made none.
    long insertSorted(void *templ);
    // The entry at pos, or null outside the list.
    void *entry(long pos) const;
    long count() const;
    // Removes the entry at pos, or those a Remove* code names; each removed
    // entry goes through the destruct hook.
    void remove(long pos);
    void select(long pos, bool on);
    bool isSelected(long pos) const;

    // The table, for tests that drive it as a user does.
    QTableView *tableView() const;

protected:
    std::optional<Value> accept(Attr attr, const Value &value) const override;
    void apply(Attr attr, const Value &value) override;

private:
    class Model;
    class View;
    Description desc_;
    void *pool_ = nullptr;
    std::vector<void *> entries_;
    std::unique_ptr<Model> model_;
};

}  // namespace mui
