// The list class: entries made, ordered, shown and freed by the program's
// hooks; selection by the user; quiet mode; a list first seen in its pop-up.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/exec.h"
#include "toolkit/list.h"
#include "toolkit/popobject.h"

namespace {

using mui::Attr;
using mui::List;

// Entries are pooled copies of the template text. Names compare without
// regard to case and up to a "#", so "x#1" and "X#2" are equal names.
struct Hooks {
    // All four start zeroed. The constructor sets the entry function and the data pointer that the
    // list's calls depend on.
    Hook construct{}, destruct{}, display{}, compare{};
    std::vector<std::string> freed;
    std::vector<std::string> displayed;  // entries, in the order drawn
    bool failConstruct = false;

    Hooks() {
        // The entry functions are plain functions without captures, so h_Data is their only way to
        // this object. A Hooks must therefore stay at its address and outlive the lists that use
        // it.
        construct.h_Data = destruct.h_Data = display.h_Data = compare.h_Data = this;
        construct.h_Entry = [](Hook *h, void *pool, void *templ) -> uintptr_t {
            // Zero in place of an entry tells the list that construction failed.
            if (self(h).failConstruct) return 0;
            // The size includes the closing zero byte. The destruct hook works out the same number
            // from the text, so an entry must keep its length while it is in the list.
            const size_t size = std::strlen(static_cast<const char *>(templ)) + 1;
            void *copy = AllocPooled(pool, static_cast<uint32_t>(size));
            if (copy) std::memcpy(copy, templ, size);
            return reinterpret_cast<uintptr_t>(copy);
        };
        destruct.h_Entry = [](Hook *h, void *pool, void *entry) -> uintptr_t {
            // The name is copied before the memory goes back to the pool; afterwards it could no
            // longer be read.
            self(h).freed.push_back(static_cast<char *>(entry));
            FreePooled(pool, entry, static_cast<uint32_t>(std::strlen(static_cast<char *>(entry)) + 1));
            return 0;
        };
        display.h_Entry = [](Hook *h, void *columns, void *entry) -> uintptr_t {
            // Static because the caller reads the column pointers after the hook has returned. The
            // escapes in the first title ask for centred and bold text, and the second has none
            // for comparison.
            static char title[] = "\033c\033bText\033n", second[] = "second";
            auto **cols = static_cast<char **>(columns);
            // A null entry asks for the title row. It is left out of displayed, which counts real
            // entries only.
            if (!entry) {
                cols[0] = title;
                cols[1] = second;
                return 0;
            }
            self(h).displayed.push_back(static_cast<char *>(entry));
            cols[0] = static_cast<char *>(entry);
            cols[1] = second;
            return 0;
        };
        compare.h_Entry = [](Hook *, void *, void *message) -> uintptr_t {
            auto *m = static_cast<mui::ListCompareMessage *>(message);
            std::string a = static_cast<char *>(m->entry1), b = static_cast<char *>(m->entry2);
            // Without a "#" find returns npos, and substr then keeps the whole name.
            a = a.substr(0, a.find('#'));
            b = b.substr(0, b.find('#'));
            // The result is signed but travels in an unsigned type. Going through intptr_t first
            // keeps the sign, so -1 reads back as -1 and not as a large positive number.
            return static_cast<uintptr_t>(static_cast<intptr_t>(Stricmp(a.c_str(), b.c_str())));
        };
    }
    static Hooks &self(Hook *h) { return *static_cast<Hooks *>(h->h_Data); }

    // The description holds pointers into this object, so a list made from it calls these very
    // hooks and records its work here.
    List::Description description() {
        List::Description desc;
        desc.construct = &construct;
        desc.destruct = &destruct;
        desc.display = &display;
        desc.compare = &compare;
        desc.columns = 2;
        desc.fixedHeight = 150;
        return desc;
    }
};

class ListTest : public ::testing::Test {
protected:
    // Declared before the list and so destroyed after it: the list's destructor still calls the
    // destruct hook.
    Hooks hooks;
    std::unique_ptr<List> list = std::make_unique<List>(hooks.description());

