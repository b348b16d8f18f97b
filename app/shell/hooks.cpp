#include "shell/hooks.h"

#include "filelist/list_entry.h"

namespace kestrix {

void installHooks() {
    // The hooks every file list shares. The pages and the drop handler wrap
    // their own as they are built.
    installListHooks();
}

}  // namespace kestrix
