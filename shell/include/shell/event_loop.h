// The event loop: takes return identifiers from the application and
// dispatches them until Quit, the close gadget or Ctrl-C.
#pragma once

namespace kestrix {

class Gui;

void dispatch(Gui &gui, long id);
// While the program is running and no break signal is set.
void runEventLoop(Gui &gui);

}  // namespace kestrix