    QTableView *view() { return list->tableView(); }
    QAbstractItemModel *model() { return view()->model(); }

    void add(std::initializer_list<const char *> names) {
        // The cast drops const only for the signature, since the construct hook copies the text
        // and does not write to it.
        for (const char *n : names) list->insertSorted(const_cast<char *>(n));
    }
    void show() {
        view()->resize(300, 150);
        view()->show();
        // Mouse positions and painting need a table on screen. A failure here returns from show
        // alone, not from the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
    }
    // What the table shows in its first column, top to bottom.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (int r = 0; r < model()->rowCount(); ++r)
            out.push_back(model()->data(model()->index(r, 0)).toString().toStdString());
        return out;
    }
    // Reads the list itself, where shown reads the table's model. Comparing both tells whether the
    // two still agree, which they need not do while the list is quiet.
    std::vector<std::string> entries() {
        std::vector<std::string> out;
        for (long i = 0; i < list->count(); ++i) out.push_back(static_cast<char *>(list->entry(i)));
        return out;
    }
    // The position comes from the row's rectangle on screen, so the table must be shown and the
    // row scrolled into view.
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers,
                          view()->visualRect(model()->index(row, 0)).center());
    }
    // Clicks the first row, Ctrl-clicks the others.
    void pick(std::initializer_list<int> rows) {
        // The plain click on the first row drops an earlier selection, and the Ctrl-clicks then
        // add to it: pick({1, 3, 4}) leaves exactly those three selected.
        for (int row : rows) click(row, row == *rows.begin() ? Qt::NoModifier : Qt::ControlModifier);
    }
};

using Names = std::vector<std::string>;

// prefix followed by each number from first, count of them.
Names numbered(const char *prefix, int first, int count) {
    Names out;
    for (int i = first; i < first + count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%d", prefix, i);
        out.push_back(name);
    }
    return out;
}

TEST_F(ListTest, InsertsAtTheSortedPlaceAndTellsWhere) {
    EXPECT_EQ(list->insertSorted(const_cast<char *>("b.ppm")), 0);
    // "A.ppm" goes before "b.ppm" at 0 because case does not count, and "c.ppm" then goes after
    // both at 2.
    EXPECT_EQ(list->insertSorted(const_cast<char *>("A.ppm")), 0);
    EXPECT_EQ(list->insertSorted(const_cast<char *>("c.ppm")), 2);
    EXPECT_EQ(shown(), (Names{"A.ppm", "b.ppm", "c.ppm"}));
    EXPECT_EQ(entries(), (Names{"A.ppm", "b.ppm", "c.ppm"}));
    EXPECT_EQ(list->getNumber(Attr::InsertPosition), 2);
    EXPECT_EQ(list->getNumber(Attr::Entries), 3);
    // With three entries the positions are 0 to 2, so one step past either end gives null.
    EXPECT_EQ(list->entry(3), nullptr);
    EXPECT_EQ(list->entry(-1), nullptr);
}

TEST_F(ListTest, EqualNamesGoAfterTheEntriesAlreadyThere) {
    add({"y", "x#1", "w", "X#2", "x#3", "v", "x#4"});
    EXPECT_EQ(entries(), (Names{"v", "w", "x#1", "X#2", "x#3", "x#4", "y"}));
    // The last insertion, "x#4", goes behind the three equal names at 2, 3 and 4, which makes its
    // place 5.
    EXPECT_EQ(list->getNumber(Attr::InsertPosition), 5);
}

TEST_F(ListTest, WithoutACompareHookEntriesGoAtTheEnd) {
    List::Description desc = hooks.description();
    desc.compare = nullptr;
    List unsorted(desc);
    for (const char *n : {"b", "a", "c"}) unsorted.insertSorted(const_cast<char *>(n));
    EXPECT_STREQ(static_cast<char *>(unsorted.entry(0)), "b");
    EXPECT_STREQ(static_cast<char *>(unsorted.entry(2)), "c");
}

