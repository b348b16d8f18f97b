// The application object with its main window and splash window.
#pragma once

#include <memory>

#include "toolkit/application.h"
#include "toolkit/gadgets.h"
#include "toolkit/window.h"

namespace kestrix {

extern std::unique_ptr<mui::Application> app;
extern mui::Window *win;
extern mui::Window *win_Splash;
extern mui::Gauge *splash_Gauge;
extern mui::Register *gr_1;

// Builds the application object and its windows; false when it cannot be
// made. icon may be null.
bool buildApplication(DiskObject *icon);
// The shell's notifications: the close gadget and the tab group.
void installShellNotifications();
void disposeApplication();

// Moves the splash gauge.
void gau(mui::Gauge *gauge, long value);

}  // namespace kestrix
