#include "shell/event_loop.h"

#include "platform/exec.h"
#include "settings/settings.h"
#include "shell/globals.h"
#include "shell/gui.h"

namespace kestrix {

void dispatch(long id) {
    switch (id) {
    case mui::ReturnIDQuit:
        p_SavePrefs(kEnvPrefs);
        running = FALSE;
        break;
    default:
        break;  // 0 and unknown identifiers do nothing
    }
}

void runEventLoop() {
    uint32_t sigs = 0;
    while (running && !CheckSignal(SIGBREAKF_CTRL_C)) {
        long id = app->newInput(&sigs);
        dispatch(id);
        if (running && sigs) app->wait(sigs);
    }
}

}  // namespace kestrix
