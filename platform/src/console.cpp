// The console service: each console's text and state, the dos calls on a
// console handle, and the view that shows them.
//
// One lock guards every console. The view is called with it held and only
// posts work to its own thread, so nothing here waits on the GUI.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <string.h>
#include <sys/wait.h>

#include "console_internal.h"
#include "console_text.h"
#include "platform/dos.h"

namespace platform::detail {

// Keeps each console as a shared record in one registry and changes it only with the registry lock
// held. Opening creates the record Hidden; output or a read that must wait shows it. A started
// command attaches, sends its output through append and reports its end, after which settle
// decides whether the record closes. Typed input goes to the attached command or into the unread
// buffer that consoleRead drains. Calls to a CommandLink and to runUntil are made after the lock
// is released, because they can lead back into functions that take it.
struct ConsoleRecord {
    console::Id id = 0;
    console::Spec spec;
    console::State state = console::State::Hidden;
    bool everShown = false;
    bool handleOpen = true;
    ConsoleText text;
    std::shared_ptr<CommandLink> command;
    bool commandReadsInput = false;
    // attached and ended stay true once set, while running holds only from the attach to the end
    // or the failed start. failed keeps a shown console open even without WAIT.
    bool attached = false, running = false, ended = false, failed = false;
    int exitCode = 0, exitSignal = 0;
    bool inputEnded = false;
    std::string unread;  // typed input nobody has read yet (no command reads it)
};

struct ConsoleHandle {
    std::shared_ptr<ConsoleRecord> record;
};

namespace {

using console::State;

// Closed consoles stay readable for a while (tests, late views), with the
// end of their text.
constexpr size_t kRecentClosed = 64;
// With 64 records kept, closed consoles hold at most 64 * 64 KiB = 4 MiB of text.
constexpr size_t kClosedText = 64 * 1024;

struct Registry {
    std::mutex mutex;
    // Notified when unread text arrives, when input ends and when a console closes. One condition
    // serves all consoles, so a waiting reader checks its own record again.
    std::condition_variable readable;
    std::map<console::Id, std::shared_ptr<ConsoleRecord>> open;
    std::deque<std::shared_ptr<ConsoleRecord>> recent;
    console::Id nextId = 1;
    console::Id last = 0;
    console::View *view = nullptr;
    std::thread::id viewThread;
};

// Never destroyed: the shell start's thread may still report output while the
// program ends.
Registry &registry() {
    static Registry *r = new Registry;
    return *r;
}

void changed(Registry &r, const ConsoleRecord &rec) {
    if (r.view) r.view->consoleChanged(rec.id);
}

void show(Registry &r, ConsoleRecord &rec) {
    // Only a Hidden console can be shown, so late output or input requests cannot bring a Closed
    // one back.
    if (rec.state != State::Hidden) return;
    rec.state = State::Shown;
    rec.everShown = true;
    changed(r, rec);
}

void closeRecord(Registry &r, const std::shared_ptr<ConsoleRecord> &rec) {
    if (rec->state == State::Closed) return;
    rec->state = State::Closed;
    // A read blocked on this console wakes with this set and returns what is still unread, or 0.
    rec->inputEnded = true;
    rec->text.shrinkTo(kClosedText);
    // rec must not refer to the map's own element: erase would destroy it before push_back reads
    // it. Callers pass the handle's pointer or a local copy.
    r.open.erase(rec->id);
    r.recent.push_back(rec);
    if (r.recent.size() > kRecentClosed) r.recent.pop_front();
    r.readable.notify_all();
    changed(r, *rec);
}

void append(Registry &r, ConsoleRecord &rec, std::string_view bytes) {
    // An empty write returns early, so it leaves a hidden AUTO console hidden.
    if (rec.state == State::Closed || bytes.empty()) return;
    rec.text.put(bytes);
    show(r, rec);
    changed(r, rec);
}

// Once neither the program nor a command uses it, a console closes unless
// it must wait for the user.
void settle(Registry &r, const std::shared_ptr<ConsoleRecord> &rec) {
    if (rec->handleOpen || rec->running || rec->state == State::Closed) return;
    // A Hidden console closes even with WAIT or after a failure, as it has no window for the user
    // to close. A shown one without WAIT closes after exit status 0 but stays after exit status 3.
    if (rec->state == State::Hidden || (!rec->spec.wait && !rec->failed)) closeRecord(r, rec);
}

std::shared_ptr<ConsoleRecord> find(Registry &r, console::Id id) {
    auto it = r.open.find(id);
    if (it != r.open.end()) return it->second;
    // A closed console is found until 64 later closings have pushed it out; from then on its id
    // gives null, like an unknown one.
    for (const auto &rec : r.recent)
        if (rec->id == id) return rec;
    return nullptr;
}

std::string statusLine(int waitStatus) {
    if (WIFSIGNALED(waitStatus)) {
        int sig = WTERMSIG(waitStatus);
        const char *name = strsignal(sig);
        return "Ended by signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : "") + "\n";
    }
    return "Exit status: " + std::to_string(WEXITSTATUS(waitStatus)) + "\n";
}

void appendLine(Registry &r, ConsoleRecord &rec, const std::string &line) {
    // append checks this too, but endLine would already have changed the closed text by then.
    if (rec.state == State::Closed) return;
    // Output that stopped at "abc" becomes "abc", a line break, then the new line, so the message
    // never continues the command's own last line.
    rec.text.endLine();
    append(r, rec, line);
}

// Sends typed input to whoever reads it; called with the lock held, the
// command is called after it is released.
std::shared_ptr<CommandLink> deliverInput(Registry &r, ConsoleRecord &rec, const std::string &bytes) {
    // The returned pointer shares ownership, so the link stays alive for the caller even if the
    // command ends once the lock is released.
    if (rec.commandReadsInput && rec.command) return rec.command;
    rec.unread += bytes;
    r.readable.notify_all();
    return nullptr;
}

}  // namespace

// ---- for the dos layer -------------------------------------------------------

ConsoleHandle *consoleOpen(const char *specText) {
    std::optional<console::Spec> spec = console::parseSpec(specText ? specText : "");
    if (!spec) return nullptr;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    auto rec = std::make_shared<ConsoleRecord>();
    rec->id = r.nextId++;
    rec->spec = std::move(*spec);
    r.open[rec->id] = rec;
    r.last = rec->id;
    changed(r, *rec);
    // An AUTO console stays hidden until output, a waiting read or consoleInputWanted shows it.
    if (!rec->spec.autoOpen) show(r, *rec);
    return new ConsoleHandle{rec};
}

int32_t consoleClose(ConsoleHandle *console) {
    if (!console) return DOSTRUE;
    Registry &r = registry();
    {
        std::lock_guard lock(r.mutex);
        // The handle goes away below, but the record lives on in the registry. settle leaves it
        // open while a command is running, and consoleCommandEnded settles it later.
        console->record->handleOpen = false;
        settle(r, console->record);
    }
    delete console;
    return DOSTRUE;
}

int32_t consoleWrite(ConsoleHandle *console, const void *buffer, int32_t length) {
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // settle closes nothing while the handle is open, so a Closed record here means that
    // closeWindow was called.
    if (console->record->state == State::Closed) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return -1;
    }
    append(r, *console->record, std::string_view(static_cast<const char *>(buffer), size_t(length)));
    return length;
}

