// Whether Qt can start here, looked at before it is asked to: Qt ends the
// process when no platform plugin starts, and the program must rather say
// "Can't open muimaster.library" and end with its own return code.
#pragma once

namespace mui {

// A platform plugin Qt would try exists and can start: for xcb and Wayland
// their display answers; offscreen needs nothing; any other (eglfs,
// linuxfb, ...) is started once in a child process to see.
bool toolkitCanStart();

// Makes muimaster.library open only when toolkitCanStart().
void installToolkitCheck();

}  // namespace mui
