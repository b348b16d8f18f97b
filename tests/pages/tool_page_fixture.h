// The real window in synchronous mode ("Synchron process"), with a folder of
// the test's. What the pages hand over is kept (runner.handed) and starts
// nothing, unless a test asks for the real shell and tools (realTools()).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "jpeg_files.h"
#include "kestrix_window.h"
#include "page_driving.h"
#include "platform/testing.h"
#include "shown_console.h"

namespace gui_test {

namespace con = platform::console;

// File names a shell would take apart, each a valid name in a folder.
inline const std::vector<std::string> &hostileNames() {
    static const std::vector<std::string> names = {
        "blank name.jpg", "say \"cheese\".jpg", "$(touch X).jpg", "`touch X`.jpg",
        "back\\slash.jpg", "\xc3\xa9t\xc3\xa9 \xc3\x9f\xc3\xbc.jpg", "-lead.jpg",
    };
    return names;
}

class ToolPageTest : public KestrixWindow {
protected:
    void SetUp() override {
        // PROGDIR: is the run folder, so its tools/ (the tool fronts) come
        // first on the commands' PATH, as for the program itself.
        platform::testing::setProgramDir(KESTRIX_RUN_DIR);
        KestrixWindow::SetUp();
        program.con_Async = kestrix::FALSE;
        runner.then = nullptr;
        // Relative names (a leading "-" is only one with a relative path)
        // are the program's own folder's: here the test's.
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    void TearDown() override {
        std::filesystem::current_path(oldCwd);
        if (!oldPath.empty()) setenv("PATH", oldPath.c_str(), 1);
        unsetenv("KESTRIX_RECORD");
        KestrixWindow::TearDown();
        platform::testing::setProgramDir("");
    }

    // From here on the commands run through the real shell and tools.
    void realTools() { runner.then = &shell; }

    template <class Page>
    Page &show(kestrix::PageIndex index) {
        gui->gr_1->set(mui::Attr::Active, static_cast<long>(index));
        return static_cast<Page &>(page(index));
    }

    kestrix::PageFrame &showFrame(kestrix::PageIndex index) { return show<kestrix::ToolPage>(index).frame; }

    // Presses the button and lets the loop handle what it returned.
    void run(mui::Button *button) {
        press(button);
        runLoop();
    }

    // The consoles opened after before, oldest first.
    static std::vector<test_support::ShownConsole> consolesSince(con::Id before) {
        std::vector<test_support::ShownConsole> found;
        for (con::Id id = before + 1; id <= con::lastOpened(); ++id)
            if (con::info(id)) found.push_back(test_support::shownConsole(id));
        return found;
    }

    // Both paths put in and the action button pressed; the consoles the run
    // opened.
    std::vector<test_support::ShownConsole> runSingle(kestrix::PageFrame &f, const std::string &source,
                                                      const std::string &dest) {
        enter(f.source, source);
        if (f.destination) enter(f.destination, dest);
        const con::Id before = con::lastOpened();
        run(f.action);
        return consolesSince(before);
    }

    // The files (whole paths) in the list and the pop-up start button
    // pressed; the consoles the batch opened, in list order.
    std::vector<test_support::ShownConsole> runBatchOf(kestrix::PageFrame &f, const std::vector<std::string> &files) {
        if (!on(f.multi)) click(f.multi);
        while (f.list->count()) f.list->remove(mui::List::RemoveFirst);
        for (const std::string &file : files) {
            const size_t slash = file.rfind('/');
            addEntry(f, file.substr(0, slash + 1), file.substr(slash + 1));
        }
        f.list->set(mui::Attr::SelectChange, 0L);
        runLoop();
        const con::Id before = con::lastOpened();
        run(f.popStart);
        return consolesSince(before);
    }

    // The list filled with the files and the pop-up start button pressed.
    void runBatchOver(kestrix::PageFrame &f, const std::vector<std::string> &names) {
        click(f.multi);
        for (const std::string &name : names) addEntry(f, dir.path() + "/", name);
        f.list->set(mui::Attr::SelectChange, 0L);
        runLoop();
        run(f.popStart);
    }

    // What the pages handed over while act ran, in order.
    template <class Act>
    std::vector<test_support::HandedCommand> handedBy(Act act) {
        runner.handed.clear();
        act();
        return std::exchange(runner.handed, {});
    }

    // What `$(touch X)` or `touch X` would have left.
    bool markerAppeared() const {
        return std::filesystem::exists(dir / "X") || std::filesystem::exists(oldCwd / "X");
    }

    test_support::TempDir dir;
    std::filesystem::path oldCwd;
    std::string oldPath;  // a test that puts stand-ins first on PATH keeps it here
};

}  // namespace gui_test
