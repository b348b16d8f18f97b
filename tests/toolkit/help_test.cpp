// The help viewer and the help key, driven as a user does: the viewer shows
// a node with its title and styles, follows a clicked link or one chosen by
// keyboard, goes back and to the contents; F1 over a page opens the page's
// node, over the rest of the window the window's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>

#include "platform/guide.h"
#include "toolkit/application.h"
#include "toolkit/gadgets.h"
#include "toolkit/help.h"
#include "toolkit/help_window.h"
#include "toolkit/window.h"

namespace {

namespace fs = std::filesystem;
using mui::Attr;
using mui::helpWindow;

// The order of the nodes matters: Next and Previous follow it, so Main is the first and djpeglink
// the last. One link names a node that does not exist, and another writes MAIN in capitals with a
// line number after it.
const char *const kGuide =
    "@database test.guide\n"
    "@node Main \"Test guide\"\n"
    "Start here: @{\"Compress\" link cjpeglink} or @{\"Elsewhere\" link nowhere}.\n"
    "@endnode\n"
    "@node cjpeglink \"Compress page\"\n"
    "@{b}Quality@{ub}: how good the picture stays.\n"
    "@{\"Back to the start\" link MAIN 0}\n"
    "@endnode\n"
    "@node djpeglink \"Decompress page\"\n"
    "Decompressing.\n"
    "@endnode\n";

// Gives each test a guide file on disk and an application that names it as its help file. Requests
// go through showHelp as a program's would, and the tests then look at the one viewer that
// helpWindow returns.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test processes that run side by side out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("kestrix-help-" + std::to_string(getpid()));
        fs::create_directories(dir);
        guideFile = (dir / "Kestrix.guide").string();
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before a viewer reads it.
        std::ofstream(guideFile) << kGuide;
        mui::Application::Description desc;
        desc.title = "Kestrix";
        desc.base = "Kestrix";
        desc.helpFile = guideFile;
        app = mui::Application::create(desc);
        ASSERT_NE(app, nullptr);
    }
    void TearDown() override {
        // The application goes first, so the guide is still on disk for as long as a viewer could
        // ask for it.
        app.reset();
        fs::remove_all(dir);
    }

    // Opens the guide at the node as the program would, and waits for the
    // viewer to show.
    mui::HelpWindow *open(const std::string &node) {
        EXPECT_TRUE(platform::guide::showHelp(guideFile, node));
        mui::HelpWindow *viewer = helpWindow();
        EXPECT_NE(viewer, nullptr);
        if (viewer) {
            // Link positions come from the laid-out text, so the tests need a viewer that is
            // really on screen before they click.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer));
        }
        return viewer;
    }

    std::unique_ptr<mui::Application> app;
    fs::path dir;
    std::string guideFile;
};

// Where a user sees the link labelled so, in the viewer's text.
QPoint linkPosition(QTextBrowser *text, const QString &label) {
    QTextDocument *doc = text->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment f = it.fragment();
            // Compares whole fragments, so the label must be the complete text of a link that has
            // one format throughout.
            if (f.charFormat().isAnchor() && f.text() == label) {
                QTextCursor c(doc);
                // Aims at the middle of the label: for "Compress", 8 characters long, the cursor
                // goes 4 characters in. The rectangle is in viewport coordinates, which is why
                // clickLink sends its click to the viewport and not to the browser.
                c.setPosition(f.position() + f.length() / 2);
                return text->cursorRect(c).center();
            }
        }
    }
    // Records the failure but lets the test go on. The caller then clicks at the top left corner,
    // so later checks may fail as a consequence.
    ADD_FAILURE() << "no link " << label.toStdString();
    return {};
}

void clickLink(mui::HelpWindow *viewer, const QString &label) {
    QTest::mouseClick(viewer->text()->viewport(), Qt::LeftButton, {}, linkPosition(viewer->text(), label));
}

