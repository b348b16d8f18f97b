// The main window as a user meets it: the menus and what they do, the tabs,
// every return identifier reaching its handler.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <set>

#include "kestrix_window.h"
#include "shell/menus.h"
#include "toolkit/gadgets.h"
#include "toolkit/menu.h"

namespace gui_test {
namespace {

using mui::Attr;

// Every identifier the program hands out, and who answers it.
const std::set<long> kIdentifiers = {-1, 4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                     22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                                     41, 42, 45, 46};

// Searches the whole tree below the bar, so entries of submenus are found too. The label must
// match exactly, with its leading and trailing spaces; the first match wins and no match gives
// null.
QAction *menuAction(QMenuBar *bar, const QString &label) {
    for (QAction *a : bar->findChildren<QAction *>())
        if (a->text() == label) return a;
    return nullptr;
}

// Answers the next modal requester with its first button, as a user would
// once it shows, reporting its text.
void answerNextRequester(QString *text) {
    // The timer lives on the heap because this function returns before the requester shows; the
    // requester's own event loop keeps it firing. A timeout without a message box just waits for
    // the next, and the first box found ends the polling.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) return;
        // Read before the click, which closes the box.
        if (text) *text = box->text();
        box->buttons().front()->click();
        // Deletion is put off because the timer is still inside its own timeout signal here.
        poll->deleteLater();
    });
    poll->start(10);
}

TEST_F(KestrixWindow, TheMenuStripIsTheProgramsOwn) {
    QMenuBar *bar = gui->win->mainWindow()->menuBar();
    // The checks below index the first entry, so a wrong count has to stop the test.
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), " Project ");
    QMenu *project = bar->actions()[0]->menu();
    QStringList labels;
    for (QAction *a : project->actions()) labels << (a->isSeparator() ? "----" : a->text());
    EXPECT_EQ(labels, (QStringList{" Load pictures", "----", " About... ", " About MUI... ", "----", " Quit ", " Settings "}));
    QMenu *settings = menuAction(bar, " Settings ")->menu();
    ASSERT_TRUE(settings);
    QStringList subs;
    for (QAction *a : settings->actions()) subs << a->text() + "|" + a->shortcut().toString();
    EXPECT_EQ(subs, (QStringList{"Synchron process|Ctrl+Y", " Last saved|Ctrl+L", " Save |Ctrl+S"}));
    EXPECT_EQ(menuAction(bar, " Load pictures")->shortcut().toString(), "Ctrl+C");
    EXPECT_EQ(menuAction(bar, " Quit ")->shortcut().toString(), "Ctrl+Q");
    QAction *synchron = menuAction(bar, "Synchron process");
    EXPECT_TRUE(synchron->isCheckable());
    EXPECT_FALSE(synchron->isChecked());
}

TEST_F(KestrixWindow, EveryIdentifierReachesItsHandlerAndOthersDoNothing) {
    for (long id : kIdentifiers) EXPECT_TRUE(gui->handlers.handles(id)) << id;
    for (long id : {0L, 1L, 2L, 3L, 43L, 44L, 47L, 99L, -2L}) {
        EXPECT_FALSE(gui->handlers.handles(id)) << id;
        kestrix::dispatch(*gui, id);
    }
    EXPECT_EQ(program.running, kestrix::TRUE);
}

TEST_F(KestrixWindow, EachPagesButtonsDeliverTheirIdentifiers) {
    // A viewDest of 0 marks a page without that button: the RDJPGCOM page has only 26, 27 and 28.
    struct Row {
        kestrix::PageIndex page;
        long action, viewSource, viewDest, help;
    } rows[] = {{kestrix::CjpegPage, 4, 5, 6, 7},
                {kestrix::DjpegPage, 11, 12, 13, 15},
                {kestrix::JpegtranPage, 19, 20, 21, 22},
                {kestrix::RdjpgcomPage, 26, 27, 0, 28},
                {kestrix::WrjpgcomPage, 32, 33, 34, 35}};
    for (const Row &r : rows) {
        gui->gr_1->set(Attr::Active, static_cast<long>(r.page));
        kestrix::PageFrame &f = page(r.page).frame;
        std::vector<long> pressed;
        for (mui::Button *b : {f.action, f.viewSource, f.viewDest, f.help}) {
            if (!b) continue;
            QTest::mouseClick(b->pushButton(), Qt::LeftButton);
            uint32_t sigs;
            pressed.push_back(gui->app->newInput(&sigs));
        }
        std::vector<long> expected = {r.action, r.viewSource};
        if (r.viewDest) expected.push_back(r.viewDest);
        expected.push_back(r.help);
        EXPECT_EQ(pressed, expected) << r.page;
    }
    platform::console::testing::closeAll();
}