int32_t consoleRead(ConsoleHandle *console, void *buffer, int32_t length) {
    if (length == 0) return 0;
    Registry &r = registry();
    ConsoleRecord &rec = *console->record;
    // Must be called with the lock held. Ended input counts as ready, so a reader does not wait
    // for text that cannot come.
    auto ready = [&rec] { return !rec.unread.empty() || rec.inputEnded; };
    std::unique_lock lock(r.mutex);
    if (!ready()) {
        show(r, rec);  // waiting for input from the console
        if (r.view && r.viewThread == std::this_thread::get_id()) {
            // On the GUI's own thread the GUI must go on, or nobody could type.
            console::View *view = r.view;
            // typeLine and closeWindow take this lock, and may run on this very thread inside
            // runUntil; holding it would deadlock. The condition takes it again for each check.
            lock.unlock();
            view->runUntil([&r, &ready] {
                std::lock_guard inner(r.mutex);
                return ready();
            });
            lock.lock();
        } else {
            r.readable.wait(lock, ready);
        }
    }
    // What does not fit stays for the next read: with "hello" unread and length 4, this call gives
    // "hell" and the next gives "o" without waiting. Once input has ended and nothing is left, the
    // result is 0.
    size_t n = std::min(rec.unread.size(), size_t(length));
    rec.unread.copy(static_cast<char *>(buffer), n);
    rec.unread.erase(0, n);
    return int32_t(n);
}

