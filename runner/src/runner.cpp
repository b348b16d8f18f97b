#include "runner/runner.h"

#include <string>

#include "platform/dos.h"
#include "runner/console_spec.h"
#include "common/program_identity.h"
#include "toolkit/status_lamp.h"

namespace kestrix {

BPTR getwbpath() { return 0; }

int32_t proc_Execute(const char *commandstr, const RunOptions &options) {
    const std::string command = commandstr ? commandstr : "";
    const std::string spec = outputConsoleSpec(command, options.autoClose);
    refresh();
    BPTR path = getwbpath();
    BPTR console = Open(spec.c_str(), MODE_NEWFILE);
    const TagItem tags[] = {
        {SYS_Asynch, static_cast<uintptr_t>(static_cast<intptr_t>(options.async))},
        {SYS_Output, 0},
        {SYS_Input, console},
        {SYS_UserShell, static_cast<uintptr_t>(static_cast<intptr_t>(TRUE))},
        {NP_StackSize, static_cast<uintptr_t>(static_cast<intptr_t>(options.pile))},
        {NP_Path, path},
        {TAG_DONE, 0},
    };
    // A started command owns the console (and the path); after a failed start
    // they are still ours. The console then says why and stays once closed.
    if (SystemTagList(command.c_str(), tags) == -1 && console) Close(console);
    refresh();
    return 0;
}

int32_t proc_Refuse(const char *commandstr, const std::string &why) {
    const std::string spec = outputConsoleSpec(commandstr ? commandstr : "", false);
    if (BPTR console = Open(spec.c_str(), MODE_NEWFILE)) {
        const std::string line = why + "\n";
        Write(console, line.data(), static_cast<int32_t>(line.size()));
        Close(console);
    }
    return 0;
}

}  // namespace kestrix
