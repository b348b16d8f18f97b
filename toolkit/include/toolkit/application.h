// The application object: the Qt application, its windows and the queue of
// return identifiers that the event loop takes one at a time.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/icon.h"
#include "toolkit/object.h"

class QApplication;
class QObject;
class QSocketNotifier;

namespace mui {

class Window;

inline constexpr long ReturnIDQuit = -1;

class Application : public Object {
public:
    struct Description {
        std::string title, version, copyright, author, description, base, helpFile;
        DiskObject *icon = nullptr;
    };
    // Makes the Qt application when there is none yet. Null when the
    // application cannot be made.
    static std::unique_ptr<Application> create(const Description &desc);
    static Application *instance();
    ~Application() override;

    const Description &description() const { return desc_; }

    // The application owns its windows.
    Window *addWindow(std::unique_ptr<Window> window);
    const std::vector<Window *> &windows() const { return windows_; }

    // Queues an identifier for the event loop.
    void returnId(long id);
    // Handles what input is pending and returns the next identifier (0 if
    // none). sigs is what to wait for next: 0 while identifiers are still
    // queued, so the loop comes straight back.
    long newInput(uint32_t *sigs);
    // Sleeps until an event comes (or returns at once when identifiers are
    // queued); returns the break signal if it was raised meanwhile.
    uint32_t wait(uint32_t sigs);
    // Handles pending input without handing out identifiers: the windows
    // repaint and the consoles update.
    void processBufferedInput();
    // Waits ms milliseconds while the windows paint and the consoles work,
    // taking no input meanwhile.
    void pauseWithoutInput(int ms);
    // While set, no window of the program but the consoles takes input.
    void setInputBlocked(bool blocked);
    bool inputBlocked() const { return inputBlocked_; }

    // The toolkit's own about window.
    void aboutToolkit();

    // The signal newInput asks the loop to wait for.
    static constexpr uint32_t InputSignal = 1u << 16;

protected:
    // Iconified minimises the application's windows and restores them.
    void apply(Attr attr, const Value &value) override;

private:
    explicit Application(const Description &desc);
    void installBreakPipe();

    Description desc_;
    std::unique_ptr<QApplication> ownApp_;
    std::deque<long> ids_;
    std::vector<Window *> windows_;
    std::unique_ptr<QSocketNotifier> breakNotifier_;
    bool inputBlocked_ = false;
    class InputFilter;
    std::unique_ptr<QObject> keyRule_;
    std::unique_ptr<InputFilter> filter_;
};

// While one lives, a break (Ctrl-C, SIGTERM, SIGHUP) ends the program at once
// with return code 0, as the loop would end it but without waiting for the
// loop: for work during which the loop does not turn and that leaves nothing
// unsaved or running behind when cut short. A break already raised ends the
// program as it is made.
class BreakEndsProgram {
public:
    BreakEndsProgram();
    ~BreakEndsProgram();
    BreakEndsProgram(const BreakEndsProgram &) = delete;
    BreakEndsProgram &operator=(const BreakEndsProgram &) = delete;
};

namespace testing {
// Makes the next Application::create fail (or work again).
void failApplicationCreate(bool fail);
}  // namespace testing

}  // namespace mui
