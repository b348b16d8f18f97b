#include "window_batch.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "filelist/list_entry.h"
#include "pages/compress_page.h"
#include "platform/console.h"
#include "platform/testing.h"
#include "common/program_identity.h"
#include "shell/event_loop.h"
#include "shell/gui.h"
#include "shell/hooks.h"
#include "toolkit/gadgets.h"
#include "toolkit/list.h"
#include "toolkit/window.h"

namespace batch_bench {
namespace {

namespace con = platform::console;
using Clock = std::chrono::steady_clock;
using mui::Attr;

// Longer than any batch here takes: a batch that has not ended by then hangs.
constexpr auto kBatchLimit = std::chrono::minutes(5);
// How often the watcher looks whether the batch has opened its last
// command's console: shorter than any command here runs (10 ms and more), so
// the wait for the end begins before the end, and rare enough to take next
// to no processor time from the program and its commands.
constexpr auto kWatchInterval = std::chrono::milliseconds(5);

double cpuSeconds(int who) {
    rusage usage {};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Whether the count consoles opened after `before` have all closed and no
// command is left: each command has its own console, which closes once its
// command has been reaped (a failed one stays open).
bool batchOver(con::Id before, size_t count) {
    if (con::lastOpened() - before < count) return false;
    for (con::Id id : con::openConsoles())
        if (id > before) return false;
    return con::activeCommands() == 0;
}

// A console of the batch whose command failed (it stays open with the
// tool's message): its text.
std::optional<std::string> failure(con::Id before) {
    for (con::Id id : con::openConsoles())
        if (auto info = con::info(id); id > before && info && info->commandEnded && (info->exitCode || info->exitSignal))
            return con::text(id);
    return std::nullopt;
}

}  // namespace

WindowBatch::WindowBatch(const std::string &runDir, const std::vector<std::string> &pictures) {
    platform::testing::setProgramDir(runDir);
    kestrix::installHooks();
    gui_ = kestrix::Gui::create(program_, nullptr, runner_, clock_);
    if (!gui_) throw std::runtime_error("the main window could not be made");
    gui_->win->set(Attr::Open, true);
    if (!QTest::qWaitForWindowExposed(gui_->win->mainWindow())) throw std::runtime_error("the window did not show");

    gui_->gr_1->set(Attr::Active, static_cast<long>(kestrix::CjpegPage));
    kestrix::PageFrame &f = gui_->pages->compress().frame;
    QTest::mouseClick(f.multi->checkBox(), Qt::LeftButton);
    runLoop();
    for (const std::string &file : pictures) {
        const size_t slash = file.rfind('/');
        std::string dir = file.substr(0, slash + 1), name = file.substr(slash + 1), type = "PPM";
        kestrix::oListData entry{name.data(), type.data(), dir.data()};
        f.list->insertSorted(&entry);
    }
    f.list->set(Attr::SelectChange, 0L);
    runLoop();
    count_ = pictures.size();
    if (!f.sel || f.list->count() != long(count_) || f.popStart->getNumber(Attr::Disabled))
        throw std::runtime_error("the Compress page's list did not take the pictures");
}

WindowBatch::~WindowBatch() {
    con::testing::closeAll();
    while (con::activeCommands() != 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    gui_.reset();
    platform::testing::setProgramDir("");
}

void WindowBatch::runLoop() {
    uint32_t sigs = 0;
    for (long id; (id = gui_->app->newInput(&sigs)) != 0;) kestrix::dispatch(*gui_, id);
}

void WindowBatch::choose(long scale, bool async) {
    gui_->pages->compress().slider("slide_CjpegScale")->set(Attr::Value, scale);
    // What the menu's synchronous item sets.
    program_.con_Async = async ? kestrix::TRUE : kestrix::FALSE;
}

std::vector<std::string> WindowBatch::commands() const {
    const kestrix::CompressPage &page = gui_->pages->compress();
    const kestrix::ShellText options = page.optionText();
    std::vector<std::string> lines;
    for (size_t i = 0; i < count_; ++i) {
        const auto *entry = static_cast<const kestrix::oListData *>(page.frame.list->entry(long(i)));
        const std::string path = kestrix::entryFullName(*entry);
        lines.push_back(
            kestrix::formatCommand("%s -outfile \"%s.JPEG\" \"%s\"", {options, kestrix::Path{path}, kestrix::Path{path}})
                .str());
    }
    return lines;
}

std::string WindowBatch::comment() const { return kestrix::compressComment(gui_->pages->compress().optionText()); }

WindowBatch::Run WindowBatch::run() {
    kestrix::PageFrame &f = gui_->pages->compress().frame;
    const con::Id before = con::lastOpened();
    std::atomic<bool> over{false}, stop{false};
    Clock::time_point end{};
    double cpuAtEnd = 0;
    // Until the batch has opened its last command's console, then until
    // that command and every other has ended: the runner itself wakes the
    // wait at each end, so the end is seen when it happens.
    std::thread watcher([&] {
        while (!stop.load() && con::lastOpened() - before < count_) std::this_thread::sleep_for(kWatchInterval);
        while (!stop.load()) {
            con::waitUntilIdle();
            if (batchOver(before, count_)) {
                end = Clock::now();
                // The program's threads, less this one's own looking.
                cpuAtEnd = cpuSeconds(RUSAGE_SELF) - cpuSeconds(RUSAGE_THREAD);
                over.store(true);
                return;
            }
            // Its console is open but its command not yet started, or it
            // failed (its console stays).
            std::this_thread::sleep_for(kWatchInterval);
        }
    });
    const double cpuAtStart = cpuSeconds(RUSAGE_SELF);
    const Clock::time_point start = Clock::now();
    QTest::mouseClick(f.popStart->pushButton(), Qt::LeftButton);
    runLoop();  // the batch, with its final message's pause
    std::optional<std::string> failed;
    while (!over.load() && !(failed = failure(before)) && Clock::now() - start < kBatchLimit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    stop.store(true);
    watcher.join();
    if (failed) throw std::runtime_error("a command of the batch failed: " + *failed);
    if (!over.load()) throw std::runtime_error("the batch did not end");
    if (f.status->getText(Attr::Contents) != "Finished.")
        throw std::runtime_error("the batch ended without \"Finished.\"");
    return {std::chrono::duration<double>(end - start).count(), cpuAtEnd - cpuAtStart};
}

}  // namespace batch_bench