TEST_F(ListTest, AFailedConstructLeavesTheListAsItWas) {
    add({"a", "b"});
    QSignalSpy inserted(model(), &QAbstractItemModel::rowsInserted);
    hooks.failConstruct = true;
    EXPECT_EQ(list->insertSorted(const_cast<char *>("c")), -1);
    EXPECT_EQ(entries(), (Names{"a", "b"}));
    EXPECT_EQ(list->getNumber(Attr::Entries), 2);
    // Still the place of "b", the last insertion that worked.
    EXPECT_EQ(list->getNumber(Attr::InsertPosition), 1);
    EXPECT_EQ(inserted.count(), 0);
}

TEST_F(ListTest, CountAndInsertPositionAreReadOnly) {
    // Before the first insertion there is no place to report, which -1 expresses.
    EXPECT_EQ(list->getNumber(Attr::InsertPosition), -1);
    add({"a"});
    list->set(Attr::Entries, 7);
    list->set(Attr::InsertPosition, 4);
    EXPECT_EQ(list->getNumber(Attr::Entries), 1);
    EXPECT_EQ(list->getNumber(Attr::InsertPosition), 0);
}

TEST_F(ListTest, ClickCtrlClickAndShiftClickSelectAsUsual) {
    add({"a", "b", "c", "d", "e", "f"});
    show();
    pick({1, 3, 4});
    for (long i = 0; i < 6; ++i) EXPECT_EQ(list->isSelected(i), i == 1 || i == 3 || i == 4) << i;
    click(3, Qt::ControlModifier);  // off again
    EXPECT_FALSE(list->isSelected(3));
    click(0);
    // Shift extends from the row clicked last, so rows 0 to 2 are selected and nothing is left of
    // the earlier picks.
    click(2, Qt::ShiftModifier);
    for (long i = 0; i < 6; ++i) EXPECT_EQ(list->isSelected(i), i <= 2) << i;
}

TEST_F(ListTest, RemovingTheSelectedEntriesFreesExactlyThose) {
    add({"a", "b", "c", "d", "e", "f"});
    show();
    pick({1, 3, 4});
    list->remove(List::RemoveSelected);
    // The order counts too: the selected entries are freed from the top of the list down.
    EXPECT_EQ(hooks.freed, (Names{"b", "d", "e"}));
    EXPECT_EQ(entries(), (Names{"a", "c", "f"}));
    EXPECT_EQ(shown(), (Names{"a", "c", "f"}));
    EXPECT_EQ(list->getNumber(Attr::Entries), 3);
    // The selection must not pass to the entries that move up into the freed places.
    for (long i = 0; i < 3; ++i) EXPECT_FALSE(list->isSelected(i));
    list->remove(List::RemoveSelected);  // none selected: nothing goes
    EXPECT_EQ(hooks.freed.size(), 3u);
}

