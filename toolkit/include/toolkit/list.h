// A list of entries shown as a table with a title row. The program's hooks
// make, free, show and order the entries, as the list class calls them:
//
//   construct (hook, pool, template)       -> the list's own entry, or 0
//   destruct  (hook, pool, entry)          frees an entry of the list
//   display   (hook, char **columns, entry) fills one text per column; entry
//                                          is null for the title row
//   compare   (hook, nullptr, ListCompareMessage *) -> <0, 0, >0 (read as
//                                          intptr_t): entry1 before, with or
//                                          after entry2
//
// Entries live in the list's own memory pool, made with the list and deleted
// with it after every entry has gone through the destruct hook. The display
// hook is called whenever a row is drawn, once per row and only for rows
// drawn, so what it shows is always the entry's current text; it may set the
// list's ShortHelp, which becomes the list's hover text. It is also called
// once for each entry as it enters (for those that enter while the list is
// quiet, when it is quiet no more), to measure its texts: every column but
// the last, which takes the room left, is as wide as its widest text or its
// title, or as the user made it when that is wider. The hover text stays as
// it was through that measuring. The title row's texts may carry the
// toolkit's text escapes (toolkit/text_escapes.h); an entry's texts are
// shown as they stand, so any file name shows as it is.
//
// Attributes: Quiet (while set, insertions and removals are not drawn and the
// table hears nothing of them; the list is drawn once when it is cleared and
// keeps its selection and scroll position; settings nest: the list is quiet
// until each setting on has had its setting off), SelectChange (fires every time it is set, and
// whenever the user changes the selection; changes made by the program, such
// as removing selected entries, do not fire it), Entries and InsertPosition
// (read only; InsertPosition is -1 until the first insertion), ShortHelp.
#pragma once

#include <array>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/utility.h"
#include "toolkit/gadget.h"

class QItemSelectionModel;
class QTableView;

namespace mui {

class Button;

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
    // entry goes through the destruct hook. Positions outside the list and
    // other codes remove nothing.
    void remove(long pos);
    // Selects or deselects the entry at pos, as the program (SelectChange
    // does not fire).
    void select(long pos, bool on);
    bool isSelected(long pos) const;

    // Delete in the table presses button, as a click does (nothing while
    // the button is disabled): the list's own remove button, say.
    void pressOnDelete(Button *button);

    // The table, for tests that drive it as a user does.
    QTableView *tableView() const;

protected:
    std::optional<Value> accept(Attr attr, const Value &value) const override;
    void apply(Attr attr, const Value &value) override;
    bool firesEveryTime(Attr attr) const override;

private:
    class Model;
    class View;
    class ProgramChange;
    View *view() const;
    // Keeps a read-only attribute current.
    void keep(Attr attr, long value);
    // The first change while quiet freezes what the table shows; clearing
    // Quiet shows the list as it is now, with the selection it had.
    void freeze();
    void thaw();
    std::vector<long> selectedRows() const;
    long activeRow() const;
    void removeRows(const std::vector<long> &rows);
    void userSelectionChanged();
    void measure(void *entry);
    int textWidth(const QFontMetrics &metrics, const char *text) const;
    void forget(void *entry);
    void fitColumns();

    Description desc_;
    void *pool_ = nullptr;
    std::vector<void *> entries_;
    std::unique_ptr<Model> model_;
    std::unique_ptr<QItemSelectionModel> selection_;  // the list's, so it outlives the table
    bool internal_ = false;      // keep() is setting a read-only attribute
    mutable int quietDepth_ = 0; // settings of Quiet on not yet set off
    int programChanges_ = 0;     // > 0 while the program changes the table
    bool frozen_ = false;
    std::unordered_set<void *> frozenSelection_;
    void *frozenActive_ = nullptr;
    // The widths of the measured texts, per column but the last: how many
    // entries have a text of each width; and each entry's widths.
    std::vector<std::map<int, long>> columnWidths_;
    std::unordered_map<void *, std::vector<int>> entryWidths_;
    std::unordered_set<void *> unmeasured_;  // entered while quiet
    // Per column: the text measured last and its width, since neighbours
    // often share one (the picture type); the titles' own widths, once.
    std::vector<std::pair<std::string, int>> lastMeasured_;
    std::vector<int> titleWidths_;
    // The advances of the printable ASCII characters in the list's font:
    // such a text's width is their sum, without shaping it (which would
    // cost most of a long drop).
    QFont asciiFont_;
    std::array<qreal, 128> asciiAdvances_{};
    std::vector<int> userWidths_;            // set by dragging a title's edge; 0 if not
    bool fitting_ = false;
};

}  // namespace mui
