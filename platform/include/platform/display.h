// Whether the GUI toolkit can start: muimaster.library opens only then, so
// that a missing or dead display ends the program with its own message
// rather than a toolkit abort.
#ifndef PLATFORM_DISPLAY_H
#define PLATFORM_DISPLAY_H

namespace platform::display {

// An X server answers at $DISPLAY: its local socket, or TCP for a host.
bool x11Answers();
// A Wayland compositor answers at $WAYLAND_DISPLAY.
bool waylandAnswers();

// The GUI layer knows what its toolkit needs (which of its platform plugins
// exist and can start) and registers that test here before it opens
// muimaster.library. Without one, a display that answers, or a platform
// named in QT_QPA_PLATFORM that needs none, is enough.
using ToolkitCheck = bool (*)();
void setToolkitCheck(ToolkitCheck check);

}  // namespace platform::display

#endif
