// What some gadgets show: a label's key letter underlined under that letter
// and its blanks kept, the folder icon on every file button, and the gauge's
// value in its info text.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <memory>
#include <vector>

#include "toolkit/gadgets.h"

namespace {

QImage shot(QWidget *w, QSize size) {
    w->resize(size);
    return w->grab().toImage();
}

// The first and last column in which two pictures of one size differ, or
// {-1, -1} when they are alike.
std::pair<int, int> differingColumns(const QImage &a, const QImage &b) {
    int first = -1, last = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (first < 0 || x < first) first = x;
                last = std::max(last, x);
            }
    return {first, last};
}

TEST(Look, ALabelUnderlinesItsKeyLetterAndNothingElse) {
    struct Case {
        const char *text;
        char key;
        const char *before;  // the text in front of the underlined letter
        const char *letter;
    } cases[] = {
        {"Quality: ", 'q', "", "Q"},
        {"DCT Method: ", 'm', "DCT ", "M"},
        {"Smooth & fast: ", 'f', "Smooth & ", "f"},
        {"Multi Files: ", 'm', "", "M"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto plain = mui::makeLabel(c.text);
        auto keyed = mui::makeLabel(c.text, c.key);
        QWidget *p = plain->widget(), *k = keyed->widget();
        ASSERT_EQ(p->sizeHint(), k->sizeHint());
        // Left-aligned at their own width, the texts start at 0 in both.
        const QSize size = p->sizeHint();
        static_cast<QLabel *>(p)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        static_cast<QLabel *>(k)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        const auto [first, last] = differingColumns(shot(p, size), shot(k, size));
        ASSERT_GE(first, 0) << "no underline";
        const QFontMetrics fm(k->font());
        const int from = fm.horizontalAdvance(QString(c.before).replace(' ', QChar::Nbsp));
        const int to = from + fm.horizontalAdvance(c.letter);
        EXPECT_GE(first, from - 1);
        EXPECT_LE(last, to + 1);
        EXPECT_EQ(keyed->getText(mui::Attr::Contents), c.text);
    }
}

TEST(Look, ALabelKeepsItsBlanks) {
    auto one = mui::makeLabel("Viewer:");
    auto trailing = mui::makeLabel("Viewer: ");
    auto keyed = mui::makeLabel("Viewer: ", 'v');
    const int blank = QFontMetrics(one->widget()->font()).horizontalAdvance(QChar::Nbsp);
    EXPECT_GE(trailing->widget()->sizeHint().width(), one->widget()->sizeHint().width() + blank);
    EXPECT_EQ(keyed->widget()->sizeHint(), trailing->widget()->sizeHint());
}

TEST(Look, EveryFileButtonShowsTheFolderIcon) {
    std::vector<std::unique_ptr<mui::Popasl>> fields;
    for (int i = 0; i < 3; ++i) fields.push_back(std::make_unique<mui::Popasl>(mui::Popasl::Description{}));
    const QImage first = fields.front()->button()->icon().pixmap(16).toImage();
    ASSERT_FALSE(first.isNull());
    for (const auto &f : fields) EXPECT_EQ(f->button()->icon().pixmap(16).toImage(), first);
}

TEST(Look, TheGaugeShowsEveryValueInItsInfoText) {
    mui::Gauge gauge("%ld %%");
    auto *bar = static_cast<QProgressBar *>(gauge.widget());
    for (long v : {0L, 1L, 37L, 38L, 99L, 100L, 64L}) {
        gauge.set(mui::Attr::Current, v);
        EXPECT_EQ(bar->value(), v);
        EXPECT_EQ(bar->text().toStdString(), std::to_string(v) + " %");
    }
}

}  // namespace