// ---- for the shell start -------------------------------------------------------

ConsoleHandle *consoleOfHandle(BPTR handle) {
    FileHandle *fh = fromBptr(handle);
    return fh ? fh->console : nullptr;
}

bool consoleAttachCommand(ConsoleHandle *console, std::shared_ptr<CommandLink> link, bool input) {
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    ConsoleRecord &rec = *console->record;
    if (rec.state == State::Closed) return false;
    rec.command = std::move(link);
    // Stays true once set: a later command attached without input does not clear it.
    rec.commandReadsInput = rec.commandReadsInput || input;
    rec.attached = rec.running = true;
    changed(r, rec);
    return true;
}

void consoleCommandOutput(ConsoleHandle *console, std::string_view bytes) {
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    append(r, *console->record, bytes);
}

void consoleInputWanted(ConsoleHandle *console) {
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    show(r, *console->record);
}

bool consoleWatchesInput(ConsoleHandle *console) {
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    const ConsoleRecord &rec = *console->record;
    // Turns false for good once the console shows, since no state goes back to Hidden.
    return rec.state == State::Hidden && rec.spec.autoOpen && rec.commandReadsInput && rec.running &&
           !rec.inputEnded;
}

// The command is over, by an end or by failing to start.
static void markCommandOver(ConsoleRecord &rec) {
    rec.running = false;
    rec.ended = true;
    // Without the link, deliverInput puts later text into unread and closeWindow has nothing to
    // hang up.
    rec.command.reset();
}

void consoleCommandEnded(ConsoleHandle *console, int waitStatus, bool writeStatus, bool hungUp) {
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    const std::shared_ptr<ConsoleRecord> &rec = console->record;
    markCommandOver(*rec);
    // One of the two values is always 0: exit status 3 gives 3 and 0, an end by signal 9 gives 0
    // and 9.
    rec->exitCode = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 0;
    rec->exitSignal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
    // What the user ended by closing the window is no failure to show.
    rec->failed = !hungUp && (rec->exitCode != 0 || rec->exitSignal != 0);
    // Must come before settle, because a closed record takes no more text. Writing the line also
    // shows a hidden console, which then stays open for the user to read.
    if (rec->failed && writeStatus) appendLine(r, *rec, statusLine(waitStatus));
    // The input belonged to the command, so it ends with it: later typed lines are dropped and a
    // waiting read returns.
    if (rec->commandReadsInput) rec->inputEnded = true;
    r.readable.notify_all();
    changed(r, *rec);
    settle(r, rec);
}

void consoleCommandNotStarted(ConsoleHandle *console, const std::string &why) {
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    const std::shared_ptr<ConsoleRecord> &rec = console->record;
    markCommandOver(*rec);
    rec->failed = true;
    // WEXITSTATUS gives 0 to 255, so -1 cannot be mistaken for a real exit status.
    rec->exitCode = -1;
    appendLine(r, *rec, why + "\n");
    settle(r, rec);
}

bool anyConsoleShown() {
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    for (const auto &[id, rec] : r.open)
        if (rec->state == State::Shown) return true;
    return false;
}

void wakeView() {
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    if (r.view) r.view->wake();
}

bool runUntilOnViewThread(const std::function<bool()> &done) {
    Registry &r = registry();
    console::View *view;
    {
        std::lock_guard lock(r.mutex);
        // viewThread keeps its value after unregisterView, so the view pointer has to be tested as
        // well.
        if (!r.view || r.viewThread != std::this_thread::get_id()) return false;
        view = r.view;
    }
    view->runUntil(done);
    return true;
}

}  // namespace platform::detail

// ---- the public API ------------------------------------------------------------

