// The command runner: every outside program (the tools, their usage texts,
// the picture viewer) starts here, through the user's shell, with an output
// console of its own.
#pragma once

#include <cstdint>
#include <string>

#include "platform/exec.h"
#include "common/program_identity.h"

namespace kestrix {

// How one command is started.
struct RunOptions {
    // TRUE returns at once; otherwise the start returns when the command has
    // ended, the consoles working and the windows painting meanwhile.
    int32_t async = TRUE;
    // The console that closes by itself when the command ends well, instead
    // of the one that waits for the user.
    bool autoClose = false;
    // The stack size: accepted, not applied.
    int32_t pile = 16384;
};

// Runs commandstr through the shell as options say. Always 0.
int32_t proc_Execute(const char *commandstr, const RunOptions &options);

// Does not run commandstr: shows why in the console the command would have
// had (its waiting console), so the user sees that nothing ran. 0.
int32_t proc_Refuse(const char *commandstr, const std::string &why);

// The Workbench's command path for started commands. There is no Workbench
// start on this host: always 0.
BPTR getwbpath();

}  // namespace kestrix
