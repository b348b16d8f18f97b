// What the page tests share: running a page's action or batch as a user does
// in synchronous mode, and reading what the consoles showed.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "filelist/list_entry.h"
#include "kestrix_window.h"
#include "pictures.h"
#include "program_flags.h"
#include "shown_console.h"
#include "toolkit/gadgets.h"
#include "toolkit/list.h"

namespace gui_test {

namespace con = platform::console;

class PageTest : public KestrixWindow {
protected:
    void SetUp() override {
        // The run folder's tools come first, as PROGDIR:tools/ does for the
        // program itself (this test program lives elsewhere).
        const char *path = getenv("PATH");
        oldPath_ = path ? path : "";
        setenv("PATH", (std::string(KESTRIX_RUN_DIR) + "/tools:" + oldPath_).c_str(), 1);
        KestrixWindow::SetUp();
        kestrix::con_Async = kestrix::FALSE;  // each run ends before the window wakes
    }

    kestrix::PageFrame &show(kestrix::PageIndex i) {
        gui->gr_1->set(mui::Attr::Active, static_cast<long>(i));
        return page(i).frame;
    }
    static void click(mui::Checkmark *check) { QTest::mouseClick(check->checkBox(), Qt::LeftButton); }
    static void press(mui::Button *button) { QTest::mouseClick(button->pushButton(), Qt::LeftButton); }
    static void choose(mui::Cycle *cycle, int entry) { cycle->comboBox()->setCurrentIndex(entry); }

    // Types both paths and presses the action button; returns the consoles
    // the run opened.
    std::vector<con::Id> runSingle(kestrix::PageFrame &f, const std::string &source, const std::string &dest) {
        f.source->set(mui::Attr::Contents, source);
        if (f.destination) f.destination->set(mui::Attr::Contents, dest);
        const con::Id before = con::lastOpened();
        press(f.action);
        runLoop();
        return consolesSince(before);
    }

    // Multi-file mode with these files in the list, then the pop-up's start
    // button; returns the consoles the batch opened, in order.
    std::vector<con::Id> runBatch(kestrix::PageFrame &f, const std::vector<std::string> &files) {
        if (!f.multi->getNumber(mui::Attr::Selected)) click(f.multi);
        f.list->remove(mui::List::RemoveSelected);
        while (f.list->count()) f.list->remove(mui::List::RemoveFirst);
        for (const std::string &file : files) {
            const size_t slash = file.rfind('/');
            std::string dir = file.substr(0, slash + 1), name = file.substr(slash + 1), type = "test";
            kestrix::oListData entry{name.data(), type.data(), dir.data()};
            f.list->insertSorted(&entry);
        }
        f.list->set(mui::Attr::SelectChange, 0L);
        runLoop();
        const con::Id before = con::lastOpened();
        press(f.popStart);
        runLoop();
        return consolesSince(before);
    }

    static std::vector<con::Id> consolesSince(con::Id before) {
        std::vector<con::Id> ids;
        for (con::Id id = before + 1; id <= con::lastOpened(); ++id) ids.push_back(id);
        return ids;
    }
    static test_support::ShownConsole console(con::Id id) { return test_support::shownConsole(id); }

    void TearDown() override {
        KestrixWindow::TearDown();
        setenv("PATH", oldPath_.c_str(), 1);
    }

    test_support::TempDir dir;

private:
    std::string oldPath_;
};

}  // namespace gui_test
