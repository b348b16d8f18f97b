// Console windows as a user meets them: they appear, show the output, take
// typed input and Ctrl-D, stay or close, and closing one ends its command.
#include <QClipboard>
#include <QLineEdit>
#include "toolkit/console_view.h"
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "gui_fixture.h"
#include "runner/runner.h"
#include "common/program_identity.h"
#include "toolkit/gadgets.h"
#include "toolkit/window.h"

namespace {

using namespace runner_test;
using kestrix::FALSE;
using kestrix::proc_Execute;
using kestrix::TRUE;

// Runs commands through proc_Execute and acts on their console windows with simulated mouse and
// keyboard events. The tests take the console's id from con::lastOpened() right after the start,
// before another console can replace it, then poll with eventually, because windows and output
// arrive while the event loop runs. An asynchronous start (TRUE) returns with the command still
// running; a synchronous one (FALSE) returns after its end. The quit test builds its own
// application instead of using the fixture, since destroying it is what it examines.
class ConsoleWindows : public GuiTest {};

std::string shownText(mui::ConsoleWindow *w) { return w->output()->text(); }

TEST_F(ConsoleWindows, AppearAtTheFirstOutputWithTheirTitleAndGeometry) {
    proc_Execute("sleep 0.2; echo hello from cjpeg; sleep 30", {.async = TRUE});
    con::Id id = con::lastOpened();
    EXPECT_TRUE(consoleWindows().empty());  // nothing written yet
    ASSERT_TRUE(eventually([&] { return consoleWindowOf(id) && shownText(consoleWindowOf(id)) == "hello from cjpeg\n"; }));
    mui::ConsoleWindow *w = consoleWindowOf(id);
    EXPECT_EQ(w->windowTitle().toStdString(),
              "Kestrix 1.7a (28.11.09) MorphOS,PPC- Output window: \"sleep 0.2; echo hello from cjpeg; sleep 30");
    EXPECT_EQ(w->size(), QSize(520, 200));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);

    // The close button ends the command.
    w->close();
    ASSERT_TRUE(eventually([&] { return infoOf(id).commandEnded; }));
    EXPECT_EQ(infoOf(id).state, con::State::Closed);
    EXPECT_FALSE(consoleWindowOf(id));
}

TEST_F(ConsoleWindows, ACarriageReturnGoesBackToTheStartOfTheLine) {
    proc_Execute("printf 'a\\rb\\n'; printf 'progress 10%%\\rprogress 20%%\\n'", {.async = FALSE});
    con::Id id = con::lastOpened();
    ASSERT_TRUE(eventually([&] { return consoleWindowOf(id) && shownText(consoleWindowOf(id)) == "b\nprogress 20%\n"; }));
    std::vector<QString> rows = consoleWindowOf(id)->output()->visibleRows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "b");
    EXPECT_EQ(rows[1], "progress 20%");
}

TEST_F(ConsoleWindows, TheMouseSelectsTextToCopy) {
    proc_Execute("echo first line; echo second line", {.async = FALSE});
    con::Id id = con::lastOpened();
    ASSERT_TRUE(eventually([&] { return consoleWindowOf(id) && shownText(consoleWindowOf(id)) == "first line\nsecond line\n"; }));
    mui::ConsoleView *view = consoleWindowOf(id)->output();
    // From the "l" of the first line to the end of "second".
    const QFontMetrics metrics(view->font());
    const int column = metrics.horizontalAdvance('M'), row = metrics.lineSpacing();
    QWidget *area = view->viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(2 + 6 * column, row / 2));
    QTest::mouseMove(area, QPoint(2 + 6 * column + column / 2, row + row / 2));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(2 + 6 * column, row + row / 2));
    EXPECT_EQ(view->selectedText(), "line\nsecond");
    view->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "line\nsecond");
    view->selectAll();
    EXPECT_EQ(view->selectedText(), "first line\nsecond line\n");
}

TEST_F(ConsoleWindows, TakeTypedLinesAndCtrlD) {
    proc_Execute("cat; echo input ended", {.async = TRUE});
    con::Id id = con::lastOpened();
    // cat waits for input from the console: its window shows without output.
    ASSERT_TRUE(eventually([&] { return consoleWindowOf(id) != nullptr; }));
    mui::ConsoleWindow *w = consoleWindowOf(id);
    QTest::keyClicks(w->input(), "a line");
    QTest::keyClick(w->input(), Qt::Key_Return);
    EXPECT_TRUE(w->input()->text().isEmpty());
    ASSERT_TRUE(eventually([&] { return shownText(w) == "a line\na line\n"; })) << shownText(w);
    QTest::keyClick(w->input(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return shownText(w) == "a line\na line\ninput ended\n"; })) << shownText(w);
    // The waiting console stays after its command, its input line done.
    ASSERT_TRUE(eventually([&] { return !w->input()->isEnabled(); }));
    EXPECT_TRUE(w->isVisible());
    w->close();
    EXPECT_TRUE(eventually([&] { return infoOf(id).state == con::State::Closed; }));
}

