#include "shell/hooks.h"

#include "filelist/list_entry.h"

namespace kestrix {

void installHooks() {
    // The hooks every file list shares. The pages wrap their own (the drop's
    // among them) as they are built.
    installListHooks();
}

}  // namespace kestrix
