#include "shell/hooks.h"

#include "filelist/drop.h"
#include "filelist/list_entry.h"

namespace kestrix {

void installHooks() {
    // The hooks every file list shares, and the drop's. The pages wrap their
    // own as they are built.
    installListHooks();
    installDropHook();
}

}  // namespace kestrix
