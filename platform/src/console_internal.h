// What the console service and the shell start share.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "filehandle.h"
#include "platform/console.h"

namespace platform::detail {

// The side of a started command a console talks to. Called without the
// console lock held, from the thread of the user's action.
class CommandLink {
public:
    virtual ~CommandLink() = default;
    virtual void input(std::string bytes) = 0;
    virtual void endInput() = 0;
    virtual void hangUp() = 0;
};

// The console behind a dos handle, or null for a plain file or 0.
ConsoleHandle *consoleOfHandle(BPTR handle);

// A command starts reading from (input) and writing to the console; false
// when the user has closed it already.
bool consoleAttachCommand(ConsoleHandle *console, std::shared_ptr<CommandLink> link, bool input);
// Output of the command, as it comes.
void consoleCommandOutput(ConsoleHandle *console, std::string_view bytes);
// The command's process waits for input: an AUTO console shows.
void consoleInputWanted(ConsoleHandle *console);
// Whether the command's input waits should be watched for (a hidden AUTO
// console whose input goes to the command).
bool consoleWatchesInput(ConsoleHandle *console);
// The command has ended with this wait status; a failure is written into the
// console that shows its output (writeStatus).
void consoleCommandEnded(ConsoleHandle *console, int waitStatus, bool writeStatus, bool hungUp);
// A failed start of a command that was already handed the console.
void consoleCommandNotStarted(ConsoleHandle *console, const std::string &why);

// Whether any console window is shown.
bool anyConsoleShown();

// Something a synchronous wait looks at changed: wakes the view's runUntil.
void wakeView();
// Runs done() to true: through the view when called on its thread, or
// returns false when there is no view for this thread (the caller waits
// its own way).
bool runUntilOnViewThread(const std::function<bool()> &done);

// Waits until no started command is running or queued.
void waitForNoCommands();

}  // namespace platform::detail
