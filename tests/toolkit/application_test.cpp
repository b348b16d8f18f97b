// The application object: return identifiers reach the loop in order, a
// sleeping window takes no input, the close gadget asks every time, Ctrl-C
// wakes a waiting loop, and the program's icon is the windows' icon.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <thread>

#include "platform/exec.h"
#include "platform/icon.h"
#include "toolkit/application.h"
#include "toolkit/gadgets.h"
#include "toolkit/window.h"

namespace {

using mui::Attr;

// Each test gets an application with one open window that holds a button and a two-page register.
// The tests act through synthetic Qt events or attributes and then read the queued identifiers
// with newInput, so they see what a program's main loop would see.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = mui::Application::create({});
        ASSERT_NE(app, nullptr);
        // The raw pointers are taken while the group is being filled. The group then moves into
        // the window and the window into the application, so the test only borrows them.
        auto group = std::make_unique<mui::Group>();
        button = group->add(std::make_unique<mui::Button>("_Compress"));
        tabs = group->add(std::make_unique<mui::Register>());
        tabs->addPage("CJPEG", std::make_unique<mui::Group>());
        tabs->addPage("DJPEG", std::make_unique<mui::Group>());
        mui::Window::Description desc;
        desc.title = "Test";
        window = app->addWindow(std::make_unique<mui::Window>(desc, std::move(group)));
        // The false asks for the moment Pressed goes back to false, so one full click queues one
        // 4.
        button->notifyReturnId(Attr::Pressed, false, app.get(), 4);
        window->set(Attr::Open, true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->mainWindow()));
    }
    // The window goes with the application, so window, button and tabs must not be used after
    // this.
    void TearDown() override { app.reset(); }

    std::vector<long> drain() {
        std::vector<long> ids;
        uint32_t sigs = 0;
        // Zero ends the loop because newInput returns it for an empty queue. The mask written by
        // that last call must then tell the caller to wait.
        for (long id; (id = app->newInput(&sigs)) != 0;) ids.push_back(id);
        EXPECT_EQ(sigs, mui::Application::InputSignal);
        return ids;
    }

    std::unique_ptr<mui::Application> app;
    mui::Window *window = nullptr;
    mui::Button *button = nullptr;
    mui::Register *tabs = nullptr;
};

TEST_F(ApplicationTest, IdentifiersComeOneAtATimeInOrderAndSayWhenToWait) {
    app->returnId(7);
    app->returnId(-1);
    // 99 is neither of the expected masks, so the first check also shows that newInput wrote one.
    uint32_t sigs = 99;
    EXPECT_EQ(app->newInput(&sigs), 7);
    EXPECT_EQ(sigs, 0u) << "another identifier is queued: no wait";
    EXPECT_EQ(app->newInput(&sigs), -1);
    EXPECT_EQ(sigs, mui::Application::InputSignal);
    EXPECT_EQ(app->newInput(&sigs), 0);
}

TEST_F(ApplicationTest, AButtonReportsItsIdentifierOnRelease) {
    QTest::mouseClick(button->pushButton(), Qt::LeftButton);
    QTest::mouseClick(button->pushButton(), Qt::LeftButton);
    EXPECT_EQ(drain(), (std::vector<long>{4, 4}));
}

