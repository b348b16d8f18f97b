// The pages' file lists: entries made, ordered, shown and freed by the list
// hooks, on a real list driven as a user does.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "filelist/list_entry.h"
#include "platform/exec.h"

namespace {

using kestrix::oListData;
using mui::Attr;
using mui::List;
using Names = std::vector<std::string>;

// A page's file list, with a destruct hook that notes each entry it frees
// before the real one frees it.
class FileListTest : public ::testing::Test {
protected:
    // Static because the destruct hook is a lambda without captures, used as a plain function
    // pointer, and cannot reach the fixture. It therefore outlives each test, and SetUp empties
    // it.
    static inline Names freed;
    Hook display{};
    Hook recordingDestruct{};
    List *pop_List = nullptr;
    // Declared after the hooks so that it is destroyed before them: destroying the list frees its
    // entries through recordingDestruct.
    std::unique_ptr<List> owner;

    void SetUp() override {
        kestrix::installListHooks();
        kestrix::installDisplayHook(display, pop_List);
        freed.clear();
        recordingDestruct.h_Entry = [](Hook *h, void *pool, void *entry) -> uintptr_t {
            freed.push_back(static_cast<oListData *>(entry)->name);
            return kestrix::hooklvdestruct(h, pool, entry);
        };
        List::Description desc = kestrix::fileListDescription(display);
        // Only the destruct hook is replaced; the rest of the description stays as the pages use
        // it.
        desc.destruct = &recordingDestruct;
        desc.fixedHeight = 150;
        owner = std::make_unique<List>(desc);
        pop_List = owner.get();
    }

    // Takes the strings by value because oListData needs writable characters. The template and its
    // texts end with this call, so the list has to make copies of its own. Returns the position
    // where the entry went.
    long add(std::string name, std::string type = "PPM", std::string path = "/pictures/") {
        oListData templ{name.data(), type.data(), path.data()};
        return pop_List->insertSorted(&templ);
    }
    const oListData &at(long pos) { return *static_cast<oListData *>(pop_List->entry(pos)); }
    QTableView *view() { return pop_List->tableView(); }
    QAbstractItemModel *model() { return view()->model(); }
    std::string cell(int row, int column) {
        return model()->data(model()->index(row, column)).toString().toStdString();
    }
    void show() {
        view()->resize(400, 150);
        view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
    }
    // Clicks the middle of the row's first cell. visualRect gives viewport coordinates, so the
    // click goes to the viewport and not to the view.
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers,
                          view()->visualRect(model()->index(row, 0)).center());
    }
};

TEST_F(FileListTest, FilesAreListedByNameWithoutRegardToCase) {
    add("b.ppm", "PPM", "/a/");
    add("A.ppm", "PGM", "/b/");
    add("c.ppm", "Targa", "/c/");
    // Keeping the order of adding, or sorting by path, would put b.ppm first; only the names give
    // this order.
    const Names expected[] = {{"A.ppm", "PGM", "/b/"}, {"b.ppm", "PPM", "/a/"}, {"c.ppm", "Targa", "/c/"}};
    ASSERT_EQ(model()->rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ((Names{cell(r, 0), cell(r, 1), cell(r, 2)}), expected[r]) << r;
        EXPECT_STREQ(at(r).name, expected[r][0].c_str());
    }
    EXPECT_EQ(kestrix::entryFullName(at(1)), "/a/b.ppm");
}

TEST_F(FileListTest, TheSameNameInAnyCaseGoesAfterTheOnesThere) {
    add("pic.ppm", "PPM", "/one/");
    add("PIC.ppm", "PPM", "/two/");
    // The return value 2 is the position behind both equal names; the paths then tell the three
    // entries apart.
    EXPECT_EQ(add("Pic.PPM", "PPM", "/three/"), 2);
    EXPECT_STREQ(at(0).path, "/one/");
    EXPECT_STREQ(at(1).path, "/two/");
    EXPECT_STREQ(at(2).path, "/three/");
}

TEST_F(FileListTest, CompareLooksAtTheNamesOnly) {
    struct Case {
        const char *a, *b;
        int sign;
    };
    const Case cases[] = {{"a.ppm", "B.ppm", -1}, {"B.ppm", "a.ppm", 1}, {"x.PPM", "X.ppm", 0}, {"", "a", -1}};
    for (const Case &c : cases) {
        // Type and path differ in every case, so the 0 expected for x.PPM and X.ppm holds only if
        // neither is compared.
        char t1[] = "PPM", t2[] = "JPEG", p1[] = "/x/", p2[] = "/y/";
        oListData e1{const_cast<char *>(c.a), t1, p1}, e2{const_cast<char *>(c.b), t2, p2};
        mui::ListCompareMessage m{&e1, &e2, 0, 0};
        // Made signed before the test, so that a negative result reads as negative.
        const auto result = static_cast<intptr_t>(kestrix::hooklvcompare2(nullptr, nullptr, &m));
        // Only the sign counts: a result of -25 becomes 0 - 1 = -1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
    }
}

