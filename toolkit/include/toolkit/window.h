// A window of the application: a Qt main window holding one contents object,
// optionally with a menu strip. A window with an identifier keeps its place
// and size across runs (in the toolkit's own file in ENV:). An application
// window takes files dropped from a file manager: each drop becomes one
// application message (AppMessage fires every time).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/object.h"

class QMainWindow;

namespace mui {

class Application;
class MenuStrip;

// What a drop brings: a (directory, name) pair per file, in drop order; the
// directory ends with "/". Both are the file system's bytes, not text.
struct AppMessage {
    std::vector<std::pair<std::string, std::string>> args;
};

class Window : public Object {
public:
    struct Description {
        std::string title;
        uint32_t id = 0;          // the four characters that name its place
        bool borderless = false;  // no title bar, no gadgets (the splash window)
        int screenWidthPercent = 0;
        std::string helpNode;
        bool appWindow = false;   // takes dropped files
        int width = 0, height = 0;  // the size before a place is kept; 0 lets the contents decide
        bool centred = false;       // opens in the middle of the screen (the splash window)
    };
    Window(const Description &desc, std::unique_ptr<Object> contents);
    ~Window() override;

    QWidget *widget() const override;
    QMainWindow *mainWindow() const { return window_.get(); }
    Object *contents() const { return contents_; }
    const Description &description() const { return desc_; }

    // Opens the window and returns once the display shows it drawn (a second
    // at most): for a window opened around work during which the program
    // takes no events, and so would not draw it until the work is done.
    void openDrawn();

    void setMenuStrip(std::unique_ptr<MenuStrip> menu);
    MenuStrip *menuStrip() const { return menu_; }
    // The gadget that has the keyboard, given it as Tab gives it: a field's
    // text is selected, so what is typed next replaces it.
    void setActiveObject(Object *object);
    // The message of the last drop, for the AppMessage notifications.
    const AppMessage &appMessage() const { return message_; }
    // Delivers a drop as the file manager's would.
    void drop(AppMessage message);

protected:
    void apply(Attr attr, const Value &value) override;
    // A sleeping window takes no input from the moment it sleeps, also while
    // its busy pointer and painting follow at a pace.
    void applyAtOnce(Attr attr, const Value &value) override;

private:
    class Frame;
    void restorePlace();
    void settleLayouts();
    void centre();
    void keepPlace();
    Description desc_;
    std::unique_ptr<QMainWindow> window_;
    Object *contents_ = nullptr;
    MenuStrip *menu_ = nullptr;
    AppMessage message_;
    long drops_ = 0;
    bool placed_ = false;
};

}  // namespace mui