TEST_F(ApplicationTest, ASleepingWindowTakesNoInputButWakesToIt) {
    window->set(Attr::Sleep, true);
    QTest::mouseClick(button->pushButton(), Qt::LeftButton);
    // Alt-C is the key of "_Compress", so the sleeping window is tried by keyboard as well as by
    // mouse.
    QTest::keyClick(window->mainWindow(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(window->mainWindow()->cursor().shape(), Qt::BusyCursor);
    window->set(Attr::Sleep, false);
    QTest::mouseClick(button->pushButton(), Qt::LeftButton);
    // A single 4 means that the input given during the sleep was dropped and not kept for later.
    EXPECT_EQ(drain(), (std::vector<long>{4}));
}

TEST_F(ApplicationTest, BlockedInputReachesNoWindow) {
    app->setInputBlocked(true);
    QTest::mouseClick(button->pushButton(), Qt::LeftButton);
    EXPECT_TRUE(drain().empty());
    app->setInputBlocked(false);
    QTest::mouseClick(button->pushButton(), Qt::LeftButton);
    EXPECT_EQ(drain(), (std::vector<long>{4}));
}

TEST_F(ApplicationTest, TheCloseGadgetAsksEveryTimeAndTheWindowStays) {
    window->notifyReturnId(Attr::CloseRequest, true, app.get(), mui::ReturnIDQuit);
    window->mainWindow()->close();
    window->mainWindow()->close();
    // ReturnIDQuit arrives as -1, once for each close, so the first request does not use up the
    // notification.
    EXPECT_EQ(drain(), (std::vector<long>{-1, -1}));
    EXPECT_TRUE(window->mainWindow()->isVisible());
}

TEST_F(ApplicationTest, TheActivePageFollowsTheUsersTab) {
    std::vector<long> pages;
    tabs->notify(Attr::Active, [&](const mui::Value &v) { pages.push_back(v.number()); });
    auto *bar = static_cast<QTabWidget *>(tabs->widget())->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    // The user's click gave 1, and this set gives 0. The second set changes nothing and must not
    // notify, hence two numbers for three actions.
    tabs->set(Attr::Active, 0L);
    tabs->set(Attr::Active, 0L);
    EXPECT_EQ(pages, (std::vector<long>{1, 0}));
}

TEST_F(ApplicationTest, CtrlCWakesTheWaitingLoop) {
    // Clears a break signal left from before, which would otherwise end the wait at once.
    SetSignal(0, SIGBREAKF_CTRL_C);
    // The delay gives the main thread time to reach wait, so the signal has to wake a loop that is
    // already waiting.
    std::thread sender([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(getpid(), SIGINT);
    });
    uint32_t sigs = 0;
    EXPECT_EQ(app->newInput(&sigs), 0);
    uint32_t woke = app->wait(sigs);
    for (int i = 0; i < 50 && !woke; ++i) woke = app->wait(sigs);  // unrelated events may wake it first
    // The join comes before the checks because destroying a thread that is still joinable ends the
    // process.
    sender.join();
    EXPECT_EQ(woke, SIGBREAKF_CTRL_C);
    // The bit is still set after wait has reported it, so the program can test for the break
    // itself.
    EXPECT_EQ(CheckSignal(SIGBREAKF_CTRL_C), SIGBREAKF_CTRL_C);
}

TEST(ApplicationCreate, FailsWhenToldTo) {
    mui::testing::failApplicationCreate(true);
    EXPECT_EQ(mui::Application::create({}), nullptr);
    // The switch outlasts the call it made fail, so it must be turned off before another
    // application is created.
    mui::testing::failApplicationCreate(false);
    EXPECT_NE(mui::Application::create({}), nullptr);
}

TEST(ApplicationCreate, TheProgramIconIsTheWindowsIcon) {
    DiskObject *programIcon = GetDefDiskObject(WBTOOL);
    ASSERT_NE(programIcon, nullptr);
    const QImage png = QImage::fromData(programIcon->do_Image, static_cast<int>(programIcon->do_ImageSize));
    ASSERT_FALSE(png.isNull());
    const unsigned char notPng[] = "GIF89a, not a picture of the kind an icon is";
    // Lives on the stack around a static text, so unlike programIcon it is not handed to
    // FreeDiskObject.
    DiskObject broken{WBTOOL, notPng, sizeof notPng, nullptr};
    struct Case {
        const char *name;
        DiskObject *icon;
        QList<QSize> shown;
    } cases[] = {
        {"the program's picture", programIcon, {png.size()}},
        {"a file that is no picture", &broken, {}},
        {"none", nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The window icon belongs to the whole process. Clearing it keeps the picture of the first
        // case from showing up in the two that expect no sizes.
        QApplication::setWindowIcon(QIcon());
        mui::Application::Description desc;
        desc.icon = c.icon;
        auto app = mui::Application::create(desc);
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(QApplication::windowIcon().availableSizes(), c.shown);
    }
    QApplication::setWindowIcon(QIcon());
    FreeDiskObject(programIcon);
}

}  // namespace
