// Whether the toolkit will find somewhere to show its windows.
#pragma once

namespace platform::detail {

// A display server that answers (X11 or Wayland, as the environment names
// them), or a Qt platform that needs none (offscreen, minimal, ...).
bool displayAvailable();

}  // namespace platform::detail