TEST_F(ConsoleWindows, AClosingConsoleGoesAtASuccessfulEndAndStaysAtAFailure) {
    proc_Execute("echo fine", {.async = FALSE, .autoClose = true});
    con::Id fine = con::lastOpened();
    EXPECT_TRUE(infoOf(fine).everShown);
    EXPECT_TRUE(eventually([&] { return consoleWindows().empty(); }));

    proc_Execute("echo 'djpeg: not a JPEG file' >&2; exit 2", {.async = FALSE, .autoClose = true});
    con::Id failed = con::lastOpened();
    ASSERT_TRUE(eventually([&] { return consoleWindowOf(failed) != nullptr; }));
    ASSERT_TRUE(eventually([&] {
        return shownText(consoleWindowOf(failed)) == "djpeg: not a JPEG file\nExit status: 2\n";
    }));

    proc_Execute("true", {.async = FALSE, .autoClose = true});
    QCoreApplication::processEvents();
    EXPECT_EQ(consoleWindows().size(), 1u);  // only the failed one: the silent success showed nothing
}

TEST_F(ConsoleWindows, ASynchronousStartKeepsConsolesWorkingAndTheProgramsWindowsTakeNoInput) {
    auto *button = new mui::Button("_Compress");
    mui::Window *main = app->addWindow(std::make_unique<mui::Window>(
        mui::Window::Description{"Main", 0, false, 0, ""}, std::unique_ptr<mui::Object>(button)));
    main->set(mui::Attr::Open, true);
    int presses = 0;
    button->notify(mui::Attr::Pressed, false, [&](const mui::Value &) { ++presses; });
    QTest::mouseClick(button->pushButton(), Qt::LeftButton);
    ASSERT_EQ(presses, 1);

    // While the call waits, the user clicks the main window and answers in
    // the console.
    bool blockedMeanwhile = false;
    std::function<void()> user = [&] {
        mui::ConsoleWindow *w = consoleWindows().empty() ? nullptr : consoleWindows().back();
        if (!w) return QTimer::singleShot(20, user);
        QTest::mouseClick(button->pushButton(), Qt::LeftButton);
        blockedMeanwhile = app->inputBlocked();
        QTest::keyClicks(w->input(), "yes");
        QTest::keyClick(w->input(), Qt::Key_Return);
    };
    QTimer::singleShot(20, user);
    proc_Execute("read answer; echo \"answer: $answer\"", {.async = FALSE});

    con::Info i = infoOf(con::lastOpened());
    EXPECT_TRUE(i.commandEnded);
    EXPECT_EQ(con::text(i.id), "yes\nanswer: yes\n");
    EXPECT_TRUE(blockedMeanwhile);
    EXPECT_EQ(presses, 1);  // the click during the wait was not taken
    EXPECT_FALSE(app->inputBlocked());
    QTest::mouseClick(button->pushButton(), Qt::LeftButton);
    EXPECT_EQ(presses, 2);
}

TEST(ConsoleWindowsAtQuit, TheProgramStaysUntilItsCommandsEndAndTheirConsolesClose) {
    TempDir dir;
    mui::Application::Description desc;
    desc.title = "Kestrix test";
    auto app = mui::Application::create(desc);
    ASSERT_TRUE(app);
    mui::Window *main = app->addWindow(std::make_unique<mui::Window>(
        mui::Window::Description{"Main", 0, false, 0, ""}, std::make_unique<mui::Text>("main")));
    main->set(mui::Attr::Open, true);
    const std::string marker = dir / "ended";
    const std::string line = "echo working; sleep 0.5; touch '" + marker + "'";
    proc_Execute(line.c_str(), {.async = TRUE});
    con::Id id = con::lastOpened();

    // The user closes the waiting console once the command has ended.
    bool mainHidden = false;
    std::function<void()> user = [&] {
        mainHidden = !main->widget()->isVisible();
        mui::ConsoleWindow *w = consoleWindowOf(id);
        if (!w || !infoOf(id).commandEnded) return QTimer::singleShot(20, user);
        w->close();
    };
    QTimer::singleShot(20, user);
    app.reset();
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_EQ(infoOf(id).state, con::State::Closed);
    EXPECT_TRUE(mainHidden);
}

}  // namespace