// Looks at the first match only. The found cursor stands at the end of the word, so the format is
// that of its last letter. A word that is not in the text counts as not bold.
bool isBold(QTextBrowser *text, const QString &word) {
    QTextCursor found = text->document()->find(word);
    return !found.isNull() && found.charFormat().fontWeight() == QFont::Bold;
}

// A viewer that was closed or hidden may still exist as a top-level widget, so only visible ones
// count.
int viewerWindows() {
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (dynamic_cast<mui::HelpWindow *>(w) && w->isVisible()) ++n;
    return n;
}

TEST_F(HelpTest, TheViewerShowsANodeAndFollowsItsLinksByMouseAndBack) {
    // Asked for in lower case and reported as "Main": the lookup ignores case, and the viewer
    // keeps the guide's own spelling.
    mui::HelpWindow *viewer = open("main");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->currentNode(), "Main");
    EXPECT_EQ(viewer->windowTitle(), "Test guide");
    // The plain text holds the link labels alone, so this also shows that no markup reaches the
    // reader.
    EXPECT_EQ(viewer->text()->toPlainText(), "Start here: Compress or Elsewhere.");
    EXPECT_FALSE(viewer->backButton()->isEnabled());

    clickLink(viewer, "Compress");
    EXPECT_EQ(viewer->currentNode(), "cjpeglink");
    EXPECT_EQ(viewer->windowTitle(), "Compress page");
    EXPECT_TRUE(isBold(viewer->text(), "Quality"));
    EXPECT_FALSE(isBold(viewer->text(), "how good"));

    clickLink(viewer, "Back to the start");  // a link with a line number, in another case
    EXPECT_EQ(viewer->currentNode(), "Main");

    // The pages visited are Main, cjpeglink and Main again. Following a link to a page seen before
    // adds a step, so it takes two steps back to reach the first page.
    QTest::mouseClick(viewer->backButton(), Qt::LeftButton);
    EXPECT_EQ(viewer->currentNode(), "cjpeglink");
    QTest::mouseClick(viewer->backButton(), Qt::LeftButton);
    EXPECT_EQ(viewer->currentNode(), "Main");
    EXPECT_FALSE(viewer->backButton()->isEnabled()) << "back at the first page";
}

TEST_F(HelpTest, ALinkChosenByKeyboardIsFollowed) {
    mui::HelpWindow *viewer = open("Main");
    ASSERT_NE(viewer, nullptr);
    viewer->activateWindow();
    // Keys and focus depend on the active window, so the test stops here if the viewer does not
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    viewer->text()->setFocus();
    QTest::keyClick(viewer->text(), Qt::Key_Tab);  // the first link
    QTest::keyClick(viewer->text(), Qt::Key_Return);
    EXPECT_EQ(viewer->currentNode(), "cjpeglink");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);  // a button's key clicks it a moment later
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->currentNode() == "Main"; }));
    // Next counts as a visit like a followed link does. That is why Alt-Left afterwards returns to
    // Main, the page from which Next was used.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->currentNode() == "cjpeglink"; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);  // the usual Back key
    EXPECT_EQ(viewer->currentNode(), "Main");
}

TEST_F(HelpTest, ContentsAndBrowsingMoveThroughTheGuide) {
    mui::HelpWindow *viewer = open("djpeglink");
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->nextButton()->isEnabled()) << "the last node";
    // Previous goes by the order in the guide and not by the pages visited: this viewer was opened
    // at djpeglink and has seen nothing else yet.
    QTest::mouseClick(viewer->previousButton(), Qt::LeftButton);
    EXPECT_EQ(viewer->currentNode(), "cjpeglink");
    QTest::mouseClick(viewer->contentsButton(), Qt::LeftButton);
    EXPECT_EQ(viewer->currentNode(), "Main");
    EXPECT_FALSE(viewer->previousButton()->isEnabled()) << "the first node";
    QTest::mouseClick(viewer->nextButton(), Qt::LeftButton);
    EXPECT_EQ(viewer->currentNode(), "cjpeglink");
}