TEST_F(FileListTest, EntriesAreTheListsOwnCopiesKeptWhole) {
    std::string name(1500, 'n'), path = "/" + std::string(2000, 'd') + "/", type = "PPM";
    name += ".ppm";
    oListData templ{name.data(), type.data(), path.data()};
    ASSERT_EQ(pop_List->insertSorted(&templ), 0);
    // The length is unchanged, so the string overwrites its buffer in place. An entry that merely
    // pointed at that buffer would now read as x's.
    name.assign(name.size(), 'x');  // the template stays the caller's
    EXPECT_NE(at(0).name, templ.name);
    EXPECT_EQ(std::string(at(0).name), std::string(1500, 'n') + ".ppm");
    EXPECT_EQ(kestrix::entryFullName(at(0)), path + std::string(1500, 'n') + ".ppm");
    EXPECT_EQ(cell(0, 0).size(), 1504u);
    EXPECT_EQ(cell(0, 2), path);
}

TEST_F(FileListTest, RemovingThreeSelectedEntriesFreesExactlyThose) {
    for (const char *n : {"a.ppm", "b.ppm", "c.ppm", "d.ppm", "e.ppm", "f.ppm"}) add(n);
    show();
    click(0);
    click(2, Qt::ControlModifier);
    click(5, Qt::ControlModifier);
    EXPECT_EQ(kestrix::removesel(pop_List, List::RemoveSelected), 0);
    EXPECT_EQ(freed, (Names{"a.ppm", "c.ppm", "f.ppm"}));
    ASSERT_EQ(model()->rowCount(), 3);
    EXPECT_EQ((Names{cell(0, 0), cell(1, 0), cell(2, 0)}), (Names{"b.ppm", "d.ppm", "e.ppm"}));
    EXPECT_EQ(kestrix::vnumlist(pop_List), 3);
}

TEST_F(FileListTest, AnEmptyListStillDrawsItsTitleRow) {
    show();
    EXPECT_TRUE(view()->horizontalHeader()->isVisible());
    struct Title {
        QString text;
        Qt::Alignment alignment;
    };
    const Title titles[] = {{"Name", Qt::AlignHCenter}, {"Type", Qt::AlignLeft}, {"Path", Qt::AlignLeft}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(model()->headerData(c, Qt::Horizontal).toString(), titles[c].text);
        const int alignment = model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        // The role also carries vertical alignment bits, so the mask keeps just the horizontal
        // part for the comparison.
        EXPECT_EQ(alignment & Qt::AlignHorizontal_Mask, titles[c].alignment) << c;
        EXPECT_TRUE(model()->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold()) << c;
    }
    EXPECT_GT(view()->horizontalHeader()->height(), 0);
}

TEST_F(FileListTest, TheHoverTextDescribesTheEntryDrawnLast) {
    add("b.ppm", "PPM", "/pictures/");
    add("A.ppm", "PGM", "/photos/");
    show();
    view()->viewport()->repaint();
    EXPECT_EQ(view()->toolTip().toStdString(), "File: b.ppm\nPath: /pictures/\nType: [ PPM ]");
    view()->viewport()->repaint(view()->visualRect(model()->index(0, 0)));  // only the first row
    EXPECT_EQ(view()->toolTip().toStdString(), "File: A.ppm\nPath: /photos/\nType: [ PGM ]");
}

TEST_F(FileListTest, TheHoverTextCutsLongTextsButNeverInsideACharacter) {
    // Two-byte characters: an odd capacity would split one.
    std::string name, path = "/", type;
    for (int i = 0; i < 200; ++i) name += "\xc3\xa9", path += "\xc3\xa9", type += "\xc3\xa9";
    path += "/";
    add(name, type, path);
    ASSERT_EQ(cell(0, 0), name);  // reading the row as shown runs the display hook
    const std::string hover = view()->toolTip().toStdString();
    // Each cut falls between characters: 126 bytes are 63 of them, 299 are the slash and 149 more,
    // and 98 are 49.
    const std::string expected = "File: " + name.substr(0, 126) + "\nPath: " + path.substr(0, 299) +
                                 "\nType: [ " + type.substr(0, 98) + " ]";
    EXPECT_EQ(hover, expected);
    EXPECT_EQ(kestrix::entryFullName(at(0)), path + name);  // the entry itself is whole
}

TEST_F(FileListTest, TenThousandFilesAddedQuietlyAreAllThereInOrder) {
    pop_List->set(Attr::Quiet, true);
    Names names;
    for (int i = 0; i < 10000; ++i) {
        char name[32];
        // 7919 shares no factor with 10000, so no remainder repeats: i = 1 gives 7919, i = 2 gives
        // 15838 and so 5838. The largest product, about 79 million, fits an int.
        std::snprintf(name, sizeof name, "f%d.ppm", (i * 7919) % 10000);  // every number once, shuffled
        names.push_back(name);
    }
    for (const std::string &n : names) add(n);
    pop_List->set(Attr::Quiet, false);
    ASSERT_EQ(model()->rowCount(), 10000);
    // The names are all different, so only one sorted order is possible. It goes by text, not by
    // number: f10.ppm comes before f2.ppm.
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return Stricmp(a.c_str(), b.c_str()) < 0;
    });
    for (long i = 0; i < 10000; ++i) ASSERT_EQ(at(i).name, names[static_cast<size_t>(i)]) << i;
    // Nothing was removed before, so freed is still empty here and must end with as many names as
    // the list had entries.
    owner.reset();
    EXPECT_EQ(freed.size(), 10000u);
}

}  // namespace
