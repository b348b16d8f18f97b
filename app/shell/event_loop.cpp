/*
 * Runs the program's input loop and passes identifiers to the handlers the GUI holds.
 */
#include "shell/event_loop.h"

#include "platform/exec.h"
#include "shell/globals.h"
#include "shell/gui.h"

namespace kestrix {

void dispatch(long id) {
    // 0 and identifiers nobody handles do nothing.
    if (gui) gui->handlers.dispatch(id);
}

void runEventLoop() {
    uint32_t sigs = 0;
    while (running && !CheckSignal(SIGBREAKF_CTRL_C)) {
        long id = gui->app->newInput(&sigs);
        dispatch(id);
        // The handler may have cleared running; waiting then would delay the end until another
        // signal.
        if (running && sigs) gui->app->wait(sigs);
    }
}

}  // namespace kestrix