TEST_F(ListTest, RemovesAtAPositionOrByCode) {
    // A case starts from a, b, c, d. activeRow is clicked first where an active entry is wanted,
    // and left is what must remain after remove(pos).
    struct Case {
        long pos;
        int activeRow;  // clicked first, or -1
        Names left;
    };
    const Case cases[] = {
        {List::RemoveFirst, -1, {"b", "c", "d"}},
        {List::RemoveLast, -1, {"a", "b", "c"}},
        {List::RemoveActive, 2, {"a", "b", "d"}},
        {List::RemoveActive, -1, {"a", "b", "c", "d"}},  // no active entry
        {1, -1, {"a", "c", "d"}},
        {4, -1, {"a", "b", "c", "d"}},
        {-4, -1, {"a", "b", "c", "d"}},
    };
    for (const Case &c : cases) {
        // Fresh hooks for each case keep the freed names apart. They are declared before the list
        // because its destructor still needs them.
        Hooks h;
        List l(h.description());
        for (const char *n : {"a", "b", "c", "d"}) l.insertSorted(const_cast<char *>(n));
        if (c.activeRow >= 0) {
            l.tableView()->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(l.tableView()));
            QTest::mouseClick(l.tableView()->viewport(), Qt::LeftButton, {},
                              l.tableView()->visualRect(l.tableView()->model()->index(c.activeRow, 0)).center());
        }
        l.remove(c.pos);
        Names left;
        for (long i = 0; i < l.count(); ++i) left.push_back(static_cast<char *>(l.entry(i)));
        EXPECT_EQ(left, c.left) << "position " << c.pos;
        // Of four entries, those not left must have been freed: three left means one freed, and
        // four left means none.
        EXPECT_EQ(h.freed.size(), 4 - c.left.size()) << "position " << c.pos;
    }
}

TEST_F(ListTest, TheDestructorFreesEveryEntry) {
    add({"c", "a", "b"});
    list.reset();
    // Sorted because only the set of freed entries matters here, not the order in which the
    // destructor takes them.
    std::sort(hooks.freed.begin(), hooks.freed.end());
    EXPECT_EQ(hooks.freed, (Names{"a", "b", "c"}));
}

