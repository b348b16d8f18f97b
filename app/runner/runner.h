// The command runner: every outside program (the tools, their usage texts,
// the picture viewer) starts here, through the user's shell, with an output
// console of its own.
#pragma once

#include <cstdint>
#include <string>

#include "platform/exec.h"

namespace kestrix {

// The auto-close flag: exactly TRUE (-1) gives the next started command the
// console that closes by itself; every proc_Execute sets it back to FALSE.
extern int32_t pourcentage;

// Runs commandstr through the shell. async TRUE returns at once; otherwise
// the call returns when the command has ended, the consoles working and the
// windows painting meanwhile. pile is the stack size (accepted, not
// applied). Always 0.
int32_t proc_Execute(const char *commandstr, int32_t async, int32_t pile);

// Does not run commandstr: shows why in the console the command would have
// had (its waiting console), so the user sees that nothing ran. 0.
int32_t proc_Refuse(const char *commandstr, const std::string &why);

// The Workbench's command path for started commands. There is no Workbench
// start on this host: always 0.
BPTR getwbpath();

// Lets the GUI catch up with pending input (no identifiers are handed out).
// 0.
int32_t refresh();

}  // namespace kestrix
