// Alt and a gadget's key: the action button always answers its key, a key
// only one gadget carries acts on it, and a shared key moves the keyboard on
// from one gadget to the next. Only the showing page's enabled gadgets count.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include "toolkit/application.h"
#include "toolkit/gadgets.h"
#include "toolkit/keys.h"
#include "toolkit/window.h"

namespace {

using mui::Attr;

// The page is built so that the keys overlap. D is carried by the cycle, the Destination button
// and the action button, C by two checkmarks and S by one button. H belongs to the page that is
// not showing at first.
class KeyRule : public ::testing::Test {
protected:
    void SetUp() override {
        app = mui::Application::create({});
        ASSERT_TRUE(app);
        auto tabs = std::make_unique<mui::Register>();
        auto page = std::make_unique<mui::Group>();
        dither = page->add(std::make_unique<mui::Cycle>(std::vector<std::string>{"Dither none", "Dither fs"}, 'd'));
        colors = page->add(std::make_unique<mui::Checkmark>("", false, 'c'));
        extension = page->add(std::make_unique<mui::Checkmark>("", false, 'c'));
        viewSource = page->add(std::make_unique<mui::Button>("View _Source"));
        viewDest = page->add(std::make_unique<mui::Button>("View _Destination"));
        action = page->add(std::make_unique<mui::Button>("_Decompress"));
        mui::setActionButton(action);
        auto other = std::make_unique<mui::Group>();
        help = other->add(std::make_unique<mui::Button>("_Help"));
        tabs->addPage("DJPEG", std::move(page));
        tabs->addPage("JPEGTRAN", std::move(other));
        mui::Window::Description desc;
        desc.title = "Keys";
        win = app->addWindow(std::make_unique<mui::Window>(desc, std::move(tabs)));
        // A different identifier for each button lets a test tell which one a key pressed. The
        // checkmarks and the cycle are read through their attributes or the focus instead.
        for (auto [button, id] : {std::pair{viewSource, 12L}, {viewDest, 13L}, {action, 11L}, {help, 15L}})
            button->notifyReturnId(Attr::Pressed, false, app.get(), id);
        win->set(Attr::Open, true);
        ASSERT_TRUE(QTest::qWaitForWindowActive(win->mainWindow()));
    }
    void TearDown() override { app.reset(); }

    // Sends the key where a real keyboard would, to the focused widget, or to the main window
    // while nothing has the focus.
    void alt(Qt::Key key) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : win->mainWindow(), key, Qt::AltModifier); }
    // Empties the queue as it reads, so a second call in a test returns only what came after the
    // first.
    std::vector<long> ids() {
        std::vector<long> got;
        uint32_t sigs;
        for (long id; (id = app->newInput(&sigs)) != 0;) got.push_back(id);
        return got;
    }

    std::unique_ptr<mui::Application> app;
    mui::Window *win = nullptr;
    mui::Cycle *dither = nullptr;
    mui::Checkmark *colors = nullptr, *extension = nullptr;
    mui::Button *viewSource = nullptr, *viewDest = nullptr, *action = nullptr, *help = nullptr;
};

TEST_F(KeyRule, TheActionButtonAnswersItsKeyWhateverElseCarriesIt) {
    alt(Qt::Key_D);
    alt(Qt::Key_D);
    EXPECT_EQ(ids(), (std::vector<long>{11, 11}));
    // The cycle carries D too and must not move along with the action button.
    EXPECT_EQ(dither->getNumber(Attr::Active), 0);
}

TEST_F(KeyRule, AKeyOneGadgetCarriesActsOnIt) {
    alt(Qt::Key_S);
    EXPECT_EQ(ids(), (std::vector<long>{12}));
    // Disabled buttons take no part: the cycle is left alone with its key.
    action->set(Attr::Disabled, true);
    // With this button and the action button disabled, D is no longer shared, so it acts on the
    // cycle instead of moving the focus.
    viewDest->set(Attr::Disabled, true);
    alt(Qt::Key_D);
    alt(Qt::Key_D);
    EXPECT_EQ(dither->getNumber(Attr::Active), 0);  // two moves: on and round again
    EXPECT_TRUE(ids().empty());
}

TEST_F(KeyRule, ASharedKeyMovesTheKeyboardOnAndSpaceActs) {
    alt(Qt::Key_C);
    EXPECT_EQ(QApplication::focusWidget(), colors->checkBox());
    alt(Qt::Key_C);
    EXPECT_EQ(QApplication::focusWidget(), extension->checkBox());
    // The third press wraps from the last checkmark back to the first.
    alt(Qt::Key_C);
    EXPECT_EQ(QApplication::focusWidget(), colors->checkBox());
    // Moving the focus must not toggle what it reaches. Only the Space below changes a checkmark,
    // and only the focused one.
    EXPECT_EQ(colors->getNumber(Attr::Selected), 0);
    EXPECT_EQ(extension->getNumber(Attr::Selected), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(colors->getNumber(Attr::Selected), 1);
}

TEST_F(KeyRule, OnlyTheShowingPageTakesPart) {
    alt(Qt::Key_H);
    EXPECT_TRUE(ids().empty());
    // The register was given to the window as its whole contents, so the cast gets back the same
    // object.
    static_cast<mui::Register *>(win->contents())->set(Attr::Active, 1L);
    alt(Qt::Key_H);
    EXPECT_EQ(ids(), (std::vector<long>{15}));
    // Works the other way round as well: once the second page shows, three gadgets with D are
    // hidden and none of them answers.
    alt(Qt::Key_D);
    EXPECT_TRUE(ids().empty());
}

TEST_F(KeyRule, ASleepingWindowTakesNoKey) {
    win->set(Attr::Sleep, true);
    alt(Qt::Key_D);
    // The queue is read after waking, so a key that was merely held back during the sleep would be
    // found too.
    win->set(Attr::Sleep, false);
    EXPECT_TRUE(ids().empty());
}

}  // namespace