TEST_F(ListTest, TheListAndItsPlacedTableMayGoInEitherOrder) {
    {  // the list first: its window still paints the table
        auto window = std::make_unique<QWidget>();
        add({"a", "b"});
        // The window becomes the table's Qt parent, as when a layout places it, so two owners now
        // have a claim on the table.
        view()->setParent(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        list.reset();
        EXPECT_EQ(hooks.freed.size(), 2u);
        window->repaint();
    }
    {  // the window first: the list goes on without a table
        Hooks h;
        List l(h.description());
        auto window = std::make_unique<QWidget>();
        l.tableView()->setParent(window.get());
        // Destroying the window destroys its child table as well. The list must notice this and
        // return null from then on.
        window.reset();
        EXPECT_EQ(l.tableView(), nullptr);
        l.set(Attr::Quiet, true);
        l.insertSorted(const_cast<char *>("b"));
        l.set(Attr::Quiet, false);
        l.insertSorted(const_cast<char *>("a"));
        // The entries are "a" and "b" by now, so place 1 is "b", the name found in freed below.
        l.select(1, true);
        l.remove(List::RemoveSelected);
        EXPECT_EQ(h.freed, (Names{"b"}));
        EXPECT_EQ(l.count(), 1);
    }
}

TEST_F(ListTest, SelectChangeFiresOnTheUsersChangesAndOnEverySet) {
    add({"a", "b", "c"});
    show();
    int fired = 0;
    list->notify(Attr::SelectChange, [&](const mui::Value &) { ++fired; });
    click(0);
    EXPECT_EQ(fired, 1);
    click(2, Qt::ControlModifier);
    EXPECT_EQ(fired, 2);
    // Setting the same value twice still fires twice, unlike the active page of a register, so a
    // program can use it to force an update.
    list->set(Attr::SelectChange, 2);
    list->set(Attr::SelectChange, 2);
    EXPECT_EQ(fired, 4);
    // The program's own changes are not the user's.
    list->select(1, true);
    EXPECT_TRUE(list->isSelected(1));
    // All three rows are selected by now, two by the user's clicks and one by the program, so the
    // removal empties the list without firing.
    list->remove(List::RemoveSelected);
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(entries(), (Names{}));
}

TEST_F(ListTest, QuietInsertionsDrawNothingUntilQuietEnds) {
    add({"m"});
    show();
    click(0);
    int paints = 0;
    // Counts the paint events that reach the table's viewport. Returning false passes them on, so
    // the table still draws as usual.
    struct PaintCounter : QObject {
        int *count;
        explicit PaintCounter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *e) override {
            if (e->type() == QEvent::Paint) ++*count;
            return false;
        }
    } counter(&paints);
    view()->viewport()->installEventFilter(&counter);
    QSignalSpy inserted(model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(model(), &QAbstractItemModel::modelReset);
    hooks.displayed.clear();

    list->set(Attr::Quiet, true);
    for (int i = 0; i < 200; ++i) {
        // Even turns add "a" and odd turns "z", 100 of each around the "m" that is already there.
        list->insertSorted(const_cast<char *>(i % 2 ? "z" : "a"));
        QCoreApplication::processEvents();  // as a slow adding lets the window catch up
    }
    // Takes one "a" away again: 99 of them, the "m" and 100 of "z" make the 200 entries expected
    // below.
    list->remove(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_TRUE(hooks.displayed.empty());
    // The count follows the changes at once, although the table has not been told of them yet.
    EXPECT_EQ(list->getNumber(Attr::Entries), 200);

    list->set(Attr::Quiet, false);
    // All 201 changes reach the table as a single reset.
    EXPECT_EQ(reset.count(), 1);
    ASSERT_EQ(model()->rowCount(), 200);
    Names expected(99, "a");
    expected.push_back("m");
    expected.insert(expected.end(), 100, "z");
    EXPECT_EQ(shown(), expected);
    // "m" was selected at row 0 and now stands behind 99 entries. The neighbours are checked too,
    // so a selection that is off by one would show.
    EXPECT_TRUE(list->isSelected(99)) << "the selection stays with its entry";
    for (long i : {0L, 98L, 100L}) EXPECT_FALSE(list->isSelected(i));
    // Drawing happens later from the event loop, so the test has to wait for the first paint.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }));
}

TEST_F(ListTest, AColumnFitsItsWidestTextMeasuredOnlyAsEntriesEnter) {
    add({"m1", "m2"});
    show();
    const int narrow = view()->columnWidth(0);
    const QFontMetrics metrics = view()->fontMetrics();
    // Shown whole: the cell is wider than its text.
    auto fits = [&](const char *name) {
        for (int r = 0; r < model()->rowCount(); ++r)
            if (shown()[size_t(r)] == name)
                return view()->visualRect(model()->index(r, 0)).width() > metrics.horizontalAdvance(name);
        ADD_FAILURE() << name << " is not shown";
        return false;
    };
    EXPECT_TRUE(fits("m1"));

    const char *longName = "a_very_long_file_name_for_the_list.ppm";
    hooks.displayed.clear();
    add({longName});
    EXPECT_EQ(hooks.displayed, Names{longName}) << "only the entry that entered is measured";
    EXPECT_TRUE(fits(longName));
    EXPECT_GT(view()->columnWidth(0), narrow);

    // Entered while quiet: measured once the list shows again.
    const char *longer = "b_an_even_longer_file_name_for_the_same_list.ppm";
    list->set(Attr::Quiet, true);
    add({longer});
    list->set(Attr::Quiet, false);
    EXPECT_TRUE(fits(longer));

    // Gone again: the column fits what is left.
    for (const char *gone : {longer, longName})
        for (long i = 0; i < list->count(); ++i)
            if (entries()[size_t(i)] == gone) list->remove(i);
    EXPECT_EQ(view()->columnWidth(0), narrow);
}

// Whatever its letters (wide ones, kerned pairs, text beyond ASCII), the
// widest name is shown whole.
TEST_F(ListTest, TheWidestNameIsShownWholeWhateverItsLetters) {
    show();
    const QFontMetrics metrics = view()->fontMetrics();
    for (const char *name : {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.ppm", "AVAVAVAVAVTaTaTaTaYoYoYoYoWAWAWAWA.ppm",
                             "caf\xc3\xa9_\xe2\x80\x94_\xe6\x97\xa5\xe6\x9c\xac_photos_of_the_summer.ppm",
                             "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii.ppm"}) {
        SCOPED_TRACE(name);
        while (list->count() > 0) list->remove(0);
        add({"m1", name});
        ASSERT_EQ(model()->rowCount(), 2);
        const int row = shown()[0] == name ? 0 : 1;
        EXPECT_GT(view()->visualRect(model()->index(row, 0)).width(), metrics.horizontalAdvance(QString::fromUtf8(name)));
    }
}

TEST_F(ListTest, QuietKeepsTheColumnsAndTheFirstRowShown) {
    Names names = numbered("m", 100, 100);
    for (std::string &n : names) list->insertSorted(n.data());
    show();
    // Sets a width by hand, which a model reset could otherwise lose, as it could the scroll
    // position set next.
    view()->horizontalHeader()->resizeSection(0, 170);
    view()->scrollTo(model()->index(60, 0), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    const int firstShown = view()->rowAt(0);
    // Makes sure that the table really scrolled; from the top, the last check would prove nothing.
    ASSERT_GT(firstShown, 40);

    list->set(Attr::Quiet, true);
    // Both names sort behind m100 to m199, so the rows above keep their numbers and rowAt(0) can
    // be compared directly.
    add({"z1", "z2"});  // below what shows
    list->set(Attr::Quiet, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(view()->columnWidth(0), 170);
    EXPECT_EQ(view()->rowAt(0), firstShown);
}

TEST_F(ListTest, QuietNestsSoAShortQuietChangeInsideALongOneKeepsItQuiet) {
    // A drop: quiet for all files, and quiet again around each file's
    // duplicate check, which takes out a name just added twice.
    add({"b"});
    QSignalSpy inserted(model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(model(), &QAbstractItemModel::modelReset);
    list->set(Attr::Quiet, true);
    for (const char *dropped : {"a", "b", "c", "c"}) {
        const long pos = list->insertSorted(const_cast<char *>(dropped));
        list->set(Attr::Quiet, true);
        // Equal names go behind those already there, so a duplicate stands right after its twin:
        // the second "c" lands at 3 and finds "c" at 2. The test for pos > 0 keeps strcmp from
        // getting the null that entry(-1) returns.
        if (pos > 0 && std::strcmp(static_cast<char *>(list->entry(pos - 1)), dropped) == 0) list->remove(pos);
        list->set(Attr::Quiet, false);
        // The inner pair has ended, but the outer quiet still counts, so the attribute reads 1.
        EXPECT_EQ(list->getNumber(Attr::Quiet), 1);
    }
    EXPECT_EQ(inserted.count() + removed.count() + reset.count(), 0);
    list->set(Attr::Quiet, false);
    EXPECT_EQ(list->getNumber(Attr::Quiet), 0);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(shown(), (Names{"a", "b", "c"}));
    // Were this counted below zero, the next set to true would only bring the count back to zero
    // and the list would not be quiet.
    list->set(Attr::Quiet, false);  // one too many: still not quiet
    list->set(Attr::Quiet, true);
    EXPECT_EQ(list->getNumber(Attr::Quiet), 1);
}

TEST_F(ListTest, WhileAQuietChangeIsNotDrawnTheUsersClicksAreIgnored) {
    add({"b", "c"});
    show();
    click(0);
    int fired = 0;
    list->notify(Attr::SelectChange, [&](const mui::Value &) { ++fired; });
    list->set(Attr::Quiet, true);
    add({"a"});  // the table still shows b, c
    // On screen row 1 is "c", but in the list place 1 is already "b". A click taken now would
    // select an entry the user did not point at.
    click(1);
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(fired, 0);
    list->set(Attr::Quiet, false);
    EXPECT_EQ(shown(), (Names{"a", "b", "c"}));
    // "b" was selected at 0 and moved to 1 when "a" went in before it.
    EXPECT_TRUE(list->isSelected(1));
    EXPECT_FALSE(list->isSelected(0));
    EXPECT_FALSE(list->isSelected(2));
    click(2);
    EXPECT_EQ(fired, 1);
}

TEST_F(ListTest, QuietWithoutChangesRedrawsNothingAndLosesNothing) {
    add({"a", "b"});
    list->select(1, true);
    QSignalSpy reset(model(), &QAbstractItemModel::modelReset);
    list->set(Attr::Quiet, true);
    list->set(Attr::Quiet, false);
    // A quiet spell without changes must not cause a reset, which would draw the table again for
    // nothing.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_TRUE(list->isSelected(1));
}

TEST_F(ListTest, SelectionAndRemovalWhileQuietFollowTheEntries) {
    add({"b", "d"});
    list->set(Attr::Quiet, true);
    add({"a", "c"});  // a b c d
    // Positions count in the list as it is now, a b c d, so 2 and 3 mean "c" and "d" although the
    // table still shows two rows.
    list->select(2, true);
    list->select(3, true);
    EXPECT_TRUE(list->isSelected(2));
    list->remove(List::RemoveSelected);
    EXPECT_EQ(hooks.freed, (Names{"c", "d"}));
    list->set(Attr::Quiet, false);
    EXPECT_EQ(shown(), (Names{"a", "b"}));
    EXPECT_FALSE(list->isSelected(0));
    EXPECT_FALSE(list->isSelected(1));
}

TEST_F(ListTest, TheDisplayHookRunsOnlyForRowsDrawn) {
    list->set(Attr::Quiet, true);
    // The numbers all have four digits, from 1000 to 1999, so the order by text is also the order
    // by number and row n shows entry 1000 + n.
    Names names = numbered("entry", 1000, 1000);
    for (std::string &n : names) list->insertSorted(n.data());
    list->set(Attr::Quiet, false);
    hooks.displayed.clear();
    show();
    view()->viewport()->repaint();
    ASSERT_FALSE(hooks.displayed.empty());
    // The row under the lowest pixel of the viewport, plus one because rows count from 0. A row
    // that is only partly visible counts as drawn.
    const int visibleRows = view()->rowAt(view()->viewport()->height() - 1) + 1;
    ASSERT_GT(visibleRows, 1);
    // Dropping the five letters of "entry" leaves the number: "entry1003" gives 1003 - 1000, which
    // is row 3.
    for (const std::string &d : hooks.displayed) EXPECT_LT(std::stoi(d.substr(5)) - 1000, visibleRows) << d;

    // One call per row drawn, not one per cell.
    hooks.displayed.clear();
    view()->viewport()->repaint();
    EXPECT_EQ(static_cast<int>(hooks.displayed.size()), visibleRows);
}

TEST_F(ListTest, ShortHelpShowsWhenThePointerRestsOnTheList) {
    add({"a", "b"});
    show();
    list->set(Attr::ShortHelp, "File: a\nPath: /\nType: [ PPM ]");
    EXPECT_EQ(view()->toolTip(), "File: a\nPath: /\nType: [ PPM ]");
    // One point lies on a row and the other near the bottom, below the two rows, so the help must
    // belong to the whole list and not to its cells.
    for (QPoint over : {view()->visualRect(model()->index(1, 0)).center(), QPoint(5, view()->viewport()->height() - 5)}) {
        // Sends the event Qt would create after the pointer has rested, so the test needs no
        // delay.
        QHelpEvent rest(QEvent::ToolTip, over, view()->viewport()->mapToGlobal(over));
        QCoreApplication::sendEvent(view()->viewport(), &rest);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), "File: a\nPath: /\nType: [ PPM ]");
        // Hidden again so that the second point cannot pass with the tip of the first.
        QToolTip::hideText();
    }
}

TEST_F(ListTest, TheTitleRowComesFromTheDisplayHookWithItsEscapes) {
    show();
    QHeaderView *header = view()->horizontalHeader();
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(model()->headerData(0, Qt::Horizontal).toString(), "Text");
    // The mask takes out any vertical alignment flags, so only the horizontal part is compared.
    EXPECT_EQ(model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_TRUE(model()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal).toString(), "second");
    EXPECT_FALSE(model()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

    List::Description desc = hooks.description();
    desc.titleRow = false;
    List untitled(desc);
    untitled.tableView()->show();
    EXPECT_FALSE(untitled.tableView()->horizontalHeader()->isVisible());
}

TEST_F(ListTest, BarsSeparateTheColumns) {
    add({"a"});
    show();
    view()->horizontalHeader()->resizeSection(0, 120);
    QImage image = view()->viewport()->grab().toImage();
    // The last pixel column of the first table column. With that column starting at 0 and 120
    // wide, this is x = 119.
    const int barX = view()->columnViewportPosition(0) + view()->columnWidth(0) - 1;
    // Close to the bottom and below the only row, so no cell text or selection colours the pixels
    // compared.
    const int belowRows = view()->viewport()->height() - 4;
    EXPECT_NE(image.pixel(barX, belowRows), image.pixel(barX - 10, belowRows));
    // The background ten pixels to either side is the same, so the difference found above is a
    // line and not a change of colour between the columns.
    EXPECT_EQ(image.pixel(barX - 10, belowRows), image.pixel(barX + 10, belowRows));
}

// The table of a list in a pop-up meets its rows only when the pop-up first
// opens: it then shows what the program did before, at the size it would
// have had from the start.
TEST(ListInAPopup, ShowsOnFirstOpeningWhatWasDoneBefore) {
    // Declared first so that it outlives both pop-ups, whose lists call these hooks until they are
    // destroyed.
    Hooks hooks;
    auto makePopup = [&hooks](bool tableAskedAtOnce) {
        List::Description desc = hooks.description();
        // Without a fixed height the size has to come from the table itself, which is what the
        // comparison of the two windows is about.
        desc.fixedHeight = 0;
        auto list = std::make_unique<List>(desc);
        // Called only for its effect: the table is asked for before there are entries. The other
        // pop-up leaves this out, so the two differ in nothing else.
        if (tableAskedAtOnce) list->tableView();
        for (const char *name : {"b.ppm", "a.ppm", "c.ppm"}) list->insertSorted(const_cast<char *>(name));
        // The names are sorted by now, so place 1 is "b.ppm".
        list->select(1, true);
        auto popup = std::make_unique<mui::Popobject>(std::make_unique<mui::String>(mui::String::Description{}),
                                                      std::move(list));
        popup->widget()->show();
        return popup;
    };
    auto atOnce = makePopup(true);
    auto later = makePopup(false);
    // Both are opened, because the one whose table was asked for at once serves as the measure for
    // the other.
    for (mui::Popobject *p : {atOnce.get(), later.get()}) {
        QTest::mouseClick(p->button(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(p->popupWindow()));
    }
    auto *table = later->popupWindow()->findChild<QTableView *>();
    ASSERT_NE(table, nullptr);
    QAbstractItemModel *rows = table->model();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->data(rows->index(0, 0)).toString(), "a.ppm");
    EXPECT_EQ(rows->data(rows->index(2, 0)).toString(), "c.ppm");
    // The selection was made by the program before the pop-up first opened, and it must still
    // reach the table's own selection model.
    EXPECT_TRUE(table->selectionModel()->isRowSelected(1, {}));
    EXPECT_FALSE(table->selectionModel()->isRowSelected(0, {}));
    EXPECT_EQ(rows->headerData(0, Qt::Horizontal).toString(), "Text");
    EXPECT_EQ(later->popupWindow()->size(), atOnce->popupWindow()->size());
    EXPECT_EQ(table->horizontalHeader()->height(),
              atOnce->popupWindow()->findChild<QTableView *>()->horizontalHeader()->height());
}

}  // namespace
