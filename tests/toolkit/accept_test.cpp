// Every gadget keeps the value it accepted: brought into its range before the
// change test, so the value read back, the value notified and the value shown
// are one, and a refused value changes nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <QTabWidget>
#include <QCheckBox>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/gadgets.h"

namespace {

using mui::Attr;
using mui::Value;

// One row of the table below: an object to make, an attribute to set on it, and what must come of
// it in all three places a value can be seen.
struct Case {
    const char *name;
    std::function<std::unique_ptr<mui::Object>()> make;
    Attr attr;
    Value given;
    Value kept;                                      // what is read back and notified
    // Reads the Qt widget itself, so a toolkit object that stores one value and displays another
    // is caught.
    std::function<Value(mui::Object &)> shown;       // what the widget shows
    // False where the new object already holds the kept value, or where the value is refused.
    bool notifies = true;
};

// Two pages make 0 and 1 the valid indexes, so 7 is brought to 1 and -3 to 0.
std::unique_ptr<mui::Object> twoTabs() {
    auto r = std::make_unique<mui::Register>();
    r->addPage("CJPEG", std::make_unique<mui::Group>());
    r->addPage("DJPEG", std::make_unique<mui::Group>());
    return r;
}

// The casts in these readers are unchecked: a row must pair each reader with the class its make
// function builds.
Value tabShown(mui::Object &o) { return static_cast<long>(static_cast<mui::Register &>(o).tabWidget()->currentIndex()); }
Value gaugeShown(mui::Object &o) { return static_cast<long>(static_cast<QProgressBar *>(o.widget())->value()); }
Value sliderShown(mui::Object &o) { return static_cast<long>(static_cast<mui::Slider &>(o).slider()->value()); }
Value cycleShown(mui::Object &o) { return static_cast<long>(static_cast<mui::Cycle &>(o).comboBox()->currentIndex()); }
Value textShown(mui::Object &o) { return static_cast<mui::String &>(o).lineEdit()->text().toStdString(); }
Value checkShown(mui::Object &o) { return static_cast<long>(static_cast<mui::Checkmark &>(o).checkBox()->isChecked()); }

// The capacity includes a closing zero, so field(8) keeps seven bytes. An empty accept lets
// letters through, while a list of characters refuses a text with any other in it.
std::unique_ptr<mui::Object> field(size_t capacity, const char *accept = "") {
    mui::String::Description d;
    d.capacity = capacity;
    d.accept = accept;
    return std::make_unique<mui::String>(d);
}

std::unique_ptr<mui::String> pathField(size_t capacity) {
    mui::String::Description d;
    d.capacity = capacity;
    d.refuseLonger = true;
    return std::make_unique<mui::String>(d);
}

TEST(Accept, EveryClassKeepsNotifiesAndShowsOneValue) {
    const std::vector<Case> cases = {
        {"tab group above its last page", twoTabs, Attr::Active, 7L, 1L, tabShown},
        {"tab group below its first page", twoTabs, Attr::Active, -3L, 0L, tabShown, false},
        {"gauge above 100", [] { return std::make_unique<mui::Gauge>(); }, Attr::Current, 150L, 100L, gaugeShown},
        {"gauge below 0", [] { return std::make_unique<mui::Gauge>(); }, Attr::Current, -5L, 0L, gaugeShown, false},
        {"slider above its range", [] { return std::make_unique<mui::Slider>(0, 100, 85); }, Attr::Value, 250L, 100L,
         sliderShown},
        {"slider below its range", [] { return std::make_unique<mui::Slider>(8, 256, 256); }, Attr::Value, -7L, 8L,
         sliderShown},
        {"slider within its range", [] { return std::make_unique<mui::Slider>(1, 16, 8); }, Attr::Value, 16L, 16L,
         sliderShown},
        {"cycle past its entries",
         [] { return std::make_unique<mui::Cycle>(std::vector<std::string>{"Int", "Fast", "Float"}); }, Attr::Active,
         5L, 2L, cycleShown},
        {"cycle before its entries",
         [] { return std::make_unique<mui::Cycle>(std::vector<std::string>{"BMP", "GIF"}); }, Attr::Active, -1L, 0L,
         cycleShown, false},
        {"text beyond its capacity", [] { return field(8); }, Attr::Contents, "123456789", "1234567", textShown},
        {"text cut on a character boundary", [] { return field(4); }, Attr::Contents, "a\xC3\xA9\xC3\xA9", "a\xC3\xA9",
         textShown},
        {"path beyond its capacity", [] { return pathField(8); }, Attr::Contents, "/a/b/c/d", "", textShown, false},
        {"path that fits its capacity", [] { return pathField(8); }, Attr::Contents, "/a/b/c/", "/a/b/c/", textShown},
        {"number into a text", [] { return field(8, "0123456789"); }, Attr::Integer, 768L, "768", textShown},
        {"characters a field refuses", [] { return field(8, "0123456789"); }, Attr::Contents, "12a4", "", textShown,
         false},
        {"checkmark set to any truth", [] { return std::make_unique<mui::Checkmark>(); }, Attr::Selected, 5L, 1L,
         checkShown},
        {"disabled as a truth", [] { return std::make_unique<mui::Checkmark>(); }, Attr::Disabled, -1L, 1L,
         [](mui::Object &o) { return Value(static_cast<long>(!o.widget()->isEnabled())); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<mui::Object> object = c.make();
        std::vector<Value> notified;
        object->notify(c.attr == Attr::Integer ? Attr::Contents : c.attr,
                       [&](const Value &v) { notified.push_back(v); });
        object->set(c.attr, c.given);
        const Value read = c.attr == Attr::Integer ? object->get(Attr::Contents) : object->get(c.attr);
        EXPECT_EQ(read, c.kept);
        EXPECT_EQ(c.shown(*object), c.kept);
        if (c.notifies) {
            ASSERT_EQ(notified.size(), 1u);
            EXPECT_EQ(notified.front(), c.kept);
        } else {
            EXPECT_TRUE(notified.empty());
        }
        // The same value again is no change.
        object->set(c.attr, c.given);
        EXPECT_LE(notified.size(), 1u);
    }
}

TEST(Accept, TypingBeyondAFieldsCapacityKeepsWhatFits) {
    // Room for three bytes and the closing zero.
    auto object = field(4);
    auto &string = static_cast<mui::String &>(*object);
    std::vector<std::string> seen;
    string.notify(Attr::Contents, [&](const Value &v) { seen.push_back(v.text()); });
    // Goes in through the line edit, as typing does, and not through set(), so the field has to
    // correct what its own widget already shows.
    string.lineEdit()->insert(QString::fromUtf8("\xC3\xA9\xC3\xA9"));  // two characters, four bytes
    // Three bytes would fit, but the third is the first half of the second character. The cut goes
    // back to the character boundary and keeps two.
    EXPECT_EQ(string.getText(Attr::Contents), "\xC3\xA9");
    EXPECT_EQ(string.lineEdit()->text().toStdString(), "\xC3\xA9");
    // Listeners get the shortened text once and do not see the overlong one.
    EXPECT_EQ(seen, (std::vector<std::string>{"\xC3\xA9"}));
}

// However a text comes into a field, a path field takes it whole or not at
// all; any other field keeps what fits.
TEST(Accept, APathFieldRefusesALongerTextHoweverItComes) {
    struct Way {
        const char *name;
        std::function<void(mui::String &, const QString &)> put;
    } ways[] = {
        {"set by the program", [](mui::String &f, const QString &t) { f.set(Attr::Contents, t.toStdString()); }},
        {"set in the line edit", [](mui::String &f, const QString &t) { f.lineEdit()->setText(t); }},
        {"pasted at the end",
         [](mui::String &f, const QString &t) {
             QGuiApplication::clipboard()->setText(t.mid(f.lineEdit()->text().size()));
             f.lineEdit()->end(false);
             QTest::keyClick(f.lineEdit(), Qt::Key_V, Qt::ControlModifier);
         }},
        {"dropped at the end",
         [](mui::String &f, const QString &t) {
             QMimeData text;
             text.setText(t.mid(f.lineEdit()->text().size()));
             const QPoint end(f.lineEdit()->width() - 1, 1);
             QDragEnterEvent enter(end, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(f.lineEdit(), &enter);
             QDropEvent drop(end, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(f.lineEdit(), &drop);
         }},
    };
    const std::string old = "/old/", longer = "/old/pictures", fits = "/old/pic";  // capacity 9
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        for (bool refuse : {true, false}) {
            mui::String::Description d;
            d.capacity = 9;
            d.refuseLonger = refuse;
            mui::String f(d);
            f.set(Attr::Contents, old);
            std::vector<std::string> seen;
            f.notify(Attr::Contents, [&](const Value &v) { seen.push_back(v.text()); });
            way.put(f, QString::fromStdString(longer));
            const std::string kept = refuse ? old : fits;
            EXPECT_EQ(f.getText(Attr::Contents), kept) << refuse;
            EXPECT_EQ(f.lineEdit()->text().toStdString(), kept) << refuse;
            if (refuse) {
                EXPECT_TRUE(seen.empty());
                // What fits is taken whole.
                way.put(f, QString::fromStdString(fits));
                EXPECT_EQ(f.getText(Attr::Contents), fits);
                EXPECT_EQ(f.lineEdit()->text().toStdString(), fits);
            } else {
                ASSERT_FALSE(seen.empty());
                EXPECT_EQ(seen.back(), fits);
            }
        }
    }
}

TEST(Accept, AStringReadsItsTextAsANumber) {
    auto object = field(8, "0123456789");
    object->set(Attr::Contents, "1024");
    // The field holds text; the number is made from it on reading, and an empty text reads as 0.
    EXPECT_EQ(object->getNumber(Attr::Integer), 1024);
    object->set(Attr::Contents, "");
    EXPECT_EQ(object->getNumber(Attr::Integer), 0);
}

}  // namespace
