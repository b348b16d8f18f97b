// What the pages show of their labels: a label greys with the gadget it
// names, and in a row of checkmarks each label stands closer to its own box
// than to the box before it.
#include <QLabel>

#include "tool_page_fixture.h"

namespace gui_test {
namespace {

using kestrix::PageIndex;

class PageLook : public ToolPageTest {
protected:
    // The label on the page that shows the text (blanks as they are given).
    QLabel *labelOf(PageIndex page, const std::string &text) {
        for (QLabel *l : gui->gr_1->tabWidget()->widget(page)->findChildren<QLabel *>())
            if (l->text().replace(QChar::Nbsp, ' ').toStdString() == text) return l;
        ADD_FAILURE() << "no label \"" << text << "\"";
        return nullptr;
    }
};

TEST_F(PageLook, ALabelGreysWithTheGadgetItNames) {
    struct Case {
        PageIndex page;
        const char *label;
        const char *clicked;  // the checkmark the user clicks ("" for "Multi Files: ")
        bool greyBefore, greyAfter;
    } cases[] = {
        {kestrix::JpegtranPage, "Flip: ", "check_Rotate", false, true},
        {kestrix::JpegtranPage, "Flip: ", "check_Rotate", true, false},
        {kestrix::JpegtranPage, "Rotate: ", "check_CropInters", false, true},
        {kestrix::JpegtranPage, "W : ", "check_CropInters", false, true},  // crop off again
        {kestrix::JpegtranPage, "Crop picture: ", "check_Transpose", false, true},
        {kestrix::DjpegPage, "Reduce colors: ", "check_DjegColors", true, false},
        {kestrix::WrjpgcomPage, "Write comment from file: ", "check_FileWrjpgcom", true, false},
        {kestrix::CjpegPage, "File to process: ", "", false, true},
        {kestrix::CjpegPage, "Destination JPEG file: ", "", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.label) + " by " + c.clicked);
        kestrix::ToolPage &p = show<kestrix::ToolPage>(c.page);
        QLabel *label = labelOf(c.page, c.label);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->isEnabled(), !c.greyBefore);
        click(*c.clicked ? p.checkmark(c.clicked) : p.frame.multi);
        EXPECT_EQ(label->isEnabled(), !c.greyAfter);
    }
}

TEST_F(PageLook, ThePopUpsRowFollowsTheModeAlsoOnAPageNotShown) {
    show<kestrix::ToolPage>(kestrix::CjpegPage);
    kestrix::PageFrame &other = page(kestrix::DjpegPage).frame;
    for (bool on : {true, false, true, false}) {
        other.multi->set(mui::Attr::Selected, on);
        EXPECT_EQ(other.popGroup->widget()->isHidden(), !on);
    }
    show<kestrix::ToolPage>(kestrix::DjpegPage);
    EXPECT_FALSE(other.popGroup->widget()->isVisible());
}

// Left and right edge of what a widget shows, in the window: a label's text
// (which ends in a blank), a box's indicator.
struct Span {
    int left, right;
};
Span textOf(QLabel *l) {
    const int width = l->fontMetrics().horizontalAdvance(l->text());
    const int right = l->mapTo(l->window(), l->contentsRect().topRight()).x();
    return {right - width, right};
}
Span boxOf(mui::Checkmark *c) {
    const QRect r(c->checkBox()->mapTo(c->checkBox()->window(), QPoint(0, 0)), c->checkBox()->size());
    return {r.left(), r.right()};
}

TEST_F(PageLook, InACheckmarkRowALabelStandsCloserToItsBoxThanToTheBoxBefore) {
    struct Case {
        PageIndex page;
        std::vector<std::pair<const char *, const char *>> row;  // labels and checkmarks, left to right
    } cases[] = {
        {kestrix::CjpegPage,
         {{"Gray scale: ", "grayscale_Cjpeg"}, {"Optimize: ", "optimize_Cjpeg"}, {"Progressive: ", "progressive_Cjpeg"},
          {"Force Targa: ", "targa_Cjpeg"}}},
        {kestrix::DjpegPage,
         {{"Colors switch: ", "check_DjegColors"}, {"Add extension for image type: ", "check_DjegExt"},
          {"No smooth: ", "no_SmoothDjpeg"}}},
        {kestrix::DjpegPage, {{"Gray scale: ", "grayscale_Djpeg"}, {"One pass: ", "one_PassDjpeg"}, {"Fast: ", "fast_Djpeg"}}},
        {kestrix::WrjpgcomPage,
         {{"Short comment: ", "check_StrWrjpgcom"}, {"Comment from a file: ", "check_FileWrjpgcom"},
          {"Replace existing comment: ", "replace_Wrjpgcom"}}},
        {kestrix::JpegtranPage,
         {{"Progressive: ", "check_ProgressiveJpegtran"}, {"Transpose: ", "check_Transpose"},
          {"Transverse: ", "check_Transverse"}, {"Trim: ", "check_Trim"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.front().first);
        kestrix::ToolPage &p = show<kestrix::ToolPage>(c.page);
        for (size_t i = 1; i < c.row.size(); ++i) {
            SCOPED_TRACE(c.row[i].first);
            const Span before = boxOf(p.checkmark(c.row[i - 1].second)), own = boxOf(p.checkmark(c.row[i].second));
            QLabel *label = labelOf(c.page, c.row[i].first);
            ASSERT_TRUE(label);
            const Span text = textOf(label);
            const int inPair = own.left - text.right, fromBefore = text.left - before.right;
            EXPECT_GE(inPair, 0);
            EXPECT_GE(fromBefore, 2 * inPair + 6) << "in the pair " << inPair << ", from the box before " << fromBefore;
        }
    }
}

}  // namespace
}  // namespace gui_test