namespace platform::console {

using detail::CommandLink;
using detail::ConsoleRecord;
using detail::registry;

std::vector<Id> openConsoles() {
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<Id> ids;
    // The map is ordered by id and ids only count up, so the list is in order of opening.
    for (const auto &[id, rec] : r.open) ids.push_back(id);
    return ids;
}

Id lastOpened() {
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    return r.last;
}

std::optional<Info> info(Id id) {
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    std::shared_ptr<ConsoleRecord> rec = detail::find(r, id);
    if (!rec) return std::nullopt;
    Info i;
    i.id = rec->id;
    i.spec = rec->spec;
    i.state = rec->state;
    i.everShown = rec->everShown;
    i.commandAttached = rec->attached;
    i.commandRunning = rec->running;
    i.commandEnded = rec->ended;
    i.exitCode = rec->exitCode;
    i.exitSignal = rec->exitSignal;
    i.inputEnded = rec->inputEnded;
    return i;
}

std::string text(Id id) {
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    std::shared_ptr<ConsoleRecord> rec = detail::find(r, id);
    // An unknown id gives the same empty string as a console with no text; info tells them apart.
    return rec ? rec->text.text() : std::string();
}

TextChange textSince(Id id, TextCursor *cursor, std::size_t maxBytes) {
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    std::shared_ptr<ConsoleRecord> rec = detail::find(r, id);
    if (!rec || !cursor) return {};
    return rec->text.since(cursor, maxBytes);
}

void typeLine(Id id, std::string_view line) {
    auto &r = registry();
    std::shared_ptr<CommandLink> to;
    std::string bytes = std::string(line) + "\n";
    {
        std::lock_guard lock(r.mutex);
        std::shared_ptr<ConsoleRecord> rec = detail::find(r, id);
        if (!rec || rec->state == State::Closed || rec->inputEnded) return;
        // Added before the command receives the bytes, so its answer cannot appear ahead of the
        // typed line.
        detail::append(r, *rec, bytes);  // typed text shows, as in a terminal
        to = detail::deliverInput(r, *rec, bytes);
    }
    if (to) to->input(std::move(bytes));
}

void endInput(Id id, std::string_view text) {
    auto &r = registry();
    std::shared_ptr<CommandLink> to;
    std::string bytes(text);
    {
        std::lock_guard lock(r.mutex);
        std::shared_ptr<ConsoleRecord> rec = detail::find(r, id);
        if (!rec || rec->state == State::Closed || rec->inputEnded) return;
        detail::append(r, *rec, bytes);
        // With empty text this adds nothing to unread, but still returns the link that endInput
        // has to be called on.
        to = detail::deliverInput(r, *rec, bytes);
        rec->inputEnded = true;
        r.readable.notify_all();
        detail::changed(r, *rec);
    }
    if (to) {
        // The last text goes ahead of the end, so "abc" without a line break still reaches the
        // command.
        if (!bytes.empty()) to->input(std::move(bytes));
        to->endInput();
    }
}

void closeWindow(Id id) {
    auto &r = registry();
    std::shared_ptr<CommandLink> command;
    {
        std::lock_guard lock(r.mutex);
        std::shared_ptr<ConsoleRecord> rec = detail::find(r, id);
        if (!rec || rec->state == State::Closed) return;
        if (rec->running) command = rec->command;
        detail::closeRecord(r, rec);
    }
    // The record is already Closed, so when the command's end is reported its exit values are
    // stored but no status line is written.
    if (command) command->hangUp();
}

void registerView(View *view) {
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    r.view = view;
    // The calling thread becomes the one whose waits go through runUntil, so a view must register
    // from its own thread.
    r.viewThread = std::this_thread::get_id();
    if (view)
        for (const auto &[id, rec] : r.open) view->consoleChanged(id);
}

void unregisterView(View *view) {
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    // A view that unregisters late does not remove the one that has replaced it.
    if (r.view == view) r.view = nullptr;
}

namespace testing {
void closeAll() {
    // openConsoles returns a copy and releases the lock, so closeWindow can take the lock and
    // erase from the map during the loop.
    for (Id id : openConsoles()) closeWindow(id);
}
}  // namespace testing

}  // namespace platform::console
