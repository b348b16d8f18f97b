// A drop's file names are the bytes its URIs encode: a name that is no UTF-8
// (Latin-1, a stray byte, an overlong sequence) reaches the window's message
// exactly, as a UTF-8 name does, and nothing but local files counts.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>
#include <QUrl>

#include "file_drop.h"
#include "toolkit/application.h"
#include "toolkit/gadgets.h"
#include "toolkit/window.h"

namespace {

using mui::Attr;
using Args = std::vector<std::pair<std::string, std::string>>;

class DroppedNames : public ::testing::Test {
protected:
    void SetUp() override {
        mui::Window::Description desc;
        desc.appWindow = true;
        win = app->addWindow(std::make_unique<mui::Window>(desc, std::make_unique<mui::Text>("drop here")));
        win->notify(Attr::AppMessage, [this](const mui::Value &) { ++messages; });
        win->set(Attr::Open, true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win->mainWindow()));
    }
    // What a drop of the list gave: its message's pairs, none without one.
    Args drop(const QByteArray &uriList) {
        const int before = messages;
        EXPECT_TRUE(test_support::dropUriList(win->mainWindow()->windowHandle(), uriList));
        return messages > before ? win->appMessage().args : Args{};
    }

    std::unique_ptr<mui::Application> app = mui::Application::create({});
    mui::Window *win = nullptr;
    int messages = 0;
};

TEST_F(DroppedNames, EachFileIsTheBytesItsUriEncodes) {
    const struct Case {
        const char *what;
        QByteArray uriList;
        Args args;
    } cases[] = {
        {"Latin-1", "file:///pics/caf%E9.jpg\r\n", {{"/pics/", "caf\xe9.jpg"}}},
        {"a lone FF", "file:///pics/%FF\r\n", {{"/pics/", "\xff"}}},
        {"an overlong slash", "file:///pics/%C0%AF.jpg\r\n", {{"/pics/", "\xc0\xaf.jpg"}}},
        {"UTF-8", "file:///pics/caf%C3%A9.jpg\r\n", {{"/pics/", "caf\xc3\xa9.jpg"}}},
        {"a folder in Latin-1", "file:///%E9t%E9/a.jpg\r\n", {{"/\xe9t\xe9/", "a.jpg"}}},
        {"bytes the sender did not encode", "file:///pics/caf\xe9 \xc3\xa9.jpg\r\n",
         {{"/pics/", "caf\xe9 \xc3\xa9.jpg"}}},
        {"escapes of characters a URI reserves", "file:///pics/a%20%23%3F%25b.jpg#part\r\n",
         {{"/pics/", "a #?%b.jpg"}}},
        {"a folder, its slash off", "file:///pics/%E9/\r\n", {{"/pics/", "\xe9"}}},
        {"one slash", "file:/pics/a.jpg\r\n", {{"/pics/", "a.jpg"}}},
        {"a host, kept as Qt keeps it", "file://localhost/pics/a.jpg\r\nfile://server/share/%E9.jpg\r\n",
         {{"//localhost/pics/", "a.jpg"}, {"//server/share/", "\xe9.jpg"}}},
        {"several, in their order, with comments, blank lines and a terminator",
         QByteArray("# from the file manager\nfile:///b/%E9.jpg\n\nfile:///a/z.jpg\r\n") + QByteArray(1, '\0'),
         {{"/b/", "\xe9.jpg"}, {"/a/", "z.jpg"}}},
        {"other URIs between files", "http://example.org/x.jpg\r\nfile:///a/%FF.jpg\r\ntrash:/y.jpg\r\n",
         {{"/a/", "\xff.jpg"}}},
        {"a zero byte, which no name holds", "file:///pics/a.jpg%00.txt\r\nfile:///pics/b.jpg\r\n",
         {{"/pics/", "b.jpg"}}},
        {"no file at all", "http://example.org/x.jpg\r\nmailto:someone@example.org\r\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drop(c.uriList), c.args);
    }
    EXPECT_EQ(messages, 13) << "a drop without files is no message";
}

// For names in UTF-8 the path is the one Qt itself gives.
TEST_F(DroppedNames, AUtf8NameIsTheLocalFileQtNames) {
    for (const char *uri : {"file:///pics/caf%C3%A9%20%E2%82%AC.jpg", "file://localhost/pics/a.jpg",
                            "file://server/share/b%20c.jpg", "file:/d/%F0%9F%98%80.jpg"}) {
        SCOPED_TRACE(uri);
        const Args args = drop(uri);
        ASSERT_EQ(args.size(), 1u);
        EXPECT_EQ(args.front().first + args.front().second, QUrl::fromEncoded(uri).toLocalFile().toStdString());
    }
}

}  // namespace
