// The event loop: takes return identifiers from the application and
// dispatches them until Quit, the close gadget or Ctrl-C.
#pragma once

namespace kestrix {

void dispatch(long id);
void runEventLoop();

}  // namespace kestrix
