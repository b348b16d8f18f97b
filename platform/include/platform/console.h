// Console windows and the commands that run in them.
//
// "CON:x/y/w/h/title/options" opened as a new file is a console: a window
// showing what is written to it (a started command's standard output and
// error) with an input line whose text goes to the command's standard input.
// The platform keeps each console's text and state; a view registered by the
// GUI layer shows them as real windows. Without a view (a unit test, a
// program without GUI) a console lives in memory only and is read and driven
// through the functions below.
//
// Options: AUTO shows the window only at the first output, or when the
// command waits for input from it. CLOSE gives it a close button. WAIT keeps
// it after its command has ended until the user closes it. Without WAIT it
// closes when its command ends, unless the command failed: then it stays with
// the exit status on its last line.
//
// The text behaves like a terminal's scrollback: the newest 1 MiB is kept,
// and a carriage return goes back to the start of its line, so what follows
// writes over that line.
#ifndef PLATFORM_CONSOLE_H
#define PLATFORM_CONSOLE_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exec.h"

namespace platform::console {

struct Geometry {
    int x = 0, y = 0, width = 640, height = 200;
};

struct Spec {
    Geometry geometry;
    std::string title;
    bool autoOpen = false;  // AUTO
    bool closeGadget = false;  // CLOSE
    bool wait = false;      // WAIT
    bool inactive = false;  // INACTIVE: does not take the focus when it opens
    bool noSize = false;    // NOSIZE: keeps its size
};

// Reads "CON:x/y/w/h/title/options". Positions and sizes come from the front,
// the options from the back, so the title may hold any text. Empty fields
// take the defaults; a field that is not a number makes it invalid.
std::optional<Spec> parseSpec(std::string_view text);

using Id = std::uint64_t;

enum class State {
    Hidden,  // AUTO and nothing to show yet
    Shown,   // the window is (or, without a view, would be) open
    Closed,  // gone: closed by the user, or by its command's end
};

struct Info {
    Id id = 0;
    Spec spec;
    State state = State::Hidden;
    bool everShown = false;
    bool commandAttached = false;  // a command was started on it
    bool commandRunning = false;
    bool commandEnded = false;
    int exitCode = 0;    // when ended normally
    int exitSignal = 0;  // when ended by a signal
    bool inputEnded = false;  // Ctrl-D was given, or nothing more can be read
};

// The consoles not yet closed, oldest first.
std::vector<Id> openConsoles();
// The console opened last (0 before the first).
Id lastOpened();
// A console by id; consoles closed recently are still known. The state
// only: the text is read by the two calls below.
std::optional<Info> info(Id id);
// The whole text the console keeps (of a closed one, its newest 64 KiB).
std::string text(Id id);

// A reader's place in a console's text, kept by the reader between calls.
// Positions count bytes since the console opened.
struct TextCursor {
    std::uint64_t end = 0;        // what the reader holds ends here
    std::uint64_t lineStart = 0;  // where its last line begins
    std::uint64_t version = 0;    // the console's text as last read
};
// What a reader must do to hold the console's text again: forget what lies
// before keptFrom (the console no longer keeps it), replace what it holds
// from `from` on by `text`. `from` is the reader's end, or the start of its
// last line when a carriage return has written over that line meanwhile.
struct TextChange {
    std::uint64_t keptFrom = 0;
    std::uint64_t from = 0;
    std::string text;
    bool more = false;  // text beyond maxBytes waits for the next call
};
// The change since *cursor, at most maxBytes of text; moves *cursor on.
TextChange textSince(Id id, TextCursor *cursor, std::size_t maxBytes = SIZE_MAX);

// What the user does in a console window.
// A line typed into the input line: shown in the console and sent to the
// command's standard input with a line break.
void typeLine(Id id, std::string_view line);
// Ctrl-D: sends text without a line break (may be empty), then ends the input.
void endInput(Id id, std::string_view text = {});
// The close button: closes the window and hangs up a command still running.
void closeWindow(Id id);

// The GUI layer's view of the consoles.
class View {
public:
    virtual ~View() = default;
    // A console opened, changed its text or state, or closed. Called on any
    // thread with the platform's console lock held: post work to the view's
    // own thread and return; never call back into this API from here.
    virtual void consoleChanged(Id id) = 0;
    // Something a waiting runUntil looks at may have changed. Same rules.
    virtual void wake() = 0;
    // On the view's thread: keeps the GUI alive (consoles working, windows
    // painting, the program's own windows taking no input) until done()
    // returns true. done() is cheap and may be called from any thread.
    virtual void runUntil(const std::function<bool()> &done) = 0;
};
// The thread that registers the view is its thread. One view at a time.
void registerView(View *view);
// After it returns the view is called no more.
void unregisterView(View *view);

// Started commands that are running or waiting for a free processor.
std::size_t activeCommands();
// No command active and no console window shown: the program may end.
bool idle();
// Waits until idle(). On the view's thread the view keeps the GUI alive
// meanwhile; elsewhere consoles that nobody can close are not waited for.
void waitUntilIdle();

// How many asynchronous commands may run at once: the processors this
// process may use.
unsigned commandSlots();

namespace testing {
// Starts commands with this shell instead of /bin/sh (empty restores it), so
// a failing start can be provoked.
void setShell(const std::string &path);
// Closes every console as the user would, hanging up what still runs.
void closeAll();
// Lets this many asynchronous commands run at once (0: one per processor).
void setCommandSlots(unsigned slots);
// How long a hung-up command has before it is killed (0 restores 3 s).
void setHangUpGrace(std::chrono::milliseconds grace);

// What the input watcher read in /proc, counted while counting is on.
struct ProcReads {
    std::uint64_t scans = 0;     // looks at every process
    std::uint64_t reads = 0;     // files and links read in /proc
    std::uint64_t repeated = 0;  // reads of an entry already read in the same scan
};
// Turns counting on (from zero) or off.
void countProcReads(bool on);
ProcReads procReads();
}  // namespace testing

}  // namespace platform::console

#endif
