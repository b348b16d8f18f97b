#include "shell/program_icon.h"

#include "platform/exec.h"
#include "shell/paths.h"

namespace kestrix {

DiskObject *get_MyDiskObject() {
    Library *iconBase = OpenLibrary("icon.library", 37);
    if (!iconBase) return nullptr;
    std::string progPath = getprogname();
    DiskObject *icon = progPath.empty() ? nullptr : GetDiskObject(progPath.c_str());
    if (!icon) icon = GetDefDiskObject(WBTOOL);
    CloseLibrary(iconBase);
    return icon;
}

}  // namespace kestrix
