// A window of the application: a Qt main window holding one contents object.
#pragma once

#include <memory>
#include <string>

#include "toolkit/object.h"

class QMainWindow;
class QMenuBar;

namespace mui {

class Application;

class Window : public Object {
public:
    struct Description {
        std::string title;
        uint32_t id = 0;          // the four characters that name its place
        bool borderless = false;  // no title bar, no gadgets (the splash window)
        int screenWidthPercent = 0;
        std::string helpNode;
    };
    Window(const Description &desc, std::unique_ptr<Object> contents);
    ~Window() override;

    QWidget *widget() const override;
    QMainWindow *mainWindow() const { return window_.get(); }
    Object *contents() const { return contents_; }
    const Description &description() const { return desc_; }

protected:
    void apply(Attr attr, const Value &value) override;

private:
    class Frame;
    Description desc_;
    std::unique_ptr<QMainWindow> window_;
    Object *contents_ = nullptr;
};

}  // namespace mui
