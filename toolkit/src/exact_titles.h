// Window titles reach the window manager exactly as the program gives them.
//
// Qt adds nothing to a title while the application has no display name,
// which the toolkit therefore never sets; but it still names a window
// without a title after the application. Under X this puts the empty title
// back on the window (WM_NAME and _NET_WM_NAME), so a window without one
// (the splash window) shows none.
#pragma once

namespace mui {

// The application installs this while it exists.
void installExactTitles();
void removeExactTitles();

}  // namespace mui
