// A text field holds bytes: a name that is no UTF-8 (set by the program, as a
// settings load does) reads back exactly, shows its odd bytes as the
// replacement character, and keeps them through the user's typing around
// them; only what the user typed is new.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <functional>

#include "toolkit/gadgets.h"

namespace {

using mui::Attr;

const QString kReplacement(QChar::ReplacementCharacter);

TEST(FieldBytes, ATextSetByTheProgramReadsBackByteForByte) {
    mui::String field(mui::String::Description{});
    for (const char *bytes : {"/pics/caf\xe9.jpg", "\xff", "/x/\xc0\xaf.jpg", "\xe9t\xe9 caf\xc3\xa9 \xe2\x82"}) {
        field.set(Attr::Contents, bytes);
        EXPECT_EQ(field.getText(Attr::Contents), bytes);
    }
    field.set(Attr::Contents, "caf\xe9 \xc3\xa9\xf0\x9f\x98\x80\xc0\xaf");
    EXPECT_EQ(field.lineEdit()->text(), "caf" + kReplacement + " \u00e9\U0001F600" + kReplacement + kReplacement);
}

TEST(FieldBytes, TypingAroundBytesThatAreNoTextLeavesThemAlone) {
    using Edit = std::function<void(QLineEdit *)>;
    // Typed as keys; what a keyboard has no key for comes as an input method
    // puts it in.
    const auto typeText = [](QLineEdit *e, const char *text) {
        const QString t = QString::fromUtf8(text);
        if (t.toLatin1() == text)
            QTest::keyClicks(e, t);
        else
            e->insert(t);
    };
    const auto typeAt = [&](int position, const char *text) {
        return [=](QLineEdit *e) {
            e->setCursorPosition(position);
            typeText(e, text);
        };
    };
    const auto replace = [&](int start, int length, const char *text) {
        return [=](QLineEdit *e) {
            e->setSelection(start, length);
            typeText(e, text);
        };
    };
    const auto key = [](int position, Qt::Key k) {
        return [=](QLineEdit *e) {
            e->setCursorPosition(position);
            QTest::keyClick(e, k);
        };
    };
    const struct Case {
        const char *what;
        std::string before;
        Edit edit;
        std::string after;
    } cases[] = {
        {"typed after the name", "/pics/caf\xe9", typeAt(10, ".jpg"), "/pics/caf\xe9.jpg"},
        {"typed before it", "caf\xe9.jpg", typeAt(0, "/pics/"), "/pics/caf\xe9.jpg"},
        {"typed between two odd bytes", "\xc0\xaf", typeAt(1, "\xc3\xa9"), "\xc0\xc3\xa9\xaf"},
        {"typed beside UTF-8", "\xe9t\xe9 \xc3\xa9t\xc3\xa9", typeAt(5, "!"), "\xe9t\xe9 \xc3\xa9!t\xc3\xa9"},
        {"an odd byte erased", "caf\xe9.jpg", key(4, Qt::Key_Backspace), "caf.jpg"},
        {"the first of two erased", "\xff\xfe", key(0, Qt::Key_Delete), "\xfe"},
        {"the second of two erased", "\xff\xfe", key(2, Qt::Key_Backspace), "\xff"},
        {"the middle of three erased", "\xfd\xfe\xff", key(2, Qt::Key_Backspace), "\xfd\xff"},
        {"one put between two", "\xff\xfe", typeAt(1, "\xef\xbf\xbd"), "\xff\xef\xbf\xbd\xfe"},
        {"text before it typed over", "caf\xe9.jpg", replace(0, 3, "th"), "th\xe9.jpg"},
        {"the odd byte typed over", "caf\xe9.jpg", replace(3, 1, "\xc3\xa9"), "caf\xc3\xa9.jpg"},
        {"a character whose first half stays", "\xf0\x9f\x98\x80\xe9", replace(0, 2, "\xf0\x9f\x98\x81"),
         "\xf0\x9f\x98\x81\xe9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        mui::String field(mui::String::Description{});
        std::vector<std::string> notified, acknowledged;
        field.notify(Attr::Contents, [&](const mui::Value &v) { notified.push_back(v.text()); });
        field.notify(Attr::Acknowledge, [&](const mui::Value &v) { acknowledged.push_back(v.text()); });
        field.set(Attr::Contents, c.before);
        c.edit(field.lineEdit());
        EXPECT_EQ(field.getText(Attr::Contents), c.after);
        ASSERT_FALSE(notified.empty());
        EXPECT_EQ(notified.back(), c.after);
        QTest::keyClick(field.lineEdit(), Qt::Key_Return);
        EXPECT_EQ(acknowledged, std::vector<std::string>{c.after});
    }
}

}  // namespace