TEST_F(KestrixWindow, ClosingTheWindowAndQuitBothEndTheLoop) {
    gui->win->mainWindow()->close();
    EXPECT_EQ(runLoop(), (std::vector<long>{-1}));
    EXPECT_EQ(program.running, kestrix::FALSE);
    EXPECT_TRUE(gui->win->mainWindow()->isVisible());  // the program, not Qt, decides

    program.running = kestrix::TRUE;
    QTest::keyClick(gui->win->mainWindow(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(runLoop(), (std::vector<long>{-1}));
    EXPECT_EQ(program.running, kestrix::FALSE);
}

TEST_F(KestrixWindow, SynchronProcessFlipsWithEachChoiceAndItsMarkMirrorsTheFlag) {
    QAction *synchron = menuAction(gui->win->mainWindow()->menuBar(), "Synchron process");
    EXPECT_EQ(program.con_Async, kestrix::TRUE);
    QTest::keyClick(gui->win->mainWindow(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(runLoop(), (std::vector<long>{45}));
    EXPECT_EQ(program.con_Async, kestrix::FALSE);
    EXPECT_TRUE(synchron->isChecked());
    EXPECT_EQ(gui->menu->findItem(45)->getNumber(Attr::Checked), 1);
    synchron->trigger();
    runLoop();
    EXPECT_EQ(program.con_Async, kestrix::TRUE);
    EXPECT_FALSE(synchron->isChecked());
}

TEST_F(KestrixWindow, SwitchingTabsGivesSelPageInTabOrder) {
    QTabBar *tabs = gui->gr_1->tabWidget()->tabBar();
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
    EXPECT_EQ(titles, (QStringList{"CJPEG", "DJPEG", "JPEGTRAN", "RDJPGCOM", "WRJPGCOM"}));
    for (int i : {1, 2, 3, 4, 0, 3}) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        EXPECT_EQ(program.sel_Page, i);
    }
}

// With the keyboard in a text field: Ctrl+C copies what is selected and is
// " Load pictures" when nothing is; Ctrl+A always selects all of the field.
TEST_F(KestrixWindow, MenuKeysInATextFieldAnswerWhereTheFieldHasNothingToDo) {
    kestrix::PageFrame &compress = page(kestrix::CjpegPage).frame;
    struct Case {
        const char *field;
        mui::String *string;
        bool selected;
        std::vector<long> ctrlC;
        QString copied;
    } cases[] = {
        {"status string", compress.status, false, {46}, "before"},
        {"status string", compress.status, true, {}, "file(s)"},
        {"viewer field", gui->pages->view_Jpeg, false, {46}, "before"},
        {"viewer field", gui->pages->view_Jpeg, true, {}, "file(s)"},
        {"source field", page(kestrix::DjpegPage).frame.source, false, {46}, "before"},
        {"source field", page(kestrix::DjpegPage).frame.source, true, {}, "file(s)"},
    };
    QWidget *main = gui->win->mainWindow();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    auto queued = [this] {
        std::vector<long> ids;
        uint32_t sigs;
        for (long id; (id = gui->app->newInput(&sigs)) != 0;) ids.push_back(id);
        return ids;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.selected ? ", a word selected" : ", nothing selected"));
        const bool onDjpeg = c.string == page(kestrix::DjpegPage).frame.source;
        gui->gr_1->set(Attr::Active, static_cast<long>(onDjpeg ? kestrix::DjpegPage : kestrix::CjpegPage));
        if (c.string == compress.status && !compress.multi->getNumber(Attr::Selected))
            QTest::mouseClick(compress.multi->checkBox(), Qt::LeftButton);
        c.string->set(Attr::Contents, "3 file(s) to process.");
        QGuiApplication::clipboard()->setText("before");
        QLineEdit *edit = c.string->lineEdit();
        edit->setFocus();
        ASSERT_TRUE(test_support::eventuallyQt([edit] { return edit->hasFocus(); }));
        edit->deselect();
        if (c.selected) edit->setSelection(2, 7);
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(queued(), c.ctrlC);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(queued(), std::vector<long>{});
        EXPECT_EQ(edit->selectedText(), "3 file(s) to process.");
    }
}

TEST_F(KestrixWindow, TheAboutRequesterNamesTheProgramTheToolsAndTheCompiler) {
    QString text;
    // Has to be armed before the trigger, since the modal requester holds up the test until
    // somebody presses a button.
    answerNextRequester(&text);
    menuAction(gui->win->mainWindow()->menuBar(), " About... ")->trigger();
    runLoop();
    const QString about = QString::fromStdString(kestrix::aboutText());
    // The text carries its centring as an escape sequence; on the way to the message box it
    // becomes a centred HTML paragraph, and the newline after the version becomes an HTML line
    // break.
    EXPECT_TRUE(about.startsWith("\033c"));
    EXPECT_TRUE(about.contains("Kestrix 1.7a (28.11.09)\n"));
    EXPECT_TRUE(about.contains("\nUsing IJG code softwares.\n\nVersion: MorphOS,PPC\n\nCompiled with: "));
    // Shown centred, without the escape.
    EXPECT_TRUE(text.startsWith("<p align=\"center\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("Kestrix 1.7a (28.11.09)<br>")) << text.toStdString();
    EXPECT_FALSE(text.contains("\033"));
}

}  // namespace
}  // namespace gui_test
