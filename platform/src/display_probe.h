// Whether the toolkit will find somewhere to show its windows.
#pragma once

namespace platform::detail {

// What the toolkit's registered check says; without one, whether a display
// server answers (X11 or Wayland, as the environment names them) or the Qt
// platform named needs none (offscreen, minimal, ...).
bool displayAvailable();

}  // namespace platform::detail
