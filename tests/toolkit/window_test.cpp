// Windows: one with an identifier keeps its place and size across runs in the
// toolkit's own file in ENV:, replaced whole or not at all; one without keeps
// nothing. Files dropped on an application window are its messages; a
// sleeping window paints sparingly.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QUrl>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "toolkit/application.h"
#include "toolkit/gadgets.h"
#include "toolkit/window.h"

namespace {

using mui::Attr;

class WindowPlace : public ::testing::Test {
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", config.path().c_str(), 1); }
    // One run: an application with one window, opened.
    std::unique_ptr<mui::Application> run(uint32_t id, mui::Window *&window) {
        mui::Application::Description desc;
        desc.base = "PlaceTest";
        auto app = mui::Application::create(desc);
        mui::Window::Description w;
        w.title = "Place";
        w.id = id;
        w.width = 500;
        window = app->addWindow(std::make_unique<mui::Window>(w, std::make_unique<mui::Text>("x")));
        window->set(Attr::Open, true);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window->mainWindow()));
        return app;
    }
    test_support::TempDir config;
};

TEST_F(WindowPlace, TheSameIdentifierFindsItsPlaceAndSizeAgain) {
    const uint32_t main = 0x4D41494E;  // 'MAIN'
    mui::Window *w = nullptr;
    auto first = run(main, w);
    EXPECT_GE(w->mainWindow()->width(), 500);  // the size before any place is kept
    w->mainWindow()->setGeometry(70, 80, 610, 333);
    w->set(Attr::Open, false);
    first.reset();
    EXPECT_TRUE(std::filesystem::exists(config.path() + "/kestrix/PlaceTest.windows"));

    auto second = run(main, w);
    EXPECT_EQ(w->mainWindow()->geometry(), QRect(70, 80, 610, 333));
    second.reset();

    auto other = run(0x4F544852, w);  // another identifier starts afresh
    EXPECT_NE(w->mainWindow()->size(), QSize(610, 333));
}

// Lowers this process's file size limit while it lives; a write past it
// fails as on a full disk, rather than ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        const rlimit lower{bytes, before_.rlim_max};
        set_ = setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool set() const { return set_; }

private:
    rlimit before_{};
    sighandler_t oldHandler_;
    bool set_ = false;
};

TEST_F(WindowPlace, AWriteCutShortLeavesThePlacesOfTheLastRunWhole) {
    const std::string folder = config.path() + "/kestrix";
    const std::string file = folder + "/PlaceTest.windows";
    std::filesystem::create_directories(folder);
    std::string old;
    for (unsigned id = 1; id <= 100; ++id) old += QString::asprintf("%08x 10 20 300 200\n", id).toStdString();
    test_support::writeFile(file, old);

    mui::Window *w = nullptr;
    auto app = run(0x4D41494E, w);
    {
        FileSizeLimit limit(old.size() / 2);
        ASSERT_TRUE(limit.set());
        w->set(Attr::Open, false);  // keeps its place
    }
    const std::string now = test_support::readFile(file);
    EXPECT_TRUE(now == old) << "a file of " << now.size() << " bytes, not the " << old.size() << " of the last run";
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"PlaceTest.windows"}) << "no half-written file is left beside it";
}

}  // namespace

namespace {

// Files dropped over a text field of an application window are the
// program's, not text for the field.
TEST(AppWindow, FilesDroppedOverAFieldBecomeTheWindowsMessage) {
    auto app = mui::Application::create({});
    auto contents = std::make_unique<mui::Group>();
    auto *field = contents->add(std::make_unique<mui::String>(mui::String::Description{}));
    mui::Window::Description desc;
    desc.appWindow = true;
    auto *win = app->addWindow(std::make_unique<mui::Window>(desc, std::move(contents)));
    int messages = 0;
    win->notify(Attr::AppMessage, [&](const mui::Value &) { ++messages; });
    win->set(Attr::Open, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win->mainWindow()));

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/pics/a b.ppm"), QUrl::fromLocalFile("/pics/c.jpg")});
    const QPointF at = QPointF(field->lineEdit()->rect().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field->lineEdit(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field->lineEdit(), &drop);

    EXPECT_EQ(messages, 1);
    EXPECT_EQ(win->appMessage().args, (std::vector<std::pair<std::string, std::string>>{{"/pics/", "a b.ppm"},
                                                                                      {"/pics/", "c.jpg"}}));
    EXPECT_EQ(field->getText(Attr::Contents), "");
    EXPECT_TRUE(field->lineEdit()->text().isEmpty());
}

// The texts a field showed, each time it painted.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLineEdit *field) : field_(field) { field->installEventFilter(this); }
    std::vector<QString> texts;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) texts.push_back(field_->text());
        return false;
    }

private:
    QLineEdit *field_;
};

// A window asleep while commands run shows their progress a few times a
// second, not at every step; nothing it holds back is lost.
TEST(SleepingWindow, PaintsAFewTimesASecondAndShowsItsLastChange) {
    auto app = mui::Application::create({});
    auto contents = std::make_unique<mui::Group>();
    auto *field = contents->add(std::make_unique<mui::String>(mui::String::Description{}));
    auto *win = app->addWindow(std::make_unique<mui::Window>(mui::Window::Description{}, std::move(contents)));
    win->set(Attr::Open, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win->mainWindow()));
    PaintedTexts painted(field->lineEdit());
    auto showsAtLast = [&](const QString &text) {
        return QTest::qWaitFor([&] { return !painted.texts.empty() && painted.texts.back() == text; }, 2000);
    };

    win->set(Attr::Sleep, true);
    const int steps = 40;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= steps; ++i) {
        field->set(Attr::Contents, "Processing: " + std::to_string(i) + "...");
        app->processBufferedInput();
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LE(painted.texts.size(), size_t(2 + took.count() / 100)) << "painted at every step";
    // Held back, the last step still shows while the window sleeps.
    EXPECT_TRUE(showsAtLast("Processing: 40..."));

    field->set(Attr::Contents, "Processing: 41...");
    app->processBufferedInput();
    field->set(Attr::Contents, "Finished.");
    app->processBufferedInput();
    win->set(Attr::Sleep, false);  // awake: at once
    app->processBufferedInput();
    ASSERT_FALSE(painted.texts.empty());
    EXPECT_EQ(painted.texts.back(), "Finished.");
}

}  // namespace
