// Showing at a pace: the widgets of paced objects follow their values at
// most once an interval and end on the last value; the values, and a
// sleeping window's refusal of input, change at once.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "lamp_look.h"
#include "toolkit/application.h"
#include "toolkit/gadgets.h"
#include "toolkit/lamp.h"
#include "toolkit/paced_showing.h"
#include "toolkit/window.h"

namespace {

using mui::Attr;
using namespace std::chrono_literals;

// Longer than any test runs: nothing held shows before the pacing ends.
constexpr auto kNever = std::chrono::hours(1);

class PacedShowingTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = mui::Application::create({});
        ASSERT_TRUE(app);
        auto contents = std::make_unique<mui::Group>();
        field = contents->add(std::make_unique<mui::String>(mui::String::Description{}));
        lamp = contents->add(std::make_unique<mui::Lamp>());
        button = contents->add(std::make_unique<mui::Button>("Go"));
        button->notifyReturnId(Attr::Pressed, false, app.get(), 4);
        win = app->addWindow(std::make_unique<mui::Window>(mui::Window::Description{}, std::move(contents)));
        win->set(Attr::Open, true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win->mainWindow()));
    }

    QString shownText() const { return field->lineEdit()->text(); }
    bool busyPointer() const { return win->mainWindow()->cursor().shape() == Qt::BusyCursor; }
    bool lampLooks(long color) const { return test_support::lampLooks(*lamp, color); }
    std::vector<long> drain() {
        std::vector<long> ids;
        uint32_t sigs = 0;
        for (long id; (id = app->newInput(&sigs)) != 0;) ids.push_back(id);
        return ids;
    }

    std::unique_ptr<mui::Application> app;
    mui::String *field = nullptr;
    mui::Lamp *lamp = nullptr;
    mui::Button *button = nullptr;
    mui::Window *win = nullptr;
};

TEST_F(PacedShowingTest, TheFirstChangesShowWhenEventsAreHandledTheRestWhenThePacingEndsValuesAtOnce) {
    std::vector<std::string> notified;
    field->notify(Attr::Contents, [&](const mui::Value &v) { notified.push_back(v.text()); });
    {
        mui::PacedShowing paced({field, lamp, win}, kNever);
        field->set(Attr::Contents, "Processing: 1...");
        lamp->set(Attr::Color, mui::Lamp::Connecting);
        app->processBufferedInput();
        EXPECT_EQ(shownText(), "Processing: 1...");
        EXPECT_TRUE(lampLooks(mui::Lamp::Connecting));
        lamp->set(Attr::Color, mui::Lamp::Off);
        for (int i = 2; i <= 5; ++i) {
            lamp->set(Attr::Color, mui::Lamp::Connecting);
            field->set(Attr::Contents, "Processing: " + std::to_string(i) + "...");
            lamp->set(Attr::Color, mui::Lamp::Processing);
            win->set(Attr::Sleep, true);
            // Asleep from this moment, however its pointer looks yet.
            QTest::mouseClick(button->pushButton(), Qt::LeftButton);
            EXPECT_TRUE(drain().empty()) << "the sleeping window took a click";
            win->set(Attr::Sleep, false);
            lamp->set(Attr::Color, mui::Lamp::Off);
            app->processBufferedInput();
        }
        win->set(Attr::Sleep, true);
        lamp->set(Attr::Color, mui::Lamp::Processing);
        EXPECT_EQ(shownText(), "Processing: 1...");
        EXPECT_FALSE(busyPointer());
        EXPECT_TRUE(lampLooks(mui::Lamp::Connecting));
        EXPECT_EQ(field->getText(Attr::Contents), "Processing: 5...");
        EXPECT_EQ(lamp->getNumber(Attr::Color), mui::Lamp::Processing);
        EXPECT_EQ(notified.size(), 5u);
    }
    EXPECT_EQ(shownText(), "Processing: 5...");
    EXPECT_TRUE(busyPointer());
    EXPECT_TRUE(lampLooks(mui::Lamp::Processing));

    // Unpaced again: each change shows as it is made.
    win->set(Attr::Sleep, false);
    field->set(Attr::Contents, "Finished.");
    EXPECT_FALSE(busyPointer());
    EXPECT_EQ(shownText(), "Finished.");
    QTest::mouseClick(button->pushButton(), Qt::LeftButton);
    EXPECT_EQ(drain(), (std::vector<long>{4}));
}

TEST_F(PacedShowingTest, WhatIsHeldShowsByItselfOnceTheIntervalIsOver) {
    mui::PacedShowing paced({field, lamp}, 50ms);
    field->set(Attr::Contents, "Processing: a...");
    lamp->set(Attr::Color, mui::Lamp::Processing);
    field->set(Attr::Contents, "Processing: b...");
    lamp->set(Attr::Color, mui::Lamp::Connecting);
    // No further change comes: the last one still shows while paced.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownText() == "Processing: b..."; }, 2000));
    EXPECT_TRUE(lampLooks(mui::Lamp::Connecting));
}

TEST_F(PacedShowingTest, OnlyItsOwnObjectsArePacedAndAnObjectStaysWithTheFirstPacing) {
    {
        mui::PacedShowing outer({field}, kNever);
        field->set(Attr::Contents, "Processing: a...");
        app->processBufferedInput();  // shown: the interval begins
        {
            mui::PacedShowing inner({field, lamp}, kNever);
            lamp->set(Attr::Color, mui::Lamp::Processing);
            lamp->set(Attr::Color, mui::Lamp::Connecting);
            field->set(Attr::Contents, "Processing: b...");
            win->set(Attr::Sleep, true);  // paced by neither: shows at once
            EXPECT_TRUE(busyPointer());
        }
        EXPECT_TRUE(lampLooks(mui::Lamp::Connecting));
        EXPECT_EQ(shownText(), "Processing: a...") << "the inner pacing showed what the outer holds";
    }
    EXPECT_EQ(shownText(), "Processing: b...");
}

}  // namespace