TEST_F(HelpTest, AMissingNodeOrGuideShowsWhatIsMissingWithTheWayBack) {
    mui::HelpWindow *viewer = open("Main");
    ASSERT_NE(viewer, nullptr);
    clickLink(viewer, "Elsewhere");
    // A page that only reports a missing node has an empty node name, which is how the tests tell
    // it from a real one.
    EXPECT_EQ(viewer->currentNode(), "");
    EXPECT_NE(viewer->text()->toPlainText().indexOf("\"nowhere\""), -1) << viewer->text()->toPlainText().toStdString();
    // The message page carries a Contents link of its own in the text, besides the contents button
    // used further down.
    clickLink(viewer, "Contents");
    EXPECT_EQ(viewer->currentNode(), "Main");

    // The result is not needed: the request is served by the window that viewer already points to.
    open("NoSuchNode");
    EXPECT_EQ(viewer->currentNode(), "");
    EXPECT_NE(viewer->text()->toPlainText().indexOf("\"NoSuchNode\""), -1);
    QTest::mouseClick(viewer->contentsButton(), Qt::LeftButton);
    EXPECT_EQ(viewer->currentNode(), "Main");

    const std::string missing = (dir / "gone.guide").string();
    // A guide that cannot be found still counts as shown, because the viewer opens with a message
    // that names the file.
    ASSERT_TRUE(platform::guide::showHelp(missing, "Main"));
    EXPECT_EQ(viewer->currentNode(), "");
    EXPECT_NE(viewer->text()->toPlainText().indexOf(QString::fromStdString(missing)), -1);
    // The way back leads out of the missing guide into the one shown before, so a step remembers
    // its guide as well as its node.
    QTest::mouseClick(viewer->backButton(), Qt::LeftButton);
    EXPECT_EQ(viewer->currentNode(), "Main");
}

TEST_F(HelpTest, OneViewerWindowServesEveryRequest) {
    open("Main");
    open("cjpeglink");
    // A closed viewer must come back for the next request, and neither stay hidden nor leave a
    // second window beside it.
    helpWindow()->close();
    open("djpeglink");
    EXPECT_EQ(viewerWindows(), 1);
    EXPECT_EQ(helpWindow()->currentNode(), "djpeglink");
}

TEST_F(HelpTest, HelpNodesLiveOnTheObjects) {
    mui::Button button("_Help");
    EXPECT_EQ(mui::helpNode(button), "");
    mui::setHelpNode(button, "cjpeglink");
    EXPECT_EQ(mui::helpNode(button), "cjpeglink");
    // The button stands alone here, with no window or page around it, so the node found from its
    // Qt widget can only be its own.
    EXPECT_EQ(mui::helpNodeAt(button.pushButton()), "cjpeglink");
    mui::setHelpNode(button, "");
    EXPECT_EQ(mui::helpNodeAt(button.pushButton()), "");
}

