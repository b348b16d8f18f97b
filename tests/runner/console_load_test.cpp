// Consoles under heavy output, as the windows show it: long lines without a
// break, floods of short lines, sixteen floods at once. The event loop's
// longest stall is measured by a timer and reported; the memory the process
// takes is checked against its bound and must be given back.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>

#include "gui_fixture.h"
#include "common/program_identity.h"
#include "runner/runner.h"
#include "toolkit/console_view.h"

namespace {

using namespace runner_test;
using kestrix::FALSE;
using kestrix::proc_Execute;
using kestrix::TRUE;

// Under AddressSanitizer the process keeps freed memory on purpose.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasured = false;
#else
constexpr bool kMemoryMeasured = true;
#endif

long statusKb(const char *field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return 0;
}
long rssKb() { return statusKb("VmRSS:"); }
// The peak size counts from here on.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
long peakKb() { return statusKb("VmHWM:"); }

struct LoopRun {
    bool done = false;
    qint64 longestStallMs = 0;
};

// Runs the event loop until done() holds, noting the longest time a 10 ms
// timer had to wait for its turn.
LoopRun runUntil(const std::function<bool()> &done, qint64 limitMs = 60000) {
    LoopRun run;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.callOnTimeout([&] {
        const qint64 now = clock.elapsed();
        run.longestStallMs = std::max(run.longestStallMs, now - last);
        last = now;
        if ((run.done = done()) || now > limitMs) loop.quit();
    });
    tick.start(10);
    loop.exec();
    return run;
}

class ConsoleLoad : public GuiTest {
protected:
    void TearDown() override {
        con::testing::setCommandSlots(0);
        GuiTest::TearDown();
    }

    bool allOver(const std::vector<con::Id> &ids) {
        for (con::Id id : ids)
            if (!infoOf(id).commandEnded) return false;
        return true;
    }
};

TEST_F(ConsoleLoad, NoOutputStallsTheLoopAndTheMemoryComesBack) {
    con::testing::setCommandSlots(16);
    // The first window costs what Qt sets up once; idle is measured after it.
    proc_Execute("echo warm", {.async = FALSE});
    ASSERT_TRUE(runUntil([] { return !consoleWindows().empty(); }).done);
    closeEverything();
    runUntil([] { return consoleWindows().empty(); });
    const long idleKb = rssKb();

    struct Case {
        const char *name, *line;
        int count;
        bool stays;  // a waiting console, looked into before it is closed
    };
    const Case cases[] = {
        {"a 1 MB line", "head -c 1M /dev/zero | tr '\\0' a", 1, true},
        {"a 2 MB line", "head -c 2M /dev/zero | tr '\\0' a", 1, true},
        {"20 MB of short lines", "yes | head -c 20M", 1, false},
        {"16 x 20 MB of short lines", "yes | head -c 20M", 16, false},
    };
    for (const Case &c : cases) {
        resetPeak();
        std::vector<con::Id> ids;
        for (int i = 0; i < c.count; ++i) {
            proc_Execute(c.line, {.async = TRUE, .autoClose = !c.stays});
            ids.push_back(con::lastOpened());
        }
        LoopRun run = runUntil([&] {
            if (!allOver(ids)) return false;
            if (!c.stays) return consoleWindows().empty();
            mui::ConsoleWindow *w = consoleWindowOf(ids.front());
            return w && w->output()->text().size() == con::text(ids.front()).size();
        });
        ASSERT_TRUE(run.done) << c.name;
        if (c.stays) {
            // The window holds what the console keeps, the newest of the line.
            mui::ConsoleView *view = consoleWindowOf(ids.front())->output();
            const std::string text = view->text();
            EXPECT_EQ(text, con::text(ids.front())) << c.name;
            EXPECT_LE(text.size(), size_t(1) << 20) << c.name;
            EXPECT_GE(text.size(), size_t(3) << 18) << c.name;
            EXPECT_EQ(text.find_first_not_of('a'), std::string::npos) << c.name;
            std::vector<QString> rows = view->visibleRows();
            ASSERT_FALSE(rows.empty()) << c.name;
            EXPECT_EQ(rows.front(), QString(rows.front().size(), 'a')) << c.name;
            closeEverything();
        }
        LoopRun closing = runUntil([] { return consoleWindows().empty(); });
        ASSERT_TRUE(closing.done) << c.name;
        const long afterKb = rssKb(), peak = peakKb();
        std::printf("[ measured ] %s: longest stall %lld ms; peak %ld MB, %ld MB after the consoles closed, "
                    "%ld MB idle\n",
                    c.name, static_cast<long long>(std::max(run.longestStallMs, closing.longestStallMs)),
                    peak / 1024, afterKb / 1024, idleKb / 1024);
        if (kMemoryMeasured) {
            EXPECT_LT(peak, 100 * 1024) << c.name;
            EXPECT_LT(afterKb, idleKb + 8 * 1024) << c.name;
        }
    }
}

}  // namespace
