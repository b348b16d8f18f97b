// The list's pop-up in the real window, as a user meets it: it closes with
// what it hangs from, its buttons work only in multi-file mode, and the
// keyboard alone opens it, removes entries and closes it again.
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <functional>

#include "kestrix_window.h"
#include "page_driving.h"

namespace gui_test {
namespace {

using kestrix::PageFrame;
using mui::Attr;

class Popup : public KestrixWindow {
protected:
    // The Compress page in multi-file mode with three entries, the list's
    // buttons enabled as the file adding leaves them.
    PageFrame &filledPage() {
        PageFrame &f = page(kestrix::CjpegPage).frame;
        click(f.multi);
        for (const char *name : {"a.ppm", "b.ppm", "c.ppm"}) addEntry(f, "/pics/", name);
        f.list->set(Attr::SelectChange, 0L);
        runLoop();
        return f;
    }
    void SetUp() override {
        KestrixWindow::SetUp();
        if (!HasFatalFailure()) comeBack();
    }
    // The user back in the main window. (The offscreen platform gives the
    // keyboard back to no window when another one closes; the display
    // tests show where it goes.)
    void comeBack() {
        QWidget *main = gui->win->mainWindow();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
    // Open, with the keyboard in its list.
    bool opens(PageFrame &f) {
        return f.pop->isOpen() && f.pop->popupWindow()->focusWidget() == f.list->tableView();
    }
    // The gadget of the main window that has (or will have) the keyboard.
    QWidget *mainFocus() { return gui->win->mainWindow()->focusWidget(); }
    void key(QWidget *to, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(to, k, mods); }
    void clickTab(int index) {
        QTabBar *tabs = gui->gr_1->tabWidget()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    QLineEdit *statusEdit(PageFrame &f) { return f.status->lineEdit(); }
};

TEST_F(Popup, ClosesWhenWhatItHangsFromGoes) {
    struct Case {
        const char *what;
        std::function<void(PageFrame &)> act;
    } cases[] = {
        {"multi-file mode cleared", [](PageFrame &f) { click(f.multi); }},
        {"another tab shown", [this](PageFrame &) { clickTab(kestrix::DjpegPage); }},
        {"main window iconified", [this](PageFrame &) { gui->app->set(Attr::Iconified, true); }},
        {"main window closed", [this](PageFrame &) { gui->win->set(Attr::Open, false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PageFrame &f = filledPage();
        QTest::mouseClick(f.pop->button(), Qt::LeftButton);
        ASSERT_TRUE(opens(f));
        c.act(f);
        EXPECT_FALSE(f.pop->isOpen());
        EXPECT_FALSE(f.pop->popupWindow()->isVisible());
        // Back to where the next case starts.
        gui->app->set(Attr::Iconified, false);
        gui->win->set(Attr::Open, true);
        comeBack();
        clickTab(kestrix::CjpegPage);
        if (on(f.multi)) click(f.multi);
        while (f.list->count()) f.list->remove(mui::List::RemoveFirst);
    }
}

// A press still queued when the mode is left: neither button acts.
TEST_F(Popup, ItsButtonsDoNothingOnceThePageLeftMultiFileMode) {
    PageFrame &f = filledPage();
    f.pop->open();
    f.list->select(0, true);
    press(f.popRemove);
    press(f.popStart);
    click(f.multi);
    runner.handed.clear();
    EXPECT_EQ(runLoop(), (std::vector<long>{8, 9}));
    EXPECT_EQ(f.list->count(), 3);
    EXPECT_TRUE(runner.handed.empty());
    EXPECT_EQ(f.status->getText(Attr::Contents), "");

    // Back in multi-file mode they work again.
    click(f.multi);
    f.list->select(0, true);
    press(f.popRemove);
    EXPECT_EQ(runLoop(), (std::vector<long>{8}));
    EXPECT_EQ(f.list->count(), 2);
}

TEST_F(Popup, AltDownAndFFourInTheStatusStringOpenIt) {
    for (auto [k, mods] : {std::pair{Qt::Key_Down, Qt::KeyboardModifiers(Qt::AltModifier)},
                           std::pair{Qt::Key_F4, Qt::KeyboardModifiers(Qt::NoModifier)}}) {
        PageFrame &f = page(kestrix::CjpegPage).frame;
        if (!on(f.multi)) click(f.multi);
        statusEdit(f)->setFocus();
        key(statusEdit(f), k, mods);
        ASSERT_TRUE(opens(f)) << QKeySequence(k | mods).toString().toStdString();
        key(f.list->tableView(), Qt::Key_Escape);
        EXPECT_FALSE(f.pop->isOpen());
        EXPECT_EQ(mainFocus(), statusEdit(f));
        comeBack();
    }
}

TEST_F(Popup, TabReachesItsButtonAndSpaceOrReturnOpensIt) {
    for (Qt::Key k : {Qt::Key_Space, Qt::Key_Return}) {
        PageFrame &f = page(kestrix::CjpegPage).frame;
        if (!on(f.multi)) click(f.multi);
        statusEdit(f)->setFocus();
        key(statusEdit(f), Qt::Key_Tab);
        ASSERT_EQ(mainFocus(), f.pop->button());
        key(f.pop->button(), k);
        ASSERT_TRUE(opens(f)) << QKeySequence(k).toString().toStdString();
        key(f.list->tableView(), Qt::Key_Escape);
        EXPECT_FALSE(f.pop->isOpen());
        comeBack();
    }
}

TEST_F(Popup, DeleteInTheListRemovesTheSelectedEntriesAsTheRemoveButtonDoes) {
    PageFrame &f = filledPage();
    statusEdit(f)->setFocus();
    key(statusEdit(f), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(opens(f));
    QTableView *table = f.list->tableView();
    // The first entry and, with Shift, the one below it.
    key(table, Qt::Key_Home);
    key(table, Qt::Key_Down, Qt::ShiftModifier);
    runLoop();
    key(table, Qt::Key_Delete);
    EXPECT_EQ(runLoop(), (std::vector<long>{8}));
    ASSERT_EQ(f.list->count(), 1);
    EXPECT_STREQ(static_cast<const kestrix::oListData *>(f.list->entry(0))->name, "c.ppm");
    EXPECT_EQ(f.status->getText(Attr::Contents), "1 file(s) to process.");
    EXPECT_EQ(f.count->getText(Attr::Contents), "1");
    EXPECT_TRUE(f.pop->isOpen());
}

TEST_F(Popup, TheStatusStringTakesNoTyping) {
    PageFrame &f = filledPage();
    f.status->set(Attr::Contents, "3 file(s) to process.");
    statusEdit(f)->setFocus();
    type(f.status, "typed");
    key(statusEdit(f), Qt::Key_Backspace);
    EXPECT_EQ(f.status->getText(Attr::Contents), "3 file(s) to process.");
    EXPECT_EQ(statusEdit(f)->text(), "3 file(s) to process.");
    // The program still writes it.
    f.status->set(Attr::Contents, "Finished.");
    EXPECT_EQ(statusEdit(f)->text(), "Finished.");
}

}  // namespace
}  // namespace gui_test