// A window with two pages that carry different nodes, a button outside the
// pages, and the window's own node.
class HelpKeyTest : public HelpTest {
protected:
    void SetUp() override {
        HelpTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function. Without this check the code
        // below would go on with a null app.
        if (HasFatalFailure()) return;
        auto contents = std::make_unique<mui::Group>();
        tabs = contents->add(std::make_unique<mui::Register>());
        auto first = std::make_unique<mui::Group>();
        onFirst = first->add(std::make_unique<mui::Button>("_Compress"));
        auto second = std::make_unique<mui::Group>();
        onSecond = second->add(std::make_unique<mui::Button>("_Decompress"));
        // The node is set on the page and not on the button inside it, so help over the button has
        // to look outwards from the widget to its page.
        mui::setHelpNode(*tabs->addPage("CJPEG", std::move(first)), "cjpeglink");
        mui::setHelpNode(*tabs->addPage("DJPEG", std::move(second)), "djpeglink");
        // This button is a sibling of the register, so the nearest node around it is the window's
        // own, Main.
        outside = contents->add(std::make_unique<mui::Button>("_Quit"));
        mui::Window::Description desc;
        desc.title = "Pages";
        desc.helpNode = "Main";
        window = app->addWindow(std::make_unique<mui::Window>(desc, std::move(contents)));
        window->set(Attr::Open, true);
        // Puts the window near the top left corner, away from the point (790, 590) that pressOver
        // uses for a pointer off the window.
        window->mainWindow()->move(20, 20);
        window->mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->mainWindow()));
    }

    // The pointer over the widget (or off the window), then the key pressed
    // where the keyboard is; the node the viewer then shows.
    std::string pressOver(QWidget *over, Qt::Key key = Qt::Key_F1) {
        // Hides the viewer of an earlier press, so that a visible one at the end was opened by
        // this key.
        if (mui::HelpWindow *viewer = helpWindow()) viewer->hide();
        QCursor::setPos(over ? over->mapToGlobal(over->rect().center()) : QPoint(790, 590));
        // Read after the viewer is hidden, since hiding it can move the focus. With nothing
        // focused, the key goes to the main window.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window->mainWindow(), key);
        mui::HelpWindow *viewer = helpWindow();
        return viewer && viewer->isVisible() ? viewer->currentNode() : "(no help)";
    }

    mui::Register *tabs = nullptr;
    mui::Button *onFirst = nullptr, *onSecond = nullptr, *outside = nullptr;
    mui::Window *window = nullptr;
};

TEST_F(HelpKeyTest, F1OverEachPageOpensItsNodeAndElsewhereTheWindows) {
    EXPECT_EQ(pressOver(onFirst->pushButton()), "cjpeglink");
    EXPECT_EQ(pressOver(outside->pushButton()), "Main");
    QTabBar *bar = static_cast<QTabWidget *>(tabs->widget())->tabBar();
    EXPECT_EQ(pressOver(bar), "Main") << "the tabs belong to the window, not to a page";
    // The second page has to be showing before the pointer can rest on its button.
    tabs->set(Attr::Active, 1L);
    EXPECT_EQ(pressOver(onSecond->pushButton()), "djpeglink");
    EXPECT_EQ(pressOver(onSecond->pushButton(), Qt::Key_Help), "djpeglink") << "the Help key is F1";
}

TEST_F(HelpKeyTest, WithThePointerOffTheWindowTheKeyboardsObjectDecides) {
    tabs->set(Attr::Active, 1L);
    // With the pointer elsewhere, the focused button stands in for it: the search starts there and
    // reaches the node of its page.
    onSecond->pushButton()->setFocus();
    EXPECT_EQ(pressOver(nullptr), "djpeglink");
    outside->pushButton()->setFocus();
    EXPECT_EQ(pressOver(nullptr), "Main");
}

TEST_F(HelpKeyTest, ASleepingWindowOrAWindowWithoutNodesGetsNoHelp) {
    window->set(Attr::Sleep, true);
    EXPECT_EQ(pressOver(onFirst->pushButton()), "(no help)");
    window->set(Attr::Sleep, false);
    // Checks that the refusal came from the sleep and not from a missing node. The press also
    // creates the viewer that helpWindow must return below.
    EXPECT_EQ(pressOver(onFirst->pushButton()), "cjpeglink");

    mui::Window *plain = app->addWindow(std::make_unique<mui::Window>(mui::Window::Description{}, nullptr));
    plain->set(Attr::Open, true);
    plain->mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(plain->mainWindow()));
    helpWindow()->hide();
    // The pointer is put over the plain window, so the nodes of the first window cannot answer for
    // it.
    QCursor::setPos(plain->mainWindow()->mapToGlobal(plain->mainWindow()->rect().center()));
    QTest::keyClick(plain->mainWindow(), Qt::Key_F1);
    EXPECT_FALSE(helpWindow()->isVisible());
}

}  // namespace
