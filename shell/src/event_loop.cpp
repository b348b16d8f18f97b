#include "shell/event_loop.h"

#include "platform/exec.h"
#include "common/program.h"
#include "shell/gui.h"

namespace kestrix {

// 0 and identifiers nobody handles do nothing.
void dispatch(Gui &gui, long id) { gui.handlers.dispatch(id); }

void runEventLoop(Gui &gui) {
    uint32_t sigs = 0;
    while (gui.program.running && !CheckSignal(SIGBREAKF_CTRL_C)) {
        long id = gui.app->newInput(&sigs);
        dispatch(gui, id);
        if (gui.program.running && sigs) gui.app->wait(sigs);
    }
}

}  // namespace kestrix
